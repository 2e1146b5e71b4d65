// The statistical, logical and criteria functions. Statistics see the numbers the evaluator
// collected (ranges skip text and logicals, except for the functions ending in A); the logical
// functions get their arguments as values, errors included, and decide what an error means;
// the criteria functions read their ranges as grids.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "host/formula/detail/coerce.hpp"
#include "host/formula/detail/criteria.hpp"
#include "host/formula/detail/function_impls.hpp"

namespace host::formula::detail {

namespace {

std::vector<double> numbers_of(Args a) {
    std::vector<double> xs;
    for (const Arg& arg : a) xs.insert(xs.end(), arg.list.begin(), arg.list.end());
    return xs;
}

// The sample variance of the numbers; fewer than two is #DIV/0!.
Value sample_variance(const std::vector<double>& xs) {
    if (xs.size() < 2) return ErrorValue::Div0;
    double mean = 0;
    for (double x : xs) mean += x;
    mean /= static_cast<double>(xs.size());
    double sq = 0;
    for (double x : xs) sq += (x - mean) * (x - mean);
    return sq / static_cast<double>(xs.size() - 1);
}

// The k-th number from the top (LARGE) or bottom (SMALL); k is truncated.
Value kth(Args a, bool largest) {
    std::vector<double> xs = a[0].list;
    const double k = std::trunc(a[1].number);
    if (xs.empty() || k < 1 || k > static_cast<double>(xs.size())) return ErrorValue::Num;
    const auto at = xs.begin() + static_cast<std::ptrdiff_t>(k) - 1;
    if (largest)
        std::nth_element(xs.begin(), at, xs.end(), std::greater<>());
    else
        std::nth_element(xs.begin(), at, xs.end());
    return *at;
}

bool same_shape(const Arg& x, const Arg& y) { return x.rows == y.rows && x.cols == y.cols; }

// Cells of the criteria ranges (arguments first, first + 2, ...) that meet every criterion.
std::optional<std::vector<bool>> matching_cells(Args a, std::size_t first, const Arg& shape) {
    std::vector<bool> hit(shape.values.size(), true);
    for (std::size_t i = first; i + 1 < a.size(); i += 2) {
        if (!same_shape(a[i], shape)) return std::nullopt;
        const Criterion criterion(a[i + 1].value);
        for (std::size_t c = 0; c < hit.size(); ++c)
            if (hit[c] && !criterion.matches(a[i].values[c])) hit[c] = false;
    }
    return hit;
}

// The sum of the numbers of `sum` at the matching cells; a matching error propagates.
Value sum_where(const Arg& sum, const std::vector<bool>& hit) {
    double total = 0;
    for (std::size_t c = 0; c < hit.size() && c < sum.values.size(); ++c) {
        if (!hit[c]) continue;
        const Value& v = sum.values[c];
        if (v.is_error()) return v.error();
        if (v.is_number()) total += v.number();
    }
    return total;
}

// A sum range of another shape is read from its top-left cell in the criteria range's shape;
// only the cells it covers are summed.
Arg reshaped(const Arg& sum, const Arg& shape) {
    if (same_shape(sum, shape)) return sum;
    Arg out;
    out.rows = shape.rows;
    out.cols = shape.cols;
    out.values.assign(shape.values.size(), Value());
    for (int r = 0; r < std::min(sum.rows, shape.rows); ++r)
        for (int c = 0; c < std::min(sum.cols, shape.cols); ++c)
            out.values[static_cast<std::size_t>(r) * shape.cols + c] =
                sum.values[static_cast<std::size_t>(r) * sum.cols + c];
    return out;
}

double count_of(const std::vector<bool>& hit) {
    return static_cast<double>(std::count(hit.begin(), hit.end(), true));
}

}  // namespace

Value sumif(Args a) {
    const Criterion criterion(a[1].value);
    std::vector<bool> hit(a[0].values.size());
    for (std::size_t c = 0; c < hit.size(); ++c) hit[c] = criterion.matches(a[0].values[c]);
    if (a.size() < 3) return sum_where(a[0], hit);
    return sum_where(reshaped(a[2], a[0]), hit);  // a direct value as sum range: its one cell
}

Value sumifs(Args a) {
    if (a.size() % 2 == 0) return ErrorValue::Value;
    auto hit = matching_cells(a, 1, a[0]);
    if (!hit) return ErrorValue::Value;
    return sum_where(a[0], *hit);
}

Value countif(Args a) {
    const Criterion criterion(a[1].value);
    double n = 0;
    for (const Value& v : a[0].values) n += criterion.matches(v) ? 1 : 0;
    return n;
}

Value countifs(Args a) {
    if (a.size() % 2 != 0) return ErrorValue::Value;
    auto hit = matching_cells(a, 0, a[0]);
    if (!hit) return ErrorValue::Value;
    return count_of(*hit);
}

Value iferror(Args a) { return a[0].value.is_error() ? a[1].value : a[0].value; }

Value ifna(Args a) {
    const Value& v = a[0].value;
    return v.is_error() && v.error() == ErrorValue::NA ? a[1].value : v;
}

// IFS: the value after the first true condition; none true is #N/A. Conditions after the
// chosen one are not looked at, so their errors do not matter.
Value ifs(Args a) {
    if (a.size() % 2 != 0) return ErrorValue::NA;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
        auto condition = to_logical(a[i].value);
        if (condition.error) return *condition.error;
        if (condition.logical) return a[i + 1].value;
    }
    return ErrorValue::NA;
}

