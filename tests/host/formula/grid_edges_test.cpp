// References at the edges of the grid (row 1,048,576, column XFD): read and written in both
// notations, absolute and relative, whole rows and columns; what lies past the edge is #REF!.
#include <gtest/gtest.h>

#include "host/formula/formula.hpp"
#include "test_context.hpp"

namespace {

using host::ErrorValue;
using host::Value;
using host::formula::CellPos;
using host::formula::Notation;

constexpr Notation A1 = Notation::A1, R1C1 = Notation::R1C1;
constexpr int kLastRow = 1048576, kLastCol = 16384;

struct TextCase {
    const char* formula;
    Notation notation;
    CellPos base;
    const char* a1;  // written back from the same cell
    const char* r1c1;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.formula; }

class GridEdgeText : public testing::TestWithParam<TextCase> {};

TEST_P(GridEdgeText, IsWrittenBackInBothNotations) {
    const TextCase& c = GetParam();
    auto parsed = host::formula::parse(c.formula, c.notation, c.base);
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    EXPECT_EQ(host::formula::to_a1(*parsed.formula, c.base), c.a1);
    EXPECT_EQ(host::formula::to_r1c1(*parsed.formula), c.r1c1);
}

const CellPos kA1{1, 1}, kLastCell{kLastRow, kLastCol}, kBottom{kLastRow, 1}, kRight{1, kLastCol};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, GridEdgeText, testing::Values(
    TextCase{"=XFD1048576", A1, kA1, "=XFD1048576", "=R[1048575]C[16383]"},
    TextCase{"=$XFD$1048576+xfd$1", A1, kA1, "=$XFD$1048576+XFD$1", "=R1048576C16384+R1C[16383]"},
    TextCase{"=A1", A1, kLastCell, "=A1", "=R[-1048575]C[-16383]"},
    TextCase{"=SUM(A:XFD)", A1, kA1, "=SUM(A:XFD)", "=SUM(C:C[16383])"},
    TextCase{"=SUM($1:$1048576)", A1, kA1, "=SUM($1:$1048576)", "=SUM(R1:R1048576)"},
    TextCase{"=SUM(XFD:XFD)", A1, kRight, "=SUM(XFD:XFD)", "=SUM(C)"},
    TextCase{"=R1048576C16384", R1C1, kA1, "=$XFD$1048576", "=R1048576C16384"},
    TextCase{"=R[1048575]C[16383]", R1C1, kA1, "=XFD1048576", "=R[1048575]C[16383]"},
    TextCase{"=R[-1048575]C", R1C1, kBottom, "=A1", "=R[-1048575]C"},
    // Relative references that fall off the grid from their cell are #REF!.
    TextCase{"=R[1]C+1", R1C1, kBottom, "=#REF!+1", "=R[1]C+1"},
    TextCase{"=RC[1]", R1C1, kRight, "=#REF!", "=RC[1]"},
    TextCase{"=SUM(R[-1]:R[1])", R1C1, kBottom, "=SUM(#REF!)", "=SUM(R[-1]:R[1])"}));
// clang-format on

struct ValueCase {
    const char* formula;
    Notation notation;
    CellPos base;
    Value expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.formula; }

class GridEdgeValue : public testing::TestWithParam<ValueCase> {};

TEST_P(GridEdgeValue, ReadsTheCellOrGivesAnError) {
    const ValueCase& c = GetParam();
    auto parsed = host::formula::parse(c.formula, c.notation, c.base);
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    auto book = quvero_test::standard_book();
    book.set("", kLastRow, kLastCol, 42.0);
    book.set("", kLastRow, 1, 7.0);
    EXPECT_EQ(host::formula::evaluate(*parsed.formula, book, c.base), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, GridEdgeValue, testing::Values(
    ValueCase{"=XFD1048576", A1, kA1, 42.0},
    ValueCase{"=R1048576C16384-R1048576C1", R1C1, kA1, 35.0},
    ValueCase{"=R[-1]C+RC[-16383]", R1C1, kLastCell, 7.0},
    ValueCase{"=SUM(1048576:1048576)", A1, kA1, 49.0},
    ValueCase{"=R[1]C", R1C1, kBottom, ErrorValue::Ref},
    ValueCase{"=RC[1]", R1C1, kRight, ErrorValue::Ref},
    ValueCase{"=R[-1]C", R1C1, kA1, ErrorValue::Ref},
    // Past the last row or column the text is no reference, so it is an unknown name.
    ValueCase{"=XFE1", A1, kA1, ErrorValue::Name},
    ValueCase{"=A1048577", A1, kA1, ErrorValue::Name}));
// clang-format on

TEST(GridEdgeReferences, WholeColumnsAndRowsSpanTheWholeGrid) {
    auto parsed = host::formula::parse("=SUM(C:C)+SUM(2:2)+XFD1048576", A1, kA1);
    ASSERT_TRUE(parsed.ok());
    using R = host::formula::ReferencedRange;
    const std::vector<R> expected = {R{{""}, {1, 3, kLastRow, 3}}, R{{""}, {2, 1, 2, kLastCol}},
                                     R{{""}, {kLastRow, kLastCol, kLastRow, kLastCol}}};
    EXPECT_EQ(host::formula::references(*parsed.formula, kA1), expected);
    // From a cell whence the relative reference falls off the grid, it reads nothing.
    auto off = host::formula::parse("=R[1]C+RC", R1C1, kA1);
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(host::formula::references(*off.formula, kBottom),
              (std::vector<R>{R{{""}, {kLastRow, 1, kLastRow, 1}}}));
}

}  // namespace
