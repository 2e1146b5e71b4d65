// Decimal digit strings of doubles: the common ground of the host's number display, Format and
// the C-style fixed format. Working on the decimal digits (rather than on the binary value)
// is what makes 2.675 round to 2.68, as the host's users expect from the number they see.
#pragma once

#include <optional>
#include <string>

namespace host::text::detail {

// A finite number as significant decimal digits: value = ±0.DIGITS × 10^point.
// 123.45 is {"12345", 3}; 0.001 is {"1", -2}; zero has no digits.
struct decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros
    int point = 0;

    bool is_zero() const { return digits.empty(); }
};

// The double correctly rounded to `significant` digits (1–17), locale-independent.
decimal to_decimal(double value, int significant = 15);

// The float correctly rounded to `significant` digits.
decimal to_decimal(float value, int significant);

// Rounds half away from zero to `decimals` digits after the point (may be negative).
decimal round_half_away(decimal d, int decimals);

// The digits before the point ("" when the integer part is zero).
std::string integer_digits(const decimal& d);

// Exactly `count` digits after the point (the number must already be rounded to them).
std::string fraction_digits(const decimal& d, int count);

// number_to_text's two ways: the general one through to_decimal, and the quick one for finite
// numbers whose shortest digits are the answer (nothing when they are not).
std::string general_number_text(double value);
std::optional<std::string> quick_number_text(double value);

// Whether the finite double's shortest round-trip digits are at most 15, so that rounding it
// to 15 digits gives it back unchanged.
bool has_at_most_15_digits(double value);

}  // namespace host::text::detail
