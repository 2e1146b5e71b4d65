// xl/worksheets/sheetN.xml: cells, rows, columns, merges, conditional formats, views, page
// setup and the link to the sheet's drawing. Children of `worksheet` are written in the
// schema's order: sheetPr, dimension, sheetViews, sheetFormatPr, cols, sheetData, mergeCells,
// phoneticPr, conditionalFormatting, pageMargins, pageSetup, headerFooter, drawing.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "host/xlsx/detail/huge_pages.hpp"
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/sheet_data_writer.hpp"
#include "host/xlsx/detail/xml_stream.hpp"
#include "host/xlsx/detail/xml_text.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

// ---------------------------------------------------------------- writing

void write_sheet_pr(pugi::xml_node root, const Worksheet& sheet) {
    if (sheet.code_name.empty() && !sheet.page.fit_to_page) return;
    pugi::xml_node pr = root.append_child("sheetPr");
    if (!sheet.code_name.empty()) pr.append_attribute("codeName") = sheet.code_name.c_str();
    if (sheet.page.fit_to_page) pr.append_child("pageSetUpPr").append_attribute("fitToPage") = "1";
}

void write_dimension(pugi::xml_node root, const CellSource& cells) {
    const CellBounds b = cells.bounds().value_or(CellBounds{});
    root.append_child("dimension").append_attribute("ref") =
        range_ref({b.first_row, b.first_col, b.last_row, b.last_col}).c_str();
}

void write_sheet_views(pugi::xml_node root, const Worksheet& sheet) {
    const SheetView& v = sheet.view;
    pugi::xml_node view = root.append_child("sheetViews").append_child("sheetView");
    if (!v.show_grid_lines) view.append_attribute("showGridLines") = "0";
    if (v.tab_selected) view.append_attribute("tabSelected") = "1";
    if (v.top_left)
        view.append_attribute("topLeftCell") =
            cell_ref(v.top_left->first, v.top_left->second).c_str();
    if (v.zoom > 0) view.append_attribute("zoomScale") = v.zoom;
    view.append_attribute("workbookViewId") = 0;
    pugi::xml_node sel = view.append_child("selection");
    sel.append_attribute("activeCell") = cell_ref(v.active_row, v.active_col).c_str();
    const std::string ranges =
        v.selection.empty() ? cell_ref(v.active_row, v.active_col) : sqref(v.selection);
    sel.append_attribute("sqref") = ranges.c_str();
}

void write_format_pr(pugi::xml_node root, const Worksheet& sheet) {
    pugi::xml_node pr = root.append_child("sheetFormatPr");
    if (sheet.base_col_width != 8) pr.append_attribute("baseColWidth") = sheet.base_col_width;
    if (sheet.default_col_width)
        pr.append_attribute("defaultColWidth") = format_number(*sheet.default_col_width).c_str();
    pr.append_attribute("defaultRowHeight") = format_number(sheet.default_row_height).c_str();
}

void write_cols(pugi::xml_node root, const Worksheet& sheet) {
    if (sheet.columns.empty()) return;
    pugi::xml_node cols = root.append_child("cols");
    for (const ColumnInfo& c : sheet.columns) {
        pugi::xml_node col = cols.append_child("col");
        col.append_attribute("min") = c.min;
        col.append_attribute("max") = c.max;
        col.append_attribute("width") = format_number(c.width > 0 ? c.width : 9).c_str();
        if (c.style) col.append_attribute("style") = c.style;
        if (c.hidden) col.append_attribute("hidden") = "1";
        if (c.custom_width) col.append_attribute("customWidth") = "1";
    }
}

void write_merges(pugi::xml_node root, const Worksheet& sheet) {
    if (sheet.merges.empty()) return;
    pugi::xml_node merges = root.append_child("mergeCells");
    merges.append_attribute("count") = static_cast<unsigned long long>(sheet.merges.size());
    for (const CellRange& m : sheet.merges)
        merges.append_child("mergeCell").append_attribute("ref") = range_ref(m).c_str();
}

void write_conditional_formats(pugi::xml_node root, const Worksheet& sheet) {
    for (const ConditionalFormat& cf : sheet.conditional_formats) {
        if (cf.ranges.empty() || cf.rules.empty()) continue;
        pugi::xml_node node = root.append_child("conditionalFormatting");
        node.append_attribute("sqref") = sqref(cf.ranges).c_str();
        for (const ConditionalRule& rule : cf.rules) {
            pugi::xml_node r = node.append_child("cfRule");
            r.append_attribute("type") = rule.type.c_str();
            if (rule.dxf_id) r.append_attribute("dxfId") = *rule.dxf_id;
            r.append_attribute("priority") = rule.priority;
            if (rule.stop_if_true) r.append_attribute("stopIfTrue") = "1";
            if (!rule.op.empty()) r.append_attribute("operator") = rule.op.c_str();
            for (const std::string& f : rule.formulas)
                r.append_child("formula").text().set(f.c_str());
        }
    }
}

