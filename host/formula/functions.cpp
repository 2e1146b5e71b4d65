// The worksheet functions, one table row each. To add a function, add a row: the parser checks
// its arity, the evaluator coerces its arguments by kind, and inf or NaN results become #NUM!.
// docs/formula-differences.md mirrors this table.
#include "host/formula/detail/functions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/formula/detail/decimal.hpp"
#include "host/formula/detail/function_impls.hpp"
#include "host/formula/detail/power.hpp"
#include "host/text/compare.hpp"
#include "host/text/number_text.hpp"

namespace host::formula::detail {

namespace {

using K = ArgKind;
constexpr int kVariadic = 255;
constexpr double kPi = std::numbers::pi;

// Decimal places as the spreadsheet takes them: truncated toward zero.
int digits_of(double d) {
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::trunc(std::clamp(d, -1000.0, 1000.0)));
}

double shown(double x) { return text::round_to_15_digits(x); }

Value sum(Args a) {
    double s = 0;
    for (const Arg& arg : a)
        for (double x : arg.list) s += x;
    return s;
}

std::size_t count(Args a) {
    std::size_t n = 0;
    for (const Arg& arg : a) n += arg.list.size();
    return n;
}

Value average(Args a) {
    std::size_t n = count(a);
    if (n == 0) return ErrorValue::Div0;
    return sum(a).number() / static_cast<double>(n);
}

template <typename Pick>
Value extreme(Args a, Pick pick) {
    bool any = false;
    double best = 0;
    for (const Arg& arg : a)
        for (double x : arg.list) {
            best = any ? pick(best, x) : x;
            any = true;
        }
    return best;
}

Value product(Args a) {
    if (count(a) == 0) return 0.0;
    double p = 1;
    for (const Arg& arg : a)
        for (double x : arg.list) p *= x;
    return p;
}

// AND and OR: no logical value at all is #VALUE!.
Value all_true(Args a) {
    if (count(a) == 0) return ErrorValue::Value;
    for (const Arg& arg : a)
        for (double x : arg.list)
            if (x == 0) return false;
    return true;
}

Value any_true(Args a) {
    if (count(a) == 0) return ErrorValue::Value;
    for (const Arg& arg : a)
        for (double x : arg.list)
            if (x != 0) return true;
    return false;
}

Value round_with(Args a, Rounding mode) {
    int digits = a.size() > 1 ? digits_of(a[1].number) : 0;
    return round_decimal(a[0].number, digits, mode);
}

// The remainder takes the divisor's sign: MOD(-3, 2) = 1, MOD(3, -2) = -1.
Value mod(Args a) {
    double n = a[0].number, d = a[1].number;
    if (d == 0) return ErrorValue::Div0;
    double r = std::fmod(n, d);
    if (r != 0 && ((r < 0) != (d < 0))) r += d;
    return r;
}

// CEILING and FLOOR round to a multiple of the significance; a positive number with a negative
// significance is #NUM!. Negative numbers round toward zero (CEILING) or away from it (FLOOR)
// with a positive significance, and the other way with a negative one: both are plain
// ceil/floor of the quotient.
Value ceiling(Args a) {
    double x = a[0].number, s = a[1].number;
    if (x == 0 || s == 0) return 0.0;
    if (x > 0 && s < 0) return ErrorValue::Num;
    return shown(std::ceil(shown(x / s)) * s);
}

Value floor_(Args a) {
    double x = a[0].number, s = a[1].number;
    if (x == 0) return 0.0;
    if (s == 0) return ErrorValue::Div0;
    if (x > 0 && s < 0) return ErrorValue::Num;
    return shown(std::floor(shown(x / s)) * s);
}

Value log_base(Args a) {
    double x = a[0].number, b = a.size() > 1 ? a[1].number : 10.0;
    if (x <= 0 || b <= 0) return ErrorValue::Num;
    if (b == 1) return ErrorValue::Div0;
    return std::log(x) / std::log(b);
}

Value positive_log(double x, double (*f)(double)) {
    if (x <= 0) return ErrorValue::Num;
    return f(x);
}

Value unit_interval(double x, double (*f)(double)) {
    if (x < -1 || x > 1) return ErrorValue::Num;
    return f(x);
}

// ATAN2 takes x before y.
Value atan2_(Args a) {
    double x = a[0].number, y = a[1].number;
    if (x == 0 && y == 0) return ErrorValue::Div0;
    return std::atan2(y, x);
}

Value sign(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }

Value sqrt_(double x) {
    if (x < 0) return ErrorValue::Num;
    return std::sqrt(x);
}

// The supported functions, alphabetical.
// clang-format off
const FunctionSpec kFunctions[] = {
    {"ABS", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::fabs(a[0].number); }},
    {"ACOS", 1, 1, {K::Number}, 1,
     [](Args a) { return unit_interval(a[0].number, [](double x) { return std::acos(x); }); }},
    {"ACOSH", 1, 1, {K::Number}, 1, acosh_},
    {"ACOT", 1, 1, {K::Number}, 1, acot_},
    {"ACOTH", 1, 1, {K::Number}, 1, acoth_},
    {"AND", 1, kVariadic, {K::Logicals}, 1, all_true},
    {"ARABIC", 1, 1, {K::Text}, 1, arabic},
    {"ASIN", 1, 1, {K::Number}, 1,
     [](Args a) { return unit_interval(a[0].number, [](double x) { return std::asin(x); }); }},
    {"ASINH", 1, 1, {K::Number}, 1, asinh_},
    {"ATAN", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::atan(a[0].number); }},
    {"ATAN2", 2, 2, {K::Number}, 1, atan2_},
    {"ATANH", 1, 1, {K::Number}, 1, atanh_},
    {"AVERAGE", 1, kVariadic, {K::Numbers}, 1, average},
    {"AVERAGEA", 1, kVariadic, {K::NumbersA}, 1, averagea},
    {"BASE", 2, 3, {K::Number}, 1, base},
    {"CEILING", 2, 2, {K::Number}, 1, ceiling},
    {"CEILING.MATH", 1, 3, {K::Number}, 1, ceiling_math},
    {"COMBIN", 2, 2, {K::Number}, 1, combin},
    {"COMBINA", 2, 2, {K::Number}, 1, combina},
    {"COS", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::cos(a[0].number); }},
    {"COSH", 1, 1, {K::Number}, 1, cosh_},
    {"COT", 1, 1, {K::Number}, 1, cot_},
    {"COTH", 1, 1, {K::Number}, 1, coth_},
    {"COUNT", 1, kVariadic, {K::Counted}, 1,
     [](Args a) -> Value { return static_cast<double>(count(a)); }},
    {"COUNTA", 1, kVariadic, {K::Values}, 1, counta},
    {"COUNTBLANK", 1, 1, {K::Grid}, 1, countblank},
    {"COUNTIF", 2, 2, {K::Grid, K::Scalar}, 2, countif},
    {"COUNTIFS", 2, 254, {K::Grid, K::Scalar}, 2, countifs, true},
    {"CSC", 1, 1, {K::Number}, 1, csc_},
    {"CSCH", 1, 1, {K::Number}, 1, csch_},
    {"DECIMAL", 2, 2, {K::Text, K::Number}, 2, decimal},
    {"DEGREES", 1, 1, {K::Number}, 1, [](Args a) -> Value { return a[0].number * 180 / kPi; }},
    {"EVEN", 1, 1, {K::Number}, 1, even},
    {"EXP", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::exp(a[0].number); }},
    {"FACT", 1, 1, {K::Number}, 1, fact},
    {"FACTDOUBLE", 1, 1, {K::Number}, 1, factdouble},
    {"FALSE", 0, 0, {K::Number}, 1, [](Args) -> Value { return false; }},
    {"FLOOR", 2, 2, {K::Number}, 1, floor_},
    {"FLOOR.MATH", 1, 3, {K::Number}, 1, floor_math},
    {"GCD", 1, kVariadic, {K::Numbers}, 1, gcd},
    // The evaluator chooses IF's branch itself, keeping a reference branch a reference.
    {"IF", 2, 3, {K::Logical, K::Scalar}, 2, nullptr},
    {"IFERROR", 2, 2, {K::Scalar}, 1, iferror},
    {"IFNA", 2, 2, {K::Scalar}, 1, ifna},
    {"IFS", 2, 254, {K::Scalar}, 1, ifs},
    {"INT", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::floor(shown(a[0].number)); }},
    {"LARGE", 2, 2, {K::Numbers, K::Number}, 2, large},
    {"LCM", 1, kVariadic, {K::Numbers}, 1, lcm},
    {"LN", 1, 1, {K::Number}, 1,
     [](Args a) { return positive_log(a[0].number, [](double x) { return std::log(x); }); }},
    {"LOG", 1, 2, {K::Number}, 1, log_base},
    {"LOG10", 1, 1, {K::Number}, 1,
     [](Args a) { return positive_log(a[0].number, [](double x) { return std::log10(x); }); }},
    {"MAX", 1, kVariadic, {K::Numbers}, 1,
     [](Args a) { return extreme(a, [](double x, double y) { return std::max(x, y); }); }},
    {"MAXA", 1, kVariadic, {K::NumbersA}, 1, maxa},
    {"MEDIAN", 1, kVariadic, {K::Numbers}, 1, median},
    {"MIN", 1, kVariadic, {K::Numbers}, 1,
     [](Args a) { return extreme(a, [](double x, double y) { return std::min(x, y); }); }},
    {"MINA", 1, kVariadic, {K::NumbersA}, 1, mina},
    {"MOD", 2, 2, {K::Number}, 1, mod},
    {"MODE", 1, kVariadic, {K::Numbers}, 1, mode},
    {"MROUND", 2, 2, {K::Number}, 1, mround},
    {"MULTINOMIAL", 1, kVariadic, {K::Numbers}, 1, multinomial},
    {"NOT", 1, 1, {K::Logical}, 1, [](Args a) -> Value { return !a[0].logical; }},
    {"ODD", 1, 1, {K::Number}, 1, odd},
    {"OR", 1, kVariadic, {K::Logicals}, 1, any_true},
    {"PI", 0, 0, {K::Number}, 1, [](Args) -> Value { return kPi; }},
    {"POWER", 2, 2, {K::Number}, 1, [](Args a) { return power(a[0].number, a[1].number); }},
    {"PRODUCT", 1, kVariadic, {K::Numbers}, 1, product},
    {"QUOTIENT", 2, 2, {K::Number}, 1, quotient},
    {"RADIANS", 1, 1, {K::Number}, 1, [](Args a) -> Value { return a[0].number * kPi / 180; }},
    {"ROMAN", 1, 2, {K::Number, K::Scalar}, 2, roman},
    {"ROUND", 2, 2, {K::Number}, 1,
     [](Args a) { return round_with(a, Rounding::HalfAwayFromZero); }},
    {"ROUNDDOWN", 2, 2, {K::Number}, 1,
     [](Args a) { return round_with(a, Rounding::TowardZero); }},
    {"ROUNDUP", 2, 2, {K::Number}, 1,
     [](Args a) { return round_with(a, Rounding::AwayFromZero); }},
    {"SEC", 1, 1, {K::Number}, 1, sec_},
    {"SECH", 1, 1, {K::Number}, 1, sech_},
    {"SIGN", 1, 1, {K::Number}, 1, [](Args a) { return sign(a[0].number); }},
    {"SIN", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::sin(a[0].number); }},
    {"SINH", 1, 1, {K::Number}, 1, sinh_},
    {"SMALL", 2, 2, {K::Numbers, K::Number}, 2, small},
    {"SQRT", 1, 1, {K::Number}, 1, [](Args a) { return sqrt_(a[0].number); }},
    {"SQRTPI", 1, 1, {K::Number}, 1, sqrtpi},
    {"STDEV", 1, kVariadic, {K::Numbers}, 1, stdev},
    {"SUM", 1, kVariadic, {K::Numbers}, 1, sum},
    {"SUMIF", 2, 3, {K::Grid, K::Scalar, K::GridLikeFirst}, 3, sumif},
    {"SUMIFS", 3, 255, {K::Grid, K::Grid, K::Scalar}, 3, sumifs, true},
    {"SUMPRODUCT", 1, kVariadic, {K::Grid}, 1, sumproduct},
    {"SUMSQ", 1, kVariadic, {K::Numbers}, 1, sumsq},
    {"SWITCH", 3, 254, {K::Scalar}, 1, switch_},
    {"TAN", 1, 1, {K::Number}, 1, [](Args a) -> Value { return std::tan(a[0].number); }},
    {"TANH", 1, 1, {K::Number}, 1, tanh_},
    {"TRUE", 0, 0, {K::Number}, 1, [](Args) -> Value { return true; }},
    {"TRUNC", 1, 2, {K::Number}, 1, [](Args a) { return round_with(a, Rounding::TowardZero); }},
    {"VAR", 1, kVariadic, {K::Numbers}, 1, var},
    {"XOR", 1, kVariadic, {K::Logicals}, 1, xor_},
};
// clang-format on

}  // namespace

