// The criteria language of SUMIF, SUMIFS, COUNTIF and COUNTIFS: a criterion is a value, or text
// that starts with a comparison (">=3", "<>x", "=") followed by a number, a logical, an error
// value or text with the wildcards * and ? (~ takes the next character literally).
#pragma once

#include "host/formula/value.hpp"

namespace host::formula::detail {

class Criterion {
  public:
    explicit Criterion(const Value& criterion);

    // Whether a cell's value meets the criterion.
    bool matches(const Value& cell) const;

  private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

    bool equals(const Value& cell) const;
    bool orders(const Value& cell) const;

    Op op_ = Op::Eq;
    Value operand_;
    bool explicit_equals_ = false;  // "=" written: only truly empty cells match "="
};

// Whether text matches a pattern with * (any run), ? (any one character) and ~ (escape),
// ASCII letters in any case. Characters are UTF-8 sequences.
bool wildcard_match(std::string_view text, std::string_view pattern);

}  // namespace host::formula::detail