void write_page(pugi::xml_node root, const PageSetup& page) {
    if (page.margins) {
        const PageMargins& m = *page.margins;
        pugi::xml_node margins = root.append_child("pageMargins");
        margins.append_attribute("left") = format_number(m.left).c_str();
        margins.append_attribute("right") = format_number(m.right).c_str();
        margins.append_attribute("top") = format_number(m.top).c_str();
        margins.append_attribute("bottom") = format_number(m.bottom).c_str();
        margins.append_attribute("header") = format_number(m.header).c_str();
        margins.append_attribute("footer") = format_number(m.footer).c_str();
    }
    if (page.paper_size > 0 || !page.orientation.empty() || page.fit_to_page) {
        pugi::xml_node setup = root.append_child("pageSetup");
        if (page.paper_size > 0) setup.append_attribute("paperSize") = page.paper_size;
        if (page.fit_to_page) {
            setup.append_attribute("fitToWidth") = page.fit_to_width;
            setup.append_attribute("fitToHeight") = page.fit_to_height;
        }
        if (!page.orientation.empty())
            setup.append_attribute("orientation") = page.orientation.c_str();
    }
    if (page.odd_header.empty() && page.odd_footer.empty()) return;
    pugi::xml_node hf = root.append_child("headerFooter");
    if (!page.odd_header.empty()) hf.append_child("oddHeader").text().set(page.odd_header.c_str());
    if (!page.odd_footer.empty()) hf.append_child("oddFooter").text().set(page.odd_footer.c_str());
}

// ---------------------------------------------------------------- reading

[[noreturn]] void bad(const Worksheet& sheet, const std::string& what) {
    throw std::runtime_error("corrupt workbook (sheet \"" + sheet.name + "\": " + what + ")");
}

// What one `c` element says, gathered in one pass over its attributes and children: sheets
// hold hundreds of thousands of cells. Later attributes and children of one name replace
// earlier ones.
struct CellParts {
    bool has_ref = false;
    std::string_view ref, type, style;
    bool ph = false;
    bool has_v = false;
    std::string_view v;
    bool has_f = false;
    std::string_view formula;
    int shared_index = -1;     // of a shared formula
    SharedString inline_text;  // for type inlineStr
    // The attributes of `f` when they say more than "shared formula N" (an array formula, the
    // first cell of a shared one), raw, for keeping the formula as written.
    std::string f_attributes;
};

// ` name="value"` for an attribute of `f`, in the form it is written back.
void append_f_attribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    for (const char c : value) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    out += '"';
}

// Kept only when they say more than a shared formula's follower does.
void settle_f_attributes(CellParts& n, std::string_view t, bool has_ref) {
    if (t.empty() || (t == "shared" && !has_ref)) n.f_attributes.clear();
}

CellParts scan_cell(pugi::xml_node c) {
    CellParts n;
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = local_name(a.name());
        if (name == "r") {
            n.ref = a.value();
            n.has_ref = true;
        } else if (name == "t") {
            n.type = a.value();
        } else if (name == "s") {
            n.style = a.value();
        } else if (name == "ph") {
            n.ph = a.as_bool();
        }
    }
    pugi::xml_node is, f;
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        const std::string_view name = local_name(k.name());
        if (name == "v") {
            n.v = k.text().get();
            n.has_v = true;
        } else if (name == "f") {
            f = k;
        } else if (name == "is") {
            is = k;
        }
    }
    if (f) {
        n.has_f = true;
        n.formula = f.text().get();
        if (attr_text(f, "t") == "shared")
            n.shared_index = static_cast<int>(attr_int(f, "si").value_or(-1));
        for (pugi::xml_attribute a = f.first_attribute(); a; a = a.next_attribute())
            append_f_attribute(n.f_attributes, a.name(), a.value());
        settle_f_attributes(n, attr_text(f, "t"), static_cast<bool>(attribute(f, "ref")));
    }
    if (n.type == "inlineStr") n.inline_text = read_string_item(is);
    return n;
}

