// The criteria of SUMIF and COUNTIF as the commercial spreadsheet reads them. A number matches
// numbers and numeric text of the same value; an operator with a number compares numbers only;
// text matches text case-insensitively with wildcards; "" matches empty cells and empty text,
// "=" empty cells only, "<>" every cell that is not empty.
#include "host/formula/detail/criteria.hpp"

#include "host/formula/detail/coerce.hpp"
#include "host/text/compare.hpp"
#include "host/text/number_text.hpp"

namespace host::formula::detail {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
std::size_t char_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

bool same_char(std::string_view text, std::size_t t, std::string_view pattern, std::size_t p,
               std::size_t len) {
    if (t + len > text.size()) return false;
    for (std::size_t i = 0; i < len; ++i)
        if (fold(text[t + i]) != fold(pattern[p + i])) return false;
    return true;
}

// The operand after the comparison: a number, a logical, an error value, else text.
Value operand_of(std::string_view rest) {
    if (auto n = text::parse_number(rest)) return *n;
    if (text::equals_ascii_ci(rest, "TRUE")) return true;
    if (text::equals_ascii_ci(rest, "FALSE")) return false;
    if (auto e = error_from_text(rest)) return *e;
    return std::string(rest);
}

}  // namespace

// Backtracking over the last * only: linear in practice, quadratic at worst.
bool wildcard_match(std::string_view text, std::string_view pattern) {
    std::size_t t = 0, p = 0;
    std::size_t star_p = std::string_view::npos, star_t = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star_p = ++p;
            star_t = t;
            continue;
        }
        if (p < pattern.size()) {
            std::size_t pp = p;
            if (pattern[pp] == '~' && pp + 1 < pattern.size()) ++pp;
            const std::size_t len = char_length(static_cast<unsigned char>(pattern[pp]));
            if (pattern[p] == '?') {
                t += char_length(static_cast<unsigned char>(text[t]));
                ++p;
                continue;
            }
            if (same_char(text, t, pattern, pp, len)) {
                t += len;
                p = pp + len;
                continue;
            }
        }
        if (star_p == std::string_view::npos) return false;
        star_t += char_length(static_cast<unsigned char>(text[star_t]));
        t = star_t;
        p = star_p;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

Criterion::Criterion(const Value& criterion) {
    if (criterion.is_empty()) {
        operand_ = 0.0;  // an empty criterion cell is the number 0
        return;
    }
    if (!criterion.is_text()) {
        operand_ = criterion;
        return;
    }
    std::string_view s = criterion.text();
    static constexpr std::pair<std::string_view, Op> kOps[] = {{">=", Op::Ge}, {"<=", Op::Le},
                                                               {"<>", Op::Ne}, {"=", Op::Eq},
                                                               {"<", Op::Lt},  {">", Op::Gt}};
    for (const auto& [text, op] : kOps)
        if (s.starts_with(text)) {
            op_ = op;
            explicit_equals_ = op == Op::Eq;
            s.remove_prefix(text.size());
            break;
        }
    operand_ = operand_of(s);
}

bool Criterion::matches(const Value& cell) const {
    switch (op_) {
        case Op::Eq:
            return equals(cell);
        case Op::Ne:
            return !equals(cell);
        default:
            return orders(cell);
    }
}

bool Criterion::equals(const Value& cell) const {
    if (operand_.is_text() && operand_.text().empty()) {
        if (cell.is_empty()) return true;
        return !explicit_equals_ && op_ == Op::Eq && cell.is_text() && cell.text().empty();
    }
    if (cell.is_empty()) return false;
    if (operand_.is_number()) {
        if (cell.is_number()) return compare(cell, operand_) == 0;
        if (!cell.is_text()) return false;
        auto n = text::parse_number(cell.text());
        return n && compare(Value(*n), operand_) == 0;
    }
    if (operand_.is_text()) return cell.is_text() && wildcard_match(cell.text(), operand_.text());
    return cell == operand_;
}

// < > <= >=: numbers with numbers, text with text, logicals with logicals.
bool Criterion::orders(const Value& cell) const {
    if (cell.is_empty() || cell.is_error() || operand_.is_error()) return false;
    const bool same_kind = (cell.is_number() && operand_.is_number()) ||
                           (cell.is_text() && operand_.is_text()) ||
                           (cell.is_bool() && operand_.is_bool());
    if (!same_kind) return false;
    const int c = compare(cell, operand_);
    switch (op_) {
        case Op::Lt:
            return c < 0;
        case Op::Le:
            return c <= 0;
        case Op::Gt:
            return c > 0;
        default:
            return c >= 0;
    }
}

}  // namespace host::formula::detail
