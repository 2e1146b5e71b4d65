// Decimal digits of doubles: the fast rounding from the shortest round-trip digits must give
// exactly the digits of the exact expansion, for every kind of double.
#include "host/text/detail/decimal.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace host::text::detail {
namespace {

// The reference: to_chars' exact expansion at a fixed precision, trailing zeros dropped.
std::string exact_text(double value, int significant) {
    char buf[64];
    auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    std::string s(buf, r.ptr);
    auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    int exponent = std::stoi(s.substr(e + 1));
    bool negative = mantissa.front() == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return "0";
    return (negative ? "-" : "") + digits + "@" + std::to_string(exponent + 1);
}

std::string decimal_text(const decimal& d) {
    if (d.is_zero()) return "0";
    return (d.negative ? "-" : "") + d.digits + "@" + std::to_string(d.point);
}

void expect_same_digits(double value) {
    for (int significant : {15, 7, 1}) {
        ASSERT_EQ(decimal_text(to_decimal(value, significant)), exact_text(value, significant))
            << "value bits " << std::hexfloat << value << " at " << significant << " digits";
    }
}

TEST(ToDecimal, MatchesExactExpansionOnRandomBitPatterns) {
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 300000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        expect_same_digits(value);
    }
}

// Sums and products of short decimals: the values sheets actually hold, where the 16th and
// 17th digits ("8.639999999999999") decide the rounding.
TEST(ToDecimal, MatchesExactExpansionOnArithmeticOfShortDecimals) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> cents(-100000, 100000);
    std::uniform_int_distribution<int> scale(0, 6);
    for (int i = 0; i < 300000; ++i) {
        double a = cents(random) / std::pow(10.0, scale(random));
        double b = cents(random) / std::pow(10.0, scale(random));
        expect_same_digits(a + b);
        expect_same_digits(a * b);
        if (b != 0) expect_same_digits(a / b);
    }
}

TEST(ToDecimal, MatchesExactExpansionAtTiesAndEdges) {
    const double cases[] = {
        0.5,  1.5,  2.675, 0.15, 1.0000000000000005, 1.2345678901234550, 9.9999999999999995,
        999999999999999.5, 0.1 + 0.2, 1e15, 1e-5, 1e22, 1e23, 5e-324, 2.2250738585072014e-308,
        2.2250738585072009e-308, std::numeric_limits<double>::max(), -0.0, 0.0, -123.456,
        12345678901234.55, 0.30000000000000004};
    for (double value : cases) expect_same_digits(value);
    // Every double next to a 15- or 16-digit half, where a midpoint could be the shortest form.
    for (long long m = 100000000000000; m < 100000000000000 + 20000; ++m) {
        double half = (m + 0.5) / 1e14;
        expect_same_digits(half);
        expect_same_digits(std::nextafter(half, 0.0));
        expect_same_digits(std::nextafter(half, 10.0));
    }
}

}  // namespace
}  // namespace host::text::detail
