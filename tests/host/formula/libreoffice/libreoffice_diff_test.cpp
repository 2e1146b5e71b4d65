// Differential test of the formula engine against LibreOffice Calc: a few hundred seeded,
// generated formulas plus hand-picked rounding and coercion cases go into one workbook that
// LibreOffice recalculates on load; every value must agree with ours. Numbers agree to the 15
// significant digits of LibreOffice's CSV, texts exactly, errors by name.
//
// Where LibreOffice is known to differ from the commercial spreadsheet, we follow the
// commercial spreadsheet: those formulas are in kKnownDifferences with the reason, asserted
// against our expected value only, and listed in docs/formula-differences.md. The generator
// keeps clear of them (no logicals in ranges, joins or comparisons, no numeric text given
// directly to SUM and its kin, small positive exponents, decimal arguments of ill-conditioned
// functions rounded first).
//
// Skipped when soffice is not installed (Debian: libreoffice-calc-nogui).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include "formula_generator.hpp"
#include "host/formula/formula.hpp"
#include "libreoffice_calc.hpp"

namespace {

using host::ErrorValue;
using host::Value;
using namespace formula_diff;

constexpr std::uint32_t kSeed = 20261215;
constexpr int kGenerated = 800;

// Cases worth having whatever the generator draws: rounding at and near halves, negative
// digits, values stored just below a half, coercions and the error values.
const char* const kHandPicked[] = {
    "ROUND(2.675,2)",
    "ROUND(1.005,2)",
    "ROUND(-2.675,2)",
    "ROUND(2.5,0)",
    "ROUND(-2.5,0)",
    "ROUND(0.5,0)",
    "ROUND(1.45,1)",
    "ROUND(0.285,2)",
    "ROUND(1234.5,-1)",
    "ROUND(-1250,-2)",
    "ROUND(1249.99,-2)",
    "ROUND(5,-1)",
    "ROUND(0.1+0.2,15)",
    "ROUND(1/3,2.9)",
    "ROUNDUP(1.001,2)",
    "ROUNDUP(-1.001,2)",
    "ROUNDUP(1234,-2)",
    "ROUNDDOWN(-1.999,1)",
    "ROUNDDOWN(1.999,0)",
    "ROUNDDOWN(1299,-2)",
    "TRUNC(-2.7)",
    "TRUNC(2.789,1)",
    "INT(-2.5)",
    "INT(2.5)",
    "INT(0.3/0.1)",
    "MOD(-3,2)",
    "MOD(3,-2)",
    "MOD(5.5,2)",
    "MOD(1,0)",
    "CEILING(2.1,0.5)",
    "CEILING(4.35,0.05)",
    "FLOOR(2.7,0.5)",
    "FLOOR(7,3)",
    "\"3\"+1",
    "\"2.5\"*\"2\"",
    "\"abc\"+1",
    "TRUE+TRUE",
    "\"a\"&1.5&-2",
    "(0.1+0.2)&\"\"",
    "1/3&\"\"",
    "1/0",
    "SQRT(-1)",
    "LN(0)",
    "LOG(-1)",
    "ACOS(2)",
    "$C$7+1",
    "\"abc\"*2",
    "SUM($C$1:$C$8)",
    "SUM($C$1:$C$6)",
    "COUNT($C$1:$D$8)",
    "AVERAGE($D$1:$D$3)",
    "MAX($C$1:$C$6)",
    "PRODUCT($C$1:$C$2,2)",
    "AND($C$9,$C$1:$C$2)",
    "OR(0,FALSE)",
    "-2^2",
    "2^-1",
    "2^3^2",
    "-$C$2^2",
    "50%*4",
    "0.1+0.2=0.3",
    "\"abc\"=\"ABC\"",
    "\"abc\"<\"ABD\"",
    "1<\"a\"",
    "\"b\"<>\"B\"",
    "CEILING(-2.5,2)",
    "FLOOR(-2.5,2)",
    "CEILING(-2.5,-2)",
    "FLOOR(-2.5,-2)",
    "CEILING(2.5,-2)",
    "$D$1=0",
    "$D$1=\"\"",
    "IF($D$1,1,2)",
    "IF(1>2,1)",
    "IF(\"true\",\"y\",\"n\")",
    "NOT(0)",
    "ATAN2(1,1)",
    "LOG(8,2)",
    "LOG(100)",
    "EXP(1000)",
    "10^400",
    "1E+300*1E+300",
    "DEGREES(PI())",
    "SIGN(-0.001)",
    "ABS(-$C$1)",
    "\"1E2\"+1",
    "\" 12 \"+1",
    "$C$9+1",
    "SUM(IF(TRUE,$C$3),1)",
    "COUNT(IF(TRUE,$C$3))",
    "SUM(IF(FALSE,1,$C$1:$C$2))",
    "MIN(IF(TRUE,$C$4,1),5)",
    "SUMIF($C$1:$C$8,\">0\",$E$1)",
    "COUNTIF($C$1:$C$8,\"<>\")",
    "COUNTIF($C$1:$C$8,\"=\")",
    "COUNTIF($C$1:$C$8,\"\")",
    "COUNTIF($D$1:$D$8,$D$1)",
    "COUNTIF($C$1:$C$8,\"#DIV/0!\")",
    "COUNTA($C$1:$C$9,\"\")",
    "SUMPRODUCT($C$1:$C$3,$E$1:$E$2)",
    "LARGE($C$1:$C$6,1.7)",
    "TRUE()",
    "FACT(170)",
    "DECIMAL(\"zz\",10)",
    "CEILING.MATH(-5.5,2,-1)",
    "FLOOR.MATH(-5.5,2,1)",
    "MODE(1,1,2,2)",
    "EVEN(-0.5)",
    "ODD(-0)",
    "COMBIN(5,-0.1)",
    "IFS(FALSE,1)",
    "AVERAGEA($C$1:$C$9)",
    "MINA($C$3:$C$9)",
    "ROMAN(499,1)",
    "ROMAN(499,2)",
    "ROMAN(499,3)",
    "ROMAN(499,4)",
    "ROMAN(1999,1)",
    "ROMAN(1999,2)",
    "ROMAN(1999,3)",
    "ROMAN(1999,4)",
    "ROMAN(3999,1)",
    "ROMAN(94,2)",
    "ROMAN(1648,1)",
    "ROMAN(2748,3)",
    "ROMAN(99,1)",
    "ROMAN(950,3)",
};

struct KnownDifference {
    const char* formula;
    Value ours;  // the commercial spreadsheet's value, which we give
    const char* libreoffice;
    const char* reason;
};

// clang-format off
const KnownDifference kKnownDifferences[] = {
    {"POWER(0,0)", ErrorValue::Num, "1",
     "the commercial spreadsheet refuses 0^0; LibreOffice follows the C library"},
    {"0^0", ErrorValue::Num, "1", "as POWER(0,0)"},
    {"0^-1", ErrorValue::Div0, "Err:502",
     "the commercial spreadsheet calls a zero base with a negative power a division by zero"},
    {"(-8)^(1/3)", ErrorValue::Num, "-2",
     "LibreOffice takes odd roots of negative numbers; the commercial spreadsheet refuses a "
     "negative base with a fractional power"},
    {"1*(0.5-0.4-0.1)", -2.7755575615628914e-17, "0",
     "the commercial spreadsheet snaps only the outermost + or - of a formula to 0; "
     "LibreOffice snaps every one"},
    {"(0.1+0.2-0.3)", 5.551115123125783e-17, "0", "as above: parentheses defeat the snap"},
    {"\"z\"<FALSE", true, "FALSE",
     "the commercial spreadsheet orders numbers, then text, then logicals; LibreOffice "
     "compares logicals as numbers"},
    {"SUM(\"3\",1)", 4.0, "#VALUE!",
     "the commercial spreadsheet coerces numeric text given directly to SUM"},
    {"OR(0,\"TRUE\")", true, "#VALUE!",
     "we read text TRUE/FALSE as a logical argument, as IF and NOT do"},
    {"#N/A+1/0", ErrorValue::NA, "#DIV/0!",
     "of two error operands the commercial spreadsheet gives the left one"},
    {"ATAN2(0,0)", ErrorValue::Div0, "0", "the commercial spreadsheet's documented error"},
    {"FLOOR(1,0)", ErrorValue::Div0, "Err:502", "the commercial spreadsheet's documented error"},
    {"FLOOR(2.5,0)", ErrorValue::Div0, "Err:502", "as FLOOR(1,0)"},
    {"LOG(10,1)", ErrorValue::Div0, "Err:502",
     "the commercial spreadsheet divides by LN(1) = 0; LibreOffice calls base 1 invalid"},
    {"\"a\"&TRUE", "aTRUE", "a1",
     "LibreOffice has no logical type: TRUE is the number 1 shown as TRUE, and & joins the 1"},
    {"TRUE>2", true, "FALSE", "logicals come after numbers in the commercial spreadsheet"},
    {"SUM($C$8:$C$9)", 0.0, "1",
     "the commercial spreadsheet skips logical cells in the ranges of SUM, COUNT, AVERAGE, MAX, "
     "MIN and PRODUCT; LibreOffice sees numbers there"},
    {"COUNT($C$8:$C$9)", 1.0, "2", "as above"},
    {"MAX(\"3\",1)", 3.0, "Err:504",
     "the commercial spreadsheet reads numeric text given directly to SUM, MAX and their kin"},
    {"-TRUE", -1.0, "TRUE",
     "the same number: LibreOffice keeps the logical format through a minus and shows -1 as "
     "TRUE"},
    {"\"b\"&SIN(PI())", "b1.22464679914735E-16", "b1.22464679914735E-016",
     "numbers join text as the host shows them: two exponent digits"},
    {"\"b\"&0.0000863781193312128", "b8.63781193312128E-05", "b0.0000863781193312128",
     "the host writes numbers below 1E-05 with an exponent; LibreOffice writes them plainly"},
    {"ATAN2(-0.5,-0.5)&\"\"", "-2.35619449019234", "-2.35619449019235",
     "the stored value is -2.356194490192344837: rounded to 15 digits it ends in 4"},
    {"SUM(0.1,0.2,-0.3)", 5.551115123125783e-17, "0",
     "the commercial spreadsheet adds SUM's arguments in plain double arithmetic and snaps only "
     "the + and - operators; LibreOffice sums with compensation and snaps the sum"},
    {"MOD(3,0.1)", 0.09999999999999984, "0",
     "we give the exact remainder of the stored numbers (3/0.1 is a hair below 30, so nearly "
     "0.1 remains); LibreOffice snaps the quotient to 30. Not verified with the commercial "
     "spreadsheet"},
    {"MOD(-2.5,0.1)", 1.3877787807814457e-16, "0", "as above"},
    {"ROUNDUP(6*1.1-6,1)", 0.7, "0.6",
     "6*1.1-6 is stored as 0.60000000000000053, 0.600000000000001 at 15 digits, which rounds "
     "up to 0.7; LibreOffice takes values within a few units of the last bit as 0.6"},
    {"ROUND(0.3/0.1-3,20)", -4.4409e-16, "0",
     "only the outermost + or - snaps to 0; LibreOffice snaps the subtraction inside ROUND"},
    {"\"$12\"+1", ErrorValue::Value, "13",
     "we read no currency or accounting forms (\"$12\", \"(3)\") in text: they depend on "
     "the user's locale"},
    {"1E+15&\"\"", "1E+15", "1000000000000000",
     "numbers join text as the host shows them: an exponent from 1E+15 on"},
    {"ROUNDDOWN(COS(3.141593),3)", -0.999, "-1",
     "COS gives -0.99999999999994, which rounds toward zero to -0.999; LibreOffice gives -1"},
    {"MIN($C$7,LN(0))", ErrorValue::Div0, "Err:502",
     "of several error arguments the commercial spreadsheet gives the first, LibreOffice the "
     "last"},
    {"MODE(1,2)", ErrorValue::NA, "#VALUE!",
     "the commercial spreadsheet's documented error when no number repeats"},
    {"LARGE($C$1:$C$2,3)", ErrorValue::Num, "#VALUE!",
     "a rank beyond the count of numbers is #NUM! in the commercial spreadsheet"},
    {"SMALL($C$1:$C$2,0)", ErrorValue::Num, "#VALUE!", "as above, for a rank below 1"},
    {"MEDIAN($D$1:$D$3)", ErrorValue::Num, "#VALUE!",
     "MEDIAN of no number is #NUM! in the commercial spreadsheet"},
    {"QUOTIENT(1,0)", ErrorValue::Div0, "Err:502", "a division by zero"},
    {"COT(0)", ErrorValue::Div0, "#NUM!",
     "COT, CSC, COTH and CSCH of 0 divide by zero in the commercial spreadsheet"},
    {"CSCH(0)", ErrorValue::Div0, "#NUM!", "as COT(0)"},
    {"COTH(1E+9)", ErrorValue::Num, "1",
     "the commercial spreadsheet refuses arguments of 2^27 and more to COT, CSC, SEC and "
     "their hyperbolic forms"},
    {"SEC(2^27)", ErrorValue::Num, "1.54817402757201", "as COTH(1E+9)"},
    {"MROUND(5,-2)", ErrorValue::Num, "6",
     "a number and a multiple of different signs are #NUM! in the commercial spreadsheet"},
    {"COMBINA(0,0)", 1.0, "0",
     "one way to choose nothing from nothing; not verified with the commercial spreadsheet"},
    {"ROMAN(4000)", ErrorValue::Value, "Err:502",
     "numbers beyond 3999 are #VALUE! in the commercial spreadsheet"},
    {"ROMAN(445,TRUE)", "CDXLV", "CDVL",
     "TRUE is the classic form 0 in the commercial spreadsheet; LibreOffice takes it as 1"},
    {"SUMIFS($E$1:$E$8,$C$1:$C$4,\">0\")", ErrorValue::Value, "Err:502",
     "criteria ranges of another size than the sum range are #VALUE!"},
    {"COUNTIF($C$1:$C$8,7)", 1.0, "0",
     "a number criterion also matches text that reads as that number (C3 holds the text 7) in "
     "the commercial spreadsheet"},
    {"FACT(171)", ErrorValue::Num, "#VALUE!", "an overflowing factorial is #NUM!"},
    {"BASE(2^53,2)", ErrorValue::Num, "100000000000000000000000000000000000000000000000000000",
     "BASE, DECIMAL, GCD and LCM refuse numbers of 2^53 and more in the commercial "
     "spreadsheet"},
    {"GCD(2^53)", ErrorValue::Num, "9.00719925474099E+015", "as BASE(2^53,2)"},
    {"ARABIC(\"IIX\")", 10.0, "Err:502",
     "we read numerals in any order, subtracting one before a larger one; LibreOffice accepts "
     "only well-formed numerals. Not verified with the commercial spreadsheet"},
    {"SWITCH(\"1\",1,\"n\",\"t\")", "t", "n",
     "SWITCH matches as = does, and the text 1 is not the number 1; LibreOffice converts"},
};
// clang-format on

// The sheet that holds the formulas: the constant cells, the rest empty.
class ConstantBook : public host::formula::EvalContext {
  public:
    bool has_sheet(const host::formula::SheetRef& sheet) override { return sheet.is_own_sheet(); }
    Value cell_value(const host::formula::SheetRef& sheet, int row, int col) override {
        if (!sheet.is_own_sheet()) return {};
        for (const ConstantCell& c : constant_cells())
            if (c.row == row && c.col == col) return c.value;
        return {};
    }
};

// Our value of the formula standing in A(row); a formula that does not parse fails the test.
Value ours(const std::string& formula, int row) {
    const host::formula::CellPos base{row, 1};
    auto parsed = host::formula::parse(formula, host::formula::Notation::A1, base);
    EXPECT_TRUE(parsed.ok()) << formula << ": " << parsed.message;
    if (!parsed.ok()) return ErrorValue::Name;
    ConstantBook book;
    return host::formula::evaluate(*parsed.formula, book, base);
}

std::optional<double> as_number(const std::string& field) {
    if (field.empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(field.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return d;
}

// LibreOffice's name for an error that the commercial spreadsheet calls #NUM!.
constexpr std::string_view kInvalidArgument = "Err:502";

// Text must come quoted from the CSV, numbers and logicals unquoted; errors come either way.
bool agrees(const Value& value, const CsvField& field) {
    const std::string& theirs = field.text;
    if (value.is_error())
        return theirs == host::error_text(value.error()) ||
               (value.error() == ErrorValue::Num && theirs == kInvalidArgument);
    if (value.is_text() || field.quoted)
        return value.is_text() && field.quoted && theirs == value.text();
    if (value.is_bool()) return theirs == (value.boolean() ? "TRUE" : "FALSE");
    // A formula that ends in % gets a percent format, which the CSV keeps even for raw values.
    auto n = as_number(theirs);
    if (!n && !theirs.empty() && theirs.back() == '%') {
        n = as_number(theirs.substr(0, theirs.size() - 1));
        if (n) *n /= 100;
    }
    if (!n) return false;
    const double scale = std::max(std::fabs(value.number()), std::fabs(*n));
    // 1e-14 relative: the CSV's 15 digits, with room for one unit in the last; it writes
    // small numbers with at most 20 decimals.
    return std::fabs(value.number() - *n) <= 1e-14 * scale + 1e-20;
}

std::string describe(const Value& v) {
    if (v.is_error()) return std::string(host::error_text(v.error()));
    if (v.is_bool()) return v.boolean() ? "TRUE" : "FALSE";
    if (v.is_text()) return "\"" + v.text() + "\"";
    if (v.is_empty()) return "(empty)";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v.number());
    return buf;
}

// The rounding functions over a run of multiples of decimals that are not exact in binary:
// halves at the second decimal (k*0.005), products a hair above or below a boundary.
std::vector<std::string> rounding_sweep() {
    static const char* const patterns[] = {
        "ROUND(#*0.005,2)", "ROUND(#*0.015+1,2)", "ROUND(-#*0.005,2)",  "ROUND(#/8,2)",
        "ROUND(#*0.05,1)",  "ROUND(#*5,-1)",      "ROUNDUP(#*0.1,1)",   "ROUNDDOWN(#*0.7,1)",
        "INT(#*0.1*10)",    "TRUNC(#*0.07*100)",  "CEILING(#*0.1,0.1)", "FLOOR(#*0.3,0.3)",
        "MOD(#*0.5,1.5)"};
    std::vector<std::string> formulas;
    for (int k = 1; k <= 100; ++k)
        for (std::string pattern : patterns)
            formulas.push_back(pattern.replace(pattern.find('#'), 1, std::to_string(k)));
    return formulas;
}

std::vector<std::string> all_formulas() {
    std::vector<std::string> formulas(std::begin(kHandPicked), std::end(kHandPicked));
    for (std::string& f : rounding_sweep()) formulas.push_back(std::move(f));
    for (std::string& f : generate_formulas(kSeed, kGenerated)) formulas.push_back(std::move(f));
    return formulas;
}

}  // namespace

TEST(FormulaGenerator, CallsEveryEngineFunctionAndOnlyFormulasThatParse) {
    const auto engine = host::formula::supported_functions();
    const auto generator = generated_function_names();
    EXPECT_EQ(std::set<std::string_view>(engine.begin(), engine.end()),
              std::set<std::string_view>(generator.begin(), generator.end()))
        << "a function was added to the engine: teach the generator to call it";

    const std::vector<std::string> formulas = generate_formulas(kSeed, kGenerated);
    EXPECT_EQ(formulas, generate_formulas(kSeed, kGenerated)) << "the seed alone decides";
    for (std::string_view name : engine) {
        const std::string call = std::string(name) + "(";
        EXPECT_TRUE(std::any_of(formulas.begin(), formulas.end(),
                                [&](const std::string& f) { return f.find(call) != f.npos; }))
            << name << " is never called";
    }
    for (std::size_t i = 0; i < formulas.size(); ++i)
        EXPECT_TRUE(host::formula::parse(formulas[i], host::formula::Notation::A1,
                                         {static_cast<int>(i) + 1, 1}))
            << formulas[i];
}

TEST(LibreOfficeCsv, SplitsQuotedFields) {
    EXPECT_EQ(csv_fields("1.5,\"a,b\",\"say \"\"hi\"\"\",,#DIV/0!,\"\"\r"),
              (std::vector<CsvField>{{"1.5", false},
                                     {"a,b", true},
                                     {"say \"hi\"", true},
                                     {"", false},
                                     {"#DIV/0!", false},
                                     {"", true}}));
}

// Each case names the behaviour of the commercial spreadsheet we keep where LibreOffice differs.
TEST(LibreOfficeDifferential, KnownDifferencesFollowTheCommercialSpreadsheet) {
    for (const KnownDifference& d : kKnownDifferences) {
        const Value value = ours(d.formula, 1);
        if (d.ours.is_number() && value.is_number())
            EXPECT_DOUBLE_EQ(value.number(), d.ours.number())
                << d.formula << " (LibreOffice: " << d.libreoffice << "): " << d.reason;
        else
            EXPECT_EQ(describe(value), describe(d.ours))
                << d.formula << " (LibreOffice: " << d.libreoffice << "): " << d.reason;
    }
}

TEST(LibreOfficeDifferential, GeneratedFormulasAgreeWithLibreOffice) {
    if (!have_soffice())
        GTEST_SKIP() << "LibreOffice (Debian libreoffice-calc-nogui) is not installed";
    const std::vector<std::string> formulas = all_formulas();
    const std::vector<CsvField> theirs = libreoffice_results(formulas, constant_cells());

    std::ostringstream mismatches;
    int count = 0;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        const Value value = ours(formulas[i], static_cast<int>(i) + 1);
        if (agrees(value, theirs[i])) continue;
        ++count;
        mismatches << "\n  A" << i + 1 << " =" << formulas[i] << "\n    ours: " << describe(value)
                   << "  LibreOffice: " << (theirs[i].quoted ? "\"" : "") << theirs[i].text
                   << (theirs[i].quoted ? "\"" : "");
    }
    EXPECT_EQ(count, 0) << count << " of " << formulas.size()
                        << " formulas differ from LibreOffice:" << mismatches.str();
}
