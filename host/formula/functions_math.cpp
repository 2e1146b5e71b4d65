// The further Math & Trig functions with the commercial spreadsheet's argument rules: integer
// arguments are truncated toward zero, arguments out of the domain are #NUM!, the reciprocal
// trigonometric functions refuse arguments of 2^27 and more, and rounding to a multiple works
// on the 15-digit value the cell shows, as ROUND does.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/formula/detail/coerce.hpp"
#include "host/formula/detail/decimal.hpp"
#include "host/formula/detail/function_impls.hpp"
#include "host/text/number_text.hpp"

namespace host::formula::detail {

namespace {

constexpr double kTrigLimit = 134217728.0;          // 2^27
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

double shown(double x) { return text::round_to_15_digits(x); }

// The reciprocal of f(x); 0 at x is #DIV/0!, huge x #NUM!.
Value reciprocal(double x, double (*f)(double)) {
    if (std::fabs(x) >= kTrigLimit) return ErrorValue::Num;
    const double y = f(x);
    if (y == 0) return ErrorValue::Div0;
    return 1 / y;
}

double sin_(double x) { return std::sin(x); }
double cos_(double x) { return std::cos(x); }
double tan_(double x) { return std::tan(x); }
double sinh_d(double x) { return std::sinh(x); }
double cosh_d(double x) { return std::cosh(x); }
double tanh_d(double x) { return std::tanh(x); }

// n! as a double; inf beyond 170.
double factorial(double n) {
    double f = 1;
    for (double i = 2; i <= n; ++i) f *= i;
    return f;
}

// The binomial coefficient of whole n >= k >= 0, rounded to a whole number.
double binomial(double n, double k) {
    k = std::min(k, n - k);
    double c = 1;
    for (double i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return std::round(c);
}

double gcd_of(double a, double b) {
    while (b != 0) {
        const double r = std::fmod(a, b);
        a = b;
        b = r;
    }
    return a;
}

// The arguments of GCD and LCM, truncated; negative or 2^53 and above is #NUM!.
std::optional<ErrorValue> whole_numbers(Args a, std::vector<double>& out) {
    for (const Arg& arg : a)
        for (double x : arg.list) {
            if (x < 0 || x >= kExactLimit) return ErrorValue::Num;
            out.push_back(std::trunc(x));
        }
    return std::nullopt;
}

// Rounding to a multiple of a positive significance: up or down, on the shown quotient.
double to_multiple(double x, double s, bool up) {
    const double q = shown(x / s);
    return shown((up ? std::ceil(q) : std::floor(q)) * s);
}

int roman_value(char c) {
    switch (c) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        case 'D':
            return 500;
        case 'M':
            return 1000;
        default:
            return 0;
    }
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

}  // namespace

Value acosh_(Args a) {
    if (a[0].number < 1) return ErrorValue::Num;
    return std::acosh(a[0].number);
}
Value asinh_(Args a) { return std::asinh(a[0].number); }
Value atanh_(Args a) {
    if (std::fabs(a[0].number) >= 1) return ErrorValue::Num;
    return std::atanh(a[0].number);
}
Value cosh_(Args a) { return std::cosh(a[0].number); }
Value sinh_(Args a) { return std::sinh(a[0].number); }
Value tanh_(Args a) { return std::tanh(a[0].number); }
Value cot_(Args a) { return reciprocal(a[0].number, tan_); }
Value coth_(Args a) { return reciprocal(a[0].number, tanh_d); }
Value csc_(Args a) { return reciprocal(a[0].number, sin_); }
Value csch_(Args a) { return reciprocal(a[0].number, sinh_d); }
Value sec_(Args a) { return reciprocal(a[0].number, cos_); }
Value sech_(Args a) {
    if (std::fabs(a[0].number) >= kTrigLimit) return ErrorValue::Num;
    return 1 / cosh_d(a[0].number);
}
Value acot_(Args a) { return std::numbers::pi / 2 - std::atan(a[0].number); }
Value acoth_(Args a) {
    const double x = a[0].number;
    if (std::fabs(x) <= 1) return ErrorValue::Num;
    return 0.5 * std::log((x + 1) / (x - 1));
}

// COMBIN: n >= 0 and k >= 0 before truncation, n >= k after.
Value combin(Args a) {
    if (a[0].number < 0 || a[1].number < 0) return ErrorValue::Num;
    const double n = std::trunc(a[0].number), k = std::trunc(a[1].number);
    if (n < k) return ErrorValue::Num;
    return binomial(n, k);
}

// COMBINA: n >= 0, k >= 0 (before truncation) and n >= k, as for COMBIN.
Value combina(Args a) {
    if (a[0].number < 0 || a[1].number < 0) return ErrorValue::Num;
    const double n = std::trunc(a[0].number), k = std::trunc(a[1].number);
    if (n < k) return ErrorValue::Num;
    if (k == 0) return 1.0;
    return binomial(n + k - 1, k);
}

// EVEN and ODD round away from zero.
Value even(Args a) {
    const double x = shown(a[0].number);
    const double v = std::ceil(std::fabs(x) / 2) * 2;
    return x < 0 ? -v : v;
}

Value odd(Args a) {
    const double x = shown(a[0].number);
    double v = std::ceil(std::fabs(x));
    if (std::fmod(v, 2) == 0) v += 1;
    return x < 0 ? -v : v;
}

Value fact(Args a) {
    if (a[0].number < 0) return ErrorValue::Num;
    return factorial(std::trunc(a[0].number));
}

Value factdouble(Args a) {
    const double n = std::trunc(a[0].number);
    if (n < -1) return ErrorValue::Num;
    double f = 1;
    for (double i = n; i > 1; i -= 2) f *= i;
    return f;
}

Value gcd(Args a) {
    std::vector<double> xs;
    if (auto e = whole_numbers(a, xs)) return *e;
    double g = 0;
    for (double x : xs) g = gcd_of(g, x);
    return g;
}

Value lcm(Args a) {
    std::vector<double> xs;
    if (auto e = whole_numbers(a, xs)) return *e;
    double l = 1;
    for (double x : xs) {
        if (x == 0) return 0.0;
        l = l / gcd_of(l, x) * x;
    }
    return l;
}

// MROUND rounds half away from zero to a multiple of the same sign.
Value mround(Args a) {
    const double x = a[0].number, m = a[1].number;
    if (x == 0 || m == 0) return 0.0;
    if ((x < 0) != (m < 0)) return ErrorValue::Num;
    const double q = round_decimal(shown(x / m), 0, Rounding::HalfAwayFromZero);
    return shown(q * m);
}

Value quotient(Args a) {
    if (a[1].number == 0) return ErrorValue::Div0;
    return std::trunc(shown(a[0].number / a[1].number));
}

Value sqrtpi(Args a) {
    if (a[0].number < 0) return ErrorValue::Num;
    return std::sqrt(a[0].number * std::numbers::pi);
}

Value sumsq(Args a) {
    double s = 0;
    for (const Arg& arg : a)
        for (double x : arg.list) s += x * x;
    return s;
}

Value multinomial(Args a) {
    double sum = 0, divisor = 1;
    for (const Arg& arg : a)
        for (double x : arg.list) {
            if (x < 0) return ErrorValue::Num;
            const double n = std::trunc(x);
            sum += n;
            divisor *= factorial(n);
        }
    return std::round(factorial(sum) / divisor);
}

// CEILING.MATH and FLOOR.MATH: the significance's sign is ignored (default 1); a non-zero mode
// turns negative numbers the other way (CEILING.MATH away from zero, FLOOR.MATH toward it).
Value ceiling_math(Args a) {
    const double x = a[0].number;
    const double s = a.size() > 1 ? std::fabs(a[1].number) : 1.0;
    const bool away = a.size() > 2 && a[2].number != 0;
    if (x == 0 || s == 0) return 0.0;
    return to_multiple(x, s, !(x < 0 && away));
}

Value floor_math(Args a) {
    const double x = a[0].number;
    const double s = a.size() > 1 ? std::fabs(a[1].number) : 1.0;
    const bool toward_zero = a.size() > 2 && a[2].number != 0;
    if (x == 0 || s == 0) return 0.0;
    return to_multiple(x, s, x < 0 && toward_zero);
}

// ARABIC reads any order of numerals: a numeral before a larger one is subtracted. Spaces
// around it are ignored, a leading minus negates, empty text is 0.
Value arabic(Args a) {
    std::string_view s = a[0].text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.size() > 255) return ErrorValue::Value;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    double total = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int v =
            roman_value(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))));
        if (v == 0) return ErrorValue::Value;
        const int next =
            i + 1 < s.size()
                ? roman_value(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1]))))
                : 0;
        total += v < next ? -v : v;
    }
    return negative ? -total : total;
}

