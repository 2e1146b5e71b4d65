// xl/styles.xml: number formats, fonts, fills, borders, cell formats and the differential
// formats of conditional formatting, in the order numFmts, fonts, fills, borders,
// cellStyleXfs, cellXfs, cellStyles, dxfs.
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

template <typename F>
void for_each_child(pugi::xml_node parent, std::string_view local, F f) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local_name(c.name()) == local) f(c);
}

Fill read_fill(pugi::xml_node fill) {
    Fill f;
    pugi::xml_node pattern = child(fill, "patternFill");
    if (!pattern) return f;  // gradient fills are not kept
    f.pattern = pattern.attribute("patternType") ? attr_text(pattern, "patternType") : "none";
    if (pugi::xml_node fg = child(pattern, "fgColor")) f.fg = read_color(fg);
    if (pugi::xml_node bg = child(pattern, "bgColor")) f.bg = read_color(bg);
    return f;
}

void write_fill(pugi::xml_node parent, const Fill& f) {
    pugi::xml_node pattern = parent.append_child("fill").append_child("patternFill");
    pattern.append_attribute("patternType") = f.pattern.c_str();
    if (f.fg) write_color(pattern, "fgColor", *f.fg);
    if (f.bg) write_color(pattern, "bgColor", *f.bg);
}

BorderEdge read_edge(pugi::xml_node edge) {
    BorderEdge e;
    if (!edge) return e;
    e.style = attr_text(edge, "style");
    if (e.style == "none") e.style.clear();
    if (pugi::xml_node c = child(edge, "color")) e.color = read_color(c);
    return e;
}

Border read_border(pugi::xml_node node) {
    Border b;
    b.left = read_edge(child(node, "left"));
    if (!child(node, "left")) b.left = read_edge(child(node, "start"));
    b.right = read_edge(child(node, "right"));
    if (!child(node, "right")) b.right = read_edge(child(node, "end"));
    b.top = read_edge(child(node, "top"));
    b.bottom = read_edge(child(node, "bottom"));
    b.diagonal = read_edge(child(node, "diagonal"));
    b.diagonal_up = attr_bool(node, "diagonalUp");
    b.diagonal_down = attr_bool(node, "diagonalDown");
    return b;
}

void write_edge(pugi::xml_node parent, const char* name, const BorderEdge& e) {
    pugi::xml_node node = parent.append_child(name);
    if (e.style.empty()) return;
    node.append_attribute("style") = e.style.c_str();
    if (e.color) write_color(node, "color", *e.color);
}

void write_border(pugi::xml_node parent, const Border& b) {
    pugi::xml_node node = parent.append_child("border");
    if (b.diagonal_up) node.append_attribute("diagonalUp") = "1";
    if (b.diagonal_down) node.append_attribute("diagonalDown") = "1";
    write_edge(node, "left", b.left);
    write_edge(node, "right", b.right);
    write_edge(node, "top", b.top);
    write_edge(node, "bottom", b.bottom);
    write_edge(node, "diagonal", b.diagonal);
}

Alignment read_alignment(pugi::xml_node node) {
    Alignment a;
    a.horizontal = attr_text(node, "horizontal");
    if (a.horizontal == "general") a.horizontal.clear();
    a.vertical = attr_text(node, "vertical");
    if (a.vertical == "bottom") a.vertical.clear();
    a.wrap_text = attr_bool(node, "wrapText");
    a.shrink_to_fit = attr_bool(node, "shrinkToFit");
    a.indent = static_cast<int>(attr_int(node, "indent").value_or(0));
    a.text_rotation = static_cast<int>(attr_int(node, "textRotation").value_or(0));
    return a;
}

