// The text a cell shows and the formula text Find and Range::formula see.
#include "host/model/cell_ops.hpp"
#include "host/text/format.hpp"
#include "host/text/number_text.hpp"

namespace host::model::detail {

// Numbers go through number_to_text, texts are returned as they are, booleans become TRUE or
// FALSE, errors their error text; an empty value gives an empty string.
std::string constant_text(const Value& value) {
    if (value.is_number()) return host::text::number_to_text(value.number());
    if (value.is_text()) return value.text();
    if (value.is_bool()) return value.boolean() ? "TRUE" : "FALSE";
    if (value.is_error()) return std::string(error_text(value.error()));
    return {};
}

std::string display_text(const Value& value, const std::string& number_format) {
    if (!value.is_number()) return constant_text(value);
    // "General", "@" and an empty format all show the plain number text; any other format goes
    // through format_number.
    if (number_format == "General" || number_format == "@" || number_format.empty())
        return host::text::number_to_text(value.number());
    return host::text::format_number(value.number(), number_format);
}

std::string formula_text(const Cell& cell, int row, int column) {
    // A formula cell gives its formula in A1 notation relative to its own position; any other cell
    // gives its constant text.
    if (cell.has_formula()) return formula::to_a1(*cell.extra->formula, {row, column});
    return constant_text(cell.value);
}

}  // namespace host::model::detail
