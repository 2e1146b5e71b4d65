// The worksheet function registry: one entry per function with its name, arity, argument kinds
// and implementation. The evaluator coerces every argument by its kind before the
// implementation runs, so implementations see plain numbers, logicals, values or number lists.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "host/formula/value.hpp"

namespace host::formula::detail {

enum class ArgKind : unsigned char {
    Number,    // one number: text coerced, TRUE 1, empty 0; errors propagate
    Logical,   // one logical: numbers non-zero, text "TRUE"/"FALSE"; errors propagate
    Scalar,    // one value as it is, errors included (IF's branches)
    Numbers,   // numbers of ranges (text, logicals, empties ignored) and of direct arguments
               // (coerced as Number); errors propagate
    Counted,   // as Numbers, but nothing is an error: what is not a number is not counted
    Logicals,  // logicals of ranges (numbers and logicals; text and empties ignored) and of
               // direct arguments (coerced as Logical); errors propagate
};

// One coerced argument; which member is set follows the argument's kind.
struct Arg {
    double number = 0;
    bool logical = false;
    Value value;
    std::vector<double> list;  // Numbers, Counted, Logicals (as 1 and 0)
};

using Args = std::span<const Arg>;
using FunctionImpl = Value (*)(Args);

struct FunctionSpec {
    std::string_view name;
    int min_args;
    int max_args;
    // Kinds of the first arguments; the last one repeats for the rest.
    std::array<ArgKind, 3> kinds;
    std::size_t kind_count;
    FunctionImpl impl;  // null for IF, whose branch the evaluator chooses

    ArgKind kind_of(std::size_t arg) const { return kinds[std::min(arg, kind_count - 1)]; }
};

std::span<const FunctionSpec> function_table();

// Index into function_table() of the function of this name (any case), or -1.
int find_function(std::string_view name);

}  // namespace host::formula::detail
