// Number display and number parsing: the 15-digit rule, E-notation thresholds, separators.
#include "host/text/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "host/text/detail/decimal.hpp"

namespace host::text {
namespace {

TEST(NumberToText, ShowsFifteenSignificantDigitsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-2.5, "-2.5"},
        {12.5, "12.5"},
        {100, "100"},
        {-0.0, "0"},
        {0, "0"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {999999999999999.6, "1E+15"},  // rounds up past the last plain magnitude
        {1234567890123456789.0, "1.23456789012346E+18"},
        {-1e100, "-1E+100"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {4.9e-324, "4.94065645841247E-324"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.text;
}

// The quick way for whole numbers and short decimals must give the general way's text for
// numbers of every shape: random bit patterns, quantities with a few decimals, whole numbers
// up to and past the plain range, and values near the E-notation thresholds.
TEST(NumberToText, QuickWayAgreesWithTheGeneralWay) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> whole(-2000000000000000LL, 2000000000000000LL);
    std::uniform_int_distribution<int> cents(-1000000, 1000000);
    std::vector<double> values = {1e-4,
                                  9.99999999999999e-5,
                                  0.000100000000000001,
                                  1e15 - 1,
                                  1e15 - 0.5,
                                  999999999999999.4,
                                  123456789012345.6,
                                  0.1,
                                  -0.000123,
                                  5e-324};
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        values.push_back(static_cast<double>(whole(random)));
        values.push_back(cents(random) / 100.0 * 3.6 + cents(random) / 1000.0);
    }
    for (double value : values)
        ASSERT_EQ(number_to_text(value), detail::general_number_text(value))
            << std::hexfloat << value;
}

TEST(SingleToText, ShowsSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {109.6f, "109.6"},
        {1.0f / 3, "0.3333333"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-0.0f, "0"},
        {110.0f, "110"},
    };
    for (const auto& c : cases) EXPECT_EQ(single_to_text(c.value), c.text) << c.text;
}

TEST(RoundTo15Digits, GivesTheValueShown) {
    EXPECT_EQ(round_to_15_digits(0.1 + 0.2), 0.3);
    EXPECT_EQ(round_to_15_digits(2.675), 2.675);
    EXPECT_EQ(round_to_15_digits(1.0000000000000002), 1.0);
    EXPECT_EQ(round_to_15_digits(-1234.5678), -1234.5678);
    EXPECT_EQ(round_to_15_digits(0), 0);
    EXPECT_TRUE(std::isinf(round_to_15_digits(std::numeric_limits<double>::infinity())));
}

// Rounding must give the double read back from the 15-digit text of the exact value, bit for bit,
// for doubles of every magnitude (subnormals included) and for sums of short decimals.
TEST(RoundTo15Digits, MatchesReadingBackTheExactFifteenDigitText) {
    auto reference = [](double value) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        double back = 0;
        std::from_chars(buf, r.ptr, back);
        return back;
    };
    std::mt19937_64 random(15);
    std::uniform_int_distribution<int> cents(-1000000, 1000000);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value) && value != 0) {
            ASSERT_EQ(round_to_15_digits(value), reference(value)) << std::hexfloat << value;
        }
        double sum = cents(random) / 100.0 + cents(random) / 1000.0 * 3.6;
        if (sum != 0) {
            ASSERT_EQ(round_to_15_digits(sum), reference(sum)) << std::hexfloat << sum;
        }
    }
}

TEST(ParseNumber, AcceptsTheHostsNumberGrammar) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12.50", 12.5},   {"  42  ", 42},  {"-7", -7},          {"+7", 7},
        {".5", 0.5},       {"5.", 5},       {"1,234.5", 1234.5}, {"1,234,567", 1234567},
        {"12,345", 12345}, {"1e3", 1000},   {"1.5E-2", 0.015},   {"2E+05", 200000},
        {"5%", 0.05},      {"1.1%", 0.011}, {"-12.5%", -0.125},  {"1e2%", 1},
        {"-0", 0},         {"0.000", 0},
    };
    for (const auto& c : cases) {
        auto v = parse_number(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    EXPECT_FALSE(std::signbit(*parse_number("-0")));
}

TEST(ParseNumber, RejectsEverythingElse) {
    const char* cases[] = {"",     "   ",    "abc",      "1,2",     "1,23",  "1234,567",
                           ",123", "1,,234", "1,234,56", "1.234,5", "12abc", "1 2",
                           "1e",   "e5",     "--1",      "+-1",     "%",     "5%%",
                           ".",    "-",      "1e400",    "$5",      "\t1",   "１２"};
    for (const char* text : cases) EXPECT_FALSE(parse_number(text).has_value()) << text;
}

}  // namespace
}  // namespace host::text
