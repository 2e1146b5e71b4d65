// Small helpers shared by the part readers and writers: namespace-agnostic lookups, cell
// references, numbers, the `_xHHHH_` escapes of SpreadsheetML strings, colours and fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/xlsx/document.hpp"

namespace host::xlsx {
class PackageReader;
}

namespace host::xlsx::detail {

inline constexpr const char* kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kNsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kNsPkgRel =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kNsDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr const char* kNsDrawingMain =
    "http://schemas.openxmlformats.org/drawingml/2006/main";

// Element and attribute names compared without their prefix: writers differ in the prefixes
// they choose ("x:c" and "c" are the same cell).
std::string_view local_name(const char* qualified);
pugi::xml_node child(pugi::xml_node node, std::string_view local);
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local);
std::string attr_text(pugi::xml_node node, std::string_view local);
std::optional<long long> attr_int(pugi::xml_node node, std::string_view local);
std::optional<double> attr_double(pugi::xml_node node, std::string_view local);
// "1", "true" are true; "0", "false" are false; absent gives `fallback`.
bool attr_bool(pugi::xml_node node, std::string_view local, bool fallback = false);

// A parsed part together with its bytes: the tree points into them rather than holding a
// copy, which for a big sheet saves as much memory as the part is long.
struct XmlPart : pugi::xml_document {
    std::string bytes;
};
// The part parsed, or XlsxError naming the package and the part.
void parse_part(const PackageReader& package, const std::string& part, XmlPart& xml);
// The same for bytes already in `xml.bytes` (the part's name is for the message).
void parse_part_bytes(const PackageReader& package, const std::string& part, XmlPart& xml);
// The document serialised with the standalone declaration that other applications expect.
std::string serialise(const pugi::xml_document& doc);

// Numbers in the shortest form that reads back to the same double.
std::string format_number(double value);
std::optional<double> parse_number(std::string_view text);

// Cell references: "A1", "IV65536", ranges "A1:O1", lists "A4:A9 E4:E9".
std::string column_letters(std::uint32_t col);
std::string cell_ref(std::uint32_t row, std::uint32_t col);
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_cell_ref(std::string_view ref);
std::string range_ref(const CellRange& range);
std::optional<CellRange> parse_range_ref(std::string_view ref);
std::string sqref(const std::vector<CellRange>& ranges);
std::vector<CellRange> parse_sqref(std::string_view text);

// Text as SpreadsheetML stores it: control characters (and carriage returns) become
// "_xHHHH_", and an underscore that would start such an escape becomes "_x005F_".
std::string escape_xstring(std::string_view text);
std::string unescape_xstring(std::string_view text);

// Length of UTF-8 text in UTF-16 units, the unit of phonetic run offsets.
std::uint32_t utf16_length(std::string_view utf8);

void write_color(pugi::xml_node parent, const char* name, const Color& color);
Color read_color(pugi::xml_node node);

// A font as `font` of the styles part (`name`) or as `rPr` of a run (`rFont`).
enum class FontElement { Styles, Run };
void write_font(pugi::xml_node node, const Font& font, FontElement kind);
Font read_font(pugi::xml_node node);

}  // namespace host::xlsx::detail
