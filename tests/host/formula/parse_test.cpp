// Parsing: faults reported with message and position, text written back in both notations,
// and the cells a formula reads.
#include <gtest/gtest.h>

#include <string>

#include "host/formula/formula.hpp"

namespace {

using host::formula::CellPos;
using host::formula::Notation;
using host::formula::parse;

// One input that parse must reject, with the part of the message and the position it must report.
struct Fault {
    std::string formula;
    Notation notation;
    // The expected text is looked for inside the reported message, so the wording around it can
    // change without breaking the case.
    const char* message;  // a part of the message
    // A zero-based offset into the whole text, with '=' at index 0; for example "=1 2" reports 3,
    // the index of '2', and "=1+" reports 3, just past its end.
    std::size_t position;
};

// gtest prints the parameter through this; cutting it to 40 characters keeps the 9000-digit and
// 400-parenthesis cases readable.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.formula.substr(0, 40); }

class ParseFault : public testing::TestWithParam<Fault> {};

TEST_P(ParseFault, IsRejectedWithMessageAndPosition) {
    const Fault& f = GetParam();
    // Every fault is parsed at the same base cell, row 5 and column 5.
    auto r = parse(f.formula, f.notation, {5, 5});
    EXPECT_FALSE(r.ok());
    // The result's conversion to bool is checked to agree with ok().
    EXPECT_FALSE(r);
    // A rejected formula yields no tree.
    EXPECT_EQ(r.formula, nullptr);
    // Substring match; the full message is printed when it fails.
    EXPECT_NE(r.message.find(f.message), std::string::npos) << r.message;
    EXPECT_EQ(r.position, f.position) << r.message;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, ParseFault, testing::Values(
    Fault{"=", Notation::A1, "empty", 1},
    Fault{"", Notation::A1, "empty", 0},
    Fault{"=1+", Notation::A1, "ends too early", 3},
    Fault{"=(1+2", Notation::A1, "missing closing parenthesis", 1},
    Fault{"=SUM(1,2", Notation::A1, "missing closing parenthesis", 8},
    Fault{"=1+)", Notation::A1, "unexpected ')'", 3},
    Fault{"=1 2", Notation::A1, "unexpected '2'", 3},
    Fault{"=\"abc", Notation::A1, "not closed", 1},
    Fault{"=ROUND(1)", Notation::A1, "too few arguments for ROUND", 1},
    Fault{"=abs(1,2)", Notation::A1, "too many arguments for ABS", 1},
    Fault{"=2*[外墙]", Notation::R1C1, "unexpected character '['", 3},
    Fault{"=R[1", Notation::R1C1, "unexpected character '['", 2},
    Fault{"=1.2.3", Notation::A1, "malformed number", 1},
    Fault{"=2A1", Notation::A1, "malformed number", 1},
    Fault{"=1E", Notation::A1, "malformed number", 1},
    Fault{"=1E+999", Notation::A1, "too large", 1},
    Fault{"=#FOO", Notation::A1, "unknown error value", 1},
    Fault{"=Sheet1!", Notation::A1, "reference after the sheet name", 8},
    Fault{"='My sheet!A1", Notation::A1, "not closed", 1},
    Fault{"=A1:", Notation::A1, "unexpected character ':'", 3},
    Fault{"={1,2}", Notation::A1, "unexpected character '{'", 1},
    Fault{"=" + std::string(200, '(') + "1" + std::string(200, ')'), Notation::A1,
          "nested too deeply", 101},
    Fault{"=" + std::string(9000, '1'), Notation::A1, "longer than 8192", 8192},
    Fault{"=2*RC", Notation::A1, "RC is not a name: it reads as an R1C1 reference", 3},
    Fault{"=R1C1+1", Notation::A1, "R1C1 is not a name", 1}));
// clang-format on

// Text written back: A1 text at the formula's cell, and the same tree as R1C1.
struct RoundTrip {
    // A1 text as written back at base cell E5 (row 5, column 5).
    const char* a1;
    // The same tree in R1C1, offsets taken from E5; for example A1 is four rows and columns up and
    // left, giving R[-4]C[-4], and Sheet2!E5 has zero offsets, written as RC.
    const char* r1c1;
};

class TextRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The A1 text must survive three trips: to R1C1, back to A1 at the same base, and from parsed R1C1
// text to A1.
TEST_P(TextRoundTrip, WritesBothNotations) {
    const CellPos base{5, 5};
    auto from_a1 = parse(GetParam().a1, Notation::A1, base);
    ASSERT_TRUE(from_a1.ok()) << from_a1.message;
    EXPECT_EQ(host::formula::to_r1c1(*from_a1.formula), GetParam().r1c1);
    EXPECT_EQ(host::formula::to_a1(*from_a1.formula, base), GetParam().a1);
    // The base passed here is empty; the R1C1 text carries its own offsets, and the base reaches
    // the result only through to_a1 on the next line.
    auto from_r1c1 = parse(GetParam().r1c1, Notation::R1C1, {});
    ASSERT_TRUE(from_r1c1.ok()) << from_r1c1.message;
    EXPECT_EQ(host::formula::to_a1(*from_r1c1.formula, base), GetParam().a1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip, testing::Values(
    RoundTrip{"=SUM(A1:B2)*$C$3+Sheet2!E5", "=SUM(R[-4]C[-4]:R[-3]C[-3])*R3C3+Sheet2!RC"},
    RoundTrip{"=A$1+$A1", "=R1C[-4]+R[-4]C1"},
    RoundTrip{"=SUM(A:A)+SUM($2:4)", "=SUM(C[-4])+SUM(R2:R[-1])"},
    RoundTrip{"='My sheet'!B2&\"a\"\"b\"", "='My sheet'!R[-3]C[-3]&\"a\"\"b\""},
    RoundTrip{"='O''Neil'!A1+'A1'!A1", "='O''Neil'!R[-4]C[-4]+'A1'!R[-4]C[-4]"},
    RoundTrip{"='.5x'!A1+'2024'!A1", "='.5x'!R[-4]C[-4]+'2024'!R[-4]C[-4]"},
    RoundTrip{"=-2^2+50%-(1+2)", "=-2^2+50%-(1+2)"},
    RoundTrip{"=IF(E4>=0,,\"x\")<>TRUE", "=IF(R[-1]C>=0,,\"x\")<>TRUE"},
    RoundTrip{"=PI()*1000+0.5+#N/A", "=PI()*1000+0.5+#N/A"},
    RoundTrip{"=FOO(1)+bar", "=FOO(1)+bar"},
    // Names that begin like an R1C1 reference stay names in both notations.
    RoundTrip{"=C?+R\\x*2", "=C?+R\\x*2"}));
// clang-format on

TEST(FormulaText, IsCanonicalised) {
    // Spaces, lower case, an exponent and a number with a leading point are all accepted; base {1,
    // 2} is B1, so a1 is one column to the left, RC[-1].
    auto r = parse("= sum( a1 , 1E+3 ) + .5", Notation::A1, {1, 2});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(host::formula::to_a1(*r.formula, {1, 2}), "=SUM(A1,1000)+0.5");
    EXPECT_EQ(host::formula::to_r1c1(*r.formula), "=SUM(RC[-1],1000)+0.5");
}

TEST(FormulaText, OffSheetReferenceIsWrittenAsRefError) {
    // R[-1]C at base A1 would point at row 0, above the sheet.
    auto r = parse("=R[-1]C+Sheet2!R[-1]C", Notation::R1C1, {});
    ASSERT_TRUE(r.ok());
    // Each off-sheet reference is written as #REF!, keeping its sheet prefix.
    EXPECT_EQ(host::formula::to_a1(*r.formula, {1, 1}), "=#REF!+Sheet2!#REF!");
    // The written text must itself parse back.
    auto again = parse(host::formula::to_a1(*r.formula, {1, 1}), Notation::A1, {1, 1});
    EXPECT_TRUE(again.ok()) << again.message;
}

TEST(FormulaReferences, ListsEachReadRangeFromTheCell) {
    // At base E10 (row 10, column 5): R1C1:R3C2 is rows 1 to 3 and columns 1 to 2, Sheet2!R[-1]C
    // is E9, C[-1] is all of column D, R[-20]C would be row -10, and R2 is all of row 2.
    auto r = parse("=SUM(R1C1:R3C2)+Sheet2!R[-1]C+C[-1]+R[-20]C+R2", Notation::R1C1, {});
    ASSERT_TRUE(r.ok());
    auto refs = host::formula::references(*r.formula, {10, 5});
    using R = host::formula::ReferencedRange;
    // The off-sheet R[-20]C is absent; a whole column runs to row 1048576 and a whole row to
    // column 16384; an empty sheet name marks a reference without a sheet prefix.
    std::vector<R> expected = {
        R{{""}, {1, 1, 3, 2}},
        R{{"Sheet2"}, {9, 5, 9, 5}},
        R{{""}, {1, 4, 1048576, 4}},
        R{{""}, {2, 1, 2, 16384}},
    };
    // The whole vector is compared, so the order must follow the formula's text.
    EXPECT_EQ(refs, expected);
}

TEST(FormulaFunctions, TableListsTheRequiredFunctions) {
    auto names = host::formula::supported_functions();
    // Only membership is checked, so the table may hold more functions than these.
    for (const char* f :
         {"ABS",   "ACOS",    "AND",     "ASIN",  "ATAN",      "ATAN2",   "AVERAGE", "CEILING",
          "COS",   "COUNT",   "DEGREES", "EXP",   "FLOOR",     "IF",      "INT",     "LN",
          "LOG",   "LOG10",   "MAX",     "MIN",   "MOD",       "NOT",     "OR",      "PI",
          "POWER", "PRODUCT", "RADIANS", "ROUND", "ROUNDDOWN", "ROUNDUP", "SIGN",    "SIN",
          "SQRT",  "SUM",     "TAN",     "TRUNC"})
        EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << f;
}

}  // namespace