void read_cell_value(CellParts& n, const std::vector<SharedString>& strings, const Worksheet& sheet,
                     Cell& cell) {
    if (n.type == "inlineStr") {
        cell.value = Value(std::move(n.inline_text.text));
        cell.rich = std::move(n.inline_text.rich);
        return;
    }
    if (!n.has_v) return;
    const std::string_view text = n.v;
    // Some writers give a formula without a cached result an empty `v`.
    if (text.empty() && n.type != "str" && n.type != "s") return;
    if (n.type == "s") {
        size_t index = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        if (ec != std::errc() || index >= strings.size())
            bad(sheet, "cell " + cell_ref(cell.row, cell.col) + " points at a missing string");
        const SharedString& str = strings[index];
        cell.value = Value(str.text);
        cell.rich = str.rich;
    } else if (n.type == "str" || n.type == "d") {
        cell.value = Value(unescape_xstring(text));
    } else if (n.type == "b") {
        cell.value = Value(text == "1" || text == "true");
    } else if (n.type == "e") {
        cell.value = Value(error_from_text(text).value_or(ErrorValue::NA));
    } else if (auto number = parse_number(text)) {
        cell.value = Value(*number);
    } else {
        bad(sheet, "cell " + cell_ref(cell.row, cell.col) + " holds the bad number \"" +
                       std::string(text) + "\"");
    }
}

// `col` is the column of the row's previous cell, for cells without a reference.
void add_cell(CellParts& n, std::uint32_t r, std::uint32_t& col,
              const std::vector<SharedString>& strings, Worksheet& sheet) {
    Cell& cell = sheet.cells.emplace_back();
    if (n.has_ref) {
        const auto pos = parse_cell_ref(n.ref);
        if (!pos) bad(sheet, "bad cell reference \"" + std::string(n.ref) + "\"");
        cell.row = pos->first;
        col = pos->second;
    } else {
        cell.row = r;
        ++col;
    }
    cell.col = col;
    if (!n.style.empty())
        std::from_chars(n.style.data(), n.style.data() + n.style.size(), cell.style);
    cell.show_phonetic = n.ph;
    if (n.has_f) {
        cell.formula = n.formula;
        cell.shared_index = n.shared_index;
        if (!n.f_attributes.empty())
            sheet.formula_attributes[{cell.row, cell.col}] = std::move(n.f_attributes);
    }
    read_cell_value(n, strings, sheet, cell);
}

struct RowAttributes {
    std::optional<long long> r;
    RowInfo info;
};

void apply_row(const RowAttributes& a, std::uint32_t& r, Worksheet& sheet) {
    r = a.r ? static_cast<std::uint32_t>(*a.r) : r + 1;
    if (r == 0 || r > 1048576) bad(sheet, "bad row number");
    const RowInfo& info = a.info;
    // Rows come in order: the new one goes at the end of the map without a search.
    if (info.custom_height || info.hidden || info.style) {
        if (sheet.rows.empty() || sheet.rows.rbegin()->first < r)
            sheet.rows.emplace_hint(sheet.rows.end(), r, info);
        else
            sheet.rows[r] = info;
    }
}

void read_row(pugi::xml_node row, std::uint32_t& r, const std::vector<SharedString>& strings,
              Worksheet& sheet) {
    RowAttributes a;
    a.r = attr_int(row, "r");
    a.info.height = attr_double(row, "ht");
    a.info.custom_height = attr_bool(row, "customHeight");
    a.info.hidden = attr_bool(row, "hidden");
    if (attr_bool(row, "customFormat"))
        a.info.style = static_cast<int>(attr_int(row, "s").value_or(0));
    apply_row(a, r, sheet);
    std::uint32_t col = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (local_name(c.name()) != "c") continue;
        CellParts n = scan_cell(c);
        add_cell(n, r, col, strings, sheet);
    }
}

void sort_cells(Worksheet& sheet) {
    const auto by_position = [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    if (!std::is_sorted(sheet.cells.begin(), sheet.cells.end(), by_position))
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), by_position);
}

void read_sheet_data(pugi::xml_node data, const std::vector<SharedString>& strings,
                     Worksheet& sheet) {
    // Counting first saves the repeated growth of a vector of a million cells.
    size_t count = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling())
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) ++count;
    sheet.cells.reserve(count);
    std::uint32_t r = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling())
        if (local_name(row.name()) == "row") read_row(row, r, strings, sheet);
    sort_cells(sheet);
}

// ---------------------------------------------------------------- reading without a tree