std::span<const FunctionSpec> function_table() { return kFunctions; }

int find_function(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFunctions); ++i)
        if (text::equals_ascii_ci(name, kFunctions[i].name)) return static_cast<int>(i);
    return -1;
}

Value power(double base, double exponent) {
    if (base == 0 && exponent == 0) return ErrorValue::Num;
    if (base == 0 && exponent < 0) return ErrorValue::Div0;
    double r = std::pow(base, exponent);
    if (!std::isfinite(r)) return ErrorValue::Num;
    return r;
}

}  // namespace host::formula::detail

namespace host::formula {

bool needs_file_prefix(std::string_view function) {
    static constexpr std::string_view kPrefixed[] = {
        "ACOT", "ACOTH", "ARABIC", "BASE", "CEILING.MATH", "COMBINA",
        "COT",  "COTH",  "CSC",    "CSCH", "DECIMAL",      "FLOOR.MATH",
        "IFNA", "IFS",   "SEC",    "SECH", "SWITCH",       "XOR"};
    const int index = detail::find_function(function);
    if (index < 0) return false;
    const std::string_view name = detail::function_table()[static_cast<std::size_t>(index)].name;
    return std::find(std::begin(kPrefixed), std::end(kPrefixed), name) != std::end(kPrefixed);
}

std::vector<std::string_view> supported_functions() {
    std::vector<std::string_view> names;
    for (const auto& f : detail::function_table()) names.push_back(f.name);
    return names;
}

double round_half_away_from_zero(double value, int digits) {
    return detail::round_decimal(value, digits, detail::Rounding::HalfAwayFromZero);
}

}  // namespace host::formula
