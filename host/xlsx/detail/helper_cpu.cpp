// Keeping a helper thread off its caller's processor (see helper_cpu.hpp).
#include "host/xlsx/detail/helper_cpu.hpp"

#include <pthread.h>
#include <sched.h>

namespace host::xlsx::detail {

int caller_cpu() { return sched_getcpu(); }

void keep_off_cpu(int cpu) {
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return;
    if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2) return;
    CPU_CLR(cpu, &allowed);
    // A refusal leaves the thread where it is: it only runs slower.
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
}

}  // namespace host::xlsx::detail
