// The formula generator: a small grammar of numeric, text and logical expressions. Operands
// are mostly of the kind their operator expects, with deliberate coercions (numeric text, TRUE,
// empty cells) and error sources mixed in. It keeps clear of the places where LibreOffice is
// known to differ from the commercial spreadsheet (each is said where it is avoided); those
// cases are asserted on their own in the test.
//
// Pieces are joined with cat({...}): a braced list is evaluated left to right, whereas the
// operands of + are not sequenced, and the order of draws must not depend on the compiler.
#include "formula_generator.hpp"

#include <initializer_list>
#include <random>

namespace formula_diff {

namespace {

// Number literals: small integers, decimals that are not exact in binary, halves for the
// rounding boundaries, values stored just below a half (2.675, 1.005, 1.255), large and
// exponent-written ones.
const char* const kNumbers[] = {"0",     "1",      "2",      "3",       "7",      "10",    "0.5",
                                "1.5",   "2.5",    "0.1",    "0.2",     "0.3",    "2.675", "1.005",
                                "1.255", "0.125",  "0.045",  "123.456", "1234.5", "-2.5",  "-0.5",
                                "1E+3",  "2.5E-3", "99.995", "0.285",   "4.35",   "1.45"};

// Digits for ROUND, ROUNDUP, ROUNDDOWN and TRUNC: negative digits round left of the point,
// fractional digits are truncated.
const char* const kDigits[] = {"0", "1", "2", "3", "-1", "-2", "1.7", "-1.2", "4"};

// Text in both cases: comparisons ignore case.
const char* const kNumericTexts[] = {"\"3\"", "\"2.5\"", "\"-4\"", "\"0.1\"", "\" 12 \""};
const char* const kTexts[] = {"\"abc\"", "\"ABD\"", "\"b\"", "\"\"", "\"x y\"", "\"a1\"", "\"B\""};

// References to the constants of column C (absolute and relative) and to the empty column D.
// No range reaches C9, the logical: LibreOffice counts a logical cell in a range as a number.
const char* const kNumberRefs[] = {"$C$1", "C2", "$C$5", "$C$6", "C$8", "$D$1", "D5"};
const std::string kErrorRange = "$C$1:$D$8";  // holds C7, #DIV/0!
const char* const kRanges[] = {"$C$1:$C$2", "$C$1:$C$6", "C1:C3",
                               "$C$5:$C$6", "$D$1:$D$3", "$C$1:$D$8"};
const char* const kComparisons[] = {"=", "<>", "<", ">", "<=", ">="};

const char* const kUnaryFunctions[] = {
    "ABS",  "ATAN",  "COS",  "DEGREES", "EXP",  "INT",        "LN",    "LOG10", "RADIANS",
    "SIGN", "SIN",   "SQRT", "TAN",     "ACOS", "ASIN",       "ACOSH", "ASINH", "ATANH",
    "COSH", "SINH",  "TANH", "COT",     "COTH", "CSC",        "CSCH",  "SEC",   "SECH",
    "ACOT", "ACOTH", "EVEN", "ODD",     "FACT", "FACTDOUBLE", "SQRTPI"};
const char* const kBinaryFunctions[] = {"ATAN2", "CEILING", "FLOOR",   "MOD",    "POWER",
                                        "LOG",   "COMBIN",  "COMBINA", "MROUND", "QUOTIENT"};
const char* const kListFunctions[] = {"SUM",   "AVERAGE", "MAX",      "MIN",   "PRODUCT", "COUNT",
                                      "SUMSQ", "MEDIAN",  "STDEV",    "VAR",   "GCD",     "LCM",
                                      "MAXA",  "MINA",    "AVERAGEA", "COUNTA"};
// Functions of ranges, criteria, conversions and choices, each with arguments of its own.
const char* const kOtherFunctions[] = {
    "SUMPRODUCT", "SUMIF",  "SUMIFS", "COUNTIF",     "COUNTIFS", "COUNTBLANK",
    "LARGE",      "SMALL",  "MODE",   "MULTINOMIAL", "IFERROR",  "IFNA",
    "IFS",        "SWITCH", "XOR",    "DECIMAL",     "ARABIC",   "CEILING.MATH",
    "FLOOR.MATH", "BASE",   "ROMAN",  "TRUE",        "FALSE"};

// Criteria of SUMIF and COUNTIF over the constants of column C: operators, numbers, numeric
// text, wildcards, empty criteria.
const char* const kCriteria[] = {"\">0\"", "\"<=2.5\"", "\"<>0\"",  "2.5",       "\"7\"",
                                 "\"=7\"", "\"a*\"",    "\"?bc\"",  "\"<>abc\"", "\"\"",
                                 "\"=\"",  "\"<>\"",    "\">=-3\"", "0",         "\"ABC\"",
                                 "\"*\"",  "$C$1",      "\">1E-2\""};
// Ranks for LARGE and SMALL within the count of numbers: outside it the commercial spreadsheet
// gives #NUM!, LibreOffice #VALUE!.
const char* const kRanks[] = {"1", "2", "3", "1.7"};
const char* const kCriteriaRanges[] = {"$C$1:$C$8", "$D$1:$D$8", "C1:C8"};
const char* const kSumRanges[] = {"$C$1:$C$8", "$C$2:$C$9", "$E$1:$E$8"};

std::string cat(std::initializer_list<std::string> pieces) {
    std::string s;
    for (const std::string& p : pieces) s += p;
    return s;
}

class Generator {
  public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::string formula() {
        switch (pick(10)) {
            case 0:
            case 1:
                return logical(3);
            case 2:
                return text(3);
            default:
                return number(3);
        }
    }

