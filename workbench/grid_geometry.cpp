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
    row_tops_.assign(kMaxRow + 2, 0);
    for (int row = 1; row <= kMaxRow; ++row) {
        const int height =
            sheet.row_hidden(row) ? 0 : points_to_pixels(sheet.row_height(row), zoom);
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
