// Number <-> text conversions. Written here rather than taken from a library because the
// host's own rules (15 significant digits, "E+nn", thousands separators, percent) are what
// the add-in and stored sheets depend on, and no Debian library reproduces them. Everything
// goes through std::to_chars/from_chars: the process locale (which a GUI front end may set)
// must never turn the decimal point into a comma.
#include "host/text/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "host/text/detail/decimal.hpp"

namespace host::text {

namespace {

// Shows a decimal the way CStr does, switching to E notation outside the plain range.
std::string decimal_to_text(const detail::decimal& d, int max_plain_exponent) {
    if (d.is_zero()) return "0";
    std::string s = d.negative ? "-" : "";
    int exponent = d.point - 1;
    if (exponent < -4 || exponent >= max_plain_exponent) {
        s += d.digits[0];
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2) e.insert(0, "0");
        return s + (exponent < 0 ? "E-" : "E+") + e;
    }
    std::string whole = detail::integer_digits(d);
    s += whole.empty() ? "0" : whole;
    int decimals = static_cast<int>(d.digits.size()) - d.point;
    if (decimals > 0) s += "." + detail::fraction_digits(d, decimals);
    return s;
}

std::string non_finite_text(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// The digits, thousands separators and decimal point from position i on: the digits and point
// without the separators, where they end, and whether they make a number (at least one digit,
// every separator in its place).
struct mantissa_scan {
    std::string clean;
    size_t end = 0;
    bool ok = false;
};

mantissa_scan scan_mantissa(std::string_view text, size_t i) {
    mantissa_scan m;
    bool point = false, comma = false;
    size_t group = 0, digits = 0;  // digits of the current group; all digits
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            m.clean += c;
            ++digits;
            ++group;
        } else if (c == ',' && !point && group > 0 && (comma ? group == 3 : group <= 3)) {
            comma = true;
            group = 0;
        } else if (c == '.' && !point) {
            if (comma && group != 3) return m;
            point = true;
            m.clean += c;
            group = 0;
        } else {
            break;
        }
    }
    if (comma && !point && group != 3) return m;
    m.end = i;
    m.ok = digits > 0;
    return m;
}

// Length of an exponent "e[+-]digits" at i, 0 when there is none, npos when malformed.
size_t scan_exponent(std::string_view text, size_t i) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return 0;
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t digits_start = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j == digits_start ? std::string_view::npos : j - i;
}

// The exponent's value, clamped far outside the double range so that it cannot overflow.
int exponent_value(std::string_view s) {
    bool negative = s.front() == '-';
    if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
    long long v = 0;
    for (char c : s) v = std::min(v * 10 + (c - '0'), 100000LL);
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

namespace detail {

namespace {

// The significant digits of std::to_chars' text of a number, in fixed or scientific form:
// the digits after any leading zeros, up to the exponent.
int significant_digits(std::string_view text) {
    int count = 0;
    for (char c : text.substr(0, text.find('e'))) {
        if (c < '0' || c > '9' || (count == 0 && c == '0')) continue;
        ++count;
    }
    return count;
}

}  // namespace

std::string general_number_text(double value) { return decimal_to_text(to_decimal(value, 15), 15); }

// Most numbers on a sheet are whole or have a few decimals: their shortest round-trip digits
// are already the 15-digit result, and std::to_chars writes them in the plain form directly.
std::optional<std::string> quick_number_text(double value) {
    constexpr double kPlainLimit = 1e15;  // from here on the text switches to E notation
    if (value == 0) return std::string("0");
    if (std::abs(value) >= kPlainLimit || std::abs(value) < 1e-4) return {};
    char buf[64];
    if (value == std::trunc(value)) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, r.ptr);
    }
    if (auto d = short_decimal(value)) {
        std::string text;
        append_plain(text, *d);
        return text;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return {};
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    if (significant_digits(text) > 15) return {};
    return std::string(text);
}

bool has_at_most_15_digits(double value) {
    if (std::abs(value) < std::numeric_limits<double>::min()) return false;  // subnormals
    if (value == std::trunc(value) && std::abs(value) < 1e15) return true;
    if (short_decimal(value)) return true;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (r.ec != std::errc()) return false;
    return significant_digits(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf))) <= 15;
}

}  // namespace detail

std::optional<ShortDecimal> short_decimal(double value) {
    static constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000};
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-4 && magnitude < 8589934592.0)) return std::nullopt;
    for (int k = 0; k <= 4; ++k) {
        const auto n = static_cast<unsigned long long>(magnitude * kPowersOfTen[k] + 0.5);
        if (n != 0 && static_cast<double>(n) / kPowersOfTen[k] == magnitude)
            return ShortDecimal{value < 0, n, k};
    }
    return std::nullopt;
}

void append_plain(std::string& out, const ShortDecimal& number) {
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, number.digits).ptr;
    const auto digits = static_cast<std::size_t>(end - buf);
    const auto places = static_cast<std::size_t>(number.places);
    if (number.negative) out += '-';
    if (places == 0) {
        out.append(buf, digits);
    } else if (digits > places) {
        out.append(buf, digits - places);
        out += '.';
        out.append(buf + (digits - places), places);
    } else {
        out += "0.";
        out.append(places - digits, '0');
        out.append(buf, digits);
    }
}

std::string number_to_text(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    if (auto quick = detail::quick_number_text(value)) return *std::move(quick);
    return detail::general_number_text(value);
}

std::string single_to_text(float value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    return decimal_to_text(detail::to_decimal(value, 7), 7);
}

// The 15 digits come from to_decimal, which usually spares the exact expansion; reading them
// back is the same correctly rounded conversion as reading the fixed-precision text would be.
double round_to_15_digits(double value) {
    if (value == 0 || !std::isfinite(value)) return value;
    if (detail::has_at_most_15_digits(value)) return value;
    detail::decimal d = detail::to_decimal(value, 15);
    char buf[64];
    char* p = buf;
    if (d.negative) *p++ = '-';
    p = std::copy(d.digits.begin(), d.digits.end(), p);
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.point - static_cast<int>(d.digits.size())).ptr;
    double rounded = value;
    std::from_chars(buf, p, rounded);
    return rounded;
}

std::optional<double> parse_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool percent = !text.empty() && text.back() == '%';
    if (percent) text.remove_suffix(1);

    std::string clean;
    size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (text[0] == '-') clean += '-';
        i = 1;
    }
    mantissa_scan m = scan_mantissa(text, i);
    if (!m.ok) return std::nullopt;
    clean += m.clean;
    size_t exponent = scan_exponent(text, m.end);
    if (exponent == std::string_view::npos || m.end + exponent != text.size()) return std::nullopt;
    // Percent moves the decimal exponent rather than dividing, so "1.1%" is exactly 0.011.
    int power = exponent ? exponent_value(text.substr(m.end + 1, exponent - 1)) : 0;
    if (percent) power -= 2;
    if (power != 0) clean += "e" + std::to_string(power);

    double value = 0;
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ec != std::errc() || r.ptr != clean.data() + clean.size() || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;  // never -0
}

}  // namespace host::text