  private:
    // Switches off one kind of leaf while the operands of one construct are drawn.
    class Without {
      public:
        Without(bool& allowed) : allowed_(allowed), before_(allowed) { allowed = false; }
        ~Without() { allowed_ = before_; }

      private:
        bool& allowed_;
        bool before_;
    };

    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    bool chance(std::uint32_t percent) { return pick(100) < percent; }
    template <std::size_t N>
    std::string one_of(const char* const (&items)[N]) {
        return items[pick(N)];
    }

    std::string number_leaf() {
        switch (pick(12)) {
            case 0:
            case 1:
                return one_of(kNumberRefs);
            case 2:
                return numeric_text_ok_ ? one_of(kNumericTexts) : one_of(kNumbers);
            case 3:
                return logical_ok_ ? (chance(50) ? "TRUE" : "$C$9") : "PI()";
            case 4:
                return "$C$3";  // numeric text in a cell
            case 5:
                return pick(4) == 0 ? "$C$7" : "PI()";  // an error value in a cell
            default:
                return one_of(kNumbers);
        }
    }

    std::string number(int depth) {
        if (depth <= 0) return number_leaf();
        switch (pick(14)) {
            case 0:
                return number_leaf();
            case 1:
                return negation(depth);
            case 2:
                return cat({number(depth - 1), "%"});
            case 3:
            case 4:
                return binary(depth);
            case 5:
                return cat({"(", binary(depth), ")"});
            case 6:
                return cat({"IF(", logical(depth - 1), ",", number(depth - 1), ",",
                            number(depth - 1), ")"});
            case 7:
            case 8:
                return rounding(depth);
            default:
                return function_call(depth);
        }
    }

    // LibreOffice keeps the logical format through a minus: -TRUE is -1 shown as TRUE.
    std::string negation(int depth) {
        Without no_logicals(logical_ok_);
        return cat({"-", number(depth - 1)});
    }

    std::string binary(int depth) {
        static const char* const ops[] = {"+", "-", "*", "/", "+", "-", "*"};
        if (chance(12)) return power_operands(depth, "^");
        return cat({number(depth - 1), one_of(ops), number(depth - 1)});
    }

    // Exponents are small and positive, so powers neither overflow nor meet 0^0, 0 to a
    // negative power or odd roots of negatives, where the two differ; negative exponents go
    // with non-zero bases only.
    std::string power_operands(int depth, const char* op) {
        static const char* const exps[] = {"2", "3", "0.5", "(1/2)", "1.5", "1"};
        static const char* const negative_exps[] = {"-1", "-2", "-0.5"};
        static const char* const bases[] = {"2", "0.5", "1.5", "$C$1", "10", "(-3)"};
        if (chance(20)) return cat({one_of(bases), op, one_of(negative_exps)});
        return cat({number(depth - 1), op, one_of(exps)});
    }

