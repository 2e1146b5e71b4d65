// Helpers shared by the part readers and writers.
#include "host/xlsx/detail/xml_util.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/xlsx/package.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx::detail {

// Splits at the first colon: "x:a" gives "a", and a name with no colon is returned whole.
std::string_view local_name(const char* qualified) {
    std::string_view name(qualified);
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first element child with that local name, whatever its prefix. Text and other non-element
// children are passed over. Returns a null node when there is none.
pugi::xml_node child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local_name(c.name()) == local) return c;
    return {};
}

// The first attribute with that local name, whatever its prefix; a null attribute when there is
// none.
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (local_name(a.name()) == local) return a;
    return {};
}

// A missing attribute gives an empty string, because a null pugixml attribute's value() is "".
std::string attr_text(pugi::xml_node node, std::string_view local) {
    return attribute(node, local).value();
}

// The whole value must be an integer: "12" gives 12, while "12px", " 12" and "+12" give nothing,
// because from_chars takes no space or '+' and the end must reach the last byte.
std::optional<long long> attr_int(pugi::xml_node node, std::string_view local) {
    const pugi::xml_attribute a = attribute(node, local);
    if (!a) return std::nullopt;
    std::string_view text = a.value();
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> attr_double(pugi::xml_node node, std::string_view local) {
    const pugi::xml_attribute a = attribute(node, local);
    if (!a) return std::nullopt;
    return parse_number(a.value());
}

// An absent attribute gives `fallback`. A present one is true only for "1", "true" or "on", so
// "0", "false" and "" are all false.
bool attr_bool(pugi::xml_node node, std::string_view local, bool fallback) {
    const pugi::xml_attribute a = attribute(node, local);
    if (!a) return fallback;
    const std::string_view v = a.value();
    return v == "1" || v == "true" || v == "on";
}

// The bytes are stored in `xml` before parsing, because the in-place parse keeps pointers into
// them. They must live as long as the document.
void parse_part(const PackageReader& package, const std::string& part, XmlPart& xml) {
    xml.bytes = package.read(part);
    parse_part_bytes(package, part, xml);
}

// Parses in place: pugixml writes into xml.bytes, and the nodes' names and values point into that
// buffer.
void parse_part_bytes(const PackageReader& package, const std::string& part, XmlPart& xml) {
    // Whitespace-only text matters: a cell whose text is one space is a space. The text of an
    // element is kept in the element itself rather than in a node of its own: a big sheet has a
    // text for nearly every cell, and the tree is a third smaller that way. Readers take text
    // through text(), which finds it either way.
    const pugi::xml_parse_result result = xml.load_buffer_inplace(
        xml.bytes.data(), xml.bytes.size(),
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata,
        pugi::encoding_auto);
    // The message carries pugixml's description and byte offset, the one error text for a broken
    // part.
    if (!result)
        throw XlsxError(package.path(), "corrupt workbook (part " + part +
                                            " is not well-formed XML: " + result.description() +
                                            " at byte " + std::to_string(result.offset) + ")");
}

namespace {
// Gathers everything pugixml writes into one string.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};
}  // namespace

std::string serialise(const pugi::xml_document& doc) {
    StringWriter out;
    // The declaration is written here, with standalone="yes", and format_no_declaration keeps
    // pugixml from adding one of its own.
    out.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // format_raw adds no indentation or line breaks, so no white space is added around text.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(out.text);
}

// to_chars with no format gives the shortest text that reads back to the same double. Negative
// zero is written as "0", and a failed conversion also gives "0".
std::string format_number(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    if (text == "-0") text = "0";
    return text;
}

namespace {

// A plain decimal of at most 15 digits ("7.2", "-1234.5678", "60000"), without exponent: its
// digits as a whole number N below 2^53 and the places k after the point, so that N / 10^k,
// one correctly rounded division of two exact doubles, is the double the text stands for (the
// value from_chars gives, at a fraction of its cost). Anything else is left to from_chars.
std::optional<double> plain_decimal(std::string_view text) {
    // Every power up to 1e15 is an exact double, so the single division below is correctly
    // rounded.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Callers pass non-empty text, so front() is safe here.
    const bool negative = text.front() == '-';
    std::size_t i = negative ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0, places = 0;
    bool point = false, integer_digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count too. Fifteen digits stay below 10^15 and so below 2^53, which
            // keeps `digits` an exact double.
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (point)
                ++places;
            else
                integer_digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Needs a digit before the point and at least one after a point, so ".5" and "5." are left to
    // from_chars.
    if (!integer_digit || (point && places == 0)) return std::nullopt;
    // For "-1234.5678": digits is 12345678 and places is 4, so 12345678 / 1e4 gives 1234.5678,
    // which is then negated.
    const double value = static_cast<double>(digits) / kPowersOfTen[places];
    return negative ? -value : value;
}

}  // namespace

// Drops spaces and '+' signs at the front and spaces at the end before either parse, so " +7.5 "
// reads as 7.5. Text that is empty after this gives nothing.
std::optional<double> parse_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (auto plain = plain_decimal(text)) return plain;
    // Other number texts repeat one after another (every row's height): the last one read is
    // kept, per thread.
    thread_local std::string last_text;
    // The cache is per thread, so threads that read parts at the same time do not share it.
    thread_local double last_value = 0;
    // A repeat of the last text returns its value without parsing again.
    if (!last_text.empty() && text == last_text) return last_value;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects trailing bytes and values that are not finite. "1e400" is out of range, so
    // from_chars reports an error and nothing is returned.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // Only texts of up to 32 bytes are kept, which bounds the cost of copying into the cache.
    if (text.size() <= 32) {
        last_text.assign(text);
        last_value = value;
    }
    return value;
}

