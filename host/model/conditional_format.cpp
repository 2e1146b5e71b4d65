// Conditional formats of a range: delete, add a cell-value condition, the conditions' fills;
// and what the formats show in one cell, for views.
#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/range.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"

namespace host::model {

namespace {

// The parts of `from` outside `cut`, as up to four rectangles.
std::vector<Area> subtract(const Area& from, const Area& cut) {
    // When the two areas do not meet, the whole of `from` is kept. Example: from rows 1–10,
    // columns 1–5, cut rows 4–6, columns 2–3 gives a band of rows 1–3 across columns 1–5, a band
    // of rows 7–10 across columns 1–5, column 1 of rows 4–6, and columns 4–5 of rows 4–6.
    if (!from.intersects(cut)) return {from};
    std::vector<Area> out;
    if (from.top < cut.top) out.push_back({from.top, from.left, cut.top - 1, from.right});
    if (from.bottom > cut.bottom)
        out.push_back({cut.bottom + 1, from.left, from.bottom, from.right});
    // The side strips only span the rows the two areas share, so they never overlap the full-width
    // bands above and below.
    int top = std::max(from.top, cut.top), bottom = std::min(from.bottom, cut.bottom);
    if (from.left < cut.left) out.push_back({top, from.left, bottom, cut.left - 1});
    if (from.right > cut.right) out.push_back({top, cut.right + 1, bottom, from.right});
    return out;
}

// A format covers a cell when any of its areas contains it; a format with no areas covers nothing.
bool covers(const ConditionalFormat& cf, int row, int col) {
    return std::any_of(cf.areas.begin(), cf.areas.end(),
                       [&](const Area& a) { return a.contains(row, col); });
}

// Only one leading '=' goes: "==1" becomes "=1", and an empty text stays empty.
std::string strip_equals(const std::string& f) {
    return !f.empty() && f[0] == '=' ? f.substr(1) : f;
}

// i counts from 1 over the rules of every format covering the area's top-left cell, in stored
// order, the same rules count() adds up. With two covering formats of 2 and 1 rules, i = 3 is the
// second format's only rule. Any i below 1 or past the last throws subscript out of range.
ConditionalRule& rule_at(Worksheet& ws, const Area& area, int i) {
    int seen = 0;
    for (ConditionalFormat& cf : ws.data().conditional_formats) {
        if (!covers(cf, area.top, area.left)) continue;
        for (ConditionalRule& rule : cf.rules)
            if (++seen == i) return rule;
    }
    throw HostError(kErrSubscriptOutOfRange);
}

// The stored values of the workbook's cells, as a view reads them (formula cells give the
// result they hold; nothing is computed).
class StoredValues : public formula::EvalContext {
  public:
    // Only a reference is kept, so the worksheet must outlive this object.
    explicit StoredValues(const Worksheet& own) : own_(own) {}

    bool has_sheet(const formula::SheetRef& ref) override { return sheet(ref) != nullptr; }

    Value cell_value(const formula::SheetRef& ref, int row, int col) override {
        const Worksheet* ws = sheet(ref);
        // A reference to a sheet the workbook does not have reads as a #REF error value.
        if (ws == nullptr) return ErrorValue::Ref;
        const detail::Cell* cell = ws->data().find(row, col);
        // A cell that is not stored reads as the empty value.
        return cell ? cell->value : Value{};
    }

    void for_each_value_in(const formula::SheetRef& ref, const formula::CellRange& range,
                           const CellVisitor& fn) override {
        const Worksheet* ws = sheet(ref);
        if (ws == nullptr) return;
        // Cells are visited column by column, each column in ascending row order; stored cells
        // with an empty value (such as style-only cells) are skipped.
        for (int c = range.first_col; c <= range.last_col; ++c) {
            const detail::Column& column = ws->data().column(c);
            // lower_bound gives the first stored row at or after first_row, and the loop stops
            // past last_row, so only stored cells inside the range are visited.
            for (std::size_t i = column.lower_bound(range.first_row);
                 i < column.size() && column.row_at(i) <= range.last_row; ++i)
                if (!column.cell_at(i).value.is_empty())
                    fn(column.row_at(i), c, column.cell_at(i).value);
        }
    }