    std::string rounding(int depth) {
        static const char* const names[] = {"ROUND", "ROUNDUP", "ROUNDDOWN", "TRUNC"};
        const std::string name = one_of(names);
        if (name == "TRUNC" && chance(30)) return cat({"TRUNC(", number(depth - 1), ")"});
        return cat({name, "(", number(depth - 1), ",", one_of(kDigits), ")"});
    }

    std::string function_call(int depth) {
        switch (pick(4)) {
            case 0:
                return unary_function(depth);
            case 1:
                return binary_function(depth);
            case 2:
                return other_function(depth);
            default: {
                // MEDIAN of no number is #NUM! (LibreOffice #VALUE!): it always gets one.
                const std::string name = one_of(kListFunctions);
                return cat({name, "(", list_args(depth), name == "MEDIAN" ? ",1)" : ")"});
            }
        }
    }

    std::string criteria_pair() { return cat({one_of(kCriteriaRanges), ",", one_of(kCriteria)}); }

    // The functions of kOtherFunctions that give numbers; BASE and ROMAN give text, TRUE(),
    // FALSE() and XOR logicals: there they are drawn as numbers of their own kind.
    std::string other_function(int depth) {
        const std::string name = one_of(kOtherFunctions);
        const std::string n = number(depth - 1);
        if (name == "SUMPRODUCT")
            return chance(50) ? "SUMPRODUCT($C$1:$C$8,$E$1:$E$8)"
                              : cat({"SUMPRODUCT(", one_of(kCriteriaRanges), ")"});
        if (name == "SUMIF") {
            if (chance(40)) return cat({"SUMIF(", criteria_pair(), ")"});
            return cat({"SUMIF(", criteria_pair(), ",", one_of(kSumRanges), ")"});
        }
        if (name == "SUMIFS")
            return cat(
                {"SUMIFS($E$1:$E$8,", criteria_pair(), chance(50) ? ",$C$1:$C$8,\"<>0\")" : ")"});
        if (name == "COUNTIF") return cat({"COUNTIF(", criteria_pair(), ")"});
        if (name == "COUNTIFS")
            return cat({"COUNTIFS(", criteria_pair(), ",", "$E$1:$E$8,\">1\")"});
        if (name == "COUNTBLANK") return cat({"COUNTBLANK(", one_of(kCriteriaRanges), ")"});
        if (name == "LARGE" || name == "SMALL")
            return cat(
                {name, "(", chance(50) ? "$C$1:$C$6" : "$C$5:$E$8", ",", one_of(kRanks), ")"});
        // No number repeats (or none at all) is #N/A to the commercial spreadsheet and #VALUE!
        // to LibreOffice: MODE gets a repeated number.
        if (name == "MODE") return cat({"MODE(", n, ",$C$1:$C$6,2.5)"});
        if (name == "MULTINOMIAL") return cat({"MULTINOMIAL(ABS(ROUND(", n, ",0)),2,1)"});
        if (name == "IFERROR" || name == "IFNA")
            return cat({name, "(", n, ",", number(depth - 1), ")"});
        if (name == "IFS")
            return cat(
                {"IFS(", comparison(depth - 1, false), ",", n, ",TRUE(),", number(depth - 1), ")"});
        if (name == "SWITCH")
            return cat({"SWITCH(ROUND(", n, ",0),1,10,2,20,", chance(50) ? "-3,30,0)" : "0)"});
        if (name == "XOR") return cat({"XOR(", logical_args(depth), ")*1"});
        if (name == "DECIMAL") return cat({"DECIMAL(BASE(ABS(ROUND(", n, ",0)),7),7)"});
        if (name == "ARABIC") return cat({"ARABIC(ROMAN(MOD(ABS(ROUND(", n, ",0)),4000)))"});
        if (name == "BASE")
            return cat({"--BASE(ABS(ROUND(", n, ",0)),", chance(50) ? "2)" : "16,4)"});
        if (name == "ROMAN") return cat({"(ROMAN(MOD(ABS(ROUND(", n, ",0)),4000))=\"X\")*1"});
        if (name == "TRUE" || name == "FALSE") return cat({"(", name, "()+", n, ")"});
        static const char* const significances[] = {"1", "0.5", "2", "-2", "0.3"};
        if (chance(50)) return cat({name, "(", n, ")"});
        return cat({name, "(", n, ",", one_of(significances), chance(50) ? ",1)" : ")"});
    }

