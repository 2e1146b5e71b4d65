// Numbers as the host shows them and text read as numbers, with the add-in language's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host::text {

// A double as the host shows it in a General cell and as the add-in language's CStr gives it:
// 15 significant digits, no trailing zeros. 0.1 + 0.2 gives "0.3"; -0 gives "0".
// Plain decimals for decimal exponents -5 < x < 15 (0.0001 and 123456789012345 stay plain);
// outside that, "1E+15", "1.5E-05": mantissa, "E", sign, at least two exponent digits.
std::string number_to_text(double value);

// A single-precision number as text, as CStr of a Single gives it: 7 significant digits,
// plain for decimal exponents -5 < x < 7, else "1.234568E+07".
std::string single_to_text(float value);

// Text that the host turns into a number when it is put into a cell's value or used in
// arithmetic: optional surrounding spaces, sign, digits with an optional decimal point,
// optional exponent, thousands separators in their proper places (first group 1–3 digits,
// then groups of exactly 3, only before the point), a trailing percent sign.
// "12.50" gives 12.5, "1,234.5" gives 1234.5, "5%" gives 0.05; "1,2", "abc", "" give nothing,
// and so does a magnitude beyond the double range.
std::optional<double> parse_number(std::string_view text);

// The double rounded to 15 significant digits, the value the host shows and compares.
double round_to_15_digits(double value);

// A number that is digits / 10^places exactly as a double reads that decimal, for places up
// to 4 and magnitudes from 0.0001 below 2^33: most quantities, lengths and counts. There the
// doubles lie far closer together than 10^-4, so no other decimal of as many places reads back
// to the same number, and these are its shortest digits: the digits every shortest
// round-trip conversion gives, found without one. Other numbers give nothing.
struct ShortDecimal {
    bool negative = false;
    unsigned long long digits = 0;
    int places = 0;
};
std::optional<ShortDecimal> short_decimal(double value);
// Its plain text: "-1.73", "0.0012", "60000".
void append_plain(std::string& out, const ShortDecimal& number);

}  // namespace host::text
