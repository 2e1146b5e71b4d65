// Sheet limits, cell and area coordinates, and A1 addresses ("o4:o65536", "h:iv", "5:5").
#pragma once

#include <string>
#include <string_view>

namespace host::model {

// The .xlsx grid: rows 1..1,048,576, columns A..XFD.
inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;  // column XFD

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    int row_count() const { return bottom - top + 1; }
    int column_count() const { return right - left + 1; }
    long long cell_count() const { return static_cast<long long>(row_count()) * column_count(); }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool contains(const Area& o) const {
        return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
    }
    bool intersects(const Area& o) const {
        return o.top <= bottom && o.bottom >= top && o.left <= right && o.right >= left;
    }
    bool is_entire_rows() const { return left == 1 && right == kMaxColumn; }
    bool is_entire_columns() const { return top == 1 && bottom == kMaxRow; }
    friend bool operator==(const Area&, const Area&) = default;
};

// Inline: every Range made checks its area, millions of times in a recalculation.
inline bool valid_row(int row) { return row >= 1 && row <= kMaxRow; }
inline bool valid_column(int column) { return column >= 1 && column <= kMaxColumn; }
[[noreturn]] void raise_outside_sheet();
// Throws HostError 1004 unless the area lies within the sheet and is not inverted.
inline void check_area(const Area& a) {
    if (!valid_row(a.top) || !valid_row(a.bottom) || !valid_column(a.left) ||
        !valid_column(a.right) || a.top > a.bottom || a.left > a.right)
        raise_outside_sheet();
}

// "A" -> 1, "iv" -> 256, "xfd" -> 16384 (case-insensitive); 0 when the text is not a column name of
// the sheet.
int column_from_letters(std::string_view letters);
// 1 -> "A", 256 -> "IV", 16384 -> "XFD".
std::string column_letters(int column);

// Parses an A1 address: "A1", "$B$2", "o4:o65536", "A1:o1", "h:iv" (entire columns), "5:5"
// (entire rows); letters in either case. Throws HostError 1004 for anything else.
Area parse_a1_area(std::string_view address);

// The address as the host writes it: "$A$1", "$A$1:$O$1", "$H:$IV", "$5:$5"; without the
// dollar signs when absolute is false.
std::string a1_address(const Area& area, bool absolute = true);

}  // namespace host::model
