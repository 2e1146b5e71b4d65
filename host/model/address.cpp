// A1 addresses: column letters, parsing "o4:o65536", "h:iv", "5:5", and writing "$A$1".
#include "host/model/address.hpp"

#include <cctype>

#include "host/model/error.hpp"

namespace host::model {

namespace {

// One side of an address: a column, a row, or both.
struct Part {
    int row = 0;
    int column = 0;
};

bool parse_part(std::string_view text, Part& out) {
    std::size_t i = 0;
    auto skip_dollar = [&] {
        if (i < text.size() && text[i] == '$') ++i;
    };
    skip_dollar();
    std::size_t letters_begin = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string_view letters = text.substr(letters_begin, i - letters_begin);
    if (!letters.empty()) {
        out.column = column_from_letters(letters);
        if (out.column == 0) return false;
        skip_dollar();
    } else if (i > letters_begin) {
        return false;
    }
    std::size_t digits_begin = i;
    long long row = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        row = row * 10 + (text[i] - '0');
        if (row > kMaxRow) return false;
        ++i;
    }
    if (i != text.size()) return false;
    if (i > digits_begin) {
        if (row < 1) return false;
        out.row = static_cast<int>(row);
    }
    return out.row != 0 || out.column != 0;
}

[[noreturn]] void bad_address(std::string_view address) {
    raise_1004("Method 'Range' of object '_Worksheet' failed: \"" + std::string(address) +
               "\" is not a cell address of the sheet");
}

}  // namespace

void raise_outside_sheet() {
    raise_1004("The row or column lies outside the sheet (rows 1-1048576, columns A-XFD)");
}

int column_from_letters(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int column = 0;
    for (char ch : letters) {
        int c = std::toupper(static_cast<unsigned char>(ch));
        if (c < 'A' || c > 'Z') return 0;
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= kMaxColumn ? column : 0;
}

std::string column_letters(int column) {
    std::string out;
    while (column > 0) {
        int rem = (column - 1) % 26;
        out.insert(out.begin(), static_cast<char>('A' + rem));
        column = (column - 1) / 26;
    }
    return out;
}

Area parse_a1_area(std::string_view address) {
    std::size_t colon = address.find(':');
    std::string_view first = address.substr(0, colon);
    std::string_view second = colon == std::string_view::npos ? first : address.substr(colon + 1);
    Part a, b;
    if (!parse_part(first, a) || !parse_part(second, b)) bad_address(address);
    bool a_cell = a.row && a.column, b_cell = b.row && b.column;
    Area area;
    if (a_cell && b_cell) {
        area = {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row),
                std::max(a.column, b.column)};
    } else if (colon != std::string_view::npos && !a.row && !b.row) {  // "h:iv"
        area = {1, std::min(a.column, b.column), kMaxRow, std::max(a.column, b.column)};
    } else if (colon != std::string_view::npos && !a.column && !b.column) {  // "5:5"
        area = {std::min(a.row, b.row), 1, std::max(a.row, b.row), kMaxColumn};
    } else {
        bad_address(address);
    }
    return area;
}

std::string a1_address(const Area& area, bool absolute) {
    std::string d = absolute ? "$" : "";
    auto cell = [&](int r, int c) { return d + column_letters(c) + d + std::to_string(r); };
    if (area.is_entire_columns() && !area.is_entire_rows())
        return d + column_letters(area.left) + ":" + d + column_letters(area.right);
    if (area.is_entire_rows() && !area.is_entire_columns())
        return d + std::to_string(area.top) + ":" + d + std::to_string(area.bottom);
    if (area.top == area.bottom && area.left == area.right) return cell(area.top, area.left);
    return cell(area.top, area.left) + ":" + cell(area.bottom, area.right);
}

}  // namespace host::model
