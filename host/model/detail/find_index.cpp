// Building Find's per-column text index and keeping it up to date. The text of each cell is
// computed exactly as the walking search computes it, so both answer alike.
#include "host/model/detail/find_index.hpp"

#include <algorithm>

#include "host/model/cell_ops.hpp"
#include "host/model/detail/style_ops.hpp"
#include "host/model/detail/wildcard.hpp"
#include "host/model/sheet_data.hpp"

namespace host::model::detail {

namespace {

enum class Shown { Text, GeneralNumber };

// The text Find compares for a used cell, into key. A number shown in General format is only
// turned into its text when `numbers` is set: the walk never compares it with a text that is
// not number-like.
Shown compared_text(const Worksheet& ws, const Cell& cell, int row, int col, bool formulas,
                    bool match_case, bool numbers, std::string& key) {
    // The key is cleared first so that callers can reuse one buffer across cells.
    key.clear();
    auto put = [&](std::string_view shown) {
        if (match_case)
            key.assign(shown);
        else
            FindPattern::fold_utf8(shown, key);
    };
    // Text constants are compared as stored whenever values are looked in, or the cell holds no
    // formula.
    bool constant = !formulas || !cell.has_formula();
    if (constant && cell.value.is_text()) {
        put(cell.value.text());
        return Shown::Text;
    }
    const std::string& format = style_at(ws, row, col).number_format;
    bool general = constant && cell.value.is_number() && format == "General";
    // When numbers is not set, key is left empty and the caller must not use it.
    if (general && !numbers) return Shown::GeneralNumber;
    put(formulas ? formula_text(cell, row, col) : display_text(cell.value, format));
    return general ? Shown::GeneralNumber : Shown::Text;
}

// The first byte of the text as fold_utf8 folds it, which depends on its first three bytes at
// most (a full-width form becomes its ASCII character).
std::size_t folded_first_byte(std::string_view text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    // Any first byte other than 0xEF is folded on its own: uppercase ASCII becomes lowercase,
    // every other byte stays as it is.
    if (c != 0xEF) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;  // most texts
    std::string folded;
    FindPattern::fold_utf8(text.substr(0, 3), folded);
    return first_byte(folded);
}

// Duplicate rows may be inserted; erase_sorted removes one copy when the row is present.
void insert_sorted(std::vector<int>& rows, int row) {
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void erase_sorted(std::vector<int>& rows, int row) {
    auto it = std::lower_bound(rows.begin(), rows.end(), row);
    if (it != rows.end() && *it == row) rows.erase(it);
}

// One switch for the whole process, not one per sheet or column.
bool index_enabled = true;

}  // namespace

bool find_index_enabled() { return index_enabled; }
void set_find_index_enabled(bool on) { index_enabled = on; }

void ColumnTextIndex::note(int row) {
    for (Map& map : maps_) {
        // A map neither built nor scanned is skipped, since it starts from scratch anyway; a row
        // equal to the last one noted is not noted twice.
        if (!(map.built || map.scanned) || (!map.pending.empty() && map.pending.back() == row))
            continue;
        if (map.scanned) {
            // A scan only grows: rows are noted until the next search looks at them, or
            // scanned again from the start when there are more of them than rows of a sheet.
            if (map.pending.size() > 65536) {
                clear(map);
                continue;
            }
            map.pending.push_back(row);
            map.max_row = std::max(map.max_row, row);
            continue;
        }
        // Past the size of the index, building it again costs less than the updates.
        if (map.pending.size() >
            std::max<std::size_t>(64, map.entry_of_row.size() + map.numbers.size())) {
            clear(map);
            continue;
        }
        map.pending.push_back(row);
        map.max_row = std::max(map.max_row, row);
    }
}

void ColumnTextIndex::rows_move_from(int row) {
    for (Map& map : maps_)
        if ((map.built || map.scanned) && map.max_row >= row) clear(map);
}

void ColumnTextIndex::drop() {
    for (Map& map : maps_) clear(map);
}

void ColumnTextIndex::clear(Map& map) {
    // A cleared map is neither built nor scanned, so the next lookup starts from a scan.
    map.built = false;
    map.scanned = false;
    map.general_numbers = false;
    map.rows_of_text.clear();
    map.entry_of_row.clear();
    map.pending.clear();
    map.numbers.clear();
    map.first_bytes.reset();
    map.max_row = 0;
}

// Stored cells are walked in ascending row order, so each entry's rows come out sorted; General
// numbers only go to the numbers list.
void ColumnTextIndex::build(Map& map, const Worksheet& ws, int col) {
    clear(map);
    const Column& column = ws.data().column(col);
    map.entry_of_row.reserve(column.size());
    std::string key;
    for (std::size_t i = 0; i < column.size(); ++i) {
        const Cell& cell = column.cell_at(i);
        int row = column.row_at(i);
        if (!cell.has_content()) continue;
        map.max_row = row;
        if (compared_text(ws, cell, row, col, map.formulas, map.match_case, false, key) ==
            Shown::GeneralNumber) {
            map.numbers.push_back(row);
            continue;
        }
        auto entry = map.rows_of_text.try_emplace(key).first;
        entry->second.push_back(row);  // rows come in ascending order
        // The pointer refers to an element of the unordered_map, which stays valid when the map
        // rehashes.
        map.entry_of_row.emplace(row, &*entry);
        map.first_bytes.set(first_byte(key));
    }
    map.built = true;
}

void ColumnTextIndex::scan_row(Map& map, const Worksheet& ws, int col, int row) {
    scan_cell(map, ws, col, row, ws.data().column(col).find(row));
}

void ColumnTextIndex::scan_cell(Map& map, const Worksheet& ws, int col, int row, const Cell* cell) {
    // Only first bytes are recorded; a text constant goes through folded_first_byte instead of
    // building a key, and a General number only sets general_numbers.
    if (!cell || !cell->has_content()) return;
    map.max_row = std::max(map.max_row, row);
    bool constant = !map.formulas || !cell->has_formula();
    if (constant && cell->value.is_text()) {
        const std::string& text = cell->value.text();
        map.first_bytes.set(map.match_case ? first_byte(text) : folded_first_byte(text));
        return;
    }
    std::string key;
    if (compared_text(ws, *cell, row, col, map.formulas, map.match_case, false, key) ==
        Shown::GeneralNumber) {
        map.general_numbers = true;
        return;
    }
    map.first_bytes.set(first_byte(key));
}

void ColumnTextIndex::scan(Map& map, const Worksheet& ws, int col) {
    clear(map);
    const Column& column = ws.data().column(col);
    for (std::size_t i = 0; i < column.size(); ++i)
        scan_cell(map, ws, col, column.row_at(i), &column.cell_at(i));
    map.scanned = true;
}

bool ColumnTextIndex::may_hold(const Map& map, std::string_view key, bool number_like) {
    // A key that is number-like may also match any General number the scan saw.
    return map.first_bytes.test(first_byte(key)) || (number_like && map.general_numbers);
}

void ColumnTextIndex::update_row(Map& map, const Worksheet& ws, int col, int row, bool key_numbers,
                                 std::string& key) {
    const Cell* cell = ws.data().column(col).find(row);
    bool used = cell && cell->has_content();
    Shown shown =
        used ? compared_text(ws, *cell, row, col, map.formulas, map.match_case, key_numbers, key)
             : Shown::Text;
    // A General number waits when the key it is looked up for is not number-like; with key_numbers
    // set, a number whose text is not number-like is left out altogether.
    bool number_waits = used && shown == Shown::GeneralNumber && !key_numbers;
    bool keyed = used && !number_waits && (shown == Shown::Text || FindPattern::number_like(key));
    auto old = map.entry_of_row.find(row);
    if (old != map.entry_of_row.end()) {
        // A row whose key is unchanged stays in its entry.
        if (keyed && old->second->first == key) return;
        Entries::value_type* entry = old->second;
        erase_sorted(entry->second, row);
        // An entry left without rows is removed from the text map.
        if (entry->second.empty()) map.rows_of_text.erase(map.rows_of_text.find(entry->first));
        map.entry_of_row.erase(old);
    }
    // A waiting row may be listed more than once; bring_up_to_date removes the repeats.
    if (number_waits) map.numbers.push_back(row);
    if (!keyed) return;
    auto entry = map.rows_of_text.try_emplace(key).first;
    insert_sorted(entry->second, row);
    map.entry_of_row.emplace(row, &*entry);
    map.first_bytes.set(first_byte(key));
}

void ColumnTextIndex::bring_up_to_date(Map& map, const Worksheet& ws, int col, bool number_like) {
    std::string key;
    for (int row : map.pending) update_row(map, ws, col, row, number_like, key);
    map.pending.clear();
    // A number-like key files every waiting number under its text; the list is swapped out first,
    // since update_row cannot list them again with key_numbers set.
    if (number_like) {
        std::vector<int> numbers;
        numbers.swap(map.numbers);
        for (int row : numbers) update_row(map, ws, col, row, true, key);
    } else if (map.numbers.size() > 64 + 2 * ws.data().column(col).size()) {
        // A row rewritten again and again is listed again and again.
        std::sort(map.numbers.begin(), map.numbers.end());
        map.numbers.erase(std::unique(map.numbers.begin(), map.numbers.end()), map.numbers.end());
    }
}

const std::vector<int>* ColumnTextIndex::rows(const Worksheet& ws, int col, bool formulas,
                                              bool match_case, std::string_view key) {
    return rows(ws, col, formulas, match_case, key, FindPattern::number_like(key));
}

const std::vector<int>* ColumnTextIndex::rows(const Worksheet& ws, int col, bool formulas,
                                              bool match_case, std::string_view key,
                                              bool number_like) {
    // The map slot is fixed by the flags: formulas without match_case uses slot 2.
    Map& map = maps_[(formulas ? 2 : 0) + (match_case ? 1 : 0)];
    if (!map.built) {
        map.formulas = formulas;
        map.match_case = match_case;
        if (!map.scanned) {
            scan(map, ws, col);
        } else {
            // A scan that already exists only needs its pending rows added, since scanning only
            // sets bits.
            for (int row : map.pending) scan_row(map, ws, col, row);
            map.pending.clear();
        }
        // When the scan shows that no cell can show the key, null is returned without building the
        // index.
        if (!may_hold(map, key, number_like)) return nullptr;
        build(map, ws, col);
    }
    if (!map.pending.empty() || (number_like && !map.numbers.empty()))
        bring_up_to_date(map, ws, col, number_like);
    // first_bytes only gains bits until the map is cleared, so a clear bit proves the key is
    // absent; a set bit still needs the lookup.
    if (!map.first_bytes.test(first_byte(key))) return nullptr;
    auto it = map.rows_of_text.find(key);
    return it == map.rows_of_text.end() ? nullptr : &it->second;
}

}  // namespace host::model::detail
