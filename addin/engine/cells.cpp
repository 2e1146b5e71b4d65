// Reading and comparing cell values the way the add-in language does.
#include "addin/engine/cells.hpp"

#include <algorithm>

#include "addin/engine/engine_error.hpp"
#include "host/text/conversion.hpp"
#include "host/text/number_text.hpp"

namespace calcbridge::detail {

std::string ValueText(const Value& value) {
    if (value.is_empty()) return {};
    if (value.is_number()) return host::text::number_to_text(value.number());
    if (value.is_text()) return value.text();
    if (value.is_bool()) return value.boolean() ? "True" : "False";
    return std::string(host::error_text(value.error()));
}

namespace {

// Whether a number's text could begin with the text's first character.
bool NumberTextMayStartLike(std::string_view text) {
    if (text.empty()) return true;
    const char first = text.front();
    return (first >= '0' && first <= '9') || first == '-' || first == 'N' || first == 'I';
}

}  // namespace

bool ValueTextStartsWith(const Value& value, std::string_view prefix) {
    if (value.is_text()) return value.text().starts_with(prefix);
    if (value.is_number() && !NumberTextMayStartLike(prefix)) return false;
    return ValueText(value).starts_with(prefix);
}

bool ValueTextIs(const Value& value, std::string_view text) {
    if (value.is_text()) return value.text() == text;
    if (value.is_empty()) return text.empty();
    if (value.is_number() && !NumberTextMayStartLike(text)) return false;
    return ValueText(value) == text;
}

Range ColumnSpan(Worksheet& sheet, int column, int first_row, int last_row) {
    return sheet.range(sheet.cells(std::min(first_row, last_row), column),
                       sheet.cells(std::max(first_row, last_row), column));
}

double AsNumber(const Value& value) {
    if (value.is_empty()) return 0;
    if (value.is_number()) return value.number();
    if (value.is_bool()) return value.boolean() ? -1 : 0;
    if (value.is_text()) {
        if (auto number = host::text::to_number(value.text())) return *number;
    }
    throw type_mismatch_error();
}

bool QuantitiesDiffer(const Value& before, const Value& after) {
    if (after.is_error()) throw type_mismatch_error();
    // An error value left by an earlier failed edit is replaced by a quantity: that is a
    // change, and the corrected row must not fail for what it used to show.
    if (before.is_error()) return true;
    return !(before == after);
}

host::model::FindOptions FindOptions(host::model::LookIn look_in, host::model::LookAt look_at,
                                     bool match_case) {
    host::model::FindOptions options;
    options.look_in = look_in;
    options.look_at = look_at;
    options.search_order = host::model::SearchOrder::ByColumns;
    options.search_direction = host::model::SearchDirection::Next;
    options.match_case = match_case;
    return options;
}

}  // namespace calcbridge::detail
