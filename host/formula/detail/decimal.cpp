// Decimal rounding on the 15-digit decimal value, so that every step is exact in decimal and
// the final conversion back to binary is correctly rounded. The digits come from std::to_chars
// (exact, like printf's %.14e, at a fraction of its cost); the result is the kept digits
// divided or multiplied by a power of ten, one correctly rounded operation on two exact
// operands while the power is at most 10^22, which is what strtod would give; beyond that
// strtod itself is asked. The engine rounds every row's quantity, so this is on the hot path.
#include "host/formula/detail/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/text/number_text.hpp"

namespace host::formula::detail {

namespace {

constexpr int kSignificant = 15;

// The 15 significant digits and the decimal exponent: value = 0.d1d2...d15 x 10^exponent.
struct DecimalDigits {
    char digits[kSignificant];
    int exponent;
};

DecimalDigits decimal_digits(double magnitude) {
    // "d.dddddddddddddde+XX": one digit, the point, 14 digits, the exponent.
    char buf[40];
    const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                    kSignificant - 1)
                          .ptr;
    DecimalDigits d{};
    d.digits[0] = buf[0];
    for (int i = 1; i < kSignificant; ++i) d.digits[i] = buf[i + 1];
    const char* e = buf + kSignificant + 2;  // past the 'e'
    const bool negative_exponent = *e == '-';
    int exponent = 0;
    std::from_chars(e + 1, end, exponent);
    d.exponent = (negative_exponent ? -exponent : exponent) + 1;
    return d;
}

bool rounds_up(const DecimalDigits& d, int kept, Rounding mode) {
    if (mode == Rounding::TowardZero) return false;
    if (mode == Rounding::HalfAwayFromZero) return kept >= 0 && d.digits[kept] >= '5';
    for (int i = std::max(kept, 0); i < kSignificant; ++i)
        if (d.digits[i] != '0') return true;
    return false;
}

// mantissa x 10^-digits, correctly rounded.
double scaled(std::int64_t mantissa, int digits) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kExact = 22;  // 10^22 is the largest power of ten a double holds exactly
    // The mantissa has at most 16 digits, below 2^53: it converts exactly.
    const auto m = static_cast<double>(mantissa);
    if (digits >= 0 && digits <= kExact) return m / kPowers[digits];
    if (digits < 0 && -digits <= kExact) return m * kPowers[-digits];
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(-digits);
    return std::strtod(text.c_str(), nullptr);
}

// A value with a short decimal form (text::short_decimal) has those digits as its 15-digit
// decimal, padded with zeros, so it is rounded on them without converting it: most quantities
// the engine rounds are of this kind. Empty for other values and for cuts left of the point.
std::optional<double> round_short_decimal(double value, int digits, Rounding mode) {
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000};
    if (digits < 0) return std::nullopt;
    const std::optional<text::ShortDecimal> d = text::short_decimal(value);
    if (!d) return std::nullopt;
    if (d->places <= digits) return value;  // no digit beyond the cut
    const std::uint64_t cut = kPowers[d->places - digits];
    std::uint64_t mantissa = d->digits / cut;
    const std::uint64_t rest = d->digits % cut;
    const bool up = mode == Rounding::TowardZero         ? false
                    : mode == Rounding::HalfAwayFromZero ? rest >= cut / 2
                                                         : rest != 0;
    if (up) ++mantissa;
    if (mantissa == 0) return 0.0;
    const double result = scaled(static_cast<std::int64_t>(mantissa), digits);
    return d->negative ? -result : result;
}

}  // namespace

double round_decimal(double value, int digits, Rounding mode) {
    if (value == 0 || !std::isfinite(value)) return value;
    if (const std::optional<double> quick = round_short_decimal(value, digits, mode)) return *quick;
    if (digits > 400) digits = 400;
    if (digits < -400) digits = -400;
    const bool negative = value < 0;
    const DecimalDigits d = decimal_digits(std::fabs(value));
    const int kept = d.exponent + digits;  // significant digits left of the cut
    std::int64_t mantissa = 0;
    if (kept >= kSignificant) {
        for (char c : d.digits) mantissa = mantissa * 10 + (c - '0');
        digits = kSignificant - d.exponent;
    } else {
        for (int i = 0; i < kept; ++i) mantissa = mantissa * 10 + (d.digits[i] - '0');
        if (rounds_up(d, kept, mode)) ++mantissa;
    }
    if (mantissa == 0) return 0.0;
    const double result = scaled(mantissa, digits);
    return negative ? -result : result;
}

}  // namespace host::formula::detail
