// Reading the computed rows of a quantity sheet and listing them.
#include "cli/detail/quantity_listing.hpp"

#include <ostream>

#include "addin/engine/cells.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "cli/detail/text_table.hpp"

namespace quvero::cli::detail {

namespace col = calcbridge::col;
using Align = TextTable::Align;

namespace {

std::string Text(host::model::Worksheet& sheet, int row, int column) {
    return sheet.cells(row, column).text();
}

// A summary row is marked in column a as the engine reads the marker (the value's text, not
// what a number format shows), so the listing names the rows the engine summed.
bool IsSummaryRow(host::model::Worksheet& sheet, int row) {
    const host::Value marker = sheet.cells(row, col::a).value();
    return calcbridge::detail::ValueTextIs(marker, calcbridge::kSubtotalMarker) ||
           calcbridge::detail::ValueTextIs(marker, calcbridge::kTotalMarker);
}

int FirstItemRow(std::string_view kind) {
    return kind == calcbridge::kKindRebar ? calcbridge::kFirstRebarRow : calcbridge::kFirstDataRow;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

TextTable TableFor(std::string_view kind) {
    if (kind == calcbridge::kKindRebar) {
        return TextTable({{"row", Align::Right},
                          {"bar"},
                          {"kg/m", Align::Right},
                          {"formula"},
                          {"length", Align::Right},
                          {"count", Align::Right},
                          {"members", Align::Right},
                          {"bars", Align::Right},
                          {"total m", Align::Right},
                          {"weight kg", Align::Right}});
    }
    return TextTable(
        {{"row", Align::Right}, {"item"}, {"unit"}, {"formula"}, {"quantity", Align::Right}});
}

std::vector<std::string> ItemCells(host::model::Worksheet& sheet, std::string_view kind, int row) {
    auto t = [&](int column) { return Text(sheet, row, column); };
    if (kind == calcbridge::kKindRebar) {
        return {std::to_string(row), t(col::c), t(col::d), t(col::f), t(col::e),
                t(col::i),           t(col::h), t(col::j), t(col::k), t(col::l)};
    }
    return {std::to_string(row), t(col::c), t(col::d), t(col::f), t(col::e)};
}

// A summary row takes one table row per line of its summary text.
void AddSummaryRows(TextTable& table, host::model::Worksheet& sheet, int row) {
    const std::string caption = Text(sheet, row, col::c) + " " + Text(sheet, row, col::g);
    const int formula_column = 3;
    bool first = true;
    for (std::string& line : Lines(Text(sheet, row, col::f))) {
        std::vector<std::string> cells(formula_column + 1);
        if (first) {
            cells[0] = std::to_string(row);
            cells[1] = caption;
        }
        cells[formula_column] = std::move(line);
        table.add_row(std::move(cells));
        first = false;
    }
}

}  // namespace

std::vector<ComputedRow> computed_rows(host::model::Worksheet& sheet, std::string_view kind,
                                       int last_row) {
    std::vector<ComputedRow> rows;
    for (int row = FirstItemRow(kind); row <= last_row; ++row) {
        if (IsSummaryRow(sheet, row)) {
            rows.push_back({row, RowRole::Summary});
        } else if (!sheet.cells(row, col::f).value().is_empty()) {
            rows.push_back({row, RowRole::Item});
        }
    }
    return rows;
}

int count_item_rows(host::model::Worksheet& sheet, std::string_view kind, int last_row) {
    int count = 0;
    for (const ComputedRow& r : computed_rows(sheet, kind, last_row))
        if (r.role == RowRole::Item) ++count;
    return count;
}

void print_quantities(host::model::Worksheet& sheet, std::string_view kind, int last_row,
                      std::ostream& out) {
    TextTable table = TableFor(kind);
    for (const ComputedRow& r : computed_rows(sheet, kind, last_row)) {
        if (r.role == RowRole::Summary) {
            AddSummaryRows(table, sheet, r.row);
        } else {
            table.add_row(ItemCells(sheet, kind, r.row));
        }
    }
    if (!table.empty()) table.print(out, "  ");
}

}  // namespace quvero::cli::detail