std::optional<long long> stream_int(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads sheetData's rows and cells with the same rules as the tree readers above.
// Shared strings are looked up once the cells are read: the strings may still be being read
// on another thread meanwhile.
class SheetDataStream {
  public:
    SheetDataStream(XmlStream& x, std::string_view part, const SharedStringSource& strings,
                    Worksheet& sheet)
        : x_(x), part_(part), strings_(strings), sheet_(sheet) {}

    void read() {
        for (;;) {
            if (RowAttributes a; plain_row(a)) {
                row_cells(a);
                continue;
            }
            const XmlStream::Event e = x_.next();
            if (e == XmlStream::Event::End) break;
            if (e != XmlStream::Event::Start) continue;
            if (x_.local() == "row")
                row_cells(row_attributes());
            else
                skip_element(x_);
        }
        resolve_strings();
        sort_cells(sheet_);
    }

  private:
    // Row attributes are looked up like the tree's: the first of a name counts.
    std::string_view first(std::string_view local, std::string& scratch) const {
        const XmlStream::Attribute* a = find_attribute(x_, local);
        return a ? decode_attribute(a->raw, scratch) : std::string_view();
    }
    bool first_bool(std::string_view local) {
        const std::string_view v = first(local, scratch_);
        return v == "1" || v == "true" || v == "on";
    }

    RowAttributes row_attributes() {
        RowAttributes a;
        if (find_attribute(x_, "r")) a.r = stream_int(first("r", scratch_));
        if (find_attribute(x_, "ht")) a.info.height = parse_number(first("ht", scratch_));
        a.info.custom_height = first_bool("customHeight");
        a.info.hidden = first_bool("hidden");
        if (first_bool("customFormat")) {
            const bool has_s = find_attribute(x_, "s") != nullptr;
            a.info.style = static_cast<int>(
                (has_s ? stream_int(first("s", scratch_)) : std::nullopt).value_or(0));
        }
        return a;
    }

    // The start tag of a row in the plain form writers use, `<row r="5" ht="22.8"
    // customHeight="1">`: attributes separated by one space, double quotes, values needing no
    // decoding, no attribute given twice, and content. It is taken from the bytes at once, its
    // attributes read as row_attributes() reads them; any other form is left to the reader.
    bool plain_row(RowAttributes& a) {
        const std::string_view b = x_.ahead();
        if (!bytes_at(b, 0, "<row ")) return false;
        std::size_t i = 4;
        std::string_view r, ht, s;
        bool has_r = false, has_ht = false, has_s = false;
        bool custom_height = false, hidden = false, custom_format = false;
        bool seen_custom_height = false, seen_hidden = false, seen_custom_format = false;
        std::vector<std::string_view>& names = row_attribute_names_;
        names.clear();
        while (i < b.size() && b[i] == ' ') {
            ++i;
            const std::size_t name_start = i;
            while (i < b.size() && name_byte(b[i])) ++i;
            const std::string_view name = b.substr(name_start, i - name_start);
            if (name.empty() || !name_start_byte(name[0]) || i + 1 >= b.size() || b[i] != '=' ||
                b[i + 1] != '"')
                return false;
            for (std::string_view earlier : names)
                if (earlier == name) return false;  // malformed: left to the reader's checks
            names.push_back(name);
            i += 2;
            const std::size_t value_start = i;
            while (i < b.size() && plain_value_byte(b[i])) ++i;
            if (i >= b.size() || b[i] != '"') return false;
            const std::string_view value = b.substr(value_start, i - value_start);
            ++i;
            const std::size_t colon = name.rfind(':');
            const std::string_view local =
                colon == std::string_view::npos ? name : name.substr(colon + 1);
            // The first of a local name counts, as find_attribute gives it.
            const auto take = [&](bool& seen, std::string_view& into) {
                if (!seen) into = value;
                seen = true;
            };
            const auto flag = [&](bool& seen, bool& into) {
                if (!seen) into = value == "1" || value == "true" || value == "on";
                seen = true;
            };
            if (local == "r")
                take(has_r, r);
            else if (local == "ht")
                take(has_ht, ht);
            else if (local == "s")
                take(has_s, s);
            else if (local == "customHeight")
                flag(seen_custom_height, custom_height);
            else if (local == "hidden")
                flag(seen_hidden, hidden);
            else if (local == "customFormat")
                flag(seen_custom_format, custom_format);
        }
        if (i >= b.size() || b[i] != '>') return false;
        if (has_r) a.r = stream_int(r);
        if (has_ht) {
            // Every row of a sheet tends to have one height, written with 17 digits.
            if (ht != last_height_text_) {
                last_height_text_ = ht;
                last_height_ = parse_number(ht);
            }
            a.info.height = last_height_;
        }
        a.info.custom_height = custom_height;
        a.info.hidden = hidden;
        if (custom_format)
            a.info.style = static_cast<int>((has_s ? stream_int(s) : std::nullopt).value_or(0));
        x_.enter_ahead(i + 1, b.substr(1, 3));
        return true;
    }

    // The bytes of a name in the plain forms: ASCII letters, digits and the few marks names use,
    // not starting with a digit or mark other than ':' and '_'.
    static bool name_start_byte(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
    }
    static bool name_byte(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == ':' || c == '_' || c == '-' || c == '.';
    }

    void row_cells(const RowAttributes& a) {
        apply_row(a, r_, sheet_);
        std::uint32_t col = 0;
        for (;;) {
            if (CellParts n; plain_cell(n)) {
                add_streamed_cell(n, col);
                continue;
            }
            if (x_.leave_ahead("row")) return;
            const XmlStream::Event e = x_.next();
            if (e == XmlStream::Event::End) return;
            if (e != XmlStream::Event::Start) continue;
            if (x_.local() == "c") {
                CellParts n = cell();
                add_streamed_cell(n, col);
            } else {
                skip_element(x_);
            }
        }
    }

    // Nearly every cell of a big sheet is written in one of a few plain forms:
    //   <c r="A1" s="3" t="s"><v>12</v></c>   <c r="B1" s="2"/>   <c r="C1"></c>
    // with r, s, t and ph each at most once and in this order, double quotes, and no byte in
    // a value or in v's text that decoding changes. Such a cell is taken from the bytes at
    // once, with the same parts the general reader below gives it (a third of the cost of a
    // big sheet was the general reading of these elements); any other form, or any doubt,
    // leaves the bytes to the general reader.
    bool plain_cell(CellParts& n) {
        const std::string_view b = x_.ahead();
        if (b.size() < 4 || b[0] != '<' || b[1] != 'c' || b[2] != ' ') return false;
        std::size_t i = 2;
        static constexpr std::string_view kNames[] = {"r", "s", "t", "ph"};
        std::string_view values[4];
        bool seen[4] = {false, false, false, false};
        std::size_t next_name = 0;
        while (i < b.size() && b[i] == ' ') {
            ++i;
            std::size_t k = next_name;
            while (k < 4 && !bytes_at(b, i, kNames[k])) ++k;
            if (k == 4) return false;
            i += kNames[k].size();
            if (i + 1 >= b.size() || b[i] != '=' || b[i + 1] != '"') return false;
            i += 2;
            const std::size_t start = i;
            while (i < b.size() && plain_value_byte(b[i])) ++i;
            if (i >= b.size() || b[i] != '"') return false;
            values[k] = b.substr(start, i - start);
            seen[k] = true;
            next_name = k + 1;
            ++i;
        }
        if (!seen[0]) return false;
        std::size_t end;
        if (bytes_at(b, i, "/>")) {
            end = i + 2;
        } else if (bytes_at(b, i, "></c>")) {
            end = i + 5;
        } else if (bytes_at(b, i, "><v>")) {
            const std::size_t start = i + 4;
            std::size_t t = start;
            while (t < b.size() && b[t] != '<' && b[t] != '&' && b[t] != '\r') ++t;
            if (!bytes_at(b, t, "</v></c>")) return false;
            n.v = b.substr(start, t - start);
            n.has_v = true;
            end = t + 8;
        } else {
            return false;
        }
        n.ref = values[0];
        n.has_ref = true;
        n.style = values[1];
        n.type = values[2];
        n.ph = seen[3] && phonetics_shown(values[3]);
        x_.skip_ahead(end);
        return true;
    }

    // Whether `b` holds `s` from `at` on. Compared byte by byte: the texts are a few bytes, and
    // the library's comparison of views (a call to memcmp each) was a sixth of reading a sheet.
    static bool bytes_at(std::string_view b, std::size_t at, std::string_view s) {
        if (at > b.size() || b.size() - at < s.size()) return false;
        for (std::size_t j = 0; j < s.size(); ++j)
            if (b[at + j] != s[j]) return false;
        return true;
    }

    // The `ph` attribute's value read as the tree reads a boolean.
    static bool phonetics_shown(std::string_view value) {
        return !value.empty() && std::string_view("1tTyY").find(value[0]) != std::string_view::npos;
    }

    // A byte of an attribute value that decoding keeps as it is (and that ends no value).
    static bool plain_value_byte(char c) {
        return c != '"' && c != '&' && c != '<' && c != '\t' && c != '\n' && c != '\r';
    }

    // Cell attributes and children are taken like the tree's: the last of a name counts.
    CellParts cell() {
        CellParts n;
        for (const XmlStream::Attribute& a : x_.attributes()) {
            const std::string_view name = a.local;
            if (name == "r") {
                n.ref = decode_attribute(a.raw, ref_);
                n.has_ref = true;
            } else if (name == "t") {
                n.type = decode_attribute(a.raw, type_);
            } else if (name == "s") {
                n.style = decode_attribute(a.raw, style_);
            } else if (name == "ph") {
                const std::string_view v = decode_attribute(a.raw, scratch_);
                n.ph = phonetics_shown(v);
            }
        }
        for (;;) {
            const XmlStream::Event e = x_.next();
            if (e == XmlStream::Event::End) return n;
            if (e != XmlStream::Event::Start) continue;
            const std::string_view name = x_.local();
            if (name == "v") {
                n.v = element_text(x_, v_);
                n.has_v = true;
            } else if (name == "f") {
                n.has_f = true;
                n.shared_index = -1;
                n.f_attributes.clear();
                for (const XmlStream::Attribute& a : x_.attributes())
                    append_f_attribute(n.f_attributes, a.name, decode_attribute(a.raw, scratch_));
                settle_f_attributes(n, first("t", scratch_), find_attribute(x_, "ref") != nullptr);
                if (first("t", scratch_) == "shared")
                    n.shared_index = static_cast<int>((find_attribute(x_, "si")
                                                           ? stream_int(first("si", scratch_))
                                                           : std::nullopt)
                                                          .value_or(-1));
                n.formula = element_text(x_, f_);
            } else if (name == "is" && n.type == "inlineStr") {
                n.inline_text = stream_string_item(x_, part_, scratch_);
            } else {
                skip_element(x_);
            }
        }
    }

    // A shared string's index is noted and its text given once the strings are there. An index
    // that is not a number goes the usual way, which reports it.
    void add_streamed_cell(CellParts& n, std::uint32_t& col) {
        static const std::vector<SharedString> kNone;
        size_t index = 0;
        const bool deferred =
            n.type == "s" && n.has_v &&
            std::from_chars(n.v.data(), n.v.data() + n.v.size(), index).ec == std::errc();
        if (deferred) n.has_v = false;
        add_cell(n, r_, col, kNone, sheet_);
        if (deferred) pending_.push_back({sheet_.cells.size() - 1, index});
    }

    void resolve_strings() {
        if (pending_.empty()) return;
        const std::vector<SharedString>& strings = strings_();
        for (const auto& [at, index] : pending_) {
            Cell& cell = sheet_.cells[at];
            if (index >= strings.size())
                bad(sheet_, "cell " + cell_ref(cell.row, cell.col) + " points at a missing string");
            cell.value = Value(strings[index].text);
            cell.rich = strings[index].rich;
        }
    }

    struct PendingString {
        size_t cell;   // in sheet_.cells
        size_t index;  // of the shared string
    };

    XmlStream& x_;
    std::string_view part_;
    const SharedStringSource& strings_;
    Worksheet& sheet_;
    std::vector<PendingString> pending_;
    std::uint32_t r_ = 0;
    // Decoded text lives here while the cell is read; most text needs no decoding at all.
    std::string ref_, type_, style_, v_, f_, scratch_;
    std::vector<std::string_view> row_attribute_names_;
    std::string_view last_height_text_;  // a view into the part, which outlives the reader
    std::optional<double> last_height_;
};

void read_views(pugi::xml_node views, Worksheet& sheet) {
    pugi::xml_node view = child(views, "sheetView");
    if (!view) return;
    SheetView& v = sheet.view;
    v.tab_selected = attr_bool(view, "tabSelected");
    v.show_grid_lines = attr_bool(view, "showGridLines", true);
    v.zoom = static_cast<int>(attr_int(view, "zoomScale").value_or(0));
    if (auto tl = parse_cell_ref(attr_text(view, "topLeftCell"))) v.top_left = *tl;
    // With panes there are several selections; the last one holds the active cell.
    pugi::xml_node selection;
    for (pugi::xml_node s = view.first_child(); s; s = s.next_sibling())
        if (local_name(s.name()) == "selection") selection = s;
    if (!selection) return;
    if (auto active = parse_cell_ref(attr_text(selection, "activeCell"))) {
        v.active_row = active->first;
        v.active_col = active->second;
    }
    v.selection = parse_sqref(attr_text(selection, "sqref"));
}

void read_cols(pugi::xml_node cols, Worksheet& sheet) {
    for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
        if (local_name(c.name()) != "col") continue;
        ColumnInfo info;
        info.min = static_cast<std::uint32_t>(attr_int(c, "min").value_or(0));
        info.max = static_cast<std::uint32_t>(attr_int(c, "max").value_or(0));
        if (info.min == 0 || info.max < info.min) bad(sheet, "bad column range");
        info.width = attr_double(c, "width").value_or(0);
        info.custom_width = attr_bool(c, "customWidth");
        info.hidden = attr_bool(c, "hidden");
        info.style = static_cast<int>(attr_int(c, "style").value_or(0));
        sheet.columns.push_back(info);
    }
    std::sort(sheet.columns.begin(), sheet.columns.end(),
              [](const ColumnInfo& a, const ColumnInfo& b) { return a.min < b.min; });
}

