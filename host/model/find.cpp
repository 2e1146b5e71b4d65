// Find and FindNext with the host's order and wrap rules, walking used cells only.
//
// The search visits cells in a linear order (column by column, or row by row; forward or
// backward), starting just after `after`, wrapping at the end of the range and visiting
// `after` itself last. Storage is column-major, so a by-columns walk reads each column's used
// cells in turn and a by-rows walk merges the columns' used cells through a small heap; empty
// rows cost nothing either way. Whole-cell searches without wildcards skip the walk: they
// look the text up in each column's text index (detail/find_index.hpp) and keep the first row
// in the same order.
#include <algorithm>
#include <queue>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/find_index.hpp"
#include "host/model/detail/style_ops.hpp"
#include "host/model/detail/wildcard.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/range.hpp"

namespace host::model {

namespace {

// A position in the search order: (column, row) by columns, (row, column) by rows.
struct Key {
    int major;
    int minor;
    friend auto operator<=>(const Key&, const Key&) = default;
};

class Walker {
  public:
    Walker(Worksheet& ws, const Area& area, SearchOrder order)
        : ws_(ws), a_(area), by_columns_(order == SearchOrder::ByColumns) {}

    Key key(int row, int col) const { return by_columns_ ? Key{col, row} : Key{row, col}; }
    Key first() const { return key(a_.top, a_.left); }
    Key last() const { return key(a_.bottom, a_.right); }
    // Columns right of the sheet's width have no cells: walks stop there.
    int right() const { return std::min(a_.right, ws_.data().width()); }

    // Visits used cells with from <= key <= to in order; visit(row, col, cell) returns true to
    // stop.
    template <class F>
    bool walk(Key from, Key to, bool forward, F&& visit) const {
        if (to < from) return false;
        if (by_columns_)
            return forward ? columns_forward(from, to, visit) : columns_backward(from, to, visit);
        return forward ? rows_forward(from, to, visit) : rows_backward(from, to, visit);
    }

  private:
    bool used(const detail::Column& col, std::size_t i) const {
        return col.cell_at(i).has_content();
    }

    template <class F>
    bool columns_forward(Key from, Key to, F& visit) const {
        for (int c = from.major; c <= std::min(to.major, right()); ++c) {
            int lo = c == from.major ? from.minor : a_.top,
                hi = c == to.major ? to.minor : a_.bottom;
            const detail::Column& col = ws_.data().peek(c);
            for (std::size_t i = col.lower_bound(lo); i < col.size() && col.row_at(i) <= hi; ++i)
                if (used(col, i) && visit(col.row_at(i), c, col.cell_at(i))) return true;
        }
        return false;
    }

    template <class F>
    bool columns_backward(Key from, Key to, F& visit) const {
        for (int c = std::min(to.major, right()); c >= from.major; --c) {
            int lo = c == from.major ? from.minor : a_.top,
                hi = c == to.major ? to.minor : a_.bottom;
            const detail::Column& col = ws_.data().peek(c);
            for (std::size_t i = col.lower_bound(hi + 1); i > 0 && col.row_at(i - 1) >= lo; --i)
                if (used(col, i - 1) && visit(col.row_at(i - 1), c, col.cell_at(i - 1)))
                    return true;
        }
        return false;
    }

    struct Cursor {
        int row;
        int col;
        std::size_t index;
    };

    template <class F>
    bool rows_forward(Key from, Key to, F& visit) const {
        auto later = [](const Cursor& x, const Cursor& y) {
            return Key{x.row, x.col} > Key{y.row, y.col};
        };
        std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> heap(later);
        for (int c = a_.left; c <= right(); ++c) {
            const detail::Column& col = ws_.data().peek(c);
            std::size_t i = col.lower_bound(c >= from.minor ? from.major : from.major + 1);
            if (i < col.size() && col.row_at(i) <= a_.bottom) heap.push({col.row_at(i), c, i});
        }
        while (!heap.empty()) {
            Cursor cur = heap.top();
            heap.pop();
            if (Key{cur.row, cur.col} > to) return false;
            const detail::Column& col = ws_.data().peek(cur.col);
            if (used(col, cur.index) && visit(cur.row, cur.col, col.cell_at(cur.index)))
                return true;
            if (cur.index + 1 < col.size() && col.row_at(cur.index + 1) <= a_.bottom)
                heap.push({col.row_at(cur.index + 1), cur.col, cur.index + 1});
        }
        return false;
    }

