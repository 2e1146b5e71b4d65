// Sorting the rows of a range by one column, moving whole cells with their formats.
#include <algorithm>
#include <numeric>

#include "host/model/application.hpp"
#include "host/model/detail/cell_ops.hpp"
#include "host/model/detail/sheet_data.hpp"
#include "host/model/error.hpp"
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

}  // namespace

void Range::sort_rows(int key_column, bool ascending, bool pinyin) const {
    if (key_column < area_.left || key_column > area_.right)
        raise_1004("Sort method of Range class failed: the key column lies outside the range");
    detail::SheetData& data = sheet_->data();
    int bottom = area_.top - 1;
    for (int c = area_.left; c <= area_.right; ++c)
        bottom = std::max(bottom, std::min(area_.bottom, data.column(c).last_content_row()));
    if (bottom <= area_.top) return;
    int n = bottom - area_.top + 1;

    std::vector<Value> keys(static_cast<std::size_t>(n));
    for (int r = area_.top; r <= bottom; ++r)
        if (const detail::Cell* cell = data.find(r, key_column))
            keys[static_cast<std::size_t>(r - area_.top)] = cell->value;
    host::text::pinyin_collator collator;
    auto less = [&](int a, int b) {
        const Value& x = keys[static_cast<std::size_t>(a)];
        const Value& y = keys[static_cast<std::size_t>(b)];
        int kx = kind_rank(x), ky = kind_rank(y);
        if (kx == 4 || ky == 4) return kx < ky;  // blanks last in both directions
        if (kx != ky) return ascending ? kx < ky : kx > ky;
        int cmp = 0;
        if (x.is_number())
            cmp = x.number() < y.number() ? -1 : (x.number() > y.number() ? 1 : 0);
        else if (x.is_text())
            cmp = pinyin ? collator.compare(x.text(), y.text())
                         : host::text::compare(x.text(), y.text(), host::text::compare_mode::text);
        else if (x.is_bool())
            cmp = int(x.boolean()) - int(y.boolean());
        return ascending ? cmp < 0 : cmp > 0;
    };
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);

    for (int c = area_.left; c <= area_.right; ++c) {
        detail::Column& column = data.column(c);
        column.texts_changed();  // cells and number formats move together
        std::vector<detail::Cell> cells(static_cast<std::size_t>(n));
        std::vector<StyleId> styles(static_cast<std::size_t>(n));
        for (int r = area_.top; r <= bottom; ++r) {
            auto k = static_cast<std::size_t>(r - area_.top);
            styles[k] = column.styles.get(r);
            if (detail::Cell* cell = column.find(r)) cells[k] = std::move(*cell);
        }
        for (int i = 0; i < n; ++i) {
            int r = area_.top + i;
            detail::Cell& moved =
                cells[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
            detail::Cell& target = column.ensure(r);
            target = std::move(moved);
            column.touched(r);
            column.styles.set(r, r,
                              styles[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
        }
    }
    Area changed{area_.top, area_.left, bottom, area_.right};
    detail::recalculate(workbook(), sheet_, &changed);
    workbook().mark_changed();
}

}  // namespace host::model