void read_conditional_format(pugi::xml_node node, Worksheet& sheet) {
    ConditionalFormat cf;
    cf.xml = node_xml(node);
    cf.ranges = parse_sqref(attr_text(node, "sqref"));
    for (pugi::xml_node r = node.first_child(); r; r = r.next_sibling()) {
        if (local_name(r.name()) != "cfRule") continue;
        ConditionalRule rule;
        rule.type = attr_text(r, "type");
        rule.op = attr_text(r, "operator");
        if (auto d = attr_int(r, "dxfId")) rule.dxf_id = static_cast<int>(*d);
        rule.priority = static_cast<int>(attr_int(r, "priority").value_or(1));
        rule.stop_if_true = attr_bool(r, "stopIfTrue");
        for (pugi::xml_node f = r.first_child(); f; f = f.next_sibling())
            if (local_name(f.name()) == "formula") rule.formulas.emplace_back(f.text().get());
        cf.rules.push_back(std::move(rule));
    }
    sheet.conditional_formats.push_back(std::move(cf));
}

void read_page(pugi::xml_node root, PageSetup& page) {
    if (pugi::xml_node m = child(root, "pageMargins")) {
        PageMargins pm;
        pm.left = attr_double(m, "left").value_or(pm.left);
        pm.right = attr_double(m, "right").value_or(pm.right);
        pm.top = attr_double(m, "top").value_or(pm.top);
        pm.bottom = attr_double(m, "bottom").value_or(pm.bottom);
        pm.header = attr_double(m, "header").value_or(pm.header);
        pm.footer = attr_double(m, "footer").value_or(pm.footer);
        page.margins = pm;
    }
    if (pugi::xml_node s = child(root, "pageSetup")) {
        page.paper_size = static_cast<int>(attr_int(s, "paperSize").value_or(0));
        page.orientation = attr_text(s, "orientation");
        if (page.orientation == "default") page.orientation.clear();
        page.fit_to_width = static_cast<int>(attr_int(s, "fitToWidth").value_or(1));
        page.fit_to_height = static_cast<int>(attr_int(s, "fitToHeight").value_or(1));
    }
    if (pugi::xml_node hf = child(root, "headerFooter")) {
        page.odd_header = child(hf, "oddHeader").text().get();
        page.odd_footer = child(hf, "oddFooter").text().get();
    }
}

}  // namespace

