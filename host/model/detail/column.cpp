// Sparse column storage: used cells sorted by row, with the bookkeeping that keeps End(up),
// recalculation and Find cheap.
#include <algorithm>

#include "host/model/detail/find_index.hpp"
#include "host/model/sheet_data.hpp"

namespace host::model::detail {

Column::Column() = default;
Column::~Column() = default;

ColumnTextIndex& Column::text_index() {
    // The index is created on first use, so a column that is never searched does not allocate one.
    if (!text_index_) text_index_ = std::make_unique<ColumnTextIndex>();
    return *text_index_;
}

void Column::texts_changed() {
    if (text_index_) text_index_->drop();
}

// Returns the first index whose row is at or after `row`, or rows_.size() when every stored row is
// above it: rows {2, 5, 9} and row 6 give 2.
std::size_t Column::lower_bound(int row) const {
    const std::size_t n = rows_.size();
    // i is the answer when every row before it is above `row` and the row at it is not.
    const auto answers = [&](std::size_t i) {
        // The check also rejects a hint past the end, so any stored hint value is safe to try.
        return i <= n && (i == n || rows_[i] >= row) && (i == 0 || rows_[i - 1] < row);
    };
    // hint_ only caches the last answer and is checked before use, so relaxed ordering at worst
    // costs a binary search.
    const std::size_t hint = hint_.load(std::memory_order_relaxed);
    if (answers(hint)) return hint;
    // The next index answers a walk that moves forward one stored row at a time, without a binary
    // search.
    if (answers(hint + 1)) {
        hint_.store(hint + 1, std::memory_order_relaxed);
        return hint + 1;
    }
    const auto i =
        static_cast<std::size_t>(std::lower_bound(rows_.begin(), rows_.end(), row) - rows_.begin());
    hint_.store(i, std::memory_order_relaxed);
    return i;
}

Cell* Column::find(int row) {
    std::size_t i = lower_bound(row);
    return i < rows_.size() && rows_[i] == row ? &cells_[i] : nullptr;
}

const Cell* Column::find(int row) const {
    std::size_t i = lower_bound(row);
    return i < rows_.size() && rows_[i] == row ? &cells_[i] : nullptr;
}

// A missing row gets a default cell at its sorted index; rows_ and cells_ are inserted at the same
// index so they stay parallel.
Cell& Column::ensure(int row) {
    std::size_t i = lower_bound(row);
    if (i < rows_.size() && rows_[i] == row) return cells_[i];
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), row);
    if (used_width && *used_width < number) *used_width = number;
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(i), Cell{});
    return cells_[i];
}

// Starts at the cell just before index; when no earlier cell has content, the last content row
// becomes 0.
void Column::recompute_last_from(std::size_t index) {
    // Walk up from index; amortised O(1) because each step passes a cell that was emptied.
    while (index > 0) {
        --index;
        if (cells_[index].has_content()) {
            last_content_row_ = rows_[index];
            return;
        }
    }
    last_content_row_ = 0;
}

void Column::touched(int row) {
    // The text index notes the row even when the cell is no longer stored.
    if (text_index_) text_index_->note(row);
    std::size_t i = lower_bound(row);
    if (i >= rows_.size() || rows_[i] != row) return;
    Cell& cell = cells_[i];
    bool content = cell.has_content();
    // formula_rows_ stays sorted and the formula count stays in step with whether the cell now
    // holds a formula.
    auto f = std::lower_bound(formula_rows_.begin(), formula_rows_.end(), row);
    bool listed = f != formula_rows_.end() && *f == row;
    if (cell.has_formula() && !listed) {
        formula_rows_.insert(f, row);
        count_formulas(1);
    }
    if (!cell.has_formula() && listed) {
        formula_rows_.erase(f);
        count_formulas(-1);
    }
    if (content && row > last_content_row_) last_content_row_ = row;
    // A cell that is left unused is removed from both parallel vectors.
    if (cell.unused()) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // After a removal, index i already points past the cells above the row, so the upward walk
    // still only looks at rows above it.
    if (!content && row == last_content_row_) recompute_last_from(i);
}

void Column::insert_rows(int at, int n) {
    if (text_index_) text_index_->rows_move_from(at);
    std::size_t i = lower_bound(at);
    // Every stored row at or below `at` moves down by n: at 5 and n 2 turn rows {3, 5, 8} into {3,
    // 7, 10}.
    for (std::size_t j = i; j < rows_.size(); ++j) rows_[j] += n;
    // Cells pushed off the sheet hold no content (the caller checked); drop them.
    std::size_t keep = lower_bound(kMaxRow + 1);
    rows_.resize(keep);
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(keep), cells_.end());
    for (int& r : formula_rows_)
        if (r >= at) r += n;
    if (last_content_row_ >= at) last_content_row_ += n;
    styles.insert(at, n);
}

void Column::erase_rows(int first, int n) {
    if (text_index_) text_index_->rows_move_from(first);
    // Example: first 4 and n 3 give last 6; rows {2, 5, 9} become {2, 6}.
    int last = first + n - 1;
    std::size_t b = lower_bound(first), e = lower_bound(last + 1);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(b),
                rows_.begin() + static_cast<std::ptrdiff_t>(e));
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(b),
                 cells_.begin() + static_cast<std::ptrdiff_t>(e));
    for (std::size_t j = b; j < rows_.size(); ++j) rows_[j] -= n;
    // The formula count drops by the number of formula rows removed from the deleted block.
    count_formulas(-static_cast<int>(
        std::erase_if(formula_rows_, [&](int r) { return r >= first && r <= last; })));
    for (int& r : formula_rows_)
        if (r > last) r -= n;
    // A last content row below the block moves up; one inside the block is searched for again
    // among the cells above b.
    if (last_content_row_ > last)
        last_content_row_ -= n;
    else if (last_content_row_ >= first)
        recompute_last_from(b);
    styles.erase(first, n);
}

}  // namespace host::model::detail
