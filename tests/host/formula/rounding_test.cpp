// ROUND, ROUNDUP and ROUNDDOWN against a straightforward reference: the 15 significant digits
// printed with printf's %.14e, cut and carried as decimal text, read back with strtod. The
// engine computes the same without text; the results must agree bit for bit over values of
// every size, sign and digit count, ties at the cut included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/formula/formula.hpp"
#include "test_context.hpp"

namespace {

using host::formula::CellPos;
using host::formula::Notation;

enum class Mode { HalfAway, Up, Down };

double reference_round(double value, int digits, Mode mode) {
    if (value == 0 || !std::isfinite(value)) return value;
    digits = std::clamp(digits, -400, 400);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string all(1, buf[0]);
    all.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17) + 1;
    const int kept = exponent + digits;
    std::string mantissa;
    if (kept >= 15) {
        mantissa = all;
        digits = 15 - exponent;
    } else {
        mantissa = kept > 0 ? all.substr(0, static_cast<size_t>(kept)) : "0";
        bool up = false;
        if (mode == Mode::HalfAway) up = kept >= 0 && all[static_cast<size_t>(kept)] >= '5';
        if (mode == Mode::Up)
            up = all.find_first_not_of('0', static_cast<size_t>(std::max(kept, 0))) !=
                 std::string::npos;
        if (up) mantissa = std::to_string(std::stoll(mantissa) + 1);
    }
    if (std::stoll(mantissa) == 0) return 0.0;
    const double result = std::strtod((mantissa + "e" + std::to_string(-digits)).c_str(), nullptr);
    return value < 0 ? -result : result;
}

// The values: random doubles of every magnitude, short decimals of up to four places (the kind
// estimators type, whose binary forms sit just off a tie), and exact ties at the 15th digit.
std::vector<double> sample_values() {
    std::mt19937_64 random(20261215);
    std::vector<double> values;
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> power(-30, 30);
    for (int i = 0; i < 15000; ++i) values.push_back(unit(random) * std::pow(10.0, power(random)));
    std::uniform_int_distribution<long long> cents(-10'000'000, 10'000'000);
    for (int i = 0; i < 15000; ++i) values.push_back(static_cast<double>(cents(random)) / 1000);
    // Four places, up to the largest magnitude that is rounded on its short decimal form (2^33)
    // and just past it.
    std::uniform_int_distribution<long long> tenths_of_thousandths(-90'000'000'000'000,
                                                                   90'000'000'000'000);
    for (int i = 0; i < 5000; ++i)
        values.push_back(static_cast<double>(tenths_of_thousandths(random)) / 10000);
    for (long long m = 1; m < 2000; m += 7) {
        values.push_back(1e15 + static_cast<double>(m) + 0.5);  // exact ties past 15 digits
        values.push_back(static_cast<double>(m) * 0.005);
        values.push_back(static_cast<double>(m) + 0.5);
    }
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {  // any bit pattern, huge and tiny ones included
        double d;
        const std::uint64_t b = bits(random);
        std::memcpy(&d, &b, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
    }
    for (double v :
         {0.0, -0.0, 1.0, 2.675, 1.005, -1.005, 0.5, 1.5, 2.5, 1e308, 1.7976931348623157e308,
          4.9e-324, 2.2250738585072014e-308, 999999999999999.0, 0.1 + 0.2})
        values.push_back(v);
    return values;
}

TEST(Rounding, AgreesWithTheDecimalTextReferenceBitForBit) {
    const int digits[] = {-400, -310, -300, -23, -22, -15, -5, -2, -1, 0,   1,
                          2,    3,    5,    9,   14,  15,  16, 22, 23, 300, 400};
    int compared = 0;
    for (double v : sample_values()) {
        for (int d : digits) {
            const double expected = reference_round(v, d, Mode::HalfAway);
            const double got = host::formula::round_half_away_from_zero(v, d);
            ASSERT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0 ||
                        (expected == 0 && got == 0))
                << "ROUND(" << std::hexfloat << v << ", " << d << "): " << got << " instead of "
                << expected;
            ++compared;
        }
    }
    EXPECT_GT(compared, 800000);
}

// ROUNDUP and ROUNDDOWN share the digits and the scaling; the worksheet functions are checked
// through the evaluator, with the value in a cell so that it arrives unchanged.
TEST(Rounding, RoundUpAndDownAgreeWithTheReference) {
    const auto up = host::formula::parse("=ROUNDUP(R1C1,R1C2)", Notation::R1C1);
    const auto down = host::formula::parse("=ROUNDDOWN(R1C1,R1C2)", Notation::R1C1);
    ASSERT_TRUE(up && down);
    std::vector<double> values = sample_values();
    values.resize(35000);
    for (double v : values) {
        for (int d : {-3, 0, 1, 2, 3, 16}) {
            quvero_test::TestBook book;
            book.set("", 1, 1, v);
            book.set("", 1, 2, static_cast<double>(d));
            const host::Value got_up = host::formula::evaluate(*up.formula, book, CellPos{2, 2});
            const host::Value got_down =
                host::formula::evaluate(*down.formula, book, CellPos{2, 2});
            ASSERT_EQ(got_up, host::Value(reference_round(v, d, Mode::Up)))
                << std::hexfloat << v << " " << d;
            ASSERT_EQ(got_down, host::Value(reference_round(v, d, Mode::Down)))
                << std::hexfloat << v << " " << d;
        }
    }
}

TEST(Rounding, NoFiniteNumberStaysSo) {
    EXPECT_TRUE(std::isinf(host::formula::round_half_away_from_zero(INFINITY, 2)));
    EXPECT_TRUE(std::isnan(host::formula::round_half_away_from_zero(NAN, 2)));
    EXPECT_TRUE(std::isinf(host::formula::round_half_away_from_zero(1.7e308, -308)));
}

}  // namespace
