// XML written as text, for the parts too big to build as a document tree first: the cells of a
// sheet and the shared strings. Everything is appended to one growing string, so a cell costs
// no allocation of its own. The escaping matches what the tree writer produces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::xlsx::detail {

// Character data: "&", "<" and ">" escaped.
void append_text(std::string& out, std::string_view text);
// Character data of a SpreadsheetML string: the `_xHHHH_` escapes of escape_xstring, then the
// XML escapes, in one pass.
void append_xstring(std::string& out, std::string_view text);
// ` name="value"`, the value escaped for an attribute.
void append_attr(std::string& out, std::string_view name, std::string_view value);
void append_attr(std::string& out, std::string_view name, std::int64_t value);
void append_int(std::string& out, std::int64_t value);
// The shortest text that reads back to the same double, as format_number gives it.
void append_number(std::string& out, double value);
// "A1" for row 1, column 1.
void append_cell_ref(std::string& out, std::uint32_t row, std::uint32_t col);

}  // namespace host::xlsx::detail
