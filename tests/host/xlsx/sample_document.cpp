// The feature-complete sample document and its comparison.
#include "sample_document.hpp"

#include <gtest/gtest.h>

namespace xlsx_test {

using namespace host::xlsx;

namespace {

Color indexed(std::uint32_t i) { return {Color::Kind::Indexed, i, 0}; }

Font song(double size, std::optional<Color> color = std::nullopt) {
    Font f;
    f.name = "宋体";
    f.size = size;
    f.charset = 134;
    f.color = color;
    return f;
}

Cell cell(std::uint32_t row, std::uint32_t col, host::Value v, int style = 0) {
    Cell c;
    c.row = row;
    c.col = col;
    c.value = std::move(v);
    c.style = style;
    return c;
}

Stylesheet sample_styles() {
    Stylesheet s;
    s.num_fmts = {{164, "###0.00"}};
    s.fonts = {song(12), song(12, indexed(9)), song(9), song(12, indexed(10))};
    s.fills = {Fill{"none", {}, {}}, Fill{"gray125", {}, {}},
               Fill{"solid", indexed(18), indexed(64)}};
    Border grid;
    grid.left = {"thin", Color{}};
    grid.right = {"thin", Color{}};
    grid.top = {"thin", Color{}};
    grid.bottom = {"hair", Color{}};
    s.borders = {Border{}, grid};
    CellXf text_xf;
    text_xf.num_fmt_id = 49;
    text_xf.border_id = 1;
    CellXf header_xf;
    header_xf.font_id = 1;
    header_xf.fill_id = 2;
    header_xf.alignment = Alignment{"center", "center", true, false, 0, 0};
    CellXf quantity_xf;
    quantity_xf.num_fmt_id = 164;
    s.cell_xfs = {CellXf{}, text_xf, header_xf, quantity_xf};
    Dxf nonzero;
    nonzero.fill = Fill{"solid", std::nullopt, indexed(43)};
    s.dxfs = {nonzero};
    return s;
}

std::shared_ptr<const RichString> ticked_name() {
    auto r = std::make_shared<RichString>();
    r->text = "√管道安装";
    TextRun tick{song(12, indexed(10)), "√"};
    TextRun rest{song(12), "管道安装"};
    r->runs = {tick, rest};
    return r;
}

// A formula text with guides over the variable reference and an addend; one guide sits after
// a character outside the Basic Multilingual Plane, so its offsets count UTF-16 units.
std::shared_ptr<const RichString> annotated_formula() {
    auto r = std::make_shared<RichString>();
    r->text = "𠀀3.6[轴线长]*<L1>+2 ";
    r->phonetics = {{11, 15, "7.20"}, {16, 18, "1行"}};
    r->phonetic_properties = PhoneticProperties{2, "noConversion", "left"};
    return r;
}

Worksheet quantity_sheet() {
    Worksheet s;
    s.name = "安装工程";
    s.code_name = "tzq_suandk";
    Cell title = cell(1, 1, "某工程 工程量计算书", 2);
    Cell count = cell(4, 1, 1.0);
    Cell name = cell(4, 3, "√管道安装");
    name.rich = ticked_name();
    Cell unit = cell(4, 4, "m", 1);
    Cell quantity = cell(4, 5, 7.2, 3);
    quantity.formula = "ROUND(3.6*2,2)";
    Cell formula = cell(4, 6, annotated_formula()->text, 1);
    formula.rich = annotated_formula();
    formula.show_phonetic = true;
    Cell flag = cell(5, 2, true);
    Cell err = cell(5, 3, host::ErrorValue::Div0);
    Cell label = cell(5, 5, "合计");
    label.formula = "\"合\"&\"计\"";
    Cell spaced = cell(5, 6, "  two spaces _x0041_ and\r\nbreak\t");
    Cell negative = cell(6, 5, -0.1 + 1e-17);
    Cell tiny = cell(6, 6, 1.0 / 3.0);
    s.cells = {title, count, name,  unit,   quantity, formula,
               flag,  err,   label, spaced, negative, tiny};
    s.columns = {{1, 1, 5.25, true, false, 0},  {3, 3, 30, true, false, 0},
                 {8, 14, 9, true, true, 0},     {15, 15, 4, true, false, 0},
                 {16, 16, 0.1, true, false, 0}, {17, 256, 9, true, true, 0}};
    s.rows[1] = RowInfo{27.75, true, false, std::nullopt};
    s.rows[10] = RowInfo{std::nullopt, false, true, std::nullopt};
    s.merges = {{1, 1, 1, 15}, {2, 1, 2, 15}};
    s.phonetic_properties = PhoneticProperties{2, "noConversion", "left"};
    ConditionalRule rule;
    rule.type = "cellIs";
    rule.op = "notEqual";
    rule.dxf_id = 0;
    rule.priority = 1;
    rule.formulas = {"0"};
    ConditionalFormat format;
    format.ranges = {{4, 1, 65536, 1}, {4, 5, 65536, 5}};
    format.rules = {rule};
    s.conditional_formats = {format};
    s.view.active_row = 4;
    s.view.active_col = 6;
    s.view.selection = {{4, 6, 6, 6}};
    s.page.odd_footer = "&L&10编制单位：某某 && 公司";
    s.page.margins = PageMargins{};
    DrawingObject pic;
    pic.id = 2;
    pic.name = "标记";
    pic.description = "marker";
    pic.from = {3, 9525, 5, 19050};
    pic.to = {5, 0, 8, 0};
    pic.image = std::string("\x89PNG\r\n\x1a\n fake image bytes", 25);
    pic.image_extension = "png";
    DrawingObject shape;
    shape.kind = DrawingObject::Kind::Shape;
    shape.id = 3;
    shape.name = "Rectangle 3";
    shape.hidden = true;
    shape.from = {0, 0, 0, 0};
    shape.to = {1, 0, 1, 0};
    s.drawing = {pic, shape};
    return s;
}

}  // namespace

Document sample_document() {
    Document doc;
    doc.styles = sample_styles();
    doc.sheets.push_back(quantity_sheet());
    Worksheet keys;
    keys.name = "Keys";
    keys.state = "hidden";
    keys.cells = {cell(3, 27, "&7")};
    doc.sheets.push_back(keys);
    Worksheet plain;
    plain.name = "Sheet3";
    plain.code_name = "Sheet3";
    plain.cells = {cell(1, 1, 1e300), cell(2, 1, "")};
    doc.sheets.push_back(plain);
    doc.active_tab = 2;
    doc.code_name = "ThisWorkbook";
    DefinedName print_area;
    print_area.name = "_xlnm.Print_Area";
    print_area.value = "'安装工程'!$A$1:$O$60";
    print_area.local_sheet = 0;
    doc.defined_names = {print_area};
    doc.properties.creator = "Quvero";
    doc.properties.created = "2026-12-15T02:30:00Z";
    doc.properties.modified = "2026-12-15T02:31:00Z";
    return doc;
}

namespace {

void expect_same_cell(const Cell& e, const Cell& a) {
    SCOPED_TRACE("cell row " + std::to_string(e.row) + " col " + std::to_string(e.col));
    EXPECT_EQ(e.row, a.row);
    EXPECT_EQ(e.col, a.col);
    EXPECT_EQ(e.style, a.style);
    EXPECT_EQ(e.show_phonetic, a.show_phonetic);
    EXPECT_TRUE(e.value == a.value);
    EXPECT_EQ(e.formula, a.formula);
    ASSERT_EQ(e.rich != nullptr, a.rich != nullptr);
    if (e.rich) {
        EXPECT_TRUE(*e.rich == *a.rich);
    }
}

void expect_same_drawing(const DrawingObject& e, const DrawingObject& a) {
    EXPECT_EQ(e.kind, a.kind);
    EXPECT_EQ(e.id, a.id);
    EXPECT_EQ(e.name, a.name);
    EXPECT_EQ(e.description, a.description);
    EXPECT_EQ(e.hidden, a.hidden);
    EXPECT_TRUE(e.from == a.from);
    EXPECT_TRUE(e.to == a.to);
    EXPECT_EQ(e.image, a.image);
    EXPECT_EQ(e.image_extension, a.image_extension);
}

void expect_same_sheet(const Worksheet& e, const Worksheet& a) {
    SCOPED_TRACE("sheet " + e.name);
    EXPECT_EQ(e.name, a.name);
    EXPECT_EQ(e.code_name, a.code_name);
    EXPECT_EQ(e.state, a.state);
    ASSERT_EQ(e.cells.size(), a.cells.size());
    for (size_t i = 0; i < e.cells.size(); ++i) expect_same_cell(e.cells[i], a.cells[i]);
    EXPECT_TRUE(e.columns == a.columns);
    EXPECT_TRUE(e.rows == a.rows);
    EXPECT_TRUE(e.merges == a.merges);
    EXPECT_TRUE(e.phonetic_properties == a.phonetic_properties);
    EXPECT_TRUE(e.conditional_formats == a.conditional_formats);
    EXPECT_EQ(e.view.active_row, a.view.active_row);
    EXPECT_EQ(e.view.active_col, a.view.active_col);
    if (!e.view.selection.empty()) {
        EXPECT_TRUE(e.view.selection == a.view.selection);
    }
    EXPECT_TRUE(e.page == a.page);
    ASSERT_EQ(e.drawing.size(), a.drawing.size());
    for (size_t i = 0; i < e.drawing.size(); ++i) expect_same_drawing(e.drawing[i], a.drawing[i]);
}

}  // namespace

void expect_same_document(const Document& e, const Document& a) {
    ASSERT_EQ(e.sheets.size(), a.sheets.size());
    for (size_t i = 0; i < e.sheets.size(); ++i) expect_same_sheet(e.sheets[i], a.sheets[i]);
    EXPECT_EQ(e.active_tab, a.active_tab);
    EXPECT_EQ(e.is_addin, a.is_addin);
    EXPECT_EQ(e.code_name, a.code_name);
    EXPECT_EQ(e.properties.created, a.properties.created);
    EXPECT_EQ(e.properties.modified, a.properties.modified);
    EXPECT_EQ(e.properties.creator, a.properties.creator);
    ASSERT_EQ(e.defined_names.size(), a.defined_names.size());
    for (size_t i = 0; i < e.defined_names.size(); ++i) {
        EXPECT_EQ(e.defined_names[i].name, a.defined_names[i].name);
        EXPECT_EQ(e.defined_names[i].value, a.defined_names[i].value);
        EXPECT_EQ(e.defined_names[i].local_sheet, a.defined_names[i].local_sheet);
    }
    EXPECT_TRUE(e.styles.num_fmts == a.styles.num_fmts);
    EXPECT_TRUE(e.styles.fonts == a.styles.fonts);
    EXPECT_TRUE(e.styles.fills == a.styles.fills);
    EXPECT_TRUE(e.styles.borders == a.styles.borders);
    EXPECT_TRUE(e.styles.cell_xfs == a.styles.cell_xfs);
    EXPECT_TRUE(e.styles.dxfs == a.styles.dxfs);
}

}  // namespace xlsx_test
