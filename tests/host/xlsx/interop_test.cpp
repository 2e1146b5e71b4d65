// Outside readers open what we write: LibreOffice Calc converts our workbook to CSV with the
// same values, and our reader reads the workbook LibreOffice saves back; openpyxl finds the
// code names, merges, hidden columns and fonts. Skipped, with a message, where the tools are
// not installed (Debian: libreoffice-calc-nogui, python3-openpyxl). Phonetic guides are not
// checked here: both tools drop them; the model round-trip tests cover them.
#include <gtest/gtest.h>

#include <fstream>

#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "xlsx_test_support.hpp"

using namespace host::model;

namespace {

// Tries python3 from PATH, then the absolute path, and returns the first whose import of openpyxl
// exits with 0; an empty string means none, which the tests use to skip.
std::string python_with_openpyxl() {
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (xlsx_test::run(std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1") == 0)
            return python;
    return {};
}

// A small quantity sheet: values of every kind, formulas with cached results, formats.
void fill_quantity_sheet(Workbook& wb) {
    // Rows and columns start at 1, and cells takes the row first: cells(4, 3) is C4, as the
    // openpyxl check reads it back.
    Worksheet& ws = wb.sheet(1);
    ws.set_name("安装");
    ws.set_code_name("tzq_suandk");
    ws.cells(1, 1).set_value("工程量计算书");
    ws.range("A1:G1").merge();
    ws.cells(3, 3).set_value("名        称");
    ws.range("A3:G3").font().set_color_index(2);
    ws.range("A3:G3").set_interior_color_index(11);
    ws.range("A3:G3").font().set_bold(true);
    ws.cells(4, 1).set_value(1);
    ws.cells(4, 3).set_value("√管道安装");
    // characters(1, 1) gives the first character, the tick, its own colour index, which makes C4
    // rich text.
    ws.cells(4, 3).characters(1, 1).font().set_color_index(3);
    ws.cells(4, 4).set_value("m");
    // F4 gets the text "3.6*2", not a formula, so the CSV shows it as written next to E4's result.
    ws.cells(4, 6).set_value("3.6*2");
    ws.cells(4, 5).set_formula("=ROUND(3.6*2,2)");
    ws.cells(5, 1).set_value(2);
    // E4 is 7.2, so 7.2 × -0.5 + 1/3 = -3.6 + 0.333… = -3.2666…, which LibreOffice prints as
    // -3.26666666666667.
    ws.cells(5, 5).set_formula("=E4*-0.5+1/3");
    ws.cells(5, 6).set_value(true);
    // Division by zero, expected back as the #DIV/0! error, both in the CSV and from our reader.
    ws.cells(6, 5).set_formula("=1/0");
    // The text format is set before the value, and the CSV and the reread book both expect "007"
    // with its zeros kept.
    ws.cells(6, 6).set_number_format("@");
    ws.cells(6, 6).set_value("007");
    // Columns 8 to 256 are H through IV; openpyxl reports them as one span, (8, 256).
    ws.columns(8, 256).set_hidden(true);
    Worksheet& civil = wb.add_sheet("土建");
    civil.set_code_name("tzq_suantj");
    civil.cells(1, 1).set_value(12.5);
    civil.cells(1, 2).set_formula("=A1*2");
    wb.sheet(1).activate();
}

// Each test starts from this workbook saved as book.xlsx in its own scratch directory; the xlsx
// reader and writer are installed on the application before the workbook is made, so save_as and
// later opens go through them.
class Outside : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.set_workbook_io(std::make_shared<host::xlsx::XlsxWorkbookIO>());
        Workbook& wb = app_.add_workbook();
        fill_quantity_sheet(wb);
        book_ = dir_.file("book.xlsx");
        wb.save_as(book_);
    }

    // Runs LibreOffice headless with a fresh profile; returns its output.
    std::string soffice(const std::string& args) {
        // The profile lives in the scratch directory, so each run starts LibreOffice from an empty
        // profile; the cd makes relative names such as book.xlsx and out resolve there.
        const std::string profile = dir_.file("profile");
        std::string output;
        const int status = xlsx_test::run("cd '" + dir_.path().string() +
                                              "' && soffice -env:UserInstallation=file://" +
                                              profile + " --headless --norestore " + args,
                                          &output);
        // A non-zero exit is recorded together with LibreOffice's output, but the output is still
        // returned.
        EXPECT_EQ(status, 0) << output;
        return output;
    }

    xlsx_test::ScratchDir dir_;
    Application app_;
    std::string book_;
};

}  // namespace

