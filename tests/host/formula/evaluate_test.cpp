// Formula cases with the commercial spreadsheet's results, the traps included: precedence,
// decimal ROUND, coercion, error propagation, R1C1 and sheet-qualified references.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/formula/formula.hpp"
#include "tests/host/formula/test_context.hpp"

namespace {

using host::ErrorValue;
using host::Value;
using host::formula::CellPos;
using host::formula::Notation;

constexpr Notation A1 = Notation::A1;
constexpr Notation R1C1 = Notation::R1C1;
constexpr double kPi = std::numbers::pi;

struct Case {
    const char* formula;
    Notation notation;
    Value expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.formula; }

// Every case is evaluated in cell E10 of the standard book.
const CellPos kBase{10, 5};

class FormulaCase : public testing::TestWithParam<Case> {};

TEST_P(FormulaCase, GivesTheSpreadsheetsResult) {
    const Case& c = GetParam();
    auto parsed = host::formula::parse(c.formula, c.notation, kBase);
    ASSERT_TRUE(parsed.ok()) << parsed.message << " at " << parsed.position;
    auto book = quvero_test::standard_book();
    Value got = host::formula::evaluate(*parsed.formula, book, kBase);
    if (c.expected.is_number() && got.is_number())
        EXPECT_DOUBLE_EQ(got.number(), c.expected.number());
    else
        EXPECT_EQ(got, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Precedence, FormulaCase, testing::Values(
    Case{"=-2^2", A1, 4.0},
    Case{"=2^3^2", A1, 64.0},
    Case{"=0-2^2", A1, -4.0},
    Case{"=2^-1", A1, 0.5},
    Case{"=50%", A1, 0.5},
    Case{"=-50%", A1, -0.5},
    Case{"=2^300%", A1, 8.0},
    Case{"=1+2*3", A1, 7.0},
    Case{"=(1+2)*3", A1, 9.0},
    Case{"=10-2-3", A1, 5.0},
    Case{"=8/2/2", A1, 2.0},
    Case{"=1+-+-1", A1, 2.0},
    Case{"=1+2&3", A1, "33"},
    Case{"=1&2=12", A1, false},
    Case{"=1+1=2", A1, true},
    Case{"=1<2<3", A1, false},
    Case{" 1 + 2 ", A1, 3.0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Literals, FormulaCase, testing::Values(
    Case{"=1E+3", A1, 1000.0},
    Case{"=.5", A1, 0.5},
    Case{"=1.5e-2", A1, 0.015},
    Case{"=\"a\"\"b\"", A1, "a\"b"},
    Case{"=true", A1, true},
    Case{"=#N/A", A1, ErrorValue::NA},
    Case{"=\"中文\"&1", A1, "中文1"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounding, FormulaCase, testing::Values(
    Case{"=ROUND(2.675,2)", A1, 2.68},
    Case{"=ROUND(1.005,2)", A1, 1.01},
    Case{"=ROUND(-1.005,2)", A1, -1.01},
    Case{"=ROUND(-2.5,0)", A1, -3.0},
    Case{"=ROUND(2.5,0)", A1, 3.0},
    Case{"=ROUND(1234,-2)", A1, 1200.0},
    Case{"=ROUND(1250,-2)", A1, 1300.0},
    Case{"=ROUND(1/3,2)", A1, 0.33},
    Case{"=ROUND(1234.5678,2.9)", A1, 1234.57},
    Case{"=ROUND(0.4,0)", A1, 0.0},
    Case{"=ROUNDUP(3.2,0)", A1, 4.0},
    Case{"=ROUNDUP(-3.2,0)", A1, -4.0},
    Case{"=ROUNDUP(0.001,1)", A1, 0.1},
    Case{"=ROUNDUP(0.1+0.2,1)", A1, 0.3},
    Case{"=ROUNDDOWN(-3.7,0)", A1, -3.0},
    Case{"=ROUNDDOWN(3.14159,3)", A1, 3.141},
    Case{"=TRUNC(-8.9)", A1, -8.0},
    Case{"=INT(-8.9)", A1, -9.0},
    Case{"=INT(0.3/0.1)", A1, 3.0},
    Case{"=CEILING(2.5,1)", A1, 3.0},
    Case{"=CEILING(-2.5,2)", A1, -2.0},
    Case{"=CEILING(-2.5,-2)", A1, -4.0},
    Case{"=CEILING(2.5,-2)", A1, ErrorValue::Num},
    Case{"=CEILING(0.3,0.1)", A1, 0.3},
    Case{"=FLOOR(2.5,1)", A1, 2.0},
    Case{"=FLOOR(-2.5,2)", A1, -4.0},
    Case{"=FLOOR(-2.5,-2)", A1, -2.0},
    Case{"=FLOOR(2.5,-2)", A1, ErrorValue::Num},
    Case{"=FLOOR(1,0)", A1, ErrorValue::Div0},
    Case{"=MOD(-3,2)", A1, 1.0},
    Case{"=MOD(3,-2)", A1, -1.0},
    Case{"=MOD(5.5,2)", A1, 1.5},
    Case{"=MOD(5,0)", A1, ErrorValue::Div0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Coercion, FormulaCase, testing::Values(
    Case{"=\"3\"+1", A1, 4.0},
    Case{"=\" 1,234.5 \"*2", A1, 2469.0},
    Case{"=\"abc\"+1", A1, ErrorValue::Value},
    Case{"=TRUE+1", A1, 2.0},
    Case{"=A6+1", A1, 1.0},
    Case{"=A6&\"x\"", A1, "x"},
    Case{"=A6", A1, 0.0},
    Case{"=A4*2", A1, 8.0},
    Case{"=A5+1", A1, 2.0},
    Case{"=1.5&\"x\"", A1, "1.5x"},
    Case{"=(0.1+0.2)&\"\"", A1, "0.3"},
    Case{"=TRUE&\"\"", A1, "TRUE"},
    Case{"=+\"a\"", A1, "a"},
    Case{"=SUM(A1:A7)", A1, 6.0},
    Case{"=SUM(\"3\",1)", A1, 4.0},
    Case{"=SUM(\"abc\")", A1, ErrorValue::Value},
    Case{"=SUM(TRUE,1)", A1, 2.0},
    Case{"=SUM(A4)", A1, 0.0},
    Case{"=COUNT(A1:A7)", A1, 3.0},
    Case{"=COUNT(1,\"2\",\"x\",TRUE)", A1, 3.0},
    Case{"=COUNT(A1:B1)", A1, 1.0},
    Case{"=AVERAGE(A1:A7)", A1, 2.0},
    Case{"=AVERAGE(A6)", A1, ErrorValue::Div0},
    Case{"=MAX(A1:A7)", A1, 3.0},
    Case{"=MIN(A6:A7)", A1, 0.0},
    Case{"=PRODUCT(A1:A3,2)", A1, 12.0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Comparison, FormulaCase, testing::Values(
    Case{"=\"abc\"=\"ABC\"", A1, true},
    Case{"=\"a\"<\"B\"", A1, true},
    Case{"=\"b\"<>\"B\"", A1, false},
    Case{"=1<\"a\"", A1, true},
    Case{"=\"z\"<FALSE", A1, true},
    Case{"=A6=0", A1, true},
    Case{"=A6=\"\"", A1, true},
    Case{"=0.1+0.2=0.3", A1, true},
    Case{"=2>=2", A1, true}));
// clang-format on

// The outermost + or - gives 0 when its operands agree to 15 digits; inner ones do not.
// clang-format off
INSTANTIATE_TEST_SUITE_P(CancellationToZero, FormulaCase, testing::Values(
    Case{"=0.1+0.2-0.3", A1, 0.0},
    Case{"=1*(0.1+0.2-0.3)", A1, 5.551115123125783e-17},
    Case{"=(0.1+0.2-0.3)", A1, 5.551115123125783e-17},
    Case{"=1+1E-15-1", A1, 0.0},
    Case{"=1.00000000000001-1", A1, 1.00000000000001 - 1.0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Errors, FormulaCase, testing::Values(
    Case{"=1/0", A1, ErrorValue::Div0},
    Case{"=1/A6", A1, ErrorValue::Div0},
    Case{"=B1+1", A1, ErrorValue::Div0},
    Case{"=#N/A+1/0", A1, ErrorValue::NA},
    Case{"=\"abc\"+#NUM!", A1, ErrorValue::Num},
    Case{"=SUM(A1:B1)", A1, ErrorValue::Div0},
    Case{"=ROUND(1/0,\"x\")", A1, ErrorValue::Div0},
    Case{"=SQRT(-1)", A1, ErrorValue::Num},
    Case{"=LN(0)", A1, ErrorValue::Num},
    Case{"=LOG(1,1)", A1, ErrorValue::Div0},
    Case{"=ACOS(2)", A1, ErrorValue::Num},
    Case{"=ATAN2(0,0)", A1, ErrorValue::Div0},
    Case{"=POWER(0,0)", A1, ErrorValue::Num},
    Case{"=0^0", A1, ErrorValue::Num},
    Case{"=0^-1", A1, ErrorValue::Div0},
    Case{"=(-8)^(1/3)", A1, ErrorValue::Num},
    Case{"=EXP(1000)", A1, ErrorValue::Num},
    Case{"=1E+308*10", A1, ErrorValue::Num},
    Case{"=FOO(1)", A1, ErrorValue::Name},
    Case{"=foo+1", A1, ErrorValue::Name},
    Case{"=A1", R1C1, ErrorValue::Name},
    Case{"=Sheet9!A1", A1, ErrorValue::Ref},
    Case{"=R[-10]C", R1C1, ErrorValue::Ref},
    Case{"=RC[16380]", R1C1, ErrorValue::Ref},
    Case{"=A1:A3", A1, ErrorValue::Value},
    Case{"=IF(\"abc\",1,2)", A1, ErrorValue::Value}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Logic, FormulaCase, testing::Values(
    Case{"=IF(1>2,\"y\",\"n\")", A1, "n"},
    Case{"=IF(FALSE,1)", A1, false},
    Case{"=IF(TRUE,1,1/0)", A1, 1.0},
    Case{"=IF(A6,1,2)", A1, 2.0},
    Case{"=IF(\"true\",1,2)", A1, 1.0},
    Case{"=IF(TRUE,A6)", A1, 0.0},
    Case{"=IF(TRUE,,2)", A1, 0.0},
    // The chosen branch stays a reference: text in its cells does not count in SUM or COUNT.
    Case{"=SUM(IF(TRUE,A4),1)", A1, 1.0},
    Case{"=COUNT(IF(TRUE,A4))", A1, 0.0},
    Case{"=MIN(IF(TRUE,A7,1),5)", A1, 5.0},
    Case{"=SUM(IF(FALSE,1,A1:A3))", A1, 6.0},
    Case{"=IF(TRUE,A1:A3)", A1, ErrorValue::Value},
    Case{"=IF(TRUE,Sheet9!A1)", A1, ErrorValue::Ref},
    Case{"=AND(A1:A7)", A1, true},
    Case{"=AND(1,0)", A1, false},
    Case{"=AND(\"x\")", A1, ErrorValue::Value},
    Case{"=AND(A1:B1)", A1, ErrorValue::Div0},
    Case{"=OR(A6:A7)", A1, ErrorValue::Value},
    Case{"=OR(0,\"TRUE\")", A1, true},
    Case{"=NOT(0)", A1, true}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, FormulaCase, testing::Values(
    Case{"=sum(1,2)", A1, 3.0},
    Case{"=Round(2.5,0)", A1, 3.0},
    Case{"=PI()", A1, kPi},
    Case{"=ABS(-2)", A1, 2.0},
    Case{"=SIGN(-3)", A1, -1.0},
    Case{"=DEGREES(PI())", A1, 180.0},
    Case{"=RADIANS(180)", A1, kPi},
    Case{"=SIN(0)+COS(0)+TAN(0)", A1, 1.0},
    Case{"=ASIN(1)", A1, kPi / 2},
    Case{"=ATAN(1)", A1, kPi / 4},
    Case{"=ATAN2(1,1)", A1, kPi / 4},
    Case{"=ATAN2(-1,0)", A1, kPi},
    Case{"=EXP(0)", A1, 1.0},
    Case{"=LN(EXP(2))", A1, 2.0},
    Case{"=LOG10(1000)", A1, 3.0},
    Case{"=LOG(8,2)", A1, 3.0},
    Case{"=LOG(100)", A1, 2.0},
    Case{"=POWER(2,10)", A1, 1024.0},
    Case{"=SQRT(16)", A1, 4.0},
    Case{"=INT(5.9)", A1, 5.0}));
// clang-format on

// The criteria language over column A (1, 2, 3, "4", TRUE, empty, "abc") and B1 #DIV/0!:
// a number also matches numeric text, an operator with a number compares numbers only, ""
// matches empty cells, "=" only empty cells, "<>" every cell that is not empty.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Criteria, FormulaCase, testing::Values(
    Case{"=COUNTIF(A1:A7,\">1\")", A1, 2.0},
    Case{"=COUNTIF(A1:A7,4)", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"4\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"=\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"<>\")", A1, 6.0},
    Case{"=COUNTIF(A1:A7,\"A*\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"?bc\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"~*\")", A1, 0.0},
    Case{"=COUNTIF(A1:A7,\"<>abc\")", A1, 6.0},
    Case{"=COUNTIF(A1:A7,TRUE)", A1, 1.0},
    Case{"=COUNTIF(A1:B7,\"#DIV/0!\")", A1, 1.0},
    Case{"=COUNTIF(A1:A7,F1)", A1, 0.0},
    Case{"=SUMIF(A1:A7,\">=2\")", A1, 5.0},
    Case{"=SUMIF(A:A,\">0\")", A1, 6.0},
    Case{"=SUMIF(A1:A3,\">1\",B1:B3)", A1, 0.0},
    Case{"=SUMIF(A1:A3,1,B1:B3)", A1, ErrorValue::Div0},
    Case{"=SUMIF(A1:A3,1,F10)", A1, 2.0},
    Case{"=SUMIF(E8:E10,\">1\",F9)", A1, 2.0},
    Case{"=SUMIFS(A1:A7,A1:A7,\">1\",A1:A7,\"<3\")", A1, 2.0},
    Case{"=COUNTIFS(A1:A3,\">1\",A1:A3,\"<>3\")", A1, 1.0},
    Case{"=COUNTIFS(A1:A3,\">1\",A1:A2,\">1\")", A1, ErrorValue::Value},
    Case{"=SUMPRODUCT(A1:A3,A1:A3)", A1, 14.0},
    Case{"=SUMPRODUCT(A1:A7,A1:A7)", A1, 14.0},
    Case{"=SUMPRODUCT(A1:A3,A1:A2)", A1, ErrorValue::Value},
    Case{"=SUMPRODUCT(A1:B1)", A1, ErrorValue::Div0},
    Case{"=COUNTA(A1:A7)", A1, 6.0},
    Case{"=COUNTA(A1:A7,\"\",1/0)", A1, 8.0},
    Case{"=COUNTBLANK(A1:A7)", A1, 1.0},
    Case{"=COUNTIF(A1:A7,\"中*\")", A1, 0.0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(MoreFunctions, FormulaCase, testing::Values(
    Case{"=TRUE()", A1, true},
    Case{"=false()", A1, false},
    Case{"=IFERROR(1/0,\"x\")", A1, "x"},
    Case{"=IFERROR(B1,5)", A1, 5.0},
    Case{"=IFNA(#N/A,1)", A1, 1.0},
    Case{"=IFNA(1/0,1)", A1, ErrorValue::Div0},
    Case{"=IFS(1>2,1,TRUE,2)", A1, 2.0},
    Case{"=IFS(FALSE,1)", A1, ErrorValue::NA},
    Case{"=IFS(TRUE,5,1/0,6)", A1, 5.0},
    Case{"=SWITCH(2,1,\"a\",2,\"b\")", A1, "b"},
    Case{"=SWITCH(3,1,\"a\",\"z\")", A1, "z"},
    Case{"=SWITCH(3,1,\"a\")", A1, ErrorValue::NA},
    Case{"=SWITCH(\"1\",1,\"number\",\"text\")", A1, "text"},
    Case{"=XOR(TRUE,TRUE)", A1, false},
    Case{"=XOR(A1:A3)", A1, true},
    Case{"=MEDIAN(A1:A7)", A1, 2.0},
    Case{"=MEDIAN(1,2,3,4)", A1, 2.5},
    Case{"=MEDIAN(A6)", A1, ErrorValue::Num},
    Case{"=MODE(1,3,3,2,2)", A1, 3.0},
    Case{"=MODE(1,2)", A1, ErrorValue::NA},
    Case{"=LARGE(A1:A7,1)", A1, 3.0},
    Case{"=SMALL(A1:A7,4)", A1, ErrorValue::Num},
    Case{"=LARGE(A1:A7,0)", A1, ErrorValue::Num},
    Case{"=STDEV(2,4,4,4,5,5,7,9)", A1, 2.1380899352993952},
    Case{"=VAR(1)", A1, ErrorValue::Div0},
    Case{"=AVERAGEA(A1:A7)", A1, 7.0 / 6},
    Case{"=MAXA(A4:A7)", A1, 1.0},
    Case{"=MINA(A4:A7)", A1, 0.0},
    Case{"=MROUND(10,3)", A1, 9.0},
    Case{"=MROUND(-10,-3)", A1, -9.0},
    Case{"=MROUND(1.3,0.2)", A1, 1.4},
    Case{"=MROUND(5,-2)", A1, ErrorValue::Num},
    Case{"=EVEN(1.5)", A1, 2.0},
    Case{"=EVEN(-1)", A1, -2.0},
    Case{"=ODD(0)", A1, 1.0},
    Case{"=ODD(-1.5)", A1, -3.0},
    Case{"=QUOTIENT(-10,3)", A1, -3.0},
    Case{"=QUOTIENT(1,0)", A1, ErrorValue::Div0},
    Case{"=GCD(24,36,0)", A1, 12.0},
    Case{"=GCD(5.9,10)", A1, 5.0},
    Case{"=GCD(-1,2)", A1, ErrorValue::Num},
    Case{"=LCM(4,6)", A1, 12.0},
    Case{"=LCM(0,5)", A1, 0.0},
    Case{"=FACT(5)", A1, 120.0},
    Case{"=FACT(171)", A1, ErrorValue::Num},
    Case{"=FACTDOUBLE(7)", A1, 105.0},
    Case{"=COMBIN(8,2)", A1, 28.0},
    Case{"=COMBIN(2,3)", A1, ErrorValue::Num},
    Case{"=COMBINA(4,3)", A1, 20.0},
    Case{"=SQRTPI(1)", A1, std::sqrt(kPi)},
    Case{"=SUMSQ(3,A1:A7)", A1, 23.0},
    Case{"=MULTINOMIAL(2,3,4)", A1, 1260.0},
    Case{"=CEILING.MATH(-5.5,2)", A1, -4.0},
    Case{"=CEILING.MATH(-5.5,2,-1)", A1, -6.0},
    Case{"=FLOOR.MATH(-5.5,2)", A1, -6.0},
    Case{"=FLOOR.MATH(-5.5,2,1)", A1, -4.0},
    Case{"=CEILING.MATH(6.7)", A1, 7.0},
    Case{"=ROMAN(1999)", A1, "MCMXCIX"},
    Case{"=ROMAN(4000)", A1, ErrorValue::Value},
    Case{"=ARABIC(\" mcmxcix \")", A1, 1999.0},
    Case{"=ARABIC(\"-IV\")", A1, -4.0},
    Case{"=ARABIC(\"ABC\")", A1, ErrorValue::Value},
    Case{"=BASE(7,2,8)", A1, "00000111"},
    Case{"=BASE(255,16)", A1, "FF"},
    Case{"=BASE(0,2)", A1, "0"},
    Case{"=BASE(-1,2)", A1, ErrorValue::Num},
    Case{"=DECIMAL(\"ff\",16)", A1, 255.0},
    Case{"=DECIMAL(\"12\",2)", A1, ErrorValue::Num},
    Case{"=COT(0)", A1, ErrorValue::Div0},
    Case{"=CSC(2^27)", A1, ErrorValue::Num},
    Case{"=ACOTH(1)", A1, ErrorValue::Num},
    Case{"=ATANH(1)", A1, ErrorValue::Num},
    Case{"=ACOSH(0.5)", A1, ErrorValue::Num},
    Case{"=COSH(0)+SECH(0)", A1, 2.0},
    Case{"=COSH(1000)", A1, ErrorValue::Num},
    Case{"=CEILING.MATH(R9C5)+COT(1)*0", R1C1, 8.0},
    Case{"=COUNTIF(C1,\">1\")+CSC(PI()/2)", R1C1, 3.0}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(References, FormulaCase, testing::Values(
    Case{"=R[-1]C", R1C1, 7.5},
    Case{"=r[-1]c*2", R1C1, 15.0},
    Case{"=RC[1]", R1C1, 2.0},
    Case{"=R1C1+R2C1", R1C1, 3.0},
    Case{"=SUM(R1C1:R3C1)", R1C1, 6.0},
    Case{"=SUM(R3C1:R1C1)", R1C1, 6.0},
    Case{"=SUM(C1)", R1C1, 6.0},
    Case{"=SUM(C[-4])", R1C1, 6.0},
    Case{"=SUM(R2:R3)", R1C1, 5.0},
    Case{"=R9", R1C1, 7.5},
    Case{"=C6", R1C1, 2.0},
    Case{"=Sheet2!R1C1", R1C1, 100.0},
    Case{"='My sheet'!R2C2*2", R1C1, 10.0},
    Case{"=SUM(Sheet2!C1)", R1C1, 100.0},
    Case{"=A1+A2", A1, 3.0},
    Case{"=$A$3", A1, 3.0},
    Case{"=a$1+$a2", A1, 3.0},
    Case{"=SUM(A1:A3)", A1, 6.0},
    Case{"=SUM(A:A)", A1, 6.0},
    Case{"=SUM(2:3)", A1, 5.0},
    Case{"=E9", A1, 7.5},
    Case{"=F1:F20", A1, 2.0},
    Case{"=Sheet2!A1", A1, 100.0},
    Case{"='My sheet'!B2", A1, 5.0},
    Case{"=SUM(Sheet2!A1:B2)", A1, 100.0}));
// clang-format on

// One parsed R1C1 formula serves every cell: the relative reference follows the cell.
TEST(FormulaSharing, OneTreeEvaluatesRelativeToEachCell) {
    auto parsed = host::formula::parse("=R[-1]C*2", R1C1, {});
    ASSERT_TRUE(parsed.ok());
    auto book = quvero_test::standard_book();
    EXPECT_EQ(host::formula::evaluate(*parsed.formula, book, {10, 5}), Value(15.0));
    EXPECT_EQ(host::formula::evaluate(*parsed.formula, book, {2, 1}), Value(2.0));
    EXPECT_EQ(host::formula::evaluate(*parsed.formula, book, {1, 1}), Value(ErrorValue::Ref));
}

// A whole-column SUM reads through the context's range iteration, never cell by cell.
class SparseColumn : public host::formula::EvalContext {
  public:
    int single_reads = 0;
    int visited = 0;

    bool has_sheet(const host::formula::SheetRef&) override { return true; }
    Value cell_value(const host::formula::SheetRef&, int, int) override {
        ++single_reads;
        return {};
    }
    void for_each_value_in(const host::formula::SheetRef&, const host::formula::CellRange& r,
                           const CellVisitor& fn) override {
        for (int row : {1, 30000, 65536})
            if (r.first_col <= 5 && 5 <= r.last_col && r.first_row <= row && row <= r.last_row) {
                ++visited;
                fn(row, 5, Value(1.5));
            }
    }
};

TEST(FormulaRanges, AggregatesReadOnlyUsedCells) {
    SparseColumn column;
    for (const char* f : {"=SUM(R1C5:R65536C5)", "=COUNT(C5)", "=AVERAGE(C5)", "=MAX(C5)"}) {
        auto parsed = host::formula::parse(f, R1C1, {});
        ASSERT_TRUE(parsed.ok()) << f;
        Value v = host::formula::evaluate(*parsed.formula, column, {1, 1});
        EXPECT_TRUE(v.is_number()) << f;
    }
    EXPECT_EQ(column.single_reads, 0);
    EXPECT_EQ(column.visited, 12);
    auto sum = host::formula::parse("=SUM(C5)", R1C1, {});
    EXPECT_EQ(host::formula::evaluate(*sum.formula, column, {1, 1}), Value(4.5));
}

}  // namespace
