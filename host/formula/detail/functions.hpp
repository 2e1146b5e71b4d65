// The worksheet function registry: one entry per function with its name, arity, argument kinds
// and implementation. The evaluator coerces every argument by its kind before the
// implementation runs, so implementations see plain numbers, logicals, values or number lists.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/formula/value.hpp"

namespace host::formula::detail {

enum class ArgKind : unsigned char {
    Number,         // one number: text coerced, TRUE 1, empty 0; errors propagate
    Logical,        // one logical: numbers non-zero, text "TRUE"/"FALSE"; errors propagate
    Scalar,         // one value as it is, errors included (IF's branches)
    Numbers,        // numbers of ranges (text, logicals, empties ignored) and of direct arguments
                    // (coerced as Number); errors propagate
    Counted,        // as Numbers, but nothing is an error: what is not a number is not counted
    Logicals,       // logicals of ranges (numbers and logicals; text and empties ignored) and of
                    // direct arguments (coerced as Logical); errors propagate
    NumbersA,       // as Numbers, but in ranges text counts as 0 and logicals as 1 and 0 (AVERAGEA)
    Values,         // every value as it is: direct arguments, and the non-empty cells of ranges
    Text,           // one value as text: numbers as shown, TRUE/FALSE; errors propagate
    Grid,           // a range's cells as a grid, empties included; a direct value is a 1x1 grid
    GridLikeFirst,  // as Grid, but a reference is read from its top-left cell in the shape of
                    // the first argument's grid (SUMIF's sum range)
};

// The largest grid a Grid argument reads (one whole column of the grid, 16 of 65,536 rows); a
// larger range is #VALUE!. Each cell costs a Value, so the bound keeps memory within reason.
inline constexpr long kMaxGridCells = 16L * 65536;

// One coerced argument; which member is set follows the argument's kind.
struct Arg {
    double number = 0;
    bool logical = false;
    Value value;
    std::vector<double> list;   // Numbers, Counted, Logicals (as 1 and 0), NumbersA
    std::string text;           // Text
    std::vector<Value> values;  // Values; Grid (row by row)
    int rows = 0, cols = 0;     // Grid
    bool is_reference = false;  // Grid: whether it came from a reference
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
    // Whether the last two kinds repeat as a pair (SUMIFS: range, criterion, range, ...)
    // rather than the last one alone.
    bool pairs = false;

    ArgKind kind_of(std::size_t arg) const {
        if (arg < kind_count) return kinds[arg];
        if (pairs) return kinds[kind_count - 2 + (arg - kind_count) % 2];
        return kinds[kind_count - 1];
    }
};

std::span<const FunctionSpec> function_table();

// Index into function_table() of the function of this name (any case), or -1.
int find_function(std::string_view name);

}  // namespace host::formula::detail
