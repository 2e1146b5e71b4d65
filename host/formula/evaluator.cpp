// Evaluation of a parsed formula in one cell. Errors are values that propagate, leftmost
// first; references stay ranges until an operator or a scalar argument needs one value, which
// is then taken by implicit intersection with the formula's row or column.
#include <algorithm>
#include <cmath>

#include "host/formula/detail/ast.hpp"
#include "host/formula/detail/chain.hpp"
#include "host/formula/detail/coerce.hpp"
#include "host/formula/detail/functions.hpp"
#include "host/formula/detail/power.hpp"
#include "host/formula/detail/refs.hpp"
#include "host/formula/formula.hpp"
#include "host/text/number_text.hpp"

namespace host::formula {

void EvalContext::for_each_value_in(const SheetRef& sheet, const CellRange& range,
                                    const CellVisitor& fn) {
    for (int c = range.first_col; c <= range.last_col; ++c)
        for (int r = range.first_row; r <= range.last_row; ++r) {
            Value v = cell_value(sheet, r, c);
            if (!v.is_empty()) fn(r, c, v);
        }
}

namespace {

using detail::Arg;
using detail::ArgKind;
using detail::Node;
using detail::NodeKind;
using detail::Op;

// The result of a node: a value, or a reference that has not been read yet.
struct Operand {
    Operand() = default;
    Operand(Value v) : value(std::move(v)) {}

    Value value;
    const SheetRef* sheet = nullptr;
    CellRange range;

    bool is_reference() const { return sheet != nullptr; }
};

Value finite_or_num(double x) {
    if (!std::isfinite(x)) return ErrorValue::Num;
    return x;
}

// The spreadsheet sets the outermost + or - of a formula to zero when its operands agree to 15
// significant digits, so =0.1+0.2-0.3 shows 0 rather than 5.55E-17.
bool cancels_out(double x, double y) {
    return text::round_to_15_digits(x) == text::round_to_15_digits(y);
}

class Evaluator {
  public:
    Evaluator(const Formula& f, EvalContext& context, CellPos base)
        : f_(f), context_(context), base_(base) {}

    Value result() {
        Value v = deref(eval(f_.root, true));
        if (v.is_empty()) return 0.0;
        if (v.is_number()) return finite_or_num(v.number());
        return v;
    }

  private:
    Operand eval(std::uint32_t index, bool outermost = false) {
        const Node& n = f_.nodes[index];
        switch (n.kind) {
            case NodeKind::Number:
                return {n.number};
            case NodeKind::Text:
                return {f_.texts[n.index]};
            case NodeKind::Boolean:
                return {n.boolean};
            case NodeKind::Error:
                return {n.error};
            case NodeKind::Name:
                return {ErrorValue::Name};
            case NodeKind::Missing:
                return {0.0};
            case NodeKind::Reference:
                return reference(f_.refs[n.index]);
            case NodeKind::Paren:
                return eval(n.a);
            case NodeKind::Unary:
                return unary(n);
            case NodeKind::Percent:
            case NodeKind::Binary:
                return {chain(index, outermost)};
            case NodeKind::Call:
                if (n.function == if_function()) return choose(n);
                return {call(n)};
        }
        return {ErrorValue::Value};
    }

    Value scalar(std::uint32_t index) { return deref(eval(index)); }

    Operand reference(const detail::RefNode& ref) {
        auto range = detail::place(ref, base_);
        if (!range) return {ErrorValue::Ref};
        if (!ref.sheet.is_own_sheet() && !context_.has_sheet(ref.sheet)) return {ErrorValue::Ref};
        Operand op;
        op.sheet = &ref.sheet;
        op.range = *range;
        return op;
    }

    // One value of a reference: its only cell, or the cell in the formula's row (of a
    // one-column range) or column (of a one-row range).
    Value deref(const Operand& op) {
        if (!op.is_reference()) return op.value;
        const CellRange& r = op.range;
        if (r.first_row == r.last_row && r.first_col == r.last_col)
            return context_.cell_value(*op.sheet, r.first_row, r.first_col);
        if (r.first_col == r.last_col && base_.row >= r.first_row && base_.row <= r.last_row)
            return context_.cell_value(*op.sheet, base_.row, r.first_col);
        if (r.first_row == r.last_row && base_.col >= r.first_col && base_.col <= r.last_col)
            return context_.cell_value(*op.sheet, r.first_row, base_.col);
        return ErrorValue::Value;
    }