TEST_F(Outside, LibreOfficeShowsTheSameValues) {
    if (!xlsx_test::have_program("soffice"))
        GTEST_SKIP() << "LibreOffice (Debian libreoffice-calc-nogui) is not installed";
    soffice(
        "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,"
        "false,-1' --outdir out book.xlsx");
    // The conversion gives one CSV per sheet under out/, named after the book and the sheet.
    const std::string install = xlsx_test::read_file(dir_.file("out/book-安装.csv"));
    const std::string civil = xlsx_test::read_file(dir_.file("out/book-土建.csv"));
    // Formula cells show their results, F4 its text and F6 its leading zeros; each line holds six
    // fields, columns A to F.
    const std::string expected_install =
        "工程量计算书,,,,,\n"
        ",,,,,\n"
        ",,名        称,,,\n"
        "1,,√管道安装,m,7.2,3.6*2\n"
        "2,,,,-3.26666666666667,TRUE\n"
        ",,,,#DIV/0!,007\n";
    EXPECT_EQ(install, expected_install);
    // B1 is A1*2 with A1 at 12.5, so 25.
    EXPECT_EQ(civil, "12.5,25\n");
}

TEST_F(Outside, WeReadWhatLibreOfficeSaves) {
    if (!xlsx_test::have_program("soffice"))
        GTEST_SKIP() << "LibreOffice (Debian libreoffice-calc-nogui) is not installed";
    // LibreOffice saves its own xlsx of the book, which the host then opens with its reader;
    // values, formula text, the error value, the merge, hidden columns and palette indices must
    // all come back.
    soffice("--convert-to xlsx:'Calc MS Excel 2007 XML' --outdir out book.xlsx");
    Workbook& back = app_.open_workbook(dir_.file("out/book.xlsx"));
    Worksheet& ws = back.sheet("安装");
    EXPECT_EQ(ws.cells(4, 3).value(), host::Value("√管道安装"));
    EXPECT_EQ(ws.cells(4, 5).value(), host::Value(7.2));
    EXPECT_EQ(ws.cells(4, 5).formula(), "=ROUND(3.6*2,2)");
    EXPECT_EQ(ws.cells(5, 6).value(), host::Value(true));
    EXPECT_EQ(ws.cells(6, 5).value(), host::Value(host::ErrorValue::Div0));
    EXPECT_EQ(ws.cells(6, 6).value(), host::Value("007"));
    EXPECT_TRUE(ws.range("A1").merge_cells());
    // Hidden columns are checked at both ends of the span 8 to 256, and column 7, just before it,
    // must stay visible.
    EXPECT_TRUE(ws.column_hidden(8));
    EXPECT_TRUE(ws.column_hidden(256));
    EXPECT_FALSE(ws.column_hidden(7));
    EXPECT_EQ(ws.range("A3").interior_color_index(), 11);
    EXPECT_EQ(ws.range("A3").font().color_index(), 2);
    EXPECT_EQ(back.sheet("土建").cells(1, 2).value(), host::Value(25.0));
}

TEST_F(Outside, LibreOfficeKeepsAGroupWeWrite) {
    if (!xlsx_test::have_program("soffice"))
        GTEST_SKIP() << "LibreOffice (Debian libreoffice-calc-nogui) is not installed";
    Workbook& wb = app_.open_workbook(book_);
    Worksheet& ws = wb.sheet("安装");
    // Two 60 by 20 shapes at left 100 and 160, top 80, so together they span 100 to 220: a group
    // 120 wide.
    for (const auto& [name, left] : {std::pair{"主筋", 100.0}, std::pair{"弯钩", 160.0}}) {
        Shape s;
        s.name = name;
        s.left = left;
        s.top = 80;
        s.width = 60;
        s.height = 20;
        ws.add_shape(s);
    }
    // group_shapes takes shape indexes starting at 1; the returned group gets alternative text
    // before saving.
    ws.group_shapes({1, 2}).alternative_text = "钢筋草图";
    ASSERT_TRUE(wb.save_as(dir_.file("group.xlsx")));
    soffice("--convert-to xlsx:'Calc MS Excel 2007 XML' --outdir out group.xlsx");
    Worksheet& back = app_.open_workbook(dir_.file("out/group.xlsx")).sheet("安装");
    // After LibreOffice's round trip the sheet must still show one top-level shape holding both
    // items; placed_item gives an item's position on the sheet, which is compared within one
    // point.
    ASSERT_EQ(back.shape_count(), 1);
    const Shape& group = back.shape(1);
    ASSERT_EQ(group.group_items.size(), 2u);
    EXPECT_NEAR(group.left, 100, 1);
    EXPECT_NEAR(group.width, 120, 1);
    const Shape hook = placed_item(group, group.group_items[1]);
    EXPECT_NEAR(hook.left, 160, 1);
    EXPECT_NEAR(hook.top, 80, 1);
    EXPECT_NEAR(hook.width, 60, 1);
}