// Bijective base 26, with no zero digit: 28 gives rem 1 ('B'), then col 1 gives rem 0 ('A'), so
// "AB". Column 0 gives an empty string.
std::string column_letters(std::uint32_t col) {
    std::string letters;
    while (col > 0) {
        const std::uint32_t rem = (col - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + rem));
        col = (col - 1) / 26;
    }
    return letters;
}

std::string cell_ref(std::uint32_t row, std::uint32_t col) {
    return column_letters(col) + std::to_string(row);
}

// Takes an optional '$' before the letters and before the digits, and accepts lower-case letters.
// The column is limited to 16384 ("XFD") and the row to 1..1048576. "$b$3" gives (3, 2), row
// first.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_cell_ref(std::string_view ref) {
    size_t i = 0;
    if (i < ref.size() && ref[i] == '$') ++i;
    std::uint64_t col = 0;
    const size_t letters_start = i;
    for (; i < ref.size(); ++i) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        if (ch < 'A' || ch > 'Z') break;
        col = col * 26 + static_cast<std::uint64_t>(ch - 'A' + 1);
        // Checked after each letter, so `col` cannot overflow on a long run of letters.
        if (col > 16384) return std::nullopt;
    }
    if (i == letters_start) return std::nullopt;
    if (i < ref.size() && ref[i] == '$') ++i;
    std::uint64_t row = 0;
    const size_t digits_start = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        row = row * 10 + static_cast<std::uint64_t>(ref[i] - '0');
        if (row > 1048576) return std::nullopt;
    }
    // Refuses a reference with no digits, with anything after the digits, or with row 0.
    if (i == digits_start || i != ref.size() || row == 0) return std::nullopt;
    return std::pair{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)};
}

// A one-cell range is written as a single reference with no colon.
std::string range_ref(const CellRange& r) {
    const std::string first = cell_ref(r.first_row, r.first_col);
    if (r.first_row == r.last_row && r.first_col == r.last_col) return first;
    return first + ":" + cell_ref(r.last_row, r.last_col);
}

