// Coercions with the commercial spreadsheet's rules rather than C's.
#include "host/formula/detail/coerce.hpp"

#include "host/text/compare.hpp"
#include "host/text/number_text.hpp"

namespace host::formula::detail {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Letters fold to capitals, ASCII only; other bytes compare as UTF-8 bytes, which keeps
// code point order.
int compare_text(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(fold(a[i]));
        auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compare_numbers(double a, double b) {
    double x = text::round_to_15_digits(a), y = text::round_to_15_digits(b);
    return x == y ? 0 : (x < y ? -1 : 1);
}

// Rank of a kind in the ordering numbers < text < logicals.
int rank(const Value& v) { return v.is_number() ? 0 : v.is_text() ? 1 : 2; }

// Empty compared with another kind takes that kind's blank value.
Value blank_like(const Value& other) {
    if (other.is_text()) return Value(std::string());
    if (other.is_bool()) return Value(false);
    return Value(0.0);
}

}  // namespace

NumberOrError to_number(const Value& v) {
    if (v.is_number()) return {v.number(), std::nullopt};
    if (v.is_empty()) return {0.0, std::nullopt};
    if (v.is_bool()) return {v.boolean() ? 1.0 : 0.0, std::nullopt};
    if (v.is_error()) return {0.0, v.error()};
    if (auto n = text::parse_number(v.text())) return {*n, std::nullopt};
    return {0.0, ErrorValue::Value};
}

LogicalOrError to_logical(const Value& v) {
    if (v.is_bool()) return {v.boolean(), std::nullopt};
    if (v.is_number()) return {v.number() != 0, std::nullopt};
    if (v.is_empty()) return {false, std::nullopt};
    if (v.is_error()) return {false, v.error()};
    if (text::equals_ascii_ci(v.text(), "TRUE")) return {true, std::nullopt};
    if (text::equals_ascii_ci(v.text(), "FALSE")) return {false, std::nullopt};
    return {false, ErrorValue::Value};
}

std::string to_text(const Value& v) {
    if (v.is_text()) return v.text();
    if (v.is_number()) return text::number_to_text(v.number());
    if (v.is_bool()) return v.boolean() ? "TRUE" : "FALSE";
    if (v.is_error()) return std::string(error_text(v.error()));
    return {};
}

int compare(const Value& a, const Value& b) {
    if (a.is_empty() && b.is_empty()) return 0;
    if (a.is_empty()) return compare(blank_like(b), b);
    if (b.is_empty()) return compare(a, blank_like(a));
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.is_number()) return compare_numbers(a.number(), b.number());
    if (a.is_text()) return compare_text(a.text(), b.text());
    return a.boolean() == b.boolean() ? 0 : (a.boolean() ? 1 : -1);
}

}  // namespace host::formula::detail
