// Where rows and columns of one sheet lie on screen: pixel offsets from the sheet's top-left
// corner at a zoom, from the heights and widths the sheet holds (hidden ones take no space).
// Rows are kept as a prefix sum so that finding the row under a pixel of a 60,000-row sheet
// is a binary search; it is rebuilt after each user action, from the model, never edited.
#pragma once

#include <cstdint>
#include <vector>

namespace host::model {
class Worksheet;
}

namespace quvero::workbench {

// Screen pixels per point at 100 % (a 96-dpi screen), the host's measures being in points.
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

class GridGeometry {
  public:
    // Reads the sheet's row heights, column widths and hidden flags.
    void rebuild(const host::model::Worksheet& sheet, double zoom);

    double zoom() const { return zoom_; }
    // Offsets of the top of a row / left of a column (row 1,048,577 and column 16,385: the ends).
    std::int64_t row_top(int row) const { return row_tops_[static_cast<std::size_t>(row)]; }
    std::int64_t column_left(int column) const {
        return column_lefts_[static_cast<std::size_t>(column)];
    }
    int row_height(int row) const { return static_cast<int>(row_top(row + 1) - row_top(row)); }
    int column_width(int column) const {
        return static_cast<int>(column_left(column + 1) - column_left(column));
    }
    std::int64_t total_height() const { return row_tops_.back(); }
    std::int64_t total_width() const { return column_lefts_.back(); }
    // The visible row or column covering a pixel offset (clamped to the sheet).
    int row_at(std::int64_t y) const;
    int column_at(std::int64_t x) const;

  private:
    double zoom_ = 1.0;
    std::vector<std::int64_t> row_tops_;      // index 1..1,048,577; [0] unused
    std::vector<std::int64_t> column_lefts_;  // index 1..16,385
};

// Points to pixels at a zoom, rounded as the screen rounds them.
int points_to_pixels(double points, double zoom);

}  // namespace quvero::workbench
