// Changing the formats of an area: every style run of the area's columns is mapped to the
// style with the change applied (interned in the workbook's table), so the cost follows the
// style runs, not the cells.
#pragma once

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "host/model/detail/journal.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"

namespace host::model::detail {

inline const CellStyle& style_at(const Worksheet& sheet, int row, int col) {
    return sheet.workbook().styles().get(sheet.data().column(col).styles.get(row));
}

template <class F>
void apply_style(Worksheet& sheet, const Area& a, F&& change) {
    StyleTable& styles = sheet.workbook().styles();
    std::unordered_map<StyleId, StyleId> memo;
    bool formats_changed = false;
    auto map = [&](StyleId id) {
        StyleId changed;
        if (auto it = memo.find(id); it != memo.end()) {
            changed = it->second;
        } else {
            CellStyle s = styles.get(id);  // a copy: interning may move the table
            change(s);
            changed = styles.intern(s);
            memo.emplace(id, changed);
        }
        if (styles.get(changed).number_format != styles.get(id).number_format)
            formats_changed = true;
        return changed;
    };
    note_styles(sheet, a.left, a.right);
    // A column without storage has the default style throughout; it gets storage only when the
    // change gives it another. Asked once, and only when such a column is met: formatting one
    // row's used cells must not pay for it.
    std::optional<bool> blank_changes;
    for (int c = a.left; c <= a.right; ++c) {
        if (!sheet.data().existing(c)) {
            if (!blank_changes) blank_changes = map(StyleId{}) != StyleId{};
            if (!*blank_changes) continue;
        }
        Column& column = sheet.data().column(c);
        formats_changed = false;
        column.styles.transform(a.top, a.bottom, map);
        if (formats_changed) column.texts_changed();  // the shown numbers may differ
    }
    changed(sheet, ModelChange::Kind::Cells, a);
}

// A font change reaches the cells' styles and the font runs of their text.
template <class F>
void apply_font(Worksheet& sheet, const Area& a, F&& change) {
    apply_style(sheet, a, [&](CellStyle& s) { change(s.font); });
    note_area(sheet, a);
    for (int c = a.left; c <= std::min(a.right, sheet.data().width()); ++c) {
        Column* column = sheet.data().existing(c);
        if (!column) continue;
        for (std::size_t i = column->lower_bound(a.top);
             i < column->size() && column->row_at(i) <= a.bottom; ++i) {
            Cell& cell = column->cell_at(i);
            if (!cell.extra) continue;
            for (FontRun& run : cell.extra->font_runs) change(run.font);
        }
    }
}

}  // namespace host::model::detail
