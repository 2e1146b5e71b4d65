// Sorting the rows of a range by one column, moving whole cells with their formats.
#include <algorithm>
#include <numeric>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/sheet_data.hpp"
#include "host/text/collation.hpp"
#include "host/text/compare.hpp"

namespace host::model {

namespace {

// The host's ascending order of kinds: numbers, text, booleans, errors; empty cells always last.
int kind_rank(const Value& v) {
    if (v.is_number()) return 0;
    if (v.is_text()) return 1;
    if (v.is_bool()) return 2;
    if (v.is_error()) return 3;
    return 4;
}

// Compares two sort keys in the host's order; blanks go last whichever the direction.
class KeyOrder {
  public:
    KeyOrder(const std::vector<Value>& keys, bool ascending, bool pinyin,
             const host::text::pinyin_collator& collator)
        : keys_(keys), ascending_(ascending), pinyin_(pinyin), collator_(collator) {}

    bool operator()(int a, int b) const {
        const Value& x = keys_[static_cast<std::size_t>(a)];
        const Value& y = keys_[static_cast<std::size_t>(b)];
        int kx = kind_rank(x), ky = kind_rank(y);
        if (kx == 4 || ky == 4) return kx < ky;  // blanks last in both directions
        if (kx != ky) return ascending_ ? kx < ky : kx > ky;
        const int cmp = compare_same_kind(x, y);
        return ascending_ ? cmp < 0 : cmp > 0;
    }

  private:
    int compare_same_kind(const Value& x, const Value& y) const {
        if (x.is_number()) return x.number() < y.number() ? -1 : (x.number() > y.number() ? 1 : 0);
        if (x.is_text())
            return pinyin_
                       ? collator_.compare(x.text(), y.text())
                       : host::text::compare(x.text(), y.text(), host::text::compare_mode::text);
        if (x.is_bool()) return int(x.boolean()) - int(y.boolean());
        return 0;
    }

    const std::vector<Value>& keys_;
    bool ascending_, pinyin_;
    const host::text::pinyin_collator& collator_;
};

// The last row of the area that holds content in any of its columns, or top - 1.
int last_content_row(const detail::SheetData& data, const Area& area) {
    int bottom = area.top - 1;
    for (int c = area.left; c <= std::min(area.right, data.width()); ++c)
        bottom = std::max(bottom, std::min(area.bottom, data.peek(c).last_content_row()));
    return bottom;
}

// The rows top..bottom in sorted order, as offsets from top; equal keys keep their order.
std::vector<int> sorted_order(detail::SheetData& data, int top, int bottom, int key_column,
                              bool ascending, bool pinyin) {
    const int n = bottom - top + 1;
    std::vector<Value> keys(static_cast<std::size_t>(n));
    for (int r = top; r <= bottom; ++r)
        if (const detail::Cell* cell = data.find(r, key_column))
            keys[static_cast<std::size_t>(r - top)] = cell->value;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const host::text::pinyin_collator collator;
    std::stable_sort(order.begin(), order.end(), KeyOrder(keys, ascending, pinyin, collator));
    return order;
}

// Puts the cells and styles of rows top.. of one column into the given order.
void reorder_column(detail::Column& column, int top, const std::vector<int>& order) {
    const std::size_t n = order.size();
    column.texts_changed();  // cells and number formats move together
    std::vector<detail::Cell> cells(n);
    std::vector<StyleId> styles(n);
    for (std::size_t k = 0; k < n; ++k) {
        const int r = top + static_cast<int>(k);
        styles[k] = column.styles.get(r);
        if (detail::Cell* cell = column.find(r)) cells[k] = std::move(*cell);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int r = top + static_cast<int>(i);
        const auto from = static_cast<std::size_t>(order[i]);
        column.ensure(r) = std::move(cells[from]);
        column.touched(r);
        column.styles.set(r, r, styles[from]);
    }
}

}  // namespace

void Range::sort_rows(int key_column, bool ascending, bool pinyin) const {
    if (key_column < area_.left || key_column > area_.right)
        raise_1004("Sort method of Range class failed: the key column lies outside the range");
    detail::SheetData& data = sheet_->data();
    const int bottom = last_content_row(data, area_);
    if (bottom <= area_.top) return;
    const std::vector<int> order =
        sorted_order(data, area_.top, bottom, key_column, ascending, pinyin);
    detail::note_area(*sheet_, {area_.top, area_.left, bottom, area_.right});
    detail::note_styles(*sheet_, area_.left, area_.right);
    // Columns without storage are empty and unformatted: sorting leaves them as they are.
    for (int c = area_.left; c <= std::min(area_.right, data.width()); ++c)
        if (detail::Column* column = data.existing(c)) reorder_column(*column, area_.top, order);
    Area changed{area_.top, area_.left, bottom, area_.right};
    detail::recalculate(workbook(), sheet_, &changed);
    detail::changed(*sheet_, ModelChange::Kind::Cells, changed);
}

}  // namespace host::model