    // SIN, COS, TAN and EXP of large arguments turn a difference in the last bit of the
    // argument (DEGREES, FLOOR and CEILING may differ there) into one in the 13th digit: they
    // get arguments rounded to 2 decimals, which also keeps them off the multiples of pi.
    std::string unary_function(int depth) {
        const std::string name = one_of(kUnaryFunctions);
        // The reciprocal functions refuse 0 (#DIV/0!, LibreOffice #NUM!) and arguments of 2^27
        // and more (#NUM!, LibreOffice computes them): they get 0.01 to 100.
        if (name == "COT" || name == "CSC" || name == "SEC" || name == "COTH" || name == "CSCH" ||
            name == "SECH")
            return cat({name, "(MOD(ROUND(", number(depth - 1), ",2),100)+0.01)"});
        if (name == "SIN" || name == "COS" || name == "TAN" || name == "EXP" || name == "COSH" ||
            name == "SINH")
            return cat({name, "(ROUND(", number(depth - 1), ",2))"});
        return cat({name, "(", number(depth - 1), ")"});
    }

    std::string binary_function(int depth) {
        // CEILING and FLOOR by a significance other than 0, LOG to a base other than 1 and
        // ATAN2 off the origin: there the two differ.
        static const char* const significances[] = {"1",   "0.5",   "2",    "0.05", "-2",
                                                    "0.3", "1.005", "$C$1", "$C$2", "-0.5"};
        static const char* const bases[] = {"2", "10", "0.5", "3", "$C$1", "\"2\""};
        static const char* const nonzero[] = {"1", "-1", "2.5", "-0.5", "$C$2", "$C$6"};
        static const char* const divisors[] = {"2",    "3",    "-2", "0.5",   "7",
                                               "$C$1", "$C$2", "0",  "-0.25", "D5"};
        const std::string name = one_of(kBinaryFunctions);
        if (name == "POWER") return cat({"POWER(", power_operands(depth, ","), ")"});
        if (name == "CEILING" || name == "FLOOR")
            return cat({name, "(", number(depth - 1), ",", one_of(significances), ")"});
        if (name == "LOG") {
            if (chance(40)) return cat({"LOG(", number(depth - 1), ")"});
            return cat({"LOG(", number(depth - 1), ",", one_of(bases), ")"});
        }
        // QUOTIENT by 0 is #DIV/0! (LibreOffice Err:502); MROUND to a multiple of the other
        // sign is #NUM! (LibreOffice rounds); COMBINA(0,0) is 1 (LibreOffice 0).
        if (name == "QUOTIENT")
            return cat({"QUOTIENT(", number(depth - 1), ",", one_of(nonzero), ")"});
        if (name == "MROUND")
            return cat({"MROUND(ABS(", number(depth - 1), "),ABS(", number(depth - 1), "))"});
        if (name == "COMBINA")
            return cat({"COMBINA(ABS(", number(depth - 1), ")+1,", number(depth - 1), ")"});
        if (name == "ATAN2") return cat({"ATAN2(", number(depth - 1), ",", one_of(nonzero), ")"});
        // Divisors exact in binary: with decimal divisors LibreOffice's MOD snaps to 0 where
        // the quotient is a hair from a whole number, and loses digits for large quotients.
        // The dividend is rounded to 6 decimals: a small remainder of a large dividend would
        // show a last-bit difference of the dividend (CEILING's, say) in its 14th digit.
        if (name == "MOD")
            return cat({"MOD(ROUND(", number(depth - 1), ",6),", one_of(divisors), ")"});
        return cat({name, "(", number(depth - 1), ",", number(depth - 1), ")"});
    }

    // Numeric text given directly to SUM and its kin is a number to the commercial spreadsheet
    // and an error to LibreOffice, and a logical is counted differently: neither is given.
    // Of two errors among the arguments LibreOffice gives the last, the commercial spreadsheet
    // the first: the range with the error cell comes alone.
    std::string list_args(int depth) {
        Without no_text(numeric_text_ok_);
        Without no_logicals(logical_ok_);
        const std::uint32_t count = 1 + pick(4);
        std::string args;
        for (std::uint32_t n = count; n > 0; --n) {
            if (!args.empty()) args += ",";
            if (!chance(35)) {
                args += number(depth - 1);
                continue;
            }
            const std::string range = one_of(kRanges);
            args += count > 1 && range == kErrorRange ? "$C$1:$C$6" : range;
        }
        return args;
    }

