// A helper thread leaves its caller's processor when the process may use another, and stays
// where it may run otherwise.
#include "host/xlsx/detail/helper_cpu.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <thread>

namespace {

// Reads the calling thread's affinity mask; a failing call is recorded as a test failure and the
// set zeroed before the call is returned, so callers still go on.
cpu_set_t affinity_of_this_thread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
    return set;
}

// Runs `body` on a new thread whose affinity starts as `start`.
template <class Body>
void on_thread_with(const cpu_set_t& start, Body body) {
    // The lambda captures by reference, which holds because the thread is joined before this
    // function returns; a failed ASSERT_EQ returns from the lambda only, so body does not run.
    std::thread t([&] {
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof start, &start), 0);
        body();
    });
    t.join();
}

// Needs two processors; first is the lowest-numbered allowed one, and afterwards the helper's mask
// must lack exactly that processor, one fewer than before.
TEST(HelperCpu, TheHelperLeavesTheCallersProcessorAndKeepsTheOthers) {
    const cpu_set_t allowed = affinity_of_this_thread();
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one processor only";
    // The loop ends because the set holds at least two processors.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    on_thread_with(allowed, [&] {
        host::xlsx::detail::keep_off_cpu(first);
        const cpu_set_t now = affinity_of_this_thread();
        EXPECT_FALSE(CPU_ISSET(first, &now));
        EXPECT_EQ(CPU_COUNT(&now), CPU_COUNT(&allowed) - 1);
    });
}

TEST(HelperCpu, ASingleProcessorOrAnUnknownOneChangesNothing) {
    const cpu_set_t allowed = affinity_of_this_thread();
    // There is no skip here: the loop relies on a running thread's mask holding at least one
    // processor.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    // The thread is pinned to that one processor, so keeping off it must leave the mask as it was,
    // and -1 must leave the full mask as it was.
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(first, &only);
    on_thread_with(only, [&] {
        host::xlsx::detail::keep_off_cpu(first);
        cpu_set_t now = affinity_of_this_thread();
        EXPECT_TRUE(CPU_EQUAL(&now, &only));
    });
    on_thread_with(allowed, [&] {
        host::xlsx::detail::keep_off_cpu(-1);
        cpu_set_t now = affinity_of_this_thread();
        EXPECT_TRUE(CPU_EQUAL(&now, &allowed));
    });
}

}  // namespace