  private:
    const Worksheet* sheet(const formula::SheetRef& ref) const {
        // The own sheet is reached without a name lookup; any other name that the workbook does
        // not find yields null.
        return ref.is_own_sheet() ? &own_ : own_.workbook().find_sheet(ref.name);
    }
    const Worksheet& own_;
};

// The rule as one logical formula over its format's first cell, so that relative references
// in the rule move with the cell as they do in the commercial spreadsheet.
std::string rule_test(const ConditionalRule& rule, const std::string& cell) {
    // Each bound is parenthesised so that a bound like 1+2 is compared as a whole: A1>=(1+2).
    const std::string a = "(" + rule.formula1 + ")", b = "(" + rule.formula2 + ")";
    // Either order of bounds is accepted: with formula1 10 and formula2 5, the value 7 passes the
    // second AND (7>=5 and 7<=10).
    const std::string between = "OR(AND(" + cell + ">=" + a + "," + cell + "<=" + b + "),AND(" +
                                cell + ">=" + b + "," + cell + "<=" + a + "))";
    switch (rule.op) {
        case CfOperator::Between:
            return "=" + between;
        case CfOperator::NotBetween:
            return "=NOT(" + between + ")";
        case CfOperator::Equal:
            return "=" + cell + "=" + a;
        case CfOperator::NotEqual:
            return "=" + cell + "<>" + a;
        case CfOperator::Greater:
            return "=" + cell + ">" + a;
        case CfOperator::Less:
            return "=" + cell + "<" + a;
        case CfOperator::GreaterEqual:
            return "=" + cell + ">=" + a;
        case CfOperator::LessEqual:
            return "=" + cell + "<=" + a;
    }
    // Reached only when op matches none of the cases above; such a rule never holds.
    return "=FALSE";
}

// Whether the rule holds for the cell; a rule that does not parse or gives an error does not.
bool rule_holds(const ConditionalRule& rule, const ConditionalFormat& cf, StoredValues& values,
                int row, int column) {
    // base takes the smallest top and the smallest left over all areas, even from different areas:
    // areas B2:C3 and A5:A6 give row 2, column 1, that is "A2".
    formula::CellPos base{kMaxRow, kMaxColumn};
    for (const Area& a : cf.areas) {
        base.row = std::min(base.row, a.top);
        base.col = std::min(base.col, a.left);
    }
    // The rule is parsed with base as its position, and evaluating at {row, column} shifts its
    // relative references by the cell's offset from base.
    const std::string first = column_letters(base.col) + std::to_string(base.row);
    const formula::ParseResult test =
        formula::parse(rule_test(rule, first), formula::Notation::A1, base);
    if (!test.ok()) return false;
    const Value result = formula::evaluate(*test.formula, values, {row, column});
    // Only a boolean TRUE counts; a number such as 1, a text or an error all count as not holding.
    return result.is_bool() && result.boolean();
}

}  // namespace

ConditionalColors Worksheet::conditional_colors(int row, int column) const {
    ConditionalColors colors;
    // One value reader serves every rule evaluated for this cell.
    StoredValues values(*this);
    // Formats are tried in stored order and rules in their order within each format; when none
    // holds, the default-constructed colours are returned.
    for (const ConditionalFormat& cf : data().conditional_formats) {
        if (!covers(cf, row, column)) continue;
        for (const ConditionalRule& rule : cf.rules) {
            if (!rule_holds(rule, cf, values, row, column)) continue;
            // The first rule that holds wins; its colours are all that show.
            colors.fill_color_index = rule.fill_color_index;
            colors.font_color_index = rule.font_color_index;
            return colors;
        }
    }
    return colors;
}

void FormatConditions::delete_all() const {
    // note_formats is called before the formats change, as in every method here that changes them.
    detail::note_formats(range_.worksheet());
    auto& cfs = range_.worksheet().data().conditional_formats;
    // The range is cut out of every area of every format, so the parts of a format outside the
    // range stay: A1:A10 cut by A4:A5 leaves A1:A3 and A6:A10.
    for (ConditionalFormat& cf : cfs) {
        std::vector<Area> kept;
        for (const Area& a : cf.areas)
            for (const Area& part : subtract(a, range_.area())) kept.push_back(part);
        cf.areas = std::move(kept);
    }
    // A format with no area left is removed outright.
    std::erase_if(cfs, [](const ConditionalFormat& cf) { return cf.areas.empty(); });
    // The whole range is reported as changed cells.
    detail::changed(range_.worksheet(), ModelChange::Kind::Cells, range_.area());
}

int FormatConditions::add_cell_value(CfOperator op, const std::string& formula1,
                                     const std::string& formula2) const {
    // The formulas are parsed relative to the range's first cell before anything is noted or
    // changed.
    formula::CellPos base{range_.row(), range_.column()};
    ConditionalRule rule{op, strip_equals(formula1), strip_equals(formula2), 0, 0};
    detail::parse_formula("=" + rule.formula1, formula::Notation::A1, base);
    // formula2 is stored for every operator but only parsed for the two operators that use a
    // second bound.
    bool two = op == CfOperator::Between || op == CfOperator::NotBetween;
    if (two) detail::parse_formula("=" + rule.formula2, formula::Notation::A1, base);
    detail::note_formats(range_.worksheet());
    auto& cfs = range_.worksheet().data().conditional_formats;
    // A rule joins an existing format only when that format has exactly one area equal to the
    // range; otherwise a new format is appended, even if others overlap the range.
    auto same = std::find_if(cfs.begin(), cfs.end(), [&](const ConditionalFormat& cf) {
        return cf.areas.size() == 1 && cf.areas[0] == range_.area();
    });
    if (same != cfs.end())
        same->rules.push_back(rule);
    else
        cfs.push_back(ConditionalFormat{{range_.area()}, {rule}});
    detail::changed(range_.worksheet(), ModelChange::Kind::Cells, range_.area());
    // The returned count is of every rule covering the range's first cell, not only of the format
    // the rule went into.
    return count();
}

int FormatConditions::count() const {
    int n = 0;
    for (const ConditionalFormat& cf : range_.worksheet().data().conditional_formats)
        if (covers(cf, range_.row(), range_.column())) n += static_cast<int>(cf.rules.size());
    return n;
}

int FormatConditions::interior_color_index(int i) const {
    // i is 1-based, as rule_at counts it.
    return rule_at(range_.worksheet(), range_.area(), i).fill_color_index;
}

void FormatConditions::set_interior_color_index(int i, int index) const {
    detail::note_formats(range_.worksheet());
    // The index is passed through normalise_color_index before it is stored.
    rule_at(range_.worksheet(), range_.area(), i).fill_color_index = normalise_color_index(index);
    detail::changed(range_.worksheet(), ModelChange::Kind::Cells, range_.area());
}

int FormatConditions::font_color_index(int i) const {
    return rule_at(range_.worksheet(), range_.area(), i).font_color_index;
}

void FormatConditions::set_font_color_index(int i, int index) const {
    detail::note_formats(range_.worksheet());
    // The same rule lookup as the fill setter, storing the font colour instead.
    rule_at(range_.worksheet(), range_.area(), i).font_color_index = normalise_color_index(index);
    detail::changed(range_.worksheet(), ModelChange::Kind::Cells, range_.area());
}

}  // namespace host::model
