// Find's whole-cell text index of one column: for each text a used cell shows (look in values)
// or holds (look in formulas), folded unless case is matched, the sorted rows holding it. A
// whole-cell search without wildcards then costs a lookup per column instead of formatting and
// comparing every used cell, which is what keeps callers that search after every write (the
// add-in looks up references and variables for each row it computes) linear in the sheet.
//
// The index follows writes in place: every writer of a cell calls Column::touched, which only
// notes the row; the next search of the column recomputes the texts of the noted rows (so it
// sees the cell, its number format and its formula as they are by then) and moves them between
// entries. Changes that move or reformat many cells at once (rows inserted or deleted above
// indexed cells, number formats, sorts) drop the index, and the next search builds it again.
//
// Three shortcuts keep the common searches (reference marks, names, variable names in a column
// of numbers) cheap: numbers shown in General format can only match number-like texts, so
// their rows are only put under their texts when such a text is looked up; each index knows
// the first bytes of its texts, so a whole-sheet search skips columns at once; and a column is
// first only scanned for those first bytes (and whether it holds General numbers), so that a
// whole-sheet search for a reference mark builds the index of the columns that may hold it,
// not of every column of quantities and formulas it passes.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host::model {
class Worksheet;
}

namespace host::model::detail {

struct Cell;

// The byte an index files a text under: its first, 0 for the empty text.
inline std::size_t first_byte(std::string_view key) {
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

// On by default; the differential tests turn it off to get the walking search's answers.
bool find_index_enabled();
void set_find_index_enabled(bool on);

class ColumnTextIndex {
  public:
    // The cell of `row` changed (or went): its entry is brought up to date by the next lookup.
    void note(int row);
    // Rows from `row` down move: an index holding any of them is dropped.
    void rows_move_from(int row);
    // Texts of many cells may have changed at once: everything is built again when next used.
    void drop();

    // The sorted rows of column `col` whose text, compared as Find compares it, equals key
    // (folded by FindPattern::fold_utf8 unless match_case); null when there are none.
    const std::vector<int>* rows(const Worksheet& ws, int col, bool formulas, bool match_case,
                                 std::string_view key);
    // The same, with number_like(key) known (a whole-sheet search asks every column).
    const std::vector<int>* rows(const Worksheet& ws, int col, bool formulas, bool match_case,
                                 std::string_view key, bool number_like);
    // True when the column is known, without looking anything up, to hold no text starting
    // with the key's first byte: nothing is pending and no number waits that the key could
    // match. False means only that rows() must be asked.
    bool surely_lacks(bool formulas, bool match_case, std::string_view key,
                      bool number_like) const {
        const Map& map = maps_[(formulas ? 2 : 0) + (match_case ? 1 : 0)];
        if (!map.pending.empty()) return false;
        const bool lacks_byte = !map.first_bytes.test(first_byte(key));
        if (map.built) return lacks_byte && !(number_like && !map.numbers.empty());
        return map.scanned && lacks_byte && !(number_like && map.general_numbers);
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Entries = std::unordered_map<std::string, std::vector<int>, Hash, std::equal_to<>>;
    struct Map {
        bool built = false;
        // Only first_bytes, general_numbers and pending are kept: no text has been looked up
        // in the column yet that any of its cells could show.
        bool scanned = false;
        bool general_numbers = false;  // a scanned column holds numbers shown in General
        bool formulas = false;
        bool match_case = false;
        Entries rows_of_text;
        // The entry each indexed row sits in, so that a changed row can leave it.
        std::unordered_map<int, Entries::value_type*> entry_of_row;
        std::vector<int> pending;  // rows noted since the last lookup
        // Rows that held a number shown in General format when last seen, not yet under
        // their text: only a number-like text can match them.
        std::vector<int> numbers;
        std::bitset<256> first_bytes;  // of every text ever put in; bit 0 also for ""
        int max_row = 0;               // no indexed, pending or number row lies below it
    };

    void build(Map& map, const Worksheet& ws, int col);
    void scan(Map& map, const Worksheet& ws, int col);
    void scan_row(Map& map, const Worksheet& ws, int col, int row);
    void scan_cell(Map& map, const Worksheet& ws, int col, int row, const Cell* cell);
    // Whether a scanned column may hold the key; false means no cell of it shows the key.
    static bool may_hold(const Map& map, std::string_view key, bool number_like);
    void bring_up_to_date(Map& map, const Worksheet& ws, int col, bool number_like);
    void update_row(Map& map, const Worksheet& ws, int col, int row, bool key_numbers,
                    std::string& key);
    static void clear(Map& map);

    std::array<Map, 4> maps_;  // by (formulas, match_case)
};

}  // namespace host::model::detail
