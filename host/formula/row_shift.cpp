// Rewriting references when entire rows are inserted or deleted, so a formula keeps reading the
// cells it read before; the object model calls this for every formula when it moves rows.
#include <optional>

#include "host/formula/detail/ast.hpp"
#include "host/formula/formula.hpp"
#include "host/text/compare.hpp"

namespace host::formula {

namespace {

using detail::RefCoord;
using detail::RefNode;
using detail::RefShape;

struct RowSpan {
    int first, last;
};

// Where the rows first..last are after the shift; nothing when all of them were deleted or
// pushed off the sheet.
std::optional<RowSpan> shifted(RowSpan s, const RowShift& shift) {
    if (shift.count > 0) {
        if (s.first >= shift.at_row) s.first += shift.count;
        if (s.last >= shift.at_row) s.last += shift.count;
        if (s.last > kMaxRow) return std::nullopt;
        return s;
    }
    const int n = -shift.count, a = shift.at_row, b = shift.at_row + n - 1;
    if (s.last < a) return s;
    if (s.first > b) return RowSpan{s.first - n, s.last - n};
    if (s.first >= a && s.last <= b) return std::nullopt;
    return RowSpan{s.first < a ? s.first : a, s.last > b ? s.last - n : a - 1};
}

// The coordinate that names `row` from the formula's new cell, in the coordinate's own form.
RefCoord encode(RefCoord old, int row, int new_base_row) {
    return old.absolute ? RefCoord{row, true} : RefCoord{row - new_base_row, false};
}

std::optional<int> target(RefCoord c, int base_row) {
    int v = c.absolute ? c.n : base_row + c.n;
    if (v < 1 || v > kMaxRow) return std::nullopt;
    return v;
}

enum class Outcome { Unchanged, Changed, Deleted };

Outcome adjust(RefNode& ref, bool moves, CellPos old_base, CellPos new_base,
               const RowShift& shift) {
    if (ref.shape == RefShape::Columns) return Outcome::Unchanged;
    auto r1 = target(ref.row1, old_base.row), r2 = target(ref.row2, old_base.row);
    if (!r1 || !r2) return Outcome::Unchanged;  // already #REF! from the old cell
    const bool swapped = *r1 > *r2;
    RowSpan span{std::min(*r1, *r2), std::max(*r1, *r2)};
    if (moves) {
        auto moved = shifted(span, shift);
        if (!moved) return Outcome::Deleted;
        span = *moved;
    }
    RefCoord n1 = encode(ref.row1, swapped ? span.last : span.first, new_base.row);
    RefCoord n2 = encode(ref.row2, swapped ? span.first : span.last, new_base.row);
    if (n1.n == ref.row1.n && n2.n == ref.row2.n) return Outcome::Unchanged;
    ref.row1 = n1;
    ref.row2 = n2;
    return Outcome::Changed;
}

}  // namespace

std::shared_ptr<const Formula> adjust_for_row_shift(const std::shared_ptr<const Formula>& formula,
                                                    std::string_view formula_sheet,
                                                    CellPos old_base, CellPos new_base,
                                                    const RowShift& shift) {
    if (!formula || (shift.count == 0 && old_base == new_base)) return formula;
    auto out = std::make_shared<Formula>(*formula);
    bool changed = false;
    for (auto& node : out->nodes) {
        if (node.kind != detail::NodeKind::Reference) continue;
        RefNode& ref = out->refs[node.index];
        std::string_view sheet = ref.sheet.is_own_sheet() ? formula_sheet : ref.sheet.name;
        bool moves = shift.count != 0 && text::same_name(sheet, shift.sheet);
        switch (adjust(ref, moves, old_base, new_base, shift)) {
            case Outcome::Unchanged:
                break;
            case Outcome::Changed:
                changed = true;
                break;
            case Outcome::Deleted:
                node.kind = detail::NodeKind::Error;
                node.error = ErrorValue::Ref;
                changed = true;
                break;
        }
    }
    if (!changed) return formula;
    return out;
}

}  // namespace host::formula
