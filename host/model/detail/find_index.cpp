// Building Find's per-column text index and keeping it up to date. The text of each cell is
// computed exactly as the walking search computes it, so both answer alike.
#include "host/model/detail/find_index.hpp"

#include <algorithm>

#include "host/model/detail/cell_ops.hpp"
#include "host/model/detail/sheet_data.hpp"
#include "host/model/detail/style_ops.hpp"
#include "host/model/detail/wildcard.hpp"

namespace host::model::detail {

namespace {

// The text Find compares for a used cell, into key; false when no whole-cell literal can match
// it (the walk never matches a number shown in General format with a text that is not
// number-like).
bool compared_text(const Worksheet& ws, const Cell& cell, int row, int col, bool formulas,
                   bool match_case, std::string& key) {
    key.clear();
    bool constant = !formulas || !cell.has_formula();
    bool general_number = false;
    std::string text;
    std::string_view shown;
    if (constant && cell.value.is_text()) {
        shown = cell.value.text();
    } else {
        const std::string& format = style_at(ws, row, col).number_format;
        general_number = constant && cell.value.is_number() && format == "General";
        text = formulas ? formula_text(cell, row, col) : display_text(cell.value, format);
        shown = text;
    }
    if (match_case)
        key.assign(shown);
    else
        FindPattern::fold_utf8(shown, key);
    return !general_number || FindPattern::number_like(key);
}

void insert_sorted(std::vector<int>& rows, int row) {
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void erase_sorted(std::vector<int>& rows, int row) {
    auto it = std::lower_bound(rows.begin(), rows.end(), row);
    if (it != rows.end() && *it == row) rows.erase(it);
}

bool index_enabled = true;

}  // namespace

bool find_index_enabled() { return index_enabled; }
void set_find_index_enabled(bool on) { index_enabled = on; }

void ColumnTextIndex::note(int row) {
    for (Map& map : maps_) {
        if (!map.built) continue;
        // Past the size of the index, building it again costs less than the updates.
        if (map.pending.size() > std::max<std::size_t>(64, map.entry_of_row.size())) {
            clear(map);
            continue;
        }
        map.pending.push_back(row);
        map.max_row = std::max(map.max_row, row);
    }
}

void ColumnTextIndex::rows_move_from(int row) {
    for (Map& map : maps_)
        if (map.built && map.max_row >= row) clear(map);
}

void ColumnTextIndex::drop() {
    for (Map& map : maps_) clear(map);
}

void ColumnTextIndex::clear(Map& map) {
    map.built = false;
    map.rows_of_text.clear();
    map.entry_of_row.clear();
    map.pending.clear();
    map.max_row = 0;
}

void ColumnTextIndex::build(Map& map, const Worksheet& ws, int col) {
    clear(map);
    const Column& column = ws.data().column(col);
    map.entry_of_row.reserve(column.size());
    std::string key;
    for (std::size_t i = 0; i < column.size(); ++i) {
        const Cell& cell = column.cell_at(i);
        int row = column.row_at(i);
        if (!cell.has_content() ||
            !compared_text(ws, cell, row, col, map.formulas, map.match_case, key))
            continue;
        auto entry = map.rows_of_text.try_emplace(key).first;
        entry->second.push_back(row);  // rows come in ascending order
        map.entry_of_row.emplace(row, &*entry);
        map.max_row = row;
    }
    map.built = true;
}

void ColumnTextIndex::update_row(Map& map, const Worksheet& ws, int col, int row,
                                 std::string& key) {
    const Cell* cell = ws.data().column(col).find(row);
    bool indexed = cell && cell->has_content() &&
                   compared_text(ws, *cell, row, col, map.formulas, map.match_case, key);
    auto old = map.entry_of_row.find(row);
    if (old != map.entry_of_row.end()) {
        if (indexed && old->second->first == key) return;
        Entries::value_type* entry = old->second;
        erase_sorted(entry->second, row);
        if (entry->second.empty()) map.rows_of_text.erase(map.rows_of_text.find(entry->first));
        map.entry_of_row.erase(old);
    }
    if (!indexed) return;
    auto entry = map.rows_of_text.try_emplace(key).first;
    insert_sorted(entry->second, row);
    map.entry_of_row.emplace(row, &*entry);
}

void ColumnTextIndex::bring_up_to_date(Map& map, const Worksheet& ws, int col) {
    std::string key;
    for (int row : map.pending) update_row(map, ws, col, row, key);
    map.pending.clear();
}

const std::vector<int>* ColumnTextIndex::rows(const Worksheet& ws, int col, bool formulas,
                                              bool match_case, std::string_view key) {
    Map& map = maps_[(formulas ? 2 : 0) + (match_case ? 1 : 0)];
    if (!map.built) {
        map.formulas = formulas;
        map.match_case = match_case;
        build(map, ws, col);
    } else if (!map.pending.empty()) {
        bring_up_to_date(map, ws, col);
    }
    auto it = map.rows_of_text.find(key);
    return it == map.rows_of_text.end() ? nullptr : &it->second;
}

}  // namespace host::model::detail