void write_worksheet(const Worksheet& sheet, SharedStringTable& strings,
                     const std::string& drawing_rel_id, PartText& out) {
    std::unique_ptr<CellSource> own;
    CellSource* cells = sheet.cell_source.get();
    if (!cells) {
        own = document_cells(sheet);
        cells = own.get();
    }
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("worksheet");
    root.append_attribute("xmlns") = kNsMain;
    root.append_attribute("xmlns:r") = kNsRel;
    write_sheet_pr(root, sheet);
    write_dimension(root, *cells);
    write_sheet_views(root, sheet);
    write_format_pr(root, sheet);
    write_cols(root, sheet);
    root.append_child("sheetData");
    write_merges(root, sheet);
    if (sheet.phonetic_properties) write_phonetic_properties(root, *sheet.phonetic_properties);
    write_conditional_formats(root, sheet);
    write_page(root, sheet.page);
    if (!drawing_rel_id.empty())
        root.append_child("drawing").append_attribute("r:id") = drawing_rel_id.c_str();
    // The placeholder is the only empty sheetData element; the cells go in its place, written
    // straight into the part's text.
    const std::string frame =
        sheet.keep ? serialise_with_kept(xml, worksheet_rank, worksheet_policy,
                                         sheet.keep->root_attributes, sheet.keep->elements)
                   : serialise(xml);
    const auto at = frame.find("<sheetData/>");
    out.text.append(frame, 0, at);
    write_sheet_data(sheet, *cells, strings, out);
    out.text.append(frame, at + 12);
}