    template <class F>
    bool rows_backward(Key from, Key to, F& visit) const {
        auto earlier = [](const Cursor& x, const Cursor& y) {
            return Key{x.row, x.col} < Key{y.row, y.col};
        };
        std::priority_queue<Cursor, std::vector<Cursor>, decltype(earlier)> heap(earlier);
        for (int c = a_.left; c <= right(); ++c) {
            const detail::Column& col = ws_.data().peek(c);
            std::size_t end = col.lower_bound((c <= to.minor ? to.major : to.major - 1) + 1);
            if (end > 0 && col.row_at(end - 1) >= a_.top)
                heap.push({col.row_at(end - 1), c, end - 1});
        }
        while (!heap.empty()) {
            Cursor cur = heap.top();
            heap.pop();
            if (Key{cur.row, cur.col} < from) return false;
            const detail::Column& col = ws_.data().peek(cur.col);
            if (used(col, cur.index) && visit(cur.row, cur.col, col.cell_at(cur.index)))
                return true;
            if (cur.index > 0 && col.row_at(cur.index - 1) >= a_.top)
                heap.push({col.row_at(cur.index - 1), cur.col, cur.index - 1});
        }
        return false;
    }

    Worksheet& ws_;
    Area a_;
    bool by_columns_;
};

// The first cell in search order, within [from, to], whose text is the key: the answer the
// walk gives for a whole-cell literal, from the columns' text indexes.
class IndexedSearch {
  public:
    IndexedSearch(Worksheet& ws, const Area& area, SearchOrder order, bool formulas,
                  bool match_case, std::string_view key)
        : ws_(ws),
          a_(area),
          right_(std::min(area.right, ws.data().used_width)),
          by_columns_(order == SearchOrder::ByColumns),
          formulas_(formulas),
          match_case_(match_case),
          key_(key),
          number_like_(detail::FindPattern::number_like(key)),
          rows_(static_cast<std::size_t>(std::max(0, right_ - area.left + 1))) {}

    std::optional<Key> first_match(Key from, Key to, bool forward) {
        if (to < from) return std::nullopt;
        return by_columns_ ? by_columns(from, to, forward) : by_rows(from, to, forward);
    }

  private:
    // Columns right of right_ hold no cells.
    std::optional<Key> by_columns(Key from, Key to, bool forward) {
        int last = std::min(to.major, right_);
        for (int i = 0; i <= last - from.major; ++i) {
            int c = forward ? from.major + i : last - i;
            int lo = c == from.major ? from.minor : a_.top,
                hi = c == to.major ? to.minor : a_.bottom;
            if (auto row = pick(c, lo, hi, forward)) return Key{c, *row};
        }
        return std::nullopt;
    }

    // Every column's first row in range; the earliest (latest backward) by (row, column).
    std::optional<Key> by_rows(Key from, Key to, bool forward) {
        std::optional<Key> best;
        for (int c = a_.left; c <= right_; ++c) {
            int lo = c >= from.minor ? from.major : from.major + 1,
                hi = c <= to.minor ? to.major : to.major - 1;
            auto row = pick(c, lo, hi, forward);
            if (!row) continue;
            Key k{*row, c};
            if (!best || (forward ? k < *best : k > *best)) best = k;
        }
        return best;
    }

    // The first (last backward) row of column c in [lo, hi] holding the key.
    std::optional<int> pick(int c, int lo, int hi, bool forward) {
        lo = std::max(lo, a_.top);
        hi = std::min(hi, a_.bottom);
        if (lo > hi) return std::nullopt;
        const std::vector<int>* rows = rows_of(c);
        if (!rows) return std::nullopt;
        if (forward) {
            auto it = std::lower_bound(rows->begin(), rows->end(), lo);
            if (it != rows->end() && *it <= hi) return *it;
        } else {
            auto it = std::upper_bound(rows->begin(), rows->end(), hi);
            if (it != rows->begin() && *(it - 1) >= lo) return *(it - 1);
        }
        return std::nullopt;
    }

    const std::vector<int>* rows_of(int c) {
        auto& slot = rows_[static_cast<std::size_t>(c - a_.left)];
        if (!slot.looked_up) {
            detail::Column* column = ws_.data().existing(c);
            slot.looked_up = true;
            if (column && column->size() > 0) {  // no index for empty columns
                detail::ColumnTextIndex& index = column->text_index();
                if (!index.surely_lacks(formulas_, match_case_, key_, number_like_))
                    slot.rows = index.rows(ws_, c, formulas_, match_case_, key_, number_like_);
            }
        }
        return slot.rows;
    }

