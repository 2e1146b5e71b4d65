#include "workbench/grid_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "host/model/address.hpp"
#include "host/model/style.hpp"
#include "host/model/worksheet.hpp"

namespace quvero::workbench {

using host::model::kMaxColumn;
using host::model::kMaxRow;

int points_to_pixels(double points, double zoom) {
    return static_cast<int>(std::lround(points * kPixelsPerPoint * zoom));
}

void GridGeometry::rebuild(const host::model::Worksheet& sheet, double zoom) {
    zoom_ = zoom;
    // Only rows the sheet lists as hidden or of their own height are asked about: a million
    // lookups per rebuild would be felt on every keystroke.
    const std::vector<host::model::Worksheet::RowInfo> own = sheet.row_infos();
    const int usual = points_to_pixels(host::model::kDefaultRowHeight, zoom);
    row_tops_.assign(kMaxRow + 2, 0);
    std::size_t next = 0;
    for (int row = 1; row <= kMaxRow; ++row) {
        int height = usual;
        if (next < own.size() && own[next].row == row) {
            height = sheet.row_hidden(row) ? 0 : points_to_pixels(sheet.row_height(row), zoom);
            ++next;
        }
        row_tops_[row + 1] = row_tops_[row] + height;
    }
    column_lefts_.assign(kMaxColumn + 2, 0);
    for (int column = 1; column <= kMaxColumn; ++column) {
        const double width = sheet.column_hidden(column) ? 0 : sheet.column_width(column);
        const double points = width <= 0 ? 0 : width * host::model::kPointsPerWidthUnit + 3.75;
        column_lefts_[column + 1] = column_lefts_[column] + points_to_pixels(points, zoom);
    }
}

namespace {

// The last index in [1, last] whose start is <= offset and that has a size.
int index_at(const std::vector<std::int64_t>& starts, int last, std::int64_t offset) {
    offset = std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(0, starts[last + 1] - 1));
    auto it = std::upper_bound(starts.begin() + 1, starts.begin() + last + 1, offset);
    int index = static_cast<int>(it - starts.begin()) - 1;
    // Zero-sized (hidden) ones share their start with the next one: take the visible one.
    while (index < last && starts[index + 1] == starts[index]) ++index;
    return std::max(index, 1);
}

}  // namespace

int GridGeometry::row_at(std::int64_t y) const { return index_at(row_tops_, kMaxRow, y); }

int GridGeometry::column_at(std::int64_t x) const { return index_at(column_lefts_, kMaxColumn, x); }

}  // namespace quvero::workbench