    template <typename F>
    static Value arithmetic_of(const Value& v, F f) {
        auto x = detail::to_number(v);
        if (x.error) return *x.error;
        return f(x.number);
    }

    // Unary plus changes nothing, not even the type: =+"a" is "a".
    Operand unary(const Node& n) {
        if (n.op == Op::Plus) return eval(n.a);
        return {arithmetic_of(scalar(n.a), [](double x) -> Value { return -x; })};
    }

    // A run of binary and percent operators, evaluated from its leftmost operand up.
    Value chain(std::uint32_t top, bool outermost) {
        Value acc;
        detail::walk_chain(
            f_, top, [&](std::uint32_t leaf) { acc = scalar(leaf); },
            [&](std::uint32_t index) {
                const Node& n = f_.nodes[index];
                if (n.kind == NodeKind::Percent)
                    acc = arithmetic_of(acc, [](double x) -> Value { return x / 100; });
                else
                    acc = binary(n, std::move(acc), scalar(n.b), outermost && index == top);
            });
        return acc;
    }

    Value binary(const Node& n, Value a, Value b, bool outermost) {
        if (a.is_error()) return a;
        if (b.is_error()) return b;
        switch (n.op) {
            case Op::Concat:
                return detail::to_text(a) + detail::to_text(b);
            case Op::Eq:
                return detail::compare(a, b) == 0;
            case Op::Ne:
                return detail::compare(a, b) != 0;
            case Op::Lt:
                return detail::compare(a, b) < 0;
            case Op::Gt:
                return detail::compare(a, b) > 0;
            case Op::Le:
                return detail::compare(a, b) <= 0;
            case Op::Ge:
                return detail::compare(a, b) >= 0;
            default:
                break;
        }
        auto x = detail::to_number(a);
        if (x.error) return *x.error;
        auto y = detail::to_number(b);
        if (y.error) return *y.error;
        return arithmetic(n.op, x.number, y.number, outermost);
    }

    static Value arithmetic(Op op, double x, double y, bool outermost) {
        switch (op) {
            case Op::Add:
                if (outermost && cancels_out(x, -y)) return 0.0;
                return finite_or_num(x + y);
            case Op::Sub:
                if (outermost && cancels_out(x, y)) return 0.0;
                return finite_or_num(x - y);
            case Op::Mul:
                return finite_or_num(x * y);
            case Op::Div:
                if (y == 0) return ErrorValue::Div0;
                return finite_or_num(x / y);
            case Op::Pow:
                return detail::power(x, y);
            default:
                return ErrorValue::Value;
        }
    }

    static int if_function() {
        static const int index = detail::find_function("IF");
        return index;
    }

    // IF gives the chosen argument as it stands, so a reference stays a reference: SUM and
    // COUNT then read its cells as they read a range (text in them does not count), and only
    // the chosen branch is evaluated.
    Operand choose(const Node& n) {
        auto condition = detail::to_logical(scalar(f_.args[n.a]));
        if (condition.error) return {*condition.error};
        if (condition.logical) return eval(f_.args[n.a + 1]);
        if (n.b > 2) return eval(f_.args[n.a + 2]);
        return {false};
    }

    Value call(const Node& n) {
        if (n.function < 0) return ErrorValue::Name;
        const auto& spec = detail::function_table()[static_cast<std::size_t>(n.function)];
        std::vector<Arg> args(n.b);
        for (std::uint32_t i = 0; i < n.b; ++i) {
            const ArgKind kind = spec.kind_of(i);
            if (kind == ArgKind::GridLikeFirst) {
                if (auto error = grid_like(f_.args[n.a + i], args[0], args[i])) return *error;
                continue;
            }
            if (auto error = coerce(f_.args[n.a + i], kind, args[i])) return *error;
        }
        Value v = spec.impl(args);
        if (v.is_number()) return finite_or_num(v.number());
        return v;
    }

