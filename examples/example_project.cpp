// The example project's sheets, cell by cell, as the templates and an estimator leave them
// before the first recalculation: titles in rows 1-3, item rows from row 4 (rebar: row 5),
// formulas in column f, quantities in column e still empty.
#include "examples/example_project.hpp"

#include <initializer_list>
#include <string>
#include <utility>

#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"

namespace quvero::examples {

namespace {

using host::Value;
using host::model::Worksheet;

// One row's cells by column letter.
using Cells = std::initializer_list<std::pair<const char*, Value>>;

void PutRow(Worksheet& sheet, int row, Cells cells) {
    for (const auto& [column, value] : cells)
        sheet.range(std::string(column) + std::to_string(row)).set_value(value);
}

void PutTitles(Worksheet& sheet, const char* title, const char* project, Cells headers) {
    PutRow(sheet, 1, {{"a", title}});
    PutRow(sheet, 2, {{"a", project}});
    PutRow(sheet, 3, headers);
    sheet.set_column_width(3, 16);  // c: names
    sheet.set_column_width(6, 40);  // f: formulas
    sheet.set_column_width(7, 12);  // g: remarks
}

// The rows are laid out as the sheet shows them.
// clang-format off
constexpr const char* kProject = "工程名称：示例住宅楼（六层）";

// Installation works: two counted pipe items and their total by name (as the totals dialog
// leaves them: ticked names, total word, references &1 and &2, next free reference 3), and a
// variable <L1> used by a lower row.
void FillInstallation(Worksheet& sheet) {
    PutTitles(sheet, "给排水安装工程量计算书", kProject,
              {{"a", "序号"}, {"b", "汇总"}, {"c", "名        称"}, {"d", "单位"},
               {"e", "工程量"}, {"f", "计算式"}, {"g", "备注"}, {"aa", 3}});
    PutRow(sheet, 4, {{"a", "1"}, {"b", "合计"}, {"c", "√镀锌钢管DN25"}, {"d", "m"},
                      {"f", "3.6[轴线长]*2+1.2[立管]"}, {"aa", "&1"}});
    PutRow(sheet, 5, {{"a", "2"}, {"b", "合计"}, {"c", "√镀锌钢管DN25"}, {"d", "m"},
                      {"f", "(2.4+3.6)*2[水平管]"}, {"aa", "&2"}});
    PutRow(sheet, 6, {{"a", "3"}, {"c", "PP-R给水管DN20"}, {"d", "m"},
                      {"f", "4.5[厨房]+3.2[卫生间]"}, {"o", "<L1>"}});
    PutRow(sheet, 7, {{"a", "4"}, {"c", "管道保温"}, {"d", "m"}, {"f", "<L1>*1.05[损耗]"}});
    PutRow(sheet, 8, {{"a", "5"}, {"c", "截止阀DN25"}, {"d", "个"}, {"f", "2*6[层]"}});
    PutRow(sheet, 9, {{"a", "6"}, {"c", "洗脸盆"}, {"d", "组"}, {"f", "1*2[户]*6[层]"}});
    PutRow(sheet, 10, {{"a", "7"}, {"c", "镀锌钢管DN25"}, {"d", "m"}, {"f", "0"},
                       {"g", "*合计"}, {"ab", "&1&+&2&"}});
}

// Civil works: a "$$" total over two "$" groups of concrete, formwork and rebar.
void FillCivil(Worksheet& sheet) {
    PutTitles(sheet, "土建工程量计算书", kProject,
              {{"a", "序号"}, {"c", "名        称"}, {"d", "单位"}, {"e", "工程量"},
               {"f", "计算式"}, {"g", "备注"}});
    PutRow(sheet, 4, {{"a", "$$"}});
    PutRow(sheet, 5, {{"a", "$"}});
    PutRow(sheet, 6, {{"c", "混凝土"}, {"d", "m3"}, {"f", "2.4*1.8*0.5[独立基础J1]*4[个]"},
                      {"g", "基础C30"}});
    PutRow(sheet, 7, {{"c", "模板"}, {"d", "m2"}, {"f", "(2.4+1.8)*2*0.5*4"}});
    PutRow(sheet, 8, {{"c", "混凝土"}, {"d", "m3"}, {"f", "0.4*0.4*1.2[柱墩]*4"}});
    PutRow(sheet, 9, {{"c", "钢筋"}, {"d", "t"}, {"f", "0.386[见钢筋表]"}});
    PutRow(sheet, 10, {{"a", "$"}});
    PutRow(sheet, 11, {{"c", "混凝土"}, {"d", "m3"}, {"f", "0.4*0.5*3.6[层高]*8[根]"},
                       {"g", "柱C30"}});
    PutRow(sheet, 12, {{"c", "模板"}, {"d", "m2"}, {"f", "(0.4+0.5)*2*3.6*8"}});
    PutRow(sheet, 13, {{"c", "钢筋"}, {"d", "t"}, {"f", "1.215"}});
}

// Rebar: bar length formulas with members (h) and count expressions (i); the second bar of a
// group takes its members from the row above.
void FillRebar(Worksheet& sheet) {
    PutTitles(sheet, "钢筋工程量计算书", kProject,
              {{"a", "序号"}, {"c", "规格"}, {"d", "每米重"}, {"e", "单根长"}, {"f", "计算式"},
               {"g", "备注"}, {"h", "构件数"}, {"i", "单件根数"}, {"j", "总根数"},
               {"k", "总长(m)"}, {"l", "总重(kg)"}});
    PutRow(sheet, 5, {{"a", "$"}});
    PutRow(sheet, 6, {{"c", "Φ12"}, {"d", 0.888}, {"f", "2.4-2*0.04+2*6.25*0.012[弯钩]"},
                      {"g", "J1底筋X向"}, {"h", 4}, {"i", "1.8/0.15+1"}});
    PutRow(sheet, 7, {{"c", "Φ12"}, {"d", 0.888}, {"f", "1.8-2*0.04+2*6.25*0.012"},
                      {"g", "J1底筋Y向"}, {"i", "2.4/0.15+1"}});
    PutRow(sheet, 8, {{"a", "$"}});
    PutRow(sheet, 9, {{"c", "Φ20"}, {"d", 2.466}, {"f", "3.6+0.5+35*0.02[搭接]"},
                      {"g", "Z1纵筋"}, {"h", 8}, {"i", "8"}});
    PutRow(sheet, 10, {{"c", "Φ8"}, {"d", 0.395}, {"f", "(0.4+0.5)*2-8*0.025+2*11.9*0.008"},
                       {"g", "Z1箍筋"}, {"i", "3.6/0.2+1"}});
}

// clang-format on

// The print settings the templates give every quantity sheet: A4, one page wide, the three
// title rows on every page, the organisation and the page number in the footer.
void SetPrint(Worksheet& sheet, bool landscape) {
    host::model::PageSetup& page = sheet.page_setup();
    page.paper_size = 9;
    page.orientation = landscape ? "landscape" : "portrait";
    page.fit_to_pages = true;
    page.fit_pages_wide = 1;
    page.fit_pages_tall = 0;
    page.print_title_rows = "$1:$3";
    page.left_footer = "&10编制单位：示例造价咨询有限公司";
    page.center_footer = "&10第 &P 页，共 &N 页";
}

Worksheet& AddSheet(host::model::Workbook& book, const char* name, const char* code_name) {
    Worksheet& sheet = book.sheet_count() == 1 && book.sheet(1).name() == "Sheet1"
                           ? book.sheet(1)
                           : book.add_sheet(name);
    sheet.set_name(name);
    sheet.set_code_name(code_name);
    return sheet;
}

}  // namespace

host::model::Workbook& build_example_project(host::model::Application& app) {
    const bool events = app.enable_events();
    app.set_enable_events(false);
    host::model::Workbook& book = app.add_workbook();
    FillInstallation(AddSheet(book, kInstallationSheet, "tzq_suandk"));
    FillCivil(AddSheet(book, kCivilSheet, "tzq_suantj"));
    FillRebar(AddSheet(book, kRebarSheet, "tzq_suangj"));
    SetPrint(book.sheet(1), false);
    SetPrint(book.sheet(2), false);
    SetPrint(book.sheet(3), true);
    book.sheet(1).activate();
    app.set_enable_events(events);
    return book;
}

}  // namespace quvero::examples