// With no colon, substr(0, npos) is the whole text and the range is one cell. The corners are put
// in order, so "C3:A1" gives A1:C3.
std::optional<CellRange> parse_range_ref(std::string_view ref) {
    const auto colon = ref.find(':');
    const auto first = parse_cell_ref(ref.substr(0, colon));
    if (!first) return std::nullopt;
    auto last = first;
    if (colon != std::string_view::npos) last = parse_cell_ref(ref.substr(colon + 1));
    if (!last) return std::nullopt;
    CellRange r;
    r.first_row = std::min(first->first, last->first);
    r.last_row = std::max(first->first, last->first);
    r.first_col = std::min(first->second, last->second);
    r.last_col = std::max(first->second, last->second);
    return r;
}

// The ranges joined by single spaces, in the order given.
std::string sqref(const std::vector<CellRange>& ranges) {
    std::string text;
    for (const CellRange& r : ranges) {
        if (!text.empty()) text += ' ';
        text += range_ref(r);
    }
    return text;
}

// Parts that do not parse are dropped. In "A1  B2" the empty part between the two spaces is
// skipped, which gives A1 and B2.
std::vector<CellRange> parse_sqref(std::string_view text) {
    std::vector<CellRange> ranges;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t space = text.find(' ', pos);
        const std::string_view part =
            text.substr(pos, space == std::string_view::npos ? text.npos : space - pos);
        if (auto r = parse_range_ref(part)) ranges.push_back(*r);
        if (space == std::string_view::npos) break;
        pos = space + 1;
    }
    return ranges;
}

namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x" + four hex digits + "_" starting at `i`.
bool escape_at(std::string_view text, size_t i) {
    // Unlike the check in xml_text.cpp, this one also tests that text[i] is '_', because
    // escape_xstring calls it at every position.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
        return false;
    for (size_t k = 2; k < 6; ++k)
        if (!is_hex(text[i + k])) return false;
    return true;
}

