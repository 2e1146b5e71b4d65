// What a recalculated quantity sheet holds, read back for the command line: the item rows that
// carry a calculation formula, the group summary rows, and their printed listing.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/worksheet.hpp"

namespace quvero::cli::detail {

enum class RowRole { Item, Summary };

// The rows of a sheet's table, rows first..last, that recalculation computes: items with a
// formula in column f and the "$" / "$$" summary rows.
struct ComputedRow {
    int row;
    RowRole role;
};
std::vector<ComputedRow> computed_rows(host::model::Worksheet& sheet, std::string_view kind,
                                       int last_row);

// The number of item rows with a formula among rows first..last (first: the kind's first
// item row).
int count_item_rows(host::model::Worksheet& sheet, std::string_view kind, int last_row);

// Prints the computed rows in aligned columns: row, name, unit, formula and quantity; rebar
// sheets show the bar's length, count per member, members, bars, total length and weight.
// Summary rows show their caption and range, and their summary lines in the formula column.
void print_quantities(host::model::Worksheet& sheet, std::string_view kind, int last_row,
                      std::ostream& out);

}  // namespace quvero::cli::detail
