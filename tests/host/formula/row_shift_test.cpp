// Formulas rewritten for inserted and deleted rows keep reading the same cells.
#include <gtest/gtest.h>

#include "host/formula/formula.hpp"

namespace {

using host::formula::CellPos;
using host::formula::Notation;
using host::formula::RowShift;

struct ShiftCase {
    const char* before;  // A1 text in the formula's old cell
    const char* formula_sheet;
    CellPos old_base, new_base;
    RowShift shift;
    const char* after;  // A1 text in the formula's new cell
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.before; }

class RowShiftCase : public testing::TestWithParam<ShiftCase> {};

TEST_P(RowShiftCase, RewritesReferences) {
    const ShiftCase& c = GetParam();
    auto parsed = host::formula::parse(c.before, Notation::A1, c.old_base);
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    auto adjusted = host::formula::adjust_for_row_shift(parsed.formula, c.formula_sheet, c.old_base,
                                                        c.new_base, c.shift);
    ASSERT_NE(adjusted, nullptr);
    EXPECT_EQ(host::formula::to_a1(*adjusted, c.new_base), c.after);
}

// Two rows inserted before row 5 of Sheet1; a formula in E10 moves to E12.
const CellPos E10{10, 5}, E12{12, 5}, E8{8, 5};
const RowShift kInsert{"Sheet1", 5, 2};
// Rows 5 and 6 of Sheet1 deleted; a formula in E10 moves to E8.
const RowShift kDelete{"Sheet1", 5, -2};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Insert, RowShiftCase, testing::Values(
    ShiftCase{"=SUM(E1:E9)", "Sheet1", E10, E12, kInsert, "=SUM(E1:E11)"},
    ShiftCase{"=E4+E5", "Sheet1", E10, E12, kInsert, "=E4+E7"},
    ShiftCase{"=$E$6*E$5", "Sheet1", E10, E12, kInsert, "=$E$8*E$7"},
    ShiftCase{"=SUM(E5:E9)", "Sheet1", E10, E12, kInsert, "=SUM(E7:E11)"},
    ShiftCase{"=SUM(A:A)+SUM(4:6)", "Sheet1", E10, E12, kInsert, "=SUM(A:A)+SUM(4:8)"},
    ShiftCase{"=Sheet2!E6+sheet1!E6", "Sheet1", E10, E12, kInsert, "=Sheet2!E6+sheet1!E8"},
    ShiftCase{"=Sheet1!A5+A5", "Sheet2", E10, E10, kInsert, "=Sheet1!A7+A5"},
    // the object model's name rule: width and ASCII case ignored
    ShiftCase{"='ＳＨＥＥＴ1'!A5", "Sheet2", E10, E10, kInsert, "=ＳＨＥＥＴ1!A7"},
    ShiftCase{"=E1048575", "Sheet1", E10, E12, kInsert, "=#REF!"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Delete, RowShiftCase, testing::Values(
    ShiftCase{"=SUM(E1:E9)", "Sheet1", E10, E8, kDelete, "=SUM(E1:E7)"},
    ShiftCase{"=E5+E7", "Sheet1", E10, E8, kDelete, "=#REF!+E5"},
    ShiftCase{"=SUM(E5:E6)", "Sheet1", E10, E8, kDelete, "=SUM(#REF!)"},
    ShiftCase{"=SUM(E6:E8)", "Sheet1", E10, E8, kDelete, "=SUM(E5:E6)"},
    ShiftCase{"=SUM(E3:E6)", "Sheet1", E10, E8, kDelete, "=SUM(E3:E4)"},
    ShiftCase{"=SUM(4:6)", "Sheet1", E10, E8, kDelete, "=SUM(4:4)"},
    ShiftCase{"=$E$4", "Sheet1", E10, E8, kDelete, "=$E$4"}));
// clang-format on

TEST(RowShift, UnaffectedFormulaIsTheSameObject) {
    auto parsed = host::formula::parse("=E4+Sheet2!E9", Notation::A1, {10, 5});
    ASSERT_TRUE(parsed.ok());
    auto same = host::formula::adjust_for_row_shift(parsed.formula, "Sheet1", {3, 5}, {3, 5},
                                                    RowShift{"Sheet1", 20, 3});
    EXPECT_EQ(same, parsed.formula);
}

}  // namespace