    // Fills `arg` as its kind asks; returns the error that stops the call, if any.
    std::optional<ErrorValue> coerce(std::uint32_t node, ArgKind kind, Arg& arg) {
        switch (kind) {
            case ArgKind::Number: {
                auto x = detail::to_number(scalar(node));
                arg.number = x.number;
                return x.error;
            }
            case ArgKind::Logical: {
                auto l = detail::to_logical(scalar(node));
                arg.logical = l.logical;
                return l.error;
            }
            case ArgKind::Scalar:
                arg.value = scalar(node);
                return std::nullopt;
            case ArgKind::Text: {
                Value v = scalar(node);
                if (v.is_error()) return v.error();
                arg.text = detail::to_text(v);
                return std::nullopt;
            }
            case ArgKind::Values:
                collect_values(eval(node), arg.values);
                return std::nullopt;
            case ArgKind::Grid:
                return grid(eval(node), arg);
            default:
                return collect(eval(node), kind, arg.list);
        }
    }

    std::optional<ErrorValue> collect(const Operand& op, ArgKind kind, std::vector<double>& list) {
        if (op.is_reference()) return collect_range(op, kind, list);
        const Value& v = op.value;
        if (kind == ArgKind::Logicals) {
            auto l = detail::to_logical(v);
            if (!l.error) list.push_back(l.logical ? 1 : 0);
            return l.error;
        }
        auto x = detail::to_number(v);
        if (kind == ArgKind::Counted) {
            if (!x.error) list.push_back(x.number);
            return std::nullopt;
        }
        if (!x.error) list.push_back(x.number);
        return x.error;
    }

    void collect_values(const Operand& op, std::vector<Value>& values) {
        if (!op.is_reference()) {
            values.push_back(op.value);
            return;
        }
        context_.for_each_value_in(*op.sheet, op.range,
                                   [&](int, int, const Value& v) { values.push_back(v); });
    }

    // A reference read from its top-left cell in the shape of `shape`, cut at the sheet's edge.
    std::optional<ErrorValue> grid_like(std::uint32_t node, const Arg& shape, Arg& arg) {
        Operand op = eval(node);
        if (op.is_reference()) {
            CellRange& r = op.range;
            r.last_row = std::min(kMaxRow, r.first_row + shape.rows - 1);
            r.last_col = std::min(kMaxCol, r.first_col + shape.cols - 1);
        }
        return grid(op, arg);
    }

    std::optional<ErrorValue> grid(const Operand& op, Arg& arg) {
        arg.is_reference = op.is_reference();
        if (!op.is_reference()) {
            arg.rows = arg.cols = 1;
            arg.values.assign(1, op.value);
            return std::nullopt;
        }
        const CellRange& r = op.range;
        arg.rows = r.last_row - r.first_row + 1;
        arg.cols = r.last_col - r.first_col + 1;
        if (static_cast<long>(arg.rows) * arg.cols > detail::kMaxGridCells)
            return ErrorValue::Value;
        arg.values.assign(static_cast<std::size_t>(arg.rows) * arg.cols, Value());
        context_.for_each_value_in(*op.sheet, r, [&](int row, int col, const Value& v) {
            arg.values[static_cast<std::size_t>(row - r.first_row) * arg.cols +
                       (col - r.first_col)] = v;
        });
        return std::nullopt;
    }

    // Cells of a range: numbers count, logicals count for AND and OR, text and empties never;
    // for AVERAGEA and its kin logicals count as 1 and 0 and text as 0.
    std::optional<ErrorValue> collect_range(const Operand& op, ArgKind kind,
                                            std::vector<double>& list) {
        std::optional<ErrorValue> error;
        context_.for_each_value_in(*op.sheet, op.range, [&](int, int, const Value& v) {
            if (error) return;
            if (v.is_number())
                list.push_back(v.number());
            else if (v.is_bool() && kind == ArgKind::NumbersA)
                list.push_back(v.boolean() ? 1 : 0);
            else if (v.is_text() && kind == ArgKind::NumbersA)
                list.push_back(0);
            else if (v.is_bool() && kind == ArgKind::Logicals)
                list.push_back(v.boolean() ? 1 : 0);
            else if (v.is_error() && kind != ArgKind::Counted)
                error = v.error();
        });
        return error;
    }

    const Formula& f_;
    EvalContext& context_;
    CellPos base_;
};

}  // namespace

Value evaluate(const Formula& formula, EvalContext& context, CellPos base) {
    return Evaluator(formula, context, base).result();
}

}  // namespace host::formula
