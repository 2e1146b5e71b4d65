// Range: navigation, End(up), values, formulas and the text a cell shows.
#include "host/model/range.hpp"

#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/compare.hpp"
#include "host/text/number_text.hpp"

namespace host::model {

using detail::Cell;
using detail::Column;

namespace {

bool is_text_format(const Worksheet& sheet, int row, int col) {
    return sheet.workbook().styles().get(sheet.data().column(col).styles.get(row)).number_format ==
           "@";
}

// Whether the text can be "TRUE" or "FALSE" under text compare: its first character must fold to
// t or f, so it is an ASCII T/t/F/f or a full-width letter (lead byte 0xEF). Most texts fail
// this on the first byte and skip the two case-folding compares.
bool may_be_boolean_text(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s.front());
    return c == 'T' || c == 't' || c == 'F' || c == 'f' || c == 0xEF;
}

// What a typed or assigned text becomes in a cell, as the host converts it.
Value convert_input(const Value& v, bool text_format) {
    if (!v.is_text() || text_format) return v.is_text() && v.text().empty() ? Value{} : v;
    const std::string& s = v.text();
    if (s.empty()) return Value{};
    if (auto n = host::text::parse_number(s)) return *n;
    if (may_be_boolean_text(s)) {
        if (host::text::equals(s, "TRUE", host::text::compare_mode::text)) return true;
        if (host::text::equals(s, "FALSE", host::text::compare_mode::text)) return false;
    }
    if (auto e = error_from_text(s)) return *e;
    return v;
}

bool starts_formula(const Value& v) {
    return v.is_text() && !v.text().empty() && v.text()[0] == '=';
}

// Calls fn(row, col, cell) for the used cells of the area, column by column.
template <class F>
void for_used_cells(Worksheet& sheet, const Area& a, F&& fn) {
    for (int c = a.left; c <= std::min(a.right, sheet.data().width()); ++c) {
        Column* column = sheet.data().existing(c);
        if (!column) continue;
        for (std::size_t i = column->lower_bound(a.top);
             i < column->size() && column->row_at(i) <= a.bottom; ++i)
            fn(column->row_at(i), c, column->cell_at(i));
    }
}

}  // namespace

Workbook& Range::workbook() const { return sheet_->workbook(); }
Application& Range::application() const { return sheet_->application(); }

Range Range::cells(int row, int column) const {
    int r = area_.top + row - 1, c = area_.left + column - 1;
    return Range(*sheet_, {r, c, r, c});
}

Range Range::entire_row() const { return Range(*sheet_, {area_.top, 1, area_.bottom, kMaxColumn}); }
Range Range::entire_column() const { return Range(*sheet_, {1, area_.left, kMaxRow, area_.right}); }

Range Range::offset(int rows, int columns) const {
    return Range(*sheet_, {area_.top + rows, area_.left + columns, area_.bottom + rows,
                           area_.right + columns});
}

Range Range::resize(int rows, int columns) const {
    if (rows < 1 || columns < 1) raise_1004("Resize needs at least one row and one column");
    return Range(*sheet_, {area_.top, area_.left, area_.top + rows - 1, area_.left + columns - 1});
}

Range Range::end_up() const {
    const Column& col = sheet_->data().peek(area_.left);
    int row = area_.top;
    auto has = [&](int r) {
        const Cell* c = col.find(r);
        return c && c->has_content();
    };
    int last = col.last_content_row();
    if (row > last) return cells(1 + std::max(last, 1) - area_.top, 1);
    // Inside a block the movement stops at the block's top; otherwise at the next used cell.
    std::size_t i = col.lower_bound(row);
    bool here = has(row), above = row > 1 && has(row - 1);
    if (here && above) {
        int r = row;
        while (r > 1 && has(r - 1)) --r;
        return cells(r - area_.top + 1, 1);
    }
    while (i > 0) {
        --i;
        if (col.row_at(i) < row && col.cell_at(i).has_content())
            return cells(col.row_at(i) - area_.top + 1, 1);
    }
    return cells(1 - area_.top + 1, 1);
}

Range Range::end_down() const {
    const Column& col = sheet_->data().peek(area_.left);
    int row = area_.top;
    auto has = [&](int r) {
        const Cell* c = col.find(r);
        return c && c->has_content();
    };
    if (has(row) && row < kMaxRow && has(row + 1)) {
        int r = row;
        while (r < kMaxRow && has(r + 1)) ++r;
        return cells(r - area_.top + 1, 1);
    }
    for (std::size_t i = col.lower_bound(row + 1); i < col.size(); ++i)
        if (col.cell_at(i).has_content()) return cells(col.row_at(i) - area_.top + 1, 1);
    return cells(kMaxRow - area_.top + 1, 1);
}

Value Range::value() const { return peek_value(); }

