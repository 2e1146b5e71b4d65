// Random and mutated formula text: the parser must never crash, and whatever it accepts must
// evaluate to a finite number or a value, and be written back to text that parses to the same
// text again.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/formula/formula.hpp"
#include "tests/host/formula/test_context.hpp"

namespace {

using host::formula::Notation;

const std::vector<std::string> kSeeds = {
    "=SUM(A1:B5)*$C$3+Sheet2!A1", "=ROUND(2.675,2)-1E+3%",
    "=IF(A1>=0,\"a\"\"b\",#N/A)", "=R[-1]C*2+RC[2]",
    "='My sheet'!R1C1:R2C2",      "=-2^2&TRUE<>FALSE",
    "=MOD(-3,2)/CEILING(.5,1)",   "=SUM(C1,R2:R3,R,C)",
    "=AND(A:A,1:2,OR(0,,1))",     "=3.6*2+(1.2-0.3)*4.5",
    "=LOG(8,2)+PI()+Foo(1)+bar",  "=A1:A3",
};

const std::string kAlphabet = "=+-*/^&%<>():,!$'\"[]#.0123456789 EeRrCcABSUMIFTLOGN_中é";

std::string random_text(std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> len(0, 24), pick(0, kAlphabet.size() - 1);
    std::string s;
    for (std::size_t n = len(rng); n > 0; --n) s += kAlphabet[pick(rng)];
    return s;
}

std::string mutate(std::string s, std::mt19937& rng) {
    std::uniform_int_distribution<int> what(0, 2), edits(1, 4);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    for (int n = edits(rng); n > 0; --n) {
        std::size_t at =
            s.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(rng);
        switch (what(rng)) {
            case 0:
                s.insert(s.begin() + static_cast<long>(at), kAlphabet[pick(rng)]);
                break;
            case 1:
                if (!s.empty()) s.erase(at, 1);
                break;
            default:
                if (!s.empty()) s[at] = kAlphabet[pick(rng)];
                break;
        }
    }
    return s;
}

// Accepted text: evaluation gives a proper value, and writing back is stable.
void check_accepted(const std::string& text, Notation notation, quvero_test::TestBook& book) {
    const host::formula::CellPos base{3, 3};
    auto r = host::formula::parse(text, notation, base);
    ASSERT_EQ(r.ok(), r.message.empty()) << text;
    if (!r.ok()) {
        ASSERT_LE(r.position, text.size()) << text;
        return;
    }
    host::Value v = host::formula::evaluate(*r.formula, book, base);
    ASSERT_FALSE(v.is_empty()) << text;
    if (v.is_number()) {
        ASSERT_TRUE(std::isfinite(v.number())) << text;
    }
    std::string written = notation == Notation::A1 ? host::formula::to_a1(*r.formula, base)
                                                   : host::formula::to_r1c1(*r.formula);
    auto again = host::formula::parse(written, notation, base);
    ASSERT_TRUE(again.ok()) << text << " -> " << written << ": " << again.message;
    std::string rewritten = notation == Notation::A1 ? host::formula::to_a1(*again.formula, base)
                                                     : host::formula::to_r1c1(*again.formula);
    ASSERT_EQ(rewritten, written) << text;
    (void)host::formula::references(*r.formula, base);
}

TEST(FormulaFuzz, RandomAndMutatedTextNeverBreaksTheParser) {
    std::mt19937 rng(20261215);
    auto book = quvero_test::standard_book();
    for (int i = 0; i < 20000; ++i) {
        Notation notation = i % 2 ? Notation::A1 : Notation::R1C1;
        std::string text = i % 3 == 0
                               ? random_text(rng)
                               : mutate(kSeeds[static_cast<std::size_t>(i) % kSeeds.size()], rng);
        check_accepted(text, notation, book);
        if (HasFatalFailure()) return;
    }
}

TEST(FormulaFuzz, LongestChainEvaluates) {
    std::string text = "=1";
    while (text.size() + 2 <= 8192) text += "+1";
    auto book = quvero_test::standard_book();
    auto r = host::formula::parse(text, Notation::A1, {1, 1});
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(host::formula::evaluate(*r.formula, book, {1, 1}), host::Value(4096.0));
}

// The smallest stack the program may meet: a main thread under `ulimit -s 2048` (formulas are
// only read and evaluated on the main thread).
constexpr std::size_t kSmallestStack = std::size_t{2} << 20;

// AddressSanitizer pads every local with red zones, so the same calls take about twelve times
// the stack (the deepest formula: 112 KB in a release build, 1.3 MB with GCC's AddressSanitizer);
// what must hold there is that it still fits the smallest stack with room for the callers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr unsigned char kPaint = 0xA5;

// The lowest painted byte the thread overwrote; read past the sanitizer, since what is left of
// the finished thread's frames may still be marked as red zones.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize_address))
#endif
std::size_t
touched_bytes(const unsigned char* stack, std::size_t size) {
    std::size_t untouched = 0;
    while (untouched < size && stack[untouched] == kPaint) ++untouched;
    return size - untouched;
}

// Runs `body` on a thread whose stack is painted first, and returns how many bytes of it the
// thread used at its deepest (the stack grows down from the end of the buffer).
std::size_t peak_stack_use(const std::function<void()>& body) {
    constexpr std::size_t kSize = std::size_t{16} << 20;
    std::vector<unsigned char> stack(kSize, kPaint);
    pthread_attr_t attr;
    EXPECT_EQ(pthread_attr_init(&attr), 0);
    EXPECT_EQ(pthread_attr_setstack(&attr, stack.data(), kSize), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return touched_bytes(stack.data(), kSize);
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The deepest formulas the parser accepts: operator chains as long as the length limit allows,
// and the deepest nesting of parentheses, calls and signs, with chains inside. Each is read,
// evaluated and written in both notations while the stack it takes is measured: at most an
// eighth of the smallest stack (three quarters in AddressSanitizer builds).
TEST(FormulaFuzz, DeepestFormulasNeedLittleStack) {
    const std::string percents = "=2" + std::string(8190, '%');
    const std::string chain = "=1" + repeated("+1", 4095);
    const std::string nested =
        "=" + repeated("-(SUM(", 33) + "1" + std::string(3000, '%') + repeated("))", 33);
    const std::string mixed =
        "=" + repeated("(1+", 99) + "A1" + repeated("*2%^1", 100) + std::string(99, ')');
    struct Case {
        const std::string& text;
        host::Value value;
    };
    const Case cases[] = {{percents, host::Value(0.0)},
                          {chain, host::Value(4096.0)},
                          {nested, host::Value(0.0)},
                          {mixed, host::Value(99.0)}};
    auto book = quvero_test::standard_book();
    for (const Case& c : cases) {
        ASSERT_LE(c.text.size(), 8192u);
        const host::formula::CellPos base{3, 3};
        const std::size_t used = peak_stack_use([&] {
            auto r = host::formula::parse(c.text, Notation::A1, base);
            ASSERT_TRUE(r.ok()) << r.message << " at " << r.position;
            EXPECT_EQ(host::formula::evaluate(*r.formula, book, base), c.value);
            EXPECT_EQ(host::formula::to_a1(*r.formula, base), c.text);
            const std::string r1c1 = host::formula::to_r1c1(*r.formula);
            auto again = host::formula::parse(r1c1, Notation::R1C1, base);
            ASSERT_TRUE(again.ok()) << again.message;
            EXPECT_EQ(host::formula::to_a1(*again.formula, base), c.text);
        });
        const std::size_t budget = kAddressSanitizer ? kSmallestStack / 4 * 3 : kSmallestStack / 8;
        EXPECT_GT(used, std::size_t{4096});
        EXPECT_LE(used, budget) << c.text.substr(0, 40) << "... takes " << used / 1024
                                << " KB of stack";
        std::printf("[ stack    ] %s...: %zu KB\n", c.text.substr(0, 12).c_str(), used / 1024);
    }
}

}  // namespace