void write_alignment(pugi::xml_node parent, const Alignment& a) {
    pugi::xml_node node = parent.append_child("alignment");
    if (!a.horizontal.empty()) node.append_attribute("horizontal") = a.horizontal.c_str();
    if (!a.vertical.empty()) node.append_attribute("vertical") = a.vertical.c_str();
    if (a.text_rotation) node.append_attribute("textRotation") = a.text_rotation;
    if (a.wrap_text) node.append_attribute("wrapText") = "1";
    if (a.indent) node.append_attribute("indent") = a.indent;
    if (a.shrink_to_fit) node.append_attribute("shrinkToFit") = "1";
}

CellXf read_xf(pugi::xml_node node) {
    CellXf xf;
    xf.num_fmt_id = static_cast<int>(attr_int(node, "numFmtId").value_or(0));
    xf.font_id = static_cast<int>(attr_int(node, "fontId").value_or(0));
    xf.fill_id = static_cast<int>(attr_int(node, "fillId").value_or(0));
    xf.border_id = static_cast<int>(attr_int(node, "borderId").value_or(0));
    if (pugi::xml_node a = child(node, "alignment")) xf.alignment = read_alignment(a);
    if (pugi::xml_node p = child(node, "protection")) {
        if (attribute(p, "locked")) xf.locked = attr_bool(p, "locked");
        if (attribute(p, "hidden")) xf.hidden = attr_bool(p, "hidden");
    }
    return xf;
}

void write_xf(pugi::xml_node parent, const CellXf& xf) {
    pugi::xml_node node = parent.append_child("xf");
    node.append_attribute("numFmtId") = xf.num_fmt_id;
    node.append_attribute("fontId") = xf.font_id;
    node.append_attribute("fillId") = xf.fill_id;
    node.append_attribute("borderId") = xf.border_id;
    node.append_attribute("xfId") = 0;
    if (xf.num_fmt_id) node.append_attribute("applyNumberFormat") = "1";
    if (xf.font_id) node.append_attribute("applyFont") = "1";
    if (xf.fill_id) node.append_attribute("applyFill") = "1";
    if (xf.border_id) node.append_attribute("applyBorder") = "1";
    if (xf.alignment) node.append_attribute("applyAlignment") = "1";
    if (xf.locked || xf.hidden) node.append_attribute("applyProtection") = "1";
    if (xf.alignment) write_alignment(node, *xf.alignment);
    if (xf.locked || xf.hidden) {
        pugi::xml_node p = node.append_child("protection");
        if (xf.locked) p.append_attribute("locked") = *xf.locked ? "1" : "0";
        if (xf.hidden) p.append_attribute("hidden") = *xf.hidden ? "1" : "0";
    }
}

Dxf read_dxf(pugi::xml_node node) {
    Dxf d;
    if (pugi::xml_node f = child(node, "font")) d.font = read_font(f);
    if (pugi::xml_node n = child(node, "numFmt"))
        d.num_fmt = NumFmt{static_cast<int>(attr_int(n, "numFmtId").value_or(0)),
                           attr_text(n, "formatCode")};
    if (pugi::xml_node f = child(node, "fill")) d.fill = read_fill(f);
    if (pugi::xml_node b = child(node, "border")) d.border = read_border(b);
    return d;
}

void write_num_fmt(pugi::xml_node parent, const NumFmt& f) {
    pugi::xml_node n = parent.append_child("numFmt");
    n.append_attribute("numFmtId") = f.id;
    n.append_attribute("formatCode") = f.code.c_str();
}

// A dxf's solid fill keeps its colour in bgColor (the fill of the formatted cell).
void write_dxf(pugi::xml_node parent, const Dxf& d) {
    if (!d.xml.empty()) {
        pugi::xml_document kept;
        if (kept.load_buffer(d.xml.data(), d.xml.size())) {
            parent.append_copy(kept.first_child());
            return;
        }
    }
    pugi::xml_node node = parent.append_child("dxf");
    if (d.font) write_font(node.append_child("font"), *d.font, FontElement::Styles);
    if (d.num_fmt) write_num_fmt(node, *d.num_fmt);
    if (d.fill) write_fill(node, *d.fill);
    if (d.border) write_border(node, *d.border);
}

