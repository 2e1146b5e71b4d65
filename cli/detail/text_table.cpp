// Display widths and column alignment.
#include "cli/detail/text_table.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <ostream>

namespace quvero::cli::detail {

namespace {

std::size_t CodePointWidth(UChar32 c) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return 0;
    const auto category = u_charType(c);
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR)
        return 0;
    const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        width += c < 0 ? 1 : CodePointWidth(c);
    }
    return width;
}

void TextTable::add_row(std::vector<std::string> cells) {
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
}

void TextTable::print(std::ostream& out, std::string_view indent) const {
    std::vector<std::size_t> widths;
    std::vector<std::string> titles;
    for (const Column& column : columns_) {
        widths.push_back(display_width(column.title));
        titles.push_back(column.title);
    }
    for (const auto& row : rows_)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], display_width(row[i]));
    print_line(out, indent, titles, widths);
    for (const auto& row : rows_) print_line(out, indent, row, widths);
}

void TextTable::print_line(std::ostream& out, std::string_view indent,
                           const std::vector<std::string>& cells,
                           const std::vector<std::size_t>& widths) const {
    std::string line(indent);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t pad = widths[i] - display_width(cells[i]);
        if (i > 0) line += "  ";
        if (columns_[i].align == Align::Right) line.append(pad, ' ');
        line += cells[i];
        if (columns_[i].align == Align::Left) line.append(pad, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

}  // namespace quvero::cli::detail
