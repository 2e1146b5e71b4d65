// Inserting and deleting entire rows: cells, styles, row properties, merges, conditional
// formats, shapes and every formula of the workbook that refers to the moved rows.
#include <algorithm>
#include <cstdlib>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/changes.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/range.hpp"
#include "host/model/sheet_data.hpp"

namespace host::model {

namespace {

// Rows inserted (count > 0: rows at.. move down by count) or deleted (count < 0: rows
// at .. at - count - 1 disappear) on one sheet.
struct RowShift {
    int at;
    int count;
};

struct Rewrite {
    Worksheet* sheet;
    int row;  // the formula's row after the shift
    int column;
    std::shared_ptr<const formula::Formula> formula;
};

int moved_row(int row, const RowShift& s) {
    if (s.count > 0) return row >= s.at ? row + s.count : row;
    return row >= s.at - s.count ? row + s.count : row;
}

bool deleted(int row, const RowShift& s) {
    return s.count < 0 && row >= s.at && row < s.at - s.count;
}

// New R1C1 text for every formula of the workbook whose references move; computed before
// anything changes so that a failure leaves the sheet as it was.
std::vector<Rewrite> plan_formula_rewrites(Workbook& wb, Worksheet& changed, const RowShift& s) {
    std::vector<Rewrite> out;
    const formula::RowShift engine_shift{changed.name(), s.at, s.count};
    for (Worksheet* sheet : wb.sheets()) {
        bool own = sheet == &changed;
        if (sheet->data().formula_count == 0) continue;
        for (int c = 1; c <= sheet->data().width(); ++c) {
            for (int row : sheet->data().peek(c).formula_rows()) {
                if (own && deleted(row, s)) continue;
                int now = own ? moved_row(row, s) : row;
                const auto& before = sheet->data().find(row, c)->extra->formula;
                auto after = formula::adjust_for_row_shift(before, sheet->name(), {row, c},
                                                           {now, c}, engine_shift);
                if (after != before) out.push_back({sheet, now, c, std::move(after)});
            }
        }
    }
    return out;
}

std::vector<detail::FormulaSite> apply_rewrites(const std::vector<Rewrite>& rewrites) {
    std::vector<detail::FormulaSite> sites;
    for (const Rewrite& rw : rewrites) {
        detail::Cell* cell = rw.sheet->data().find(rw.row, rw.column);
        if (!cell || !cell->has_formula()) continue;
        cell->extra->formula = rw.formula;
        rw.sheet->data().column(rw.column).touched(rw.row);  // its formula text changed
        sites.push_back({rw.sheet, rw.row, rw.column});
    }
    return sites;
}

// An area after the shift; nothing when all its rows were deleted.
std::optional<Area> shift_area(Area a, const RowShift& s) {
    if (s.count > 0) {
        if (a.top >= s.at) a.top += s.count;
        if (a.bottom >= s.at) a.bottom += s.count;
        if (a.top > kMaxRow) return std::nullopt;
        a.bottom = std::min(a.bottom, kMaxRow);
        return a;
    }
    int n = -s.count, first = s.at, last = s.at + n - 1;
    int t = a.top < first ? a.top : (a.top > last ? a.top - n : first);
    int b = a.bottom < first ? a.bottom : (a.bottom > last ? a.bottom - n : first - 1);
    if (b < t) return std::nullopt;
    a.top = t;
    a.bottom = b;
    return a;
}

void shift_merges_and_formats(detail::SheetData& data, const RowShift& s) {
    std::vector<Area> merges;
    for (const Area& m : data.merges)
        if (auto moved = shift_area(m, s); moved && moved->cell_count() > 1)
            merges.push_back(*moved);
    data.merges = std::move(merges);
    for (ConditionalFormat& cf : data.conditional_formats) {
        std::vector<Area> areas;
        for (const Area& a : cf.areas)
            if (auto moved = shift_area(a, s)) areas.push_back(*moved);
        cf.areas = std::move(areas);
    }
    std::erase_if(data.conditional_formats,
                  [](const ConditionalFormat& cf) { return cf.areas.empty(); });
}

// Everything a file keeps beyond the model follows the rows too (see file_extras.hpp).
void tell_file_extras(Workbook& wb, const Worksheet& changed, const RowShift& s) {
    if (const auto& extras = wb.file_extras())
        extras->rows_shifted(changed.name(), false, s.at, s.count);
    for (Worksheet* sheet : wb.sheets())
        if (const auto& extras = sheet->file_extras())
            extras->rows_shifted(changed.name(), sheet == &changed, s.at, s.count);
}

double band_height(const Worksheet& ws, int first, int last) {
    return ws.row_top(last) + (ws.row_hidden(last) ? 0.0 : ws.row_height(last)) - ws.row_top(first);
}

// Images of everything a row move may lose or reshape, for the undo history.
void record_before_move(detail::Journal& journal, Worksheet& sheet, const RowShift& s) {
    detail::SheetData& data = sheet.data();
    for (int c = 1; c <= data.width(); ++c) {
        const detail::Column* column = data.existing(c);
        if (column && (column->styles.segments().size() > 1 ||
                       column->styles.fill() != column->styles.segments().front().value))
            journal.styles(sheet, c, c);
    }
    journal.row_props(sheet);
    if (!data.merges.empty()) journal.merges(sheet);
    if (!data.conditional_formats.empty()) journal.formats(sheet);
    if (sheet.shape_count() > 0) journal.shapes(sheet);
    // Deleted rows take what the file kept in them (links, notes) along.
    if (s.count < 0) journal.file_extras(sheet);
    // The rows that leave the sheet: deleted ones, or those pushed off its end.
    const int n = std::abs(s.count);
    const Area lost = s.count < 0 ? Area{s.at, 1, s.at + n - 1, kMaxColumn}
                                  : Area{kMaxRow - n + 1, 1, kMaxRow, kMaxColumn};
    journal.area(sheet, lost);
}

void insert_storage_rows(Worksheet& sheet, const RowShift& s) {
    detail::SheetData& data = sheet.data();
    double shapes_from = sheet.row_top(s.at);
    for (int c = 1; c <= data.width(); ++c)
        if (detail::Column* column = data.existing(c)) column->insert_rows(s.at, s.count);
    data.rows.insert(s.at, s.count);
    data.rows.transform(s.at, std::min(kMaxRow, s.at + s.count - 1), [](detail::RowProps p) {
        p.hidden = false;  // new rows take the height above, never its hidden state
        return p;
    });
    shift_merges_and_formats(data, s);
    double inserted = band_height(sheet, s.at, std::min(kMaxRow, s.at + s.count - 1));
    for (auto& shape : sheet.shape_list())
        if (shape->top >= shapes_from) shape->top += inserted;
}

void delete_storage_rows(Worksheet& sheet, const RowShift& s) {
    detail::SheetData& data = sheet.data();
    const int last = s.at - s.count - 1;
    double band_top = sheet.row_top(s.at);
    double band = band_height(sheet, s.at, last);
    // Shapes whose top lies in the deleted rows go with them; shapes below move up.
    auto& shapes = sheet.shape_list();
    std::erase_if(shapes, [&](const auto& shape) {
        return shape->top >= band_top && shape->top < band_top + band;
    });
    for (auto& shape : shapes)
        if (shape->top >= band_top + band) shape->top -= band;
    std::string& selected = sheet.selected_shape_name();
    if (!selected.empty() && !sheet.find_shape(selected)) selected.clear();

    for (int c = 1; c <= data.width(); ++c)
        if (detail::Column* column = data.existing(c)) column->erase_rows(s.at, -s.count);
    data.rows.erase(s.at, -s.count);
    shift_merges_and_formats(data, s);

    auto& found = internals(sheet.application()).find_state().last_found;
    if (found && &found->worksheet() == &sheet && found->row() > kMaxRow + s.count) found.reset();
}

// The formulas a row move rewrites, as they were, for the undo history.
void note_rewrites(const std::vector<Rewrite>& rewrites) {
    for (const Rewrite& rw : rewrites)
        if (auto* journal = detail::journal_of(*rw.sheet))
            journal->area(*rw.sheet, {rw.row, rw.column, rw.row, rw.column});
}

}  // namespace

namespace detail {

void move_rows(Worksheet& sheet, int at, int count) {
    const RowShift s{at, count};
    Journal* journal = journal_of(sheet);
    if (journal) record_before_move(*journal, sheet, s);
    if (count > 0)
        insert_storage_rows(sheet, s);
    else
        delete_storage_rows(sheet, s);
    tell_file_extras(sheet.workbook(), sheet, s);
    if (journal) journal->moved_rows(sheet, at, count);
    sheet.workbook().mark_changed();
    const int n = std::abs(count);
    const auto kind = count > 0 ? ModelChange::Kind::RowsInserted : ModelChange::Kind::RowsDeleted;
    internals(sheet.application())
        .notify({kind, &sheet, &sheet.workbook(), Area{at, 1, at + n - 1, kMaxColumn}});
}

}  // namespace detail

void Range::insert_entire_row() const {
    RowShift s{area_.top, row_count()};
    detail::SheetData& data = sheet_->data();
    for (int c = 1; c <= data.width(); ++c)
        if (data.peek(c).content_beyond(kMaxRow - s.count))
            raise_1004(
                "Insert method of Range class failed: to prevent possible loss of data, "
                "cells that hold data cannot be shifted off the sheet");
    auto rewrites = plan_formula_rewrites(workbook(), *sheet_, s);
    detail::move_rows(*sheet_, s.at, s.count);
    note_rewrites(rewrites);
    auto sites = apply_rewrites(rewrites);
    detail::finish_write(*sheet_, {s.at, 1, std::min(kMaxRow, s.at + s.count - 1), kMaxColumn},
                         sites);
}

void Range::delete_entire_row() const {
    RowShift s{area_.top, -row_count()};
    int last = area_.bottom;
    auto rewrites = plan_formula_rewrites(workbook(), *sheet_, s);
    detail::move_rows(*sheet_, s.at, s.count);
    note_rewrites(rewrites);
    auto sites = apply_rewrites(rewrites);
    detail::finish_write(*sheet_, {s.at, 1, last, kMaxColumn}, sites);
}

}  // namespace host::model