Font default_font() {
    Font f;
    f.name = "宋体";
    f.size = 12;
    f.charset = 134;
    return f;
}

template <typename T>
pugi::xml_node counted(pugi::xml_node parent, const char* name, const std::vector<T>& items) {
    pugi::xml_node node = parent.append_child(name);
    node.append_attribute("count") = static_cast<unsigned long long>(items.size());
    return node;
}

}  // namespace

Stylesheet read_styles(const pugi::xml_document& xml) {
    Stylesheet s;
    pugi::xml_node root = child(xml, "styleSheet");
    for_each_child(child(root, "numFmts"), "numFmt", [&](pugi::xml_node n) {
        s.num_fmts.push_back(
            {static_cast<int>(attr_int(n, "numFmtId").value_or(0)), attr_text(n, "formatCode")});
    });
    for_each_child(child(root, "fonts"), "font",
                   [&](pugi::xml_node n) { s.fonts.push_back(read_font(n)); });
    for_each_child(child(root, "fills"), "fill",
                   [&](pugi::xml_node n) { s.fills.push_back(read_fill(n)); });
    for_each_child(child(root, "borders"), "border",
                   [&](pugi::xml_node n) { s.borders.push_back(read_border(n)); });
    for_each_child(child(root, "cellXfs"), "xf",
                   [&](pugi::xml_node n) { s.cell_xfs.push_back(read_xf(n)); });
    for_each_child(child(root, "dxfs"), "dxf", [&](pugi::xml_node n) {
        s.dxfs.push_back(read_dxf(n));
        s.dxf_xml.push_back(node_xml(n));
    });
    return s;
}

std::string write_styles(const Stylesheet& in) {
    // Every file has at least one font, border and cell format, and the two reserved fills.
    Stylesheet s = in;
    if (s.fonts.empty()) s.fonts.push_back(default_font());
    if (s.fills.size() < 2) s.fills = {Fill{"none", {}, {}}, Fill{"gray125", {}, {}}};
    if (s.borders.empty()) s.borders.emplace_back();
    if (s.cell_xfs.empty()) s.cell_xfs.emplace_back();

    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("styleSheet");
    root.append_attribute("xmlns") = kNsMain;
    if (!s.num_fmts.empty()) {
        pugi::xml_node n = counted(root, "numFmts", s.num_fmts);
        for (const NumFmt& f : s.num_fmts) write_num_fmt(n, f);
    }
    pugi::xml_node fonts = counted(root, "fonts", s.fonts);
    for (const Font& f : s.fonts) write_font(fonts.append_child("font"), f, FontElement::Styles);
    pugi::xml_node fills = counted(root, "fills", s.fills);
    for (const Fill& f : s.fills) write_fill(fills, f);
    pugi::xml_node borders = counted(root, "borders", s.borders);
    for (const Border& b : s.borders) write_border(borders, b);
    pugi::xml_node style_xfs = root.append_child("cellStyleXfs");
    style_xfs.append_attribute("count") = 1;
    pugi::xml_node normal = style_xfs.append_child("xf");
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
        normal.append_attribute(a) = 0;
    pugi::xml_node xfs = counted(root, "cellXfs", s.cell_xfs);
    for (const CellXf& xf : s.cell_xfs) write_xf(xfs, xf);
    pugi::xml_node styles = root.append_child("cellStyles");
    styles.append_attribute("count") = 1;
    pugi::xml_node style = styles.append_child("cellStyle");
    style.append_attribute("name") = "Normal";
    style.append_attribute("xfId") = 0;
    style.append_attribute("builtinId") = 0;
    pugi::xml_node dxfs = counted(root, "dxfs", s.dxfs);
    for (const Dxf& d : s.dxfs) write_dxf(dxfs, d);
    return serialise(xml);
}

}  // namespace host::xlsx::detail