bool stream_sheet_data(std::string_view part, const std::vector<SharedString>& strings,
                       Worksheet& sheet, std::string& rest) {
    return stream_sheet_data(
        part, [&]() -> const std::vector<SharedString>& { return strings; }, sheet, rest);
}

bool stream_sheet_data(std::string_view part, const SharedStringSource& strings, Worksheet& sheet,
                       std::string& rest) {
    try {
        XmlStream x(part);
        if (x.next() != XmlStream::Event::Start || x.local() != "worksheet") return false;
        size_t cut_begin = 0, cut_end = 0;
        bool seen = false;
        for (;;) {
            const XmlStream::Event e = x.next();
            if (e == XmlStream::Event::End) break;
            if (e != XmlStream::Event::Start) continue;
            if (seen || x.local() != "sheetData") {
                skip_element(x);
                continue;
            }
            seen = true;
            cut_begin = x.token_end();
            // An upper bound would waste nothing (pages never written cost nothing) but is not
            // known without a pass of its own; a cell takes a dozen bytes at the very least.
            // Capped, so that a huge part cannot ask for gigabytes of address space up front
            // (which fails outright on small machines); beyond the cap the vector just grows.
            constexpr size_t kMostCellsReserved = size_t{1} << 22;
            sheet.cells.reserve(std::min(part.size() / 12, kMostCellsReserved));
            // Filled from the front: beyond the cells read at most one huge page is touched.
            advise_huge_pages(sheet.cells.data(), sheet.cells.capacity() * sizeof(Cell));
            SheetDataStream(x, part, strings, sheet).read();
            cut_end = std::max(cut_begin, x.token_begin());
        }
        if (x.next() != XmlStream::Event::Done) throw StreamFallback{};
        rest.reserve(part.size() - (cut_end - cut_begin));
        rest.assign(part.substr(0, cut_begin));
        rest.append(part.substr(cut_end));
        return true;
    } catch (const StreamFallback&) {
    } catch (const std::runtime_error&) {
        // Broken cells are reported by the tree reader, which also checks what comes before.
    }
    sheet.cells.clear();
    sheet.rows.clear();
    return false;
}

