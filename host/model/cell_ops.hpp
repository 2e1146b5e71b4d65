// Shared steps of the object model's operations: parsing formulas into the cache, the text a
// cell shows, recalculating dependents, and finishing a write (recalculate, mark the workbook
// changed, raise SheetChange).
//
// Public to the file module (host/xlsx), which recalculates what it loaded; add-ins and views
// go through Range.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/formula/formula.hpp"
#include "host/model/sheet_data.hpp"

namespace host::model {
class Workbook;
}

namespace host::model::detail {

// Parses a formula, sharing one Formula per R1C1 shape; HostError 1004 naming the problem
// when it does not parse.
std::shared_ptr<const formula::Formula> parse_formula(std::string_view text,
                                                      formula::Notation notation,
                                                      formula::CellPos base);

// The value as the host shows it under a number format.
std::string display_text(const Value& value, const std::string& number_format);
// The formula text of a cell as Find and Range::formula see it: "=..." in A1 for a formula,
// the constant as entered otherwise.
std::string formula_text(const Cell& cell, int row, int column);
std::string constant_text(const Value& value);

// A formula cell whose value must be computed now.
struct FormulaSite {
    Worksheet* sheet;
    int row;
    int column;
};

// Recomputes the formula cells of the workbook that read the changed area (transitively),
// plus the sites given. A formula that reads a cell whose computation is under way (a cycle)
// sees 0 for it, as the host shows circular references.
void recalculate(Workbook& workbook, Worksheet* changed_sheet, const Area* changed,
                 const std::vector<FormulaSite>& sites = {});

// After cells of `area` changed: recalculates, marks the workbook unsaved, raises SheetChange.
void finish_write(Worksheet& sheet, const Area& area, const std::vector<FormulaSite>& sites = {});

// Content removal for one cell: value, formula and runs.
void clear_cell_content(Cell& cell);

}  // namespace host::model::detail
