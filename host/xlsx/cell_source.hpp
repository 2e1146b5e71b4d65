// The cells of a sheet as the writer takes them: one at a time, row by row, each a view into
// whoever holds it. A big sheet's cells are never copied into the document this way: saving
// a workbook lets the writer read them from the object model while it writes the part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/formula/value.hpp"

namespace host::xlsx {

struct RichString;

struct CellBounds {
    std::uint32_t first_row = 1, first_col = 1, last_row = 1, last_col = 1;
};

// One cell to write. The pointers and the view stay valid until the source's next call.
struct CellOut {
    std::uint32_t row = 0;  // 1-based
    std::uint32_t col = 0;  // 1-based
    int style = 0;          // index into cell_xfs
    bool show_phonetic = false;
    const Value* value = nullptr;               // never null once given
    const RichString* rich = nullptr;           // only for text with runs or guides
    std::string_view formula;                   // A1 notation without "="; empty: none
    const std::string* f_attributes = nullptr;  // raw attributes of `f` (see Worksheet)
    // A text without formula whose text, runs, guides and style are those of the previous
    // such cell of its column: the same shared string, which a writer need not look up again
    // (a column of names repeats a few names thousands of times).
    bool repeats_column_string = false;
};

class CellSource {
  public:
    virtual ~CellSource() = default;
    // The next cell, by row and then column; false once every cell was given.
    virtual bool next(CellOut& cell) = 0;
    // The smallest range holding every cell; nullopt for a sheet without cells. Known before
    // the first cell is given: the part names it ahead of the cells.
    virtual std::optional<CellBounds> bounds() const = 0;
    // About how many cells the source gives, for sizing what the writer collects; 0: unknown.
    virtual std::size_t size_hint() const { return 0; }
    // For a writer that finds the shared strings apart from writing the cells: a second
    // cursor over the same cells from the first, giving what decides a text's shared string
    // (value, runs, guides, repeats_column_string) and a formula only as a placeholder; null
    // when the source has none. The two may be read at once, each by one thread.
    virtual std::unique_ptr<CellSource> strings_cursor() const { return nullptr; }
    // From now on `rich` may stay null: the writer has the shared strings from elsewhere.
    virtual void leave_out_runs() {}
};

}  // namespace host::xlsx
