// Decimal digit strings of doubles, built on std::to_chars so that neither the C locale nor the
// platform's printf can change a digit or the decimal point.
#include "host/text/detail/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace host::text::detail {

namespace {

// Reads to_chars' scientific form "-d.ddde-XX" into a decimal.
decimal from_scientific(std::string_view s) {
    decimal d;
    if (!s.empty() && s.front() == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    auto e = s.find('e');
    int exponent = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
    d.digits.reserve(e);
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.point = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

template <typename Float>
decimal exact_digits(Float value, int significant) {
    char buf[64];
    auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    return from_scientific(std::string_view(buf, r.ptr - buf));
}

// Rounding a double to at most 15 digits from its shortest round-trip digits, which to_chars
// finds far faster than the exact expansion a fixed precision needs. The shortest digits S lie
// within half an ulp of the value, which is less than half a step of the 15-digit grid for every
// normal double, so when S has no more digits than wanted it is the correctly rounded result.
// When it has more, a rounding midpoint between S and the value would be a shorter or closer
// round-trip candidate than S, so rounding S half up gives the same digits as rounding the value
// itself; only when S is that midpoint exactly is the exact expansion needed to break the tie.
// Subnormals have coarser ulps and always take the exact path.
std::optional<decimal> from_shortest(double value, int significant) {
    if (significant > 15 || std::abs(value) < std::numeric_limits<double>::min()) return {};
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    decimal d = from_scientific(std::string_view(buf, r.ptr - buf));
    int count = static_cast<int>(d.digits.size());
    if (count <= significant) return d;
    if (count == significant + 1 && d.digits.back() == '5') return {};
    int decimals = significant - d.point;
    return round_half_away(std::move(d), decimals);
}

template <typename Float>
decimal to_decimal_impl(Float value, int significant) {
    decimal d = exact_digits(value, significant);
    if (d.is_zero()) d.negative = false;
    return d;
}

}  // namespace

decimal to_decimal(double value, int significant) {
    if (auto d = from_shortest(value, significant)) return *std::move(d);
    return to_decimal_impl(value, significant);
}

decimal to_decimal(float value, int significant) { return to_decimal_impl(value, significant); }

decimal round_half_away(decimal d, int decimals) {
    int keep = d.point + decimals;  // digits that stay
    if (keep >= static_cast<int>(d.digits.size())) return d;
    if (keep < 0) return decimal{d.negative, "", 0};
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
    return d;
}

std::string integer_digits(const decimal& d) {
    if (d.point <= 0) return "";
    std::string s = d.digits.substr(0, d.point);
    s.resize(d.point, '0');
    return s;
}

std::string fraction_digits(const decimal& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        int index = d.point + i;  // position in digits of the (i+1)-th decimal
        bool present = index >= 0 && index < static_cast<int>(d.digits.size());
        s += present ? d.digits[index] : '0';
    }
    return s;
}

}  // namespace host::text::detail