TEST_F(Outside, OpenpyxlFindsCodeNamesMergesHiddenColumnsAndFonts) {
    const std::string python = python_with_openpyxl();
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string script = dir_.file("read_with_openpyxl.py");
    // The script prints the title and code name of each sheet, then the merged ranges, the hidden
    // column spans, A3's font and fill, and E4's formula text next to C4's value.
    std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print(ws.title, ws.sheet_properties.codeName)
ws = wb["安装"]
print("merged", sorted(str(r) for r in ws.merged_cells.ranges))
print("hidden", [(d.min, d.max) for d in ws.column_dimensions.values() if d.hidden])
f = ws["A3"].font
print("A3 font", f.name, f.b, f.color.indexed, ws["A3"].fill.fgColor.indexed)
print("E4", ws["E4"].value, ws["C4"].value)
)";
    std::string output;
    ASSERT_EQ(xlsx_test::run(python + " '" + script + "' '" + book_ + "'", &output), 0) << output;
    // The indexed colours in the file are seven above the model's colour indices: 2 is written as
    // 9, and 11 as 18. Because load_workbook runs without data_only, E4 prints its formula instead
    // of a result.
    const std::string expected =
        "安装 tzq_suandk\n"
        "土建 tzq_suantj\n"
        "merged ['A1:G1']\n"
        "hidden [(8, 256)]\n"
        "A3 font 宋体 True 9 18\n"
        "E4 =ROUND(3.6*2,2) √管道安装\n";
    EXPECT_EQ(output, expected);
}

TEST_F(Outside, WeReadWhatOpenpyxlWrites) {
    const std::string python = python_with_openpyxl();
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    // The script gives colours as RGB rather than palette indices, so reading them back tests how
    // the host maps RGB onto its palette.
    const std::string script = dir_.file("write_with_openpyxl.py");
    std::ofstream(script) << R"(import sys, openpyxl
from openpyxl.styles import Font, PatternFill
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "土建"
ws.sheet_properties.codeName = "tzq_suantj"
ws["A1"] = "标题"
ws.merge_cells("A1:D1")
ws["C4"] = "混凝土"
ws["C4"].font = Font(name="宋体", color="FFFF0000", bold=True)
ws["E4"] = 2.5
ws["E5"] = "=E4*2"
ws["F4"].fill = PatternFill("solid", fgColor="FF000080")
ws.column_dimensions["H"].hidden = True
wb.save(sys.argv[1])
)";
    const std::string file = dir_.file("from_openpyxl.xlsx");
    std::string output;
    ASSERT_EQ(xlsx_test::run(python + " '" + script + "' '" + file + "'", &output), 0) << output;
    Worksheet& ws = app_.open_workbook(file).sheet("土建");
    EXPECT_EQ(ws.code_name(), "tzq_suantj");
    EXPECT_EQ(ws.cells(4, 3).value(), host::Value("混凝土"));
    EXPECT_EQ(ws.cells(4, 3).font().color_index(), 3) << "rgb red maps to palette red";
    EXPECT_TRUE(ws.cells(4, 3).font().bold());
    EXPECT_EQ(ws.cells(4, 6).interior_color_index(), 11) << "rgb navy maps to palette navy";
    EXPECT_EQ(ws.cells(5, 5).formula(), "=E4*2");
    EXPECT_EQ(ws.cells(5, 5).value(), host::Value(5.0)) << "computed on open: no cached result";
    // B1 lies inside the merge A1:D1, so it reports itself merged too.
    EXPECT_TRUE(ws.range("B1").merge_cells());
    // Column H is column 8.
    EXPECT_TRUE(ws.column_hidden(8));
}
