// Seeded generator of formula text for the differential test against LibreOffice Calc: nested
// calls of every engine function, the operators, negatives, decimals, rounding boundaries,
// text coercion, comparisons, error values and references to a few constant cells.
//
// The sequence depends only on the seed: std::mt19937's output is fixed by the C++ standard,
// and every choice is taken from it by modulo (the standard distributions are not portable).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/formula/value.hpp"

namespace formula_diff {

// A cell with a constant that the generated formulas read; 1-based row and column.
struct ConstantCell {
    int row;
    int col;
    host::Value value;
};

// Column C holds the constants (numbers, numeric text, other text, TRUE, an error, 0); column D
// is empty, so references to it read empty cells.
const std::vector<ConstantCell>& constant_cells();

// The functions the generator calls, in capitals.
std::vector<std::string_view> generated_function_names();

// `count` formulas without the leading "=", in A1 notation. Formula i is meant for cell A(i+1):
// relative references to the constants are written from there.
std::vector<std::string> generate_formulas(std::uint32_t seed, int count);

}  // namespace formula_diff
