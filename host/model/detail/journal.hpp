// The recording side of the undo history: images of what a write is about to change, taken
// by the storage write paths, and the row moves between them. Replaying a journal backwards
// restores the state before it; each replayed record writes the image of what it replaces
// into a new journal, which is the step that redoes it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "host/model/changes.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/worksheet.hpp"

namespace host::model::detail {

// A cell as it was: content, formula and runs.
struct CellCopy {
    int row;
    int column;
    Value value;
    std::shared_ptr<const formula::Formula> formula;
    std::vector<FontRun> font_runs;
    std::vector<PhoneticRun> phonetics;
};

// The used cells of an area; the area's other cells were empty.
struct AreaImage {
    Worksheet* sheet;
    Area area;
    std::vector<CellCopy> cells;
};
// A formula cell's result before a recalculation.
struct ValueImage {
    Worksheet* sheet;
    int row;
    int column;
    Value value;
};
struct StyleImage {
    Worksheet* sheet;
    int column;
    SegmentMap<StyleId> styles;
};
// Columns left..right that had no storage, so had the default style throughout.
struct BlankStylesImage {
    Worksheet* sheet;
    int left;
    int right;
};
struct RowPropsImage {
    Worksheet* sheet;
    SegmentMap<RowProps> rows;
};
struct ColumnPropsImage {
    Worksheet* sheet;
    std::vector<ColumnProps> columns;
};
struct MergesImage {
    Worksheet* sheet;
    std::vector<Area> merges;
};
struct FormatsImage {
    Worksheet* sheet;
    std::vector<ConditionalFormat> formats;
};
struct ShapesImage {
    Worksheet* sheet;
    std::vector<Shape> shapes;
    std::string selected;
};
// What a file keeps beyond the model (of the sheet whose rows moved, another sheet or the
// workbook), as it was before rows were deleted.
struct ExtrasImage {
    Worksheet* sheet;  // whose rows moved
    std::shared_ptr<FileExtras> extras;
    std::unique_ptr<FileExtras::Image> image;
};
// A sheet's name, visibility and page setup.
struct SheetImage {
    Worksheet* sheet;
    std::string name;
    bool visible;
    PageSetup page_setup;
};
// A sheet added to its workbook: undone by taking it out, `was_active` active again.
struct SheetAdded {
    Worksheet* sheet;
    Worksheet* was_active;
};
// A sheet an undo took out, held until a redo puts it back at its index.
struct SheetTakenOut {
    Worksheet* sheet;
    int index;
    std::unique_ptr<Worksheet> held;
};
// Entire rows to move at the storage level: count > 0 inserts, count < 0 deletes.
struct RowMove {
    Worksheet* sheet;
    int at;
    int count;
};

using Record = std::variant<AreaImage, ValueImage, StyleImage, BlankStylesImage, RowPropsImage,
                            ColumnPropsImage, MergesImage, FormatsImage, ShapesImage, ExtrasImage,
                            SheetImage, SheetAdded, SheetTakenOut, RowMove>;

class Journal {
  public:
    // Images of what is about to change.
    void area(Worksheet& sheet, const Area& area);
    void value(Worksheet& sheet, int row, int column);
    void styles(Worksheet& sheet, int left, int right);
    void row_props(Worksheet& sheet);
    void column_props(Worksheet& sheet);
    void merges(Worksheet& sheet);
    void formats(Worksheet& sheet);
    void shapes(Worksheet& sheet);
    // What the files of the workbook keep, before rows of `sheet` are deleted.
    void file_extras(Worksheet& sheet);
    void extras(Worksheet& sheet, const std::shared_ptr<FileExtras>& extras);
    void sheet(Worksheet& sheet);
    // The sheet was just added / taken out by an undo: what takes it back.
    void sheet_added(Worksheet& sheet, Worksheet* was_active);
    void sheet_taken_out(Worksheet& sheet, int index, std::unique_ptr<Worksheet> held);
    // Rows were just moved by `count` at `at`: the move that takes it back.
    void moved_rows(Worksheet& sheet, int at, int count);

    bool empty() const { return records_.empty(); }
    // Cell images held, for the history's memory budget.
    std::size_t weight() const { return weight_; }
    // Whether a record names the sheet (or, with a null sheet, any sheet of the workbook).
    bool touches(const Workbook* workbook, const Worksheet* sheet) const;
    // Restores the state before the journal, recording the redo into `out`.
    void replay_into(Journal& out);

  private:
    // Within one epoch (between row moves) a second image of the same thing adds nothing: the
    // first one, replayed last, restores it.
    struct Key {
        const void* owner;
        int row;
        int column;
        int kind;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            // Unsigned arithmetic: rows near the sheet's end overflow an int here.
            const std::size_t row = static_cast<unsigned>(k.row);
            const std::size_t column = static_cast<unsigned>(k.column);
            const std::size_t mix = (row * 1031 + column) * 8 + static_cast<unsigned>(k.kind);
            return std::hash<const void*>{}(k.owner) ^ mix;
        }
    };
    bool first_time(const Key& key) { return seen_.insert(key).second; }

    std::vector<Record> records_;
    std::unordered_set<Key, KeyHash> seen_;
    std::size_t weight_ = 0;
};

// The journal the write paths record into, or null when no step records. A change outside a
// step clears the history.
Journal* journal_of(Worksheet& sheet);

// The write paths' calls: each records into the step being recorded, if any.
inline void note_area(Worksheet& sheet, const Area& area) {
    if (Journal* j = journal_of(sheet)) j->area(sheet, area);
}
inline void note_value(Worksheet& sheet, int row, int column) {
    if (Journal* j = journal_of(sheet)) j->value(sheet, row, column);
}
inline void note_styles(Worksheet& sheet, int left, int right) {
    if (Journal* j = journal_of(sheet)) j->styles(sheet, left, right);
}
inline void note_row_props(Worksheet& sheet) {
    if (Journal* j = journal_of(sheet)) j->row_props(sheet);
}
inline void note_column_props(Worksheet& sheet) {
    if (Journal* j = journal_of(sheet)) j->column_props(sheet);
}
inline void note_merges(Worksheet& sheet) {
    if (Journal* j = journal_of(sheet)) j->merges(sheet);
}
inline void note_formats(Worksheet& sheet) {
    if (Journal* j = journal_of(sheet)) j->formats(sheet);
}
inline void note_shapes(Worksheet& sheet) {
    if (Journal* j = journal_of(sheet)) j->shapes(sheet);
}

// A sheet's own changes (added, renamed, shown or hidden, its page setup) are recorded inside
// a step only: outside one they leave the history alone, since its steps still fit the cells.
Journal* step_journal_of(Worksheet& sheet);
inline void note_sheet(Worksheet& sheet) {
    if (Journal* j = step_journal_of(sheet)) j->sheet(sheet);
}
inline void note_sheet_added(Worksheet& sheet, Worksheet* was_active) {
    if (Journal* j = step_journal_of(sheet)) j->sheet_added(sheet, was_active);
}

// After a change: the workbook is unsaved and the views hear of it.
void changed(Worksheet& sheet, ModelChange::Kind kind, const Area& area = {});

// Moves entire rows of the sheet's storage (cells, styles, row properties, merges, conditional
// formats, shapes, what files keep) without rewriting formulas or raising events, recording
// what undoes it. The model's row insert and delete and the undo history both use it.
void move_rows(Worksheet& sheet, int at, int count);

}  // namespace host::model::detail