    struct Lookup {
        bool looked_up = false;
        const std::vector<int>* rows = nullptr;
    };
    Worksheet& ws_;
    Area a_;
    int right_;
    bool by_columns_;
    bool formulas_;
    bool match_case_;
    std::string_view key_;
    bool number_like_;
    std::vector<Lookup> rows_;  // per column of the area, looked up once per search
};

std::optional<Range> indexed_search(Worksheet& ws, const Area& area, Key after, const FindState& st,
                                    const detail::FindPattern& pattern, SearchDirection direction) {
    IndexedSearch s(ws, area, st.search_order, st.look_in == LookIn::Formulas, st.match_case,
                    pattern.literal_text());
    bool by_columns = st.search_order == SearchOrder::ByColumns;
    auto key = [&](int row, int col) { return by_columns ? Key{col, row} : Key{row, col}; };
    Key first = key(area.top, area.left), last = key(area.bottom, area.right);
    // The walk visits `after` last: start one position beyond it.
    std::optional<Key> found;
    if (direction == SearchDirection::Next) {
        found = s.first_match({after.major, after.minor + 1}, last, true);
        if (!found) found = s.first_match(first, after, true);
    } else {
        found = s.first_match(first, {after.major, after.minor - 1}, false);
        if (!found) found = s.first_match(after, last, false);
    }
    if (!found) return std::nullopt;
    int row = by_columns ? found->minor : found->major,
        col = by_columns ? found->major : found->minor;
    return Range(ws, Area{row, col, row, col});
}

// A single cell searches the whole sheet, as the host does.
Area search_area(const Range& r) {
    return r.count() == 1 ? Area{1, 1, kMaxRow, kMaxColumn} : r.area();
}

std::optional<Range> search(Worksheet& ws, const Area& area, int after_row, int after_col,
                            const FindState& st, SearchDirection direction) {
    detail::FindPattern pattern(detail::constant_text(st.what), st.look_at == LookAt::Whole,
                                st.match_case);
    if (pattern.exact_text() && detail::find_index_enabled()) {
        bool by_columns = st.search_order == SearchOrder::ByColumns;
        Key after = by_columns ? Key{after_col, after_row} : Key{after_row, after_col};
        return indexed_search(ws, area, after, st, pattern, direction);
    }
    auto matches = [&](int row, int col, const detail::Cell& cell) {
        bool constant = st.look_in == LookIn::Values || !cell.has_formula();
        if (constant && cell.value.is_text()) return pattern.matches(cell.value.text());  // no copy
        const std::string& format = detail::style_at(ws, row, col).number_format;
        if (constant && cell.value.is_number() && format == "General" &&
            !pattern.could_match_number())
            return false;  // skips formatting numbers that cannot match
        std::string text = st.look_in == LookIn::Values ? detail::display_text(cell.value, format)
                                                        : detail::formula_text(cell, row, col);
        return pattern.matches(text);
    };
    Walker w(ws, area, st.search_order);
    Key after = w.key(after_row, after_col);
    std::optional<Range> found;
    auto visit = [&](int row, int col, const detail::Cell& cell) {
        if (!matches(row, col, cell)) return false;
        found.emplace(ws, Area{row, col, row, col});
        return true;
    };
    auto skip_after = [&](int row, int col, const detail::Cell& cell) {
        return w.key(row, col) != after && visit(row, col, cell);
    };
    if (direction == SearchDirection::Next) {
        if (!w.walk(after, w.last(), true, skip_after)) w.walk(w.first(), after, true, visit);
    } else {
        if (!w.walk(w.first(), after, false, skip_after)) w.walk(after, w.last(), false, visit);
    }
    return found;
}

std::optional<Range> run(const Range& range, const std::optional<Range>& after,
                         SearchDirection direction, bool continuing) {
    Application& app = range.application();
    auto& st = internals(app).find_state();
    Area area = search_area(range);
    int row = area.top, col = area.left;
    if (after) {
        if (&after->worksheet() != &range.worksheet() ||
            !area.contains(after->row(), after->column()))
            raise_1004("Find method of Range class failed: the After cell lies outside the range");
        row = after->row();
        col = after->column();
    } else if (continuing && st.last_found && &st.last_found->worksheet() == &range.worksheet() &&
               area.contains(st.last_found->row(), st.last_found->column())) {
        row = st.last_found->row();
        col = st.last_found->column();
    }
    auto found = search(range.worksheet(), area, row, col, st, direction);
    st.last_found = found;
    return found;
}

}  // namespace

std::optional<Range> Range::find(const Value& what, const std::optional<Range>& after,
                                 const FindOptions& options) const {
    auto& st = internals(application()).find_state();
    st.what = what;
    st.look_in = options.look_in.value_or(st.look_in);
    st.look_at = options.look_at.value_or(st.look_at);
    st.search_order = options.search_order.value_or(st.search_order);
    st.match_case = options.match_case.value_or(st.match_case);
    st.has_search = true;
    return run(*this, after, options.search_direction, false);
}

std::optional<Range> Range::find_next(const std::optional<Range>& after) const {
    if (!internals(application()).find_state().has_search) return std::nullopt;
    return run(*this, after, SearchDirection::Next, true);
}

std::optional<Range> Range::find_previous(const std::optional<Range>& before) const {
    if (!internals(application()).find_state().has_search) return std::nullopt;
    return run(*this, before, SearchDirection::Previous, true);
}

}  // namespace host::model
