// Small idioms the engine repeats on every row: a cell's value read as text, emptiness,
// numbers read from cells, the comparison of old and new quantities, and Find options spelled
// out in full (an option left unset would take the previous Find's setting, as in the host).
// Shared by the add-in's parts: the library's dialogs read cells the same way.
#pragma once

#include <string>
#include <string_view>

#include "addin/engine/host_types.hpp"

namespace calcbridge::detail {

// A cell value read as a string, as the add-in language's CStr gives it: numbers as the host
// shows them, "True"/"False", an error value's spelling, "" for empty.
std::string ValueText(const Value& value);

inline std::string CellText(Worksheet& sheet, int row, int column) {
    return ValueText(sheet.cells(row, column).peek_value());
}
inline bool CellEmpty(Worksheet& sheet, int row, int column) {
    return sheet.cells(row, column).peek_value().is_empty();
}
inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
// Whether ValueText(value) starts with `prefix`, or is `text`, without writing a number out:
// the engine asks this of every row's markers (column a often holds row numbers), and a
// number's text begins with a digit, "-", "N" (NaN) or "I" (Infinity), so a marker cannot be it.
bool ValueTextStartsWith(const Value& value, std::string_view prefix);
bool ValueTextIs(const Value& value, std::string_view text);
inline bool CellTextStartsWith(Worksheet& sheet, int row, int column, std::string_view prefix) {
    return ValueTextStartsWith(sheet.cells(row, column).peek_value(), prefix);
}
inline bool CellTextIs(Worksheet& sheet, int row, int column, std::string_view text) {
    return ValueTextIs(sheet.cells(row, column).peek_value(), text);
}
// Cells b:o (or any columns) of one row.
inline Range RowSpan(Worksheet& sheet, int row, int first_column, int last_column) {
    return sheet.range(sheet.cells(row, first_column), sheet.cells(row, last_column));
}
// A column range from first_row to last_row; rows given in either order.
Range ColumnSpan(Worksheet& sheet, int column, int first_row, int last_row);

// A cell value used as a number in arithmetic: empty is 0, booleans -1 and 0, numeric text its
// number. Error values and other text raise the language's type mismatch.
double AsNumber(const Value& value);

// Whether two quantities differ, as the add-in language compares cell values: a number against
// an empty cell differs; a new error value raises type mismatch, an old one differs from any
// new quantity.
bool QuantitiesDiffer(const Value& before, const Value& after);

host::model::FindOptions FindOptions(host::model::LookIn look_in, host::model::LookAt look_at,
                                     bool match_case);

}  // namespace calcbridge::detail