const Value& Range::peek_value() const {
    static const Value kEmpty;
    const Cell* c = sheet_->data().find(area_.top, area_.left);
    return c ? c->value : kEmpty;
}

void Range::set_value(const Value& value) const {
    if (starts_formula(value) && !is_text_format(*sheet_, area_.top, area_.left)) {
        set_formula(value.text());
        return;
    }
    detail::note_area(*sheet_, area_);
    if (convert_input(value, false).is_empty()) {
        for_used_cells(*sheet_, area_,
                       [](int, int, Cell& cell) { detail::clear_cell_content(cell); });
    } else {
        for (int c = area_.left; c <= area_.right; ++c) {
            Column& column = sheet_->data().column(c);
            for (int r = area_.top; r <= area_.bottom; ++r) {
                Cell& cell = column.ensure(r);
                detail::clear_cell_content(cell);
                cell.value = convert_input(value, is_text_format(*sheet_, r, c));
            }
        }
    }
    for (int c = area_.left; c <= std::min(area_.right, sheet_->data().width()); ++c) {
        Column* column = sheet_->data().existing(c);
        if (!column) continue;
        // Touch every used cell of the area: drops emptied cells, fixes the bookkeeping.
        std::vector<int> rows;
        for (std::size_t i = column->lower_bound(area_.top);
             i < column->size() && column->row_at(i) <= area_.bottom; ++i)
            rows.push_back(column->row_at(i));
        for (int r : rows) column->touched(r);
    }
    detail::finish_write(*sheet_, area_);
}

bool Range::has_formula() const {
    const Cell* c = sheet_->data().find(area_.top, area_.left);
    return c && c->has_formula();
}

std::string Range::formula() const {
    const Cell* c = sheet_->data().find(area_.top, area_.left);
    return c ? detail::formula_text(*c, area_.top, area_.left) : std::string{};
}

std::string Range::formula_r1c1() const {
    const Cell* c = sheet_->data().find(area_.top, area_.left);
    if (!c) return {};
    if (c->has_formula()) return formula::to_r1c1(*c->extra->formula);
    return detail::constant_text(c->value);
}

namespace {

void enter_formula(Worksheet& sheet, const Area& area, std::shared_ptr<const formula::Formula> f) {
    detail::note_area(sheet, area);
    std::vector<detail::FormulaSite> sites;
    for (int c = area.left; c <= area.right; ++c) {
        Column& column = sheet.data().column(c);
        for (int r = area.top; r <= area.bottom; ++r) {
            Cell& cell = column.ensure(r);
            detail::clear_cell_content(cell);
            cell.ensure_extra().formula = f;
            column.touched(r);
            sites.push_back({&sheet, r, c});
        }
    }
    detail::finish_write(sheet, area, sites);
}

}  // namespace

void Range::set_formula(const std::string& text) const {
    // Constants, and anything put into a text-formatted cell, are stored as set_value stores them.
    if (text.empty() || text[0] != '=' || is_text_format(*sheet_, area_.top, area_.left)) {
        set_value(Value(text));
        return;
    }
    enter_formula(*sheet_, area_,
                  detail::parse_formula(text, formula::Notation::A1, {area_.top, area_.left}));
}

void Range::set_formula_r1c1(const std::string& text) const {
    if (text.empty() || text[0] != '=' || is_text_format(*sheet_, area_.top, area_.left)) {
        set_formula(text);
        return;
    }
    enter_formula(*sheet_, area_,
                  detail::parse_formula(text, formula::Notation::R1C1, {area_.top, area_.left}));
}

std::string Range::text() const {
    const Cell* c = sheet_->data().find(area_.top, area_.left);
    if (!c) return {};
    return detail::display_text(c->value, number_format());
}

std::string Range::number_format() const {
    return workbook()
        .styles()
        .get(sheet_->data().peek(area_.left).styles.get(area_.top))
        .number_format;
}

void Range::clear_contents() const {
    detail::note_area(*sheet_, area_);
    for (int c = area_.left; c <= std::min(area_.right, sheet_->data().width()); ++c) {
        Column* column = sheet_->data().existing(c);
        if (!column) continue;
        std::vector<int> rows;
        for (std::size_t i = column->lower_bound(area_.top);
             i < column->size() && column->row_at(i) <= area_.bottom; ++i) {
            detail::clear_cell_content(column->cell_at(i));
            rows.push_back(column->row_at(i));
        }
        for (int r : rows) column->touched(r);
    }
    detail::finish_write(*sheet_, area_);
}

void Range::clear() const {
    detail::note_styles(*sheet_, area_.left, area_.right);
    // Columns without storage are unformatted already.
    for (int c = area_.left; c <= std::min(area_.right, sheet_->data().width()); ++c)
        if (Column* column = sheet_->data().existing(c))
            column->styles.set(area_.top, area_.bottom, 0);
    clear_contents();
}

}  // namespace host::model