// At most three bytes are needed, because four hex digits never go above 0xFFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Control characters other than tab and line feed, and DEL, become _xHHHH_. Text that already has
// the escape form gets its '_' escaped, so "_x0041_" becomes "_x005F_x0041_" and reads back
// unchanged.
std::string escape_xstring(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if ((ch < 0x20 && ch != '\t' && ch != '\n') || ch == 0x7F) {
            char buffer[8];
            // "_x" plus four digits plus "_" is 7 characters, which fits the 8-byte buffer with
            // its terminating NUL.
            std::snprintf(buffer, sizeof buffer, "_x%04X_", ch);
            out += buffer;
        } else if (escape_at(text, i)) {
            out += "_x005F_";
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

std::string unescape_xstring(std::string_view text) {
    // Text with no "_x" cannot hold an escape, so it is copied without a scan.
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (escape_at(text, i)) {
            std::uint32_t cp = 0;
            // Cannot fail: escape_at has already checked the four hex digits.
            std::from_chars(text.data() + i + 2, text.data() + i + 6, cp, 16);
            append_utf8(out, cp);
            // Together with the loop's ++i this skips all 7 bytes of the escape.
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Counts every byte that is not a continuation byte. A four-byte lead (0xF0 and above) counts 2
// for its surrogate pair, so "é😀" gives 1 + 2 = 3.
std::uint32_t utf16_length(std::string_view utf8) {
    std::uint32_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) units += (b >= 0xF0) ? 2 : 1;
    }
    return units;
}

// rgb is written as eight upper-case hex digits, 0xFF0000FF as "FF0000FF". tint is written only
// when it is not zero.
void write_color(pugi::xml_node parent, const char* name, const Color& color) {
    pugi::xml_node node = parent.append_child(name);
    switch (color.kind) {
        case Color::Kind::Auto:
            node.append_attribute("auto") = "1";
            break;
        case Color::Kind::Indexed:
            node.append_attribute("indexed") = color.value;
            break;
        case Color::Kind::Rgb: {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%08X", color.value);
            node.append_attribute("rgb") = buffer;
            break;
        }
        case Color::Kind::Theme:
            node.append_attribute("theme") = color.value;
            break;
    }
    if (color.tint != 0) node.append_attribute("tint") = format_number(color.tint).c_str();
}

// Takes the first of indexed, rgb and theme that is present; with none, the kind stays as Color's
// default. A six-digit rgb gets an alpha of FF, so "FF0000" gives 0xFFFF0000.
Color read_color(pugi::xml_node node) {
    Color color;
    if (auto v = attr_int(node, "indexed")) {
        color.kind = Color::Kind::Indexed;
        color.value = static_cast<std::uint32_t>(*v);
    } else if (auto rgb = attribute(node, "rgb")) {
        color.kind = Color::Kind::Rgb;
        color.value = static_cast<std::uint32_t>(std::strtoul(rgb.value(), nullptr, 16));
        if (std::strlen(rgb.value()) == 6) color.value |= 0xFF000000u;
    } else if (auto theme = attr_int(node, "theme")) {
        color.kind = Color::Kind::Theme;
        color.value = static_cast<std::uint32_t>(*theme);
    }
    color.tint = attr_double(node, "tint").value_or(0);
    return color;
}

namespace {
// A false flag is written as no element at all.
void flag(pugi::xml_node node, const char* name, bool on) {
    if (on) node.append_child(name);
}
void valued(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_child(name).append_attribute("val") = value.c_str();
}
}  // namespace

// Children are appended in a fixed order, one for each property that is set.
void write_font(pugi::xml_node node, const Font& f, FontElement kind) {
    flag(node, "b", f.bold);
    flag(node, "i", f.italic);
    flag(node, "strike", f.strike);
    if (!f.underline.empty()) {
        pugi::xml_node u = node.append_child("u");
        // "single" is written as a bare <u/>, which read_font maps back to "single".
        if (f.underline != "single") u.append_attribute("val") = f.underline.c_str();
    }
    if (!f.vert_align.empty()) valued(node, "vertAlign", f.vert_align);
    if (f.size > 0) valued(node, "sz", format_number(f.size));
    if (f.color) write_color(node, "color", *f.color);
    // The same font is written as "name" in the styles part and as "rFont" otherwise, as `kind`
    // picks.
    if (!f.name.empty()) valued(node, kind == FontElement::Styles ? "name" : "rFont", f.name);
    if (f.family > 0) valued(node, "family", std::to_string(f.family));
    // A charset of -1 stands for absent, so a charset of 0 is still written. read_font reads a
    // missing one as -1.
    if (f.charset >= 0) valued(node, "charset", std::to_string(f.charset));
    if (!f.scheme.empty()) valued(node, "scheme", f.scheme);
}

// Goes by the children's local names. A b, i or strike element with no val is on. Underline "none"
// and vertAlign "baseline" read as empty, which write_font then leaves out.
Font read_font(pugi::xml_node node) {
    Font f;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = local_name(c.name());
        const std::string val = attr_text(c, "val");
        if (n == "b")
            f.bold = attr_bool(c, "val", true);
        else if (n == "i")
            f.italic = attr_bool(c, "val", true);
        else if (n == "strike")
            f.strike = attr_bool(c, "val", true);
        else if (n == "u")
            f.underline = val.empty() ? "single" : (val == "none" ? "" : val);
        else if (n == "vertAlign")
            f.vert_align = val == "baseline" ? "" : val;
        else if (n == "sz")
            f.size = parse_number(val).value_or(0);
        else if (n == "color")
            f.color = read_color(c);
        else if (n == "name" || n == "rFont")
            f.name = val;
        else if (n == "family")
            f.family = static_cast<int>(attr_int(c, "val").value_or(0));
        else if (n == "charset")
            f.charset = static_cast<int>(attr_int(c, "val").value_or(-1));
        else if (n == "scheme")
            f.scheme = val == "none" ? "" : val;
    }
    return f;
}

}  // namespace host::xlsx::detail