// ROMAN: form 0 is classic; forms 1 to 4 allow ever wider subtractive pairs (499 is CDXCIX,
// LDVLIV, XDIX, VDIV, ID); TRUE is form 0, FALSE form 4. Numerals are taken greedily from the
// pairs the form allows.
Value roman(Args a) {
    const double n = std::trunc(a[0].number);
    double form = 0;
    if (a.size() > 1) {
        const Value& f = a[1].value;
        if (f.is_bool())
            form = f.boolean() ? 0 : 4;
        else {
            auto x = to_number(f);
            if (x.error) return *x.error;
            form = std::trunc(x.number);
        }
    }
    if (n < 0 || n > 3999 || form < 0 || form > 4) return ErrorValue::Value;
    static constexpr char kSymbols[] = "IVXLCDM";
    static constexpr int kValues[] = {1, 5, 10, 50, 100, 500, 1000};
    const int mode = static_cast<int>(form);
    // Pairs (small before large) by the gap between them in IVXLCDM: a power of ten may stand
    // up to 2 + 2*(form/2) places before, a five from 2 up to 1 + 2*ceil(form/2) places.
    std::vector<std::pair<int, std::string>> numerals;
    for (int l = 0; l < 7; ++l) {
        numerals.push_back({kValues[l], std::string(1, kSymbols[l])});
        for (int s = 0; s < l; ++s) {
            const int gap = l - s;
            const bool allowed = s % 2 == 0 ? gap <= 2 + 2 * (mode / 2)
                                            : gap >= 2 && gap <= 1 + 2 * ((mode + 1) / 2);
            if (allowed) numerals.push_back({kValues[l] - kValues[s], {kSymbols[s], kSymbols[l]}});
        }
    }
    std::stable_sort(numerals.begin(), numerals.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    int v = static_cast<int>(n);
    std::string out;
    for (const auto& [value, numeral] : numerals)
        while (v >= value) {
            out += numeral;
            v -= value;
        }
    return out;
}

Value base(Args a) {
    const double n = std::trunc(a[0].number), radix = std::trunc(a[1].number);
    const double length = a.size() > 2 ? std::trunc(a[2].number) : 0;
    if (n < 0 || n >= kExactLimit || radix < 2 || radix > 36 || length < 0 || length > 255)
        return ErrorValue::Num;
    static constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string digits;  // least significant first
    for (double v = n; v >= 1; v = std::floor(v / radix))
        digits += kDigits[static_cast<std::size_t>(std::fmod(v, radix))];
    if (digits.empty()) digits.push_back('0');
    while (digits.size() < static_cast<std::size_t>(length)) digits += '0';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

Value decimal(Args a) {
    const std::string& s = a[0].text;
    const double radix = std::trunc(a[1].number);
    if (radix < 2 || radix > 36 || s.size() > 255) return ErrorValue::Num;
    double v = 0;
    for (char c : s) {
        const int d = digit_value(c);
        if (d >= radix) return ErrorValue::Num;
        v = v * radix + d;
    }
    if (v >= kExactLimit) return ErrorValue::Num;
    return v;
}

// SUMPRODUCT: arrays of one size; cells that are not numbers count as 0; errors propagate.
Value sumproduct(Args a) {
    for (const Arg& arg : a)
        if (arg.rows != a[0].rows || arg.cols != a[0].cols) return ErrorValue::Value;
    double total = 0;
    for (std::size_t i = 0; i < a[0].values.size(); ++i) {
        double p = 1;
        for (const Arg& arg : a) {
            const Value& v = arg.values[i];
            if (v.is_error()) return v.error();
            p *= v.is_number() ? v.number() : 0;
        }
        total += p;
    }
    return total;
}

}  // namespace host::formula::detail