// SWITCH: the result of the first value equal to the expression (same kind; text in any
// case), else the default when the count leaves one over, else #N/A.
Value switch_(Args a) {
    const Value& expr = a[0].value;
    if (expr.is_error()) return expr;
    std::size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Value& v = a[i].value;
        if (v.is_error()) return v;
        const bool same_kind =
            (expr.is_number() || expr.is_empty()) == (v.is_number() || v.is_empty()) &&
            expr.is_text() == v.is_text() && expr.is_bool() == v.is_bool();
        if (same_kind && compare(expr, v) == 0) return a[i + 1].value;
    }
    if (i < a.size()) return a[i].value;
    return ErrorValue::NA;
}

Value xor_(Args a) {
    std::size_t count = 0, trues = 0;
    for (const Arg& arg : a)
        for (double x : arg.list) {
            ++count;
            trues += x != 0 ? 1 : 0;
        }
    if (count == 0) return ErrorValue::Value;
    return trues % 2 == 1;
}

Value counta(Args a) {
    double n = 0;
    for (const Arg& arg : a) n += static_cast<double>(arg.values.size());
    return n;
}

Value countblank(Args a) {
    double n = 0;
    for (const Value& v : a[0].values)
        n += v.is_empty() || (v.is_text() && v.text().empty()) ? 1 : 0;
    return n;
}

Value median(Args a) {
    std::vector<double> xs = numbers_of(a);
    if (xs.empty()) return ErrorValue::Num;
    std::sort(xs.begin(), xs.end());
    const std::size_t m = xs.size() / 2;
    return xs.size() % 2 == 1 ? xs[m] : (xs[m - 1] + xs[m]) / 2;
}

// MODE: the most frequent number, the first met of equally frequent ones; #N/A when no
// number repeats.
Value mode(Args a) {
    const std::vector<double> xs = numbers_of(a);
    std::unordered_map<double, std::size_t> counts;
    for (double x : xs) ++counts[x];
    std::size_t best_count = 1;
    double best = 0;
    for (double x : xs)
        if (counts[x] > best_count) {
            best_count = counts[x];
            best = x;
        }
    if (best_count < 2) return ErrorValue::NA;
    return best;
}

Value large(Args a) { return kth(a, true); }
Value small(Args a) { return kth(a, false); }

Value stdev(Args a) {
    Value v = sample_variance(numbers_of(a));
    if (v.is_error()) return v;
    return std::sqrt(v.number());
}

Value var(Args a) { return sample_variance(numbers_of(a)); }

Value averagea(Args a) {
    const std::vector<double> xs = numbers_of(a);
    if (xs.empty()) return ErrorValue::Div0;
    double s = 0;
    for (double x : xs) s += x;
    return s / static_cast<double>(xs.size());
}

Value maxa(Args a) {
    const std::vector<double> xs = numbers_of(a);
    if (xs.empty()) return 0.0;
    return *std::max_element(xs.begin(), xs.end());
}

Value mina(Args a) {
    const std::vector<double> xs = numbers_of(a);
    if (xs.empty()) return 0.0;
    return *std::min_element(xs.begin(), xs.end());
}

}  // namespace host::formula::detail
