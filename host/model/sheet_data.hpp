// A worksheet's storage. Cells are sparse and column-major: each column keeps its used cells
// sorted by row in two parallel vectors, knows its last row holding content (End(up) and the
// last-data-row rule are O(1)) and the rows of its formula cells (recalculation looks at
// formulas only). Styles live apart from cells, as runs of rows per column (SegmentMap), so
// formatting whole columns or inserting rows never touches empty cells. Each column also owns
// Find's text index of its cells (find_index.hpp), which every change of a cell reaches
// through touched(). A column has storage only once something was written to it.
//
// Public to the file module (host/xlsx), which reads and fills sheets in bulk; add-ins and
// views go through Range and never see it.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "host/formula/formula.hpp"
#include "host/formula/value.hpp"
#include "host/model/range.hpp"
#include "host/model/segment_map.hpp"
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
    // Room for n cells in all, for a reader that knows how many are coming: growing a long
    // column step by step leaves the memory of every earlier step behind.
    void reserve(std::size_t n) {
        rows_.reserve(n);
        cells_.reserve(n);
    }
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
    // Where the last search ended: most callers walk a column row by row, so the next answer
    // is usually here or one further. Only a hint, checked before use; atomic so that readers
    // of a column on several threads stay well defined.
    mutable std::atomic<std::size_t> hint_{0};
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

// Columns get storage on their first write, so a sheet of 16,384 columns costs what its used
// columns cost; loops over a sheet's columns stop at width().
struct SheetData {
    SheetData() : columns_(kMaxColumn + 1) {}
    SheetData(const SheetData&) = delete;
    SheetData& operator=(const SheetData&) = delete;

    int formula_count = 0;  // lets a write skip recalculation on sheets without formulas
    // No column right of it holds a cell: whole-sheet searches stop there.
    int used_width = 0;
    SegmentMap<RowProps> rows;
    std::vector<ColumnProps> column_props = std::vector<ColumnProps>(kMaxColumn + 1);  // [0] unused
    std::vector<Area> merges;
    std::vector<ConditionalFormat> conditional_formats;

    // The rightmost column with storage; every column right of it is empty and unformatted.
    int width() const { return width_; }
    // The column's storage, made on first use: for writing.
    Column& column(int c) {
        auto& slot = columns_[static_cast<std::size_t>(c)];
        if (!slot) make(c);
        return *slot;
    }
    // The column for reading; a column without storage reads as empty.
    const Column& column(int c) const {
        const auto& slot = columns_[static_cast<std::size_t>(c)];
        return slot ? *slot : blank_;
    }
    const Column& peek(int c) const { return column(c); }
    // The column's storage, or nullptr when it has none.
    Column* existing(int c) { return columns_[static_cast<std::size_t>(c)].get(); }
    const Column* existing(int c) const { return columns_[static_cast<std::size_t>(c)].get(); }

    Cell* find(int row, int col) {
        Column* c = existing(col);
        return c ? c->find(row) : nullptr;
    }
    const Cell* find(int row, int col) const { return column(col).find(row); }

  private:
    void make(int c) {
        auto column = std::make_unique<Column>();
        column->formula_total = &formula_count;
        column->used_width = &used_width;
        column->number = c;
        columns_[static_cast<std::size_t>(c)] = std::move(column);
        if (c > width_) width_ = c;
    }

    std::vector<std::unique_ptr<Column>> columns_;  // index 0 unused
    Column blank_;
    int width_ = 0;
};

}  // namespace host::model::detail