    std::string text(int depth) {
        if (depth <= 0 || chance(25)) return chance(50) ? one_of(kTexts) : "$C$4";
        // LibreOffice joins TRUE as "1": text joins numbers and text only.
        Without no_logicals(logical_ok_);
        // Numbers joined to text are rounded to 4 decimals: LibreOffice writes small numbers
        // plainly, exponents with three digits, and sometimes rounds the 15th digit the
        // other way.
        switch (pick(3)) {
            case 0:
                return cat({"ROUND(", number(depth - 1), ",4)&", one_of(kTexts)});
            case 1:
                return cat({one_of(kTexts), "&ROUND(", number(depth - 1), ",4)"});
            default:
                return cat(
                    {"IF(", logical(depth - 1), ",", text(depth - 1), ",", text(depth - 1), ")"});
        }
    }

    std::string logical(int depth) {
        if (depth <= 0) return pick(3) == 0 ? "$C$9" : (chance(50) ? "TRUE" : "FALSE");
        switch (pick(8)) {
            case 0:
            case 1:
            case 2:
                return comparison(depth, false);
            case 3:
                return comparison(depth, true);
            case 4:
                return cat({"NOT(", logical(depth - 1), ")"});
            case 5:
                return cat({chance(50) ? "AND(" : "OR(", logical_args(depth), ")"});
            case 6:
                return cat({"(", number_to_text_comparison(depth), ")"});
            default:
                return logical(0);
        }
    }

    // LibreOffice compares logicals as numbers, the commercial spreadsheet as a kind of their
    // own: comparisons take numbers and text only.
    std::string comparison(int depth, bool texts) {
        Without no_logicals(logical_ok_);
        if (texts) return cat({text(depth - 1), one_of(kComparisons), text(depth - 1)});
        return cat({number(depth - 1), one_of(kComparisons), number(depth - 1)});
    }

    std::string number_to_text_comparison(int depth) {
        Without no_logicals(logical_ok_);
        return cat({number(depth - 1), one_of(kComparisons), text(depth - 1)});
    }

    std::string logical_args(int depth) {
        std::string args;
        for (std::uint32_t n = 1 + pick(3); n > 0; --n) {
            if (!args.empty()) args += ",";
            args += chance(20) ? std::string("$C$1:$C$2") : logical(depth - 1);
        }
        return args;
    }

    std::mt19937 rng_;
    bool numeric_text_ok_ = true;
    bool logical_ok_ = true;
};

}  // namespace

const std::vector<ConstantCell>& constant_cells() {
    static const std::vector<ConstantCell> cells = {
        {1, 3, 2.5},
        {2, 3, -3.0},
        {3, 3, "7"},
        {4, 3, "abc"},
        {5, 3, 0.045},
        {6, 3, 1.005},
        {7, 3, host::ErrorValue::Div0},
        {8, 3, 0.0},
        {9, 3, true},
        {1, 5, 3.0},
        {2, 5, 1.5},
        {4, 5, "x"},
        {5, 5, -2.0},
        {8, 5, 4.0},
    };
    return cells;
}

std::vector<std::string_view> generated_function_names() {
    std::vector<std::string_view> names = {"AND",   "IF",      "NOT",       "OR",   "PI",
                                           "ROUND", "ROUNDUP", "ROUNDDOWN", "TRUNC"};
    names.insert(names.end(), std::begin(kUnaryFunctions), std::end(kUnaryFunctions));
    names.insert(names.end(), std::begin(kBinaryFunctions), std::end(kBinaryFunctions));
    names.insert(names.end(), std::begin(kListFunctions), std::end(kListFunctions));
    names.insert(names.end(), std::begin(kOtherFunctions), std::end(kOtherFunctions));
    return names;
}

std::vector<std::string> generate_formulas(std::uint32_t seed, int count) {
    Generator g(seed);
    std::vector<std::string> formulas;
    for (int i = 0; i < count; ++i) formulas.push_back(g.formula());
    return formulas;
}

}  // namespace formula_diff