std::string read_worksheet(const pugi::xml_document& xml, const std::vector<SharedString>& strings,
                           Worksheet& sheet, bool cells_read) {
    pugi::xml_node root = child(xml, "worksheet");
    if (!root) bad(sheet, "the part is not a worksheet");
    if (pugi::xml_node pr = child(root, "sheetPr")) {
        sheet.code_name = attr_text(pr, "codeName");
        sheet.page.fit_to_page = attr_bool(child(pr, "pageSetUpPr"), "fitToPage");
    }
    read_views(child(root, "sheetViews"), sheet);
    if (pugi::xml_node f = child(root, "sheetFormatPr")) {
        sheet.default_row_height = attr_double(f, "defaultRowHeight").value_or(15);
        sheet.default_col_width = attr_double(f, "defaultColWidth");
        sheet.base_col_width = static_cast<int>(attr_int(f, "baseColWidth").value_or(8));
    }
    read_cols(child(root, "cols"), sheet);
    if (!cells_read) read_sheet_data(child(root, "sheetData"), strings, sheet);
    for (pugi::xml_node m = child(root, "mergeCells").first_child(); m; m = m.next_sibling())
        if (auto r = parse_range_ref(attr_text(m, "ref"))) sheet.merges.push_back(*r);
    if (pugi::xml_node p = child(root, "phoneticPr"))
        sheet.phonetic_properties = read_phonetic_properties_node(p);
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (local_name(n.name()) == "conditionalFormatting") read_conditional_format(n, sheet);
    read_page(root, sheet.page);
    sheet.keep = std::make_shared<SheetKeep>();
    keep_children(root, worksheet_rank, worksheet_policy, sheet.keep->root_attributes,
                  sheet.keep->elements);
    return attr_text(child(root, "drawing"), "id");
}

}  // namespace host::xlsx::detail
