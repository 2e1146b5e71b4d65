// Workbook snapshots for round-trip comparisons.
#include "model_snapshot.hpp"

#include <sstream>

#include "host/model/model.hpp"

namespace xlsx_test {

using namespace host::model;

namespace {

// Seventeen significant digits print every double exactly enough to tell apart any two values. Any
// value that is not empty, a number, text or a boolean is printed as an error.
std::string value_text(const host::Value& v) {
    if (v.is_empty()) return "empty";
    if (v.is_number()) {
        std::ostringstream s;
        s.precision(17);
        s << "number " << v.number();
        return s.str();
    }
    if (v.is_text()) return "text \"" + v.text() + "\"";
    if (v.is_bool()) return v.boolean() ? "bool TRUE" : "bool FALSE";
    return "error " + std::string(host::error_text(v.error()));
}

// A shape, and the items of a group below it (in the group's frame, which is given too).
void write_shape(std::ostream& out, const Shape& s, const std::string& indent) {
    // The fixed notation uses the stream's precision, which dump_objects sets to 6, so 50 prints
    // as 50.000000.
    out << indent << "shape \"" << s.name << "\" " << std::fixed << s.left << "," << s.top << " "
        << s.width << "x" << s.height << " " << s.picture.size() << " bytes " << s.picture_format
        << " \"" << s.alternative_text << "\"";
    if (s.is_group()) out << " group of " << s.child_width << "x" << s.child_height;
    out << "\n";
    // Fixed notation is switched off again before recursing, so only this line of output uses it.
    out.unsetf(std::ios::fixed);
    // Each nesting level adds two spaces, so an item inside a group inside a top-level shape is
    // indented six spaces.
    for (const Shape& item : s.group_items) write_shape(out, item, indent + "  ");
}

// The style flags appear as letters only when they are set, so two fonts print the same text only
// when these fields match.
std::string font_text(const Font& f) {
    std::ostringstream s;
    s << f.name << " " << f.size << " c" << f.color_index << (f.bold ? " b" : "")
      << (f.italic ? " i" : "") << (f.underline ? " u" : "") << (f.strikethrough ? " s" : "");
    return s.str();
}

std::string style_text(const CellStyle& st) {
    std::ostringstream s;
    s << "font[" << font_text(st.font) << "] fill " << st.fill_color_index << " fmt \""
      << st.number_format << "\" h" << static_cast<int>(st.horizontal) << " v"
      << static_cast<int>(st.vertical) << (st.wrap_text ? " wrap" : "")
      << (st.show_phonetic ? " ph" : "");
    // One entry for each border line in the style, with its style, weight and colour index.
    for (const BorderLine& b : st.borders)
        s << " border(" << static_cast<int>(b.style) << "," << static_cast<int>(b.weight) << ","
          << b.color_index << ")";
    return s.str();
}

// Prints one line per cell that for_each_cell visits: the value, then the R1C1 formula, runs and
// guides when present, and the guides-visible marker.
void dump_cells(const Worksheet& ws, std::ostream& out) {
    ws.for_each_cell([&](const CellView& v) {
        out << "  cell R" << v.row << "C" << v.column << " " << value_text(v.value);
        if (v.formula_r1c1) out << " formula " << *v.formula_r1c1;
        if (v.font_runs)
            for (const FontRun& r : *v.font_runs)
                out << " run(" << r.start << "," << r.length << "," << font_text(r.font) << ")";
        if (v.phonetics)
            for (const PhoneticRun& p : *v.phonetics)
                out << " guide(" << p.start << "," << p.length << ",\"" << p.text << "\")";
        out << (v.phonetics_visible ? " guides-visible" : "") << "\n";
    });
}

// Visits every column up to kMaxColumn and prints each row band whose style is not 0, so a format
// over a whole column prints as a single line.
void dump_styles(const Worksheet& ws, std::ostream& out) {
    for (int c = 1; c <= kMaxColumn; ++c)
        for (const StyleBand& b : ws.style_bands(c))
            if (b.style != 0)
                out << "  style C" << c << " R" << b.first_row << "-" << b.last_row << " "
                    << style_text(ws.workbook().styles().get(b.style)) << "\n";
}

void dump_layout(const Worksheet& ws, std::ostream& out) {
    // A column is printed only when its width differs from kDefaultColumnWidth or it is hidden.
    for (int c = 1; c <= kMaxColumn; ++c)
        if (ws.column_width(c) != kDefaultColumnWidth || ws.column_hidden(c))
            out << "  column " << c << " width " << ws.column_width(c)
                << (ws.column_hidden(c) ? " hidden" : "") << "\n";
    for (const Worksheet::RowInfo& r : ws.row_infos())
        out << "  row " << r.row << " height " << r.height << (r.hidden ? " hidden" : "") << "\n";
    for (const Area& m : ws.merged_areas()) out << "  merge " << a1_address(m) << "\n";
    // Each conditional format prints its areas followed by every rule with both formulas, even
    // when the second one is empty.
    for (const ConditionalFormat& cf : ws.conditional_formats()) {
        out << "  condition";
        for (const Area& a : cf.areas) out << " " << a1_address(a);
        for (const ConditionalRule& r : cf.rules)
            out << " [op " << static_cast<int>(r.op) << " " << r.formula1 << " " << r.formula2
                << " fill " << r.fill_color_index << " font " << r.font_color_index << "]";
        out << "\n";
    }
    const PageSetup& p = ws.page_setup();
    out << "  header " << p.left_header << "|" << p.center_header << "|" << p.right_header << "\n";
    out << "  footer " << p.left_footer << "|" << p.center_footer << "|" << p.right_footer << "\n";
    out << "  print paper " << p.paper_size << " " << p.orientation << " fit " << p.fit_to_pages
        << " " << p.fit_pages_wide << "x" << p.fit_pages_tall << " titles " << p.print_title_rows
        << "\n";
}

void dump_objects(Worksheet& ws, std::ostream& out) {
    // This precision stays on the shared stream for everything written after it.
    out.precision(6);
    // Shapes are numbered from 1.
    for (int i = 1; i <= ws.shape_count(); ++i) write_shape(out, ws.shape(i), "  ");
    for (const OleObject& o : ws.ole_objects())
        out << "  object \"" << o.name << "\" " << o.prog_id << "\n";
    out << "  selection " << ws.selection().address() << " active " << ws.active_cell().address()
        << "\n";
}

}  // namespace

// Writes the add-in flag and the active sheet's name, or "-" when there is none, then for each
// sheet its name, code name, hidden marker, cells, styles, layout and objects, always in that
// order, so two snapshots can be compared as plain text.
std::string snapshot(const Workbook& workbook) {
    std::ostringstream out;
    out << "addin " << workbook.is_addin() << " active-sheet "
        << (workbook.active_sheet() ? workbook.active_sheet()->name() : "-") << "\n";
    for (Worksheet* ws : workbook.sheets()) {
        out << "sheet \"" << ws->name() << "\" code \"" << ws->code_name() << "\""
            << (ws->visible() ? "" : " hidden") << "\n";
        dump_cells(*ws, out);
        dump_styles(*ws, out);
        dump_layout(*ws, out);
        dump_objects(*ws, out);
    }
    return out.str();
}

}  // namespace xlsx_test
