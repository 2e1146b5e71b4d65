// A worksheet's storage. Cells are sparse and column-major: each column keeps its used cells
// sorted by row in two parallel vectors, knows its last row holding content (End(up) and the
// last-data-row rule are O(1)) and the rows of its formula cells (recalculation looks at
// formulas only). Styles live apart from cells, as runs of rows per column (SegmentMap), so
// formatting whole columns or inserting rows never touches empty cells. Each column also owns
// Find's text index of its cells (find_index.hpp), which every change of a cell reaches
// through touched().
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "host/formula/formula.hpp"
#include "host/formula/value.hpp"
#include "host/model/detail/segment_map.hpp"
#include "host/model/range.hpp"
#include "host/model/style.hpp"
#include "host/model/worksheet.hpp"

namespace host::model::detail {

// What few cells have: a formula, character runs.
struct CellExtra {
    std::shared_ptr<const formula::Formula> formula;
    std::vector<FontRun> font_runs;
    std::vector<PhoneticRun> phonetics;

    bool empty() const { return !formula && font_runs.empty() && phonetics.empty(); }
};

struct Cell {
    Value value;  // a formula cell's result
    std::unique_ptr<CellExtra> extra;

    bool has_formula() const { return extra && extra->formula; }
    // Content is what End(up), Find and the used range see.
    bool has_content() const { return !value.is_empty() || has_formula(); }
    bool unused() const { return value.is_empty() && (!extra || extra->empty()); }
    CellExtra& ensure_extra() {
        if (!extra) extra = std::make_unique<CellExtra>();
        return *extra;
    }
};

class ColumnTextIndex;

class Column {
  public:
    Column();
    ~Column();
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    std::size_t size() const { return rows_.size(); }
    int row_at(std::size_t i) const { return rows_[i]; }
    Cell& cell_at(std::size_t i) { return cells_[i]; }
    const Cell& cell_at(std::size_t i) const { return cells_[i]; }
    // Index of the first used cell at or below row.
    std::size_t lower_bound(int row) const;

    Cell* find(int row);
    const Cell* find(int row) const;
    Cell& ensure(int row);
    // Call after changing the cell of row: drops it when unused, keeps the last content row,
    // the formula rows and Find's text index right.
    void touched(int row);
    // Call after changing the number formats of cells, or moving cells around: the texts Find
    // sees may have changed anywhere in the column.
    void texts_changed();
    // Find's text index of the column, made by the first search that wants it.
    ColumnTextIndex& text_index();

    int last_content_row() const { return last_content_row_; }
    const std::vector<int>& formula_rows() const { return formula_rows_; }

    void insert_rows(int at, int n);
    void erase_rows(int first, int n);
    // Whether inserting n rows would push content off the sheet.
    bool content_beyond(int row) const { return last_content_row_ > row; }

    SegmentMap<StyleId> styles;
    // The sheet's count of formula cells, kept by every column of the sheet.
    int* formula_total = nullptr;
    // The sheet's rightmost column that ever held a cell, kept by every column of the sheet.
    int* used_width = nullptr;
    int number = 0;  // this column's number on the sheet

  private:
    void recompute_last_from(std::size_t index);
    void count_formulas(int delta) {
        if (formula_total) *formula_total += delta;
    }

    std::vector<int> rows_;
    std::vector<Cell> cells_;
    std::vector<int> formula_rows_;
    int last_content_row_ = 0;
    std::unique_ptr<ColumnTextIndex> text_index_;
};

struct RowProps {
    double height = -1;  // negative: the default height
    bool hidden = false;
    friend bool operator==(const RowProps&, const RowProps&) = default;
};

struct ColumnProps {
    double width = kDefaultColumnWidth;
    bool hidden = false;
};

struct SheetData {
    SheetData() {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i].formula_total = &formula_count;
            columns[i].used_width = &used_width;
            columns[i].number = static_cast<int>(i);
        }
    }
    SheetData(const SheetData&) = delete;
    SheetData& operator=(const SheetData&) = delete;

    int formula_count = 0;  // lets a write skip recalculation on sheets without formulas
    // No column right of it holds a cell: whole-sheet searches stop there.
    int used_width = 0;
    std::array<Column, kMaxColumn + 1> columns;  // index 0 unused
    SegmentMap<RowProps> rows;
    std::array<ColumnProps, kMaxColumn + 1> column_props{};
    std::vector<Area> merges;
    std::vector<ConditionalFormat> conditional_formats;

    Column& column(int c) { return columns[static_cast<std::size_t>(c)]; }
    const Column& column(int c) const { return columns[static_cast<std::size_t>(c)]; }
    Cell* find(int row, int col) { return column(col).find(row); }
    const Cell* find(int row, int col) const { return column(col).find(row); }
};

}  // namespace host::model::detail
