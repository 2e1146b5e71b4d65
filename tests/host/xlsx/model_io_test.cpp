// Workbooks through the host: what the object model holds survives save_as, close and open,
// feature by feature; a second save is identical part by part; add-in packages open hidden;
// the before-save and before-close events work with the file module.
#include "host/xlsx/model_io.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "host/model/model.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "host/xlsx/writer.hpp"
#include "model_snapshot.hpp"
#include "xlsx_test_support.hpp"

using namespace host::model;

namespace {

// Passes default package limits and a time source that returns the same text on every call, so
// saves made at different moments can produce equal bytes, which the part-by-part comparison below
// depends on.
std::shared_ptr<host::xlsx::XlsxWorkbookIO> fixed_clock_io() {
    return std::make_shared<host::xlsx::XlsxWorkbookIO>(
        host::xlsx::PackageLimits{}, [] { return std::string("2026-12-15T03:00:00Z"); });
}

// One round-trip case: a label that also becomes the test's name, a setup that edits the workbook
// and its first sheet, and a fragment of the expected snapshot.
struct Feature {
    const char* name;
    // In the whole-workbook tests every setup runs in turn on the same first sheet, so later
    // setups edit on top of what earlier ones left.
    std::function<void(Workbook&, Worksheet&)> setup;
    const char* expected;  // a line fragment the snapshot must show after the round trip
};

// 27 bytes: the eight-byte PNG signature followed by 19 bytes of plain text. It is not a usable
// image; the bytes only have to come back unchanged.
std::vector<std::uint8_t> fake_png() {
    const std::string bytes("\x89PNG\r\n\x1a\nnot really an image", 27);
    return {bytes.begin(), bytes.end()};
}

// Each entry is one parameter of XlsxRoundTrip, and the later whole-workbook tests apply all of
// them together.
const Feature kFeatures[] = {
    {"numbers", [](Workbook&, Worksheet& ws) { ws.cells(4, 1).set_value(-1234.5678e-3); },
     "cell R4C1 number -1.2345678"},
    {"text that looks like a number",
     [](Workbook&, Worksheet& ws) {
         // The text format is set before the value so the value is taken as text; the expected
         // line shows text "007", not a number.
         ws.cells(2, 2).set_number_format("@");
         ws.cells(2, 2).set_value("007");
     },
     "cell R2C2 text \"007\""},
    {"booleans and errors",
     [](Workbook&, Worksheet& ws) {
         ws.cells(1, 1).set_value(true);
         // The expected fragment names only the error; the boolean in A1 is covered by the
         // before/after snapshot equality.
         ws.cells(1, 2).set_value(host::ErrorValue::NA);
     },
     "cell R1C2 error #N/A"},
    {"formulas with cached results",
     [](Workbook&, Worksheet& ws) {
         ws.cells(1, 1).set_value(3.6);
         // With A1 at 3.6 the cached result is ROUND(7.2,2) = 7.2, and E2 appends "m" to it,
         // giving the expected text "7.2m". The snapshot shows formulas in R1C1 form.
         ws.cells(1, 5).set_formula("=ROUND(A1*2,2)");
         ws.cells(2, 5).set_formula_r1c1("=R[-1]C&\"m\"");
     },
     "cell R2C5 text \"7.2m\" formula =R[-1]C&\"m\""},
    {"rich text runs",
     [](Workbook&, Worksheet& ws) {
         ws.cells(4, 3).set_value("√管道安装");
         ws.cells(4, 3).characters(1, 1).font().set_color_index(3);
         ws.cells(4, 9).set_value("2*3=51");
         // The expected fragment "run(4,3," is this run, starting at character 4 of "2*3=51" with
         // length 3.
         ws.cells(4, 9).characters(4, 3).font().set_color_index(11);
     },
     "run(4,3,"},
    {"phonetic guides over a character outside the BMP",
     [](Workbook&, Worksheet& ws) {
         Range f = ws.cells(5, 6);
         // Both guides start after the character outside the BMP, so the round trip checks that
         // saving and opening count start positions the same way.
         f.set_value("𠀀3.6*<L1>+2");
         f.characters(6, 4).set_phonetic_characters("7.20");
         f.characters(11, 1).set_phonetic_characters("1行");
         f.set_phonetics_visible(true);
         ws.range("F7:F9").set_phonetics_visible(true);  // empty cells keep the setting too
         ws.cells(6, 6).set_value("<L1>");
         // This cell's guides are never made visible, so only the other cell's line carries
         // guides-visible; the equal snapshots show the hidden guide is kept as well.
         ws.cells(6, 6).characters(1, 4).set_phonetic_characters("hidden guide");
     },
     "guide(6,4,\"7.20\") guide(11,1,\"1行\") guides-visible"},
    {"fonts fills borders and number formats",
     [](Workbook&, Worksheet& ws) {
         Range header = ws.range("A3:O3");
         header.font().set_color_index(2);
         header.font().set_bold(true);
         header.font().set_name("黑体");
         header.font().set_size(11);
         header.set_interior_color_index(11);
         // The outer left, top and right edges are thin, while the bottom and the inside lines are
         // hairline, so the two weights must stay apart in the saved styles.
         Range grid = ws.range("A3:O60");
         for (BorderEdge e : {BorderEdge::Left, BorderEdge::Top, BorderEdge::Right}) {
             grid.borders(e).set_line_style(LineStyle::Continuous);
             grid.borders(e).set_weight(BorderWeight::Thin);
         }
         for (BorderEdge e :
              {BorderEdge::Bottom, BorderEdge::InsideVertical, BorderEdge::InsideHorizontal}) {
             grid.borders(e).set_line_style(LineStyle::Continuous);
             grid.borders(e).set_weight(BorderWeight::Hairline);
         }
         // This format is what the expected "fmt" fragment shows in a style band.
         ws.range("E4:E60").set_number_format("###0.00");
         ws.range("F4:F60").set_number_format("@");
         ws.range("C1").set_horizontal_alignment(HAlign::Center);
         ws.range("C1").set_wrap_text(true);
     },
     "fmt \"###0.00\""},
    {"whole-column formats",
     [](Workbook&, Worksheet& ws) { ws.range("B4:B65536").set_interior_color_index(35); },
     "style C2 R4-65536 font"},
    {"merges",
     [](Workbook&, Worksheet& ws) {
         ws.range("A1:O1").merge();
         ws.range("A2:O2").merge();
     },
     "merge $A$2:$O$2"},
    {"hidden rows and columns, widths and heights",
     [](Workbook&, Worksheet& ws) {
         // Columns 8 to 256 are hidden and then 15 and 16 are shown again. Column 256 is printed
         // only because it is hidden, and the expected line shows its width as 8.38 even though no
         // width was ever set for it.
         ws.columns(8, 256).set_hidden(true);
         ws.columns(15, 16).set_hidden(false);
         ws.set_column_width(15, 4);
         ws.set_column_width(16, 0.1);
         ws.set_column_width(3, 30.5);
         ws.set_row_hidden(20, true);
         ws.set_row_height(1, 27.75);
     },
     "column 256 width 8.38 hidden"},
    {"conditional fills",
     [](Workbook&, Worksheet& ws) {
         FormatConditions a = ws.range("A4:A65536").format_conditions();
         // The two spaces in the expected "[op 3 0  fill 4" come from the empty second formula
         // printed between the first formula and the fill.
         a.set_interior_color_index(a.add_cell_value(CfOperator::NotEqual, "0"), 36);
         FormatConditions e = ws.range("E4:E65536").format_conditions();
         e.set_interior_color_index(e.add_cell_value(CfOperator::NotEqual, "0"), 4);
     },
     "condition $E$4:$E$65536 [op 3 0  fill 4"},
    {"code names and footer",
     [](Workbook&, Worksheet& ws) {
         ws.set_code_name("tzq_suandk");
         // In header and footer codes "&10" sets a font size and "&&" is a literal ampersand. The
         // expected line shows the text unchanged, with empty center and right parts after the two
         // bars.
         ws.page_setup().left_footer = "&10编制单位：某某 && 公司";
         ws.page_setup().center_header = "&P";
     },
     "footer &10编制单位：某某 && 公司||"},
    {"print setup: A4, fit to one page wide, title rows on a sheet named with a quote",
     [](Workbook&, Worksheet& ws) {
         // The name contains an apostrophe and print title rows are also set, so the round trip
         // checks that both come back intact.
         ws.set_name("安装'算量表");
         PageSetup& p = ws.page_setup();
         p.paper_size = 9;
         p.orientation = "landscape";
         p.fit_to_pages = true;
         // The wide page count is never set here. The expected "fit 1 1x0" shows it stays at 1
         // while the tall count is 0.
         p.fit_pages_tall = 0;
         p.print_title_rows = "$1:$3";
     },
     "print paper 9 landscape fit 1 1x0 titles $1:$3"},
    {"pictures and embedded objects",
     [](Workbook&, Worksheet& ws) {
         Shape s;
         s.name = "钢筋简图1";
         // The fractional left and height check that positions are not rounded on the way through
         // the file.
         s.left = 100.5;
         s.top = 57;
         s.width = 80;
         s.height = 40.25;
         s.picture = fake_png();
         s.picture_format = "png";
         s.alternative_text = "sketch";
         ws.add_shape(s);
         // The embedded object appears in its own snapshot line with its program id.
         ws.add_ole_object("标记", "Forms.Label.1");
     },
     "object \"标记\" Forms.Label.1"},
    {"groups of pictures, shapes and groups",
     [](Workbook&, Worksheet& ws) {
         Shape bar;
         bar.name = "主筋";
         bar.left = 200;
         bar.top = 300;
         bar.width = 60;
         bar.height = 10;
         bar.picture = fake_png();
         bar.picture_format = "png";
         // The copy keeps the picture bytes and format until they are cleared below, which turns
         // this copy into a plain shape with "0 bytes".
         Shape hook = bar;
         hook.name = "弯钩";
         hook.left = 250;
         hook.top = 290;
         hook.width = 10;
         hook.height = 30;
         hook.picture.clear();  // a plain shape
         hook.picture_format.clear();
         ws.add_shape(bar);
         ws.add_shape(hook);
         Shape label = bar;
         label.name = "标注";
         label.left = 200;
         label.top = 330;
         ws.add_shape(label);
         // The first call groups bar and hook. The second call groups again at positions 1 and 2,
         // and the expected line is indented six spaces, three levels of two, so hook ends up
         // inside a group that is itself inside a group.
         ws.group_shapes({1, 2});
         Shape& outer = ws.group_shapes({1, 2});
         outer.width *= 2;  // stretched: the items' frame stays as it was
         outer.alternative_text = "弯起钢筋";
     },
     "      shape \"弯钩\" 50.000000,0.000000 10.000000x30.000000 0 bytes"},
    {"several sheets, the active sheet and selection",
     [](Workbook& wb, Worksheet& ws) {
         Worksheet& civil = wb.add_sheet("土建");
         civil.set_code_name("tzq_suantj");
         civil.cells(4, 3).set_value("土方");
         Worksheet& keys = wb.add_sheet("Keys");
         keys.set_visible(false);
         (void)ws;
         // The later sheet is activated so the workbook's active sheet differs from the first
         // sheet.
         civil.activate();
         civil.range("C4:E6").select();
         // D5 lies inside C4:E6, and the expected line keeps both the selection and the active
         // cell.
         civil.range("D5").activate();
     },
     "selection $C$4:$E$6 active $D$5"},
};

// The fixture holds no state; each test gets its data only from GetParam.
class XlsxRoundTrip : public ::testing::TestWithParam<Feature> {};

}  // namespace

// Snapshot equality alone would also pass if a setup had no effect at all, so the test also
// requires the feature's own fragment to appear after reopening.
TEST_P(XlsxRoundTrip, SurvivesSaveCloseAndOpen) {
    const Feature& f = GetParam();
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    f.setup(wb, wb.sheet(1));
    const std::string before = xlsx_test::snapshot(wb);
    // Saving is checked with ASSERT so the test does not go on to open a file that was never
    // written.
    ASSERT_TRUE(wb.save_as(dir.file("book.xlsx")));
    EXPECT_TRUE(wb.close());
    // The workbook is reopened by the same application, which uses the fixed-clock I/O set above.
    Workbook& back = app.open_workbook(dir.file("book.xlsx"));
    const std::string after = xlsx_test::snapshot(back);
    EXPECT_EQ(before, after);
    EXPECT_NE(after.find(f.expected), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(Features, XlsxRoundTrip, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) {
                             // gtest parameter names may contain only letters, digits and
                             // underscores, so every other character becomes '_'. Two labels
                             // differing only in punctuation would map to the same name, which
                             // gtest refuses.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Every feature is stacked onto one sheet, saved, reopened and saved again. Parts are compared in
// order by name and bytes, and the fixed clock keeps any time text equal between the two saves.
TEST(XlsxWorkbookFile, SavedAgainAfterReopeningIsUnchangedPartByPart) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    for (const Feature& f : kFeatures) f.setup(wb, wb.sheet(1));
    wb.save_as(dir.file("first.xlsx"));
    wb.close();
    Workbook& back = app.open_workbook(dir.file("first.xlsx"));
    back.save_as(dir.file("second.xlsx"));
    const auto first = xlsx_test::read_all_parts(dir.file("first.xlsx"));
    const auto second = xlsx_test::read_all_parts(dir.file("second.xlsx"));
    // Sizes are asserted first so the loop can index second with first's indices.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].first, second[i].first);
        EXPECT_EQ(first[i].second, second[i].second) << first[i].first;
    }
}

// A single workbook carrying every feature is saved, and the validator must return an empty error
// text for all of its parts.
TEST(XlsxWorkbookFile, EveryPartOfAFullWorkbookPassesTheSchemas) {
    XLSX_REQUIRE_SCHEMAS();
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    for (const Feature& f : kFeatures) f.setup(wb, wb.sheet(1));
    wb.save_as(dir.file("book.xlsx"));
    EXPECT_EQ(
        "", xlsx_test::schema_errors(xlsx_test::read_all_parts(dir.file("book.xlsx")), dir.path()));
}

// The package is saved under an .xla name, and the test expects the stored package itself, not
// only the model, to be marked as an add-in.
TEST(XlsxWorkbookFile, AddinNamesOpenAsHiddenAddinWorkbooks) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& lib = app.add_workbook();
    lib.sheet(1).set_name("名称库");
    lib.sheet(1).cells(1, 1).set_value("管道");
    lib.save_as(dir.file("sujuku.xla"));
    lib.close();
    EXPECT_TRUE(host::xlsx::read_document(dir.file("sujuku.xla")).is_addin)
        << "the package carries the add-in content type";
    // A second workbook is opened first so there is an active workbook. Opening the add-in must
    // leave it active rather than take its place.
    Workbook& book = app.add_workbook();
    Workbook& opened = app.open_workbook(dir.file("sujuku.xla"));
    EXPECT_TRUE(opened.is_addin());
    EXPECT_EQ(app.active_workbook(), &book);
    EXPECT_EQ(opened.sheet("名称库").cells(1, 1).value(), host::Value("管道"));
    // The lookup uses an upper-case file name and still finds the add-in, so names are matched
    // without regard to case.
    EXPECT_EQ(app.find_workbook("SUJUKU.XLA"), &opened);
}

namespace {
// Records each before-save and before-close event with the workbook's current name, and cancels
// according to the flags. The flag for the before-save event is ignored.
struct Canceller : AppEvents {
    bool cancel_save = false;
    bool cancel_close = false;
    std::vector<std::string> seen;
    void workbook_before_save(Workbook& wb, bool, bool& cancel) override {
        seen.push_back("save " + wb.name());
        cancel = cancel_save;
    }
    void workbook_before_close(Workbook& wb, bool& cancel) override {
        seen.push_back("close " + wb.name());
        cancel = cancel_close;
    }
};
}  // namespace

// Events expected: a cancelled save and a successful save, both while the workbook is still named
// Book1, then a cancelled close. After that comes a close that saves the changed value, showing
// the close event first and then a save under the new name.
TEST(XlsxWorkbookFile, BeforeSaveAndBeforeCloseCanCancel) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Canceller sink;
    app.add_event_sink(&sink);
    Workbook& wb = app.add_workbook();
    wb.sheet(1).cells(1, 1).set_value(1);
    sink.cancel_save = true;
    // The cancelled save returns false and must not leave a file behind.
    EXPECT_FALSE(wb.save_as(dir.file("book.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("book.xlsx")));
    sink.cancel_save = false;
    EXPECT_TRUE(wb.save_as(dir.file("book.xlsx")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("book.xlsx")));
    wb.sheet(1).cells(1, 1).set_value(2);
    sink.cancel_close = true;
    // close(true) with a cancelling sink returns false and leaves the workbook open, so the count
    // stays 1.
    EXPECT_FALSE(wb.close(true));
    EXPECT_EQ(app.workbook_count(), 1);
    sink.cancel_close = false;
    EXPECT_TRUE(wb.close(true));
    // The value was set as integer 2 but reads back as the number 2.0, showing that close(true)
    // saved the change.
    EXPECT_EQ(app.open_workbook(dir.file("book.xlsx")).sheet(1).cells(1, 1).value(),
              host::Value(2.0));
    const std::vector<std::string> expected = {"save Book1", "save Book1", "close book.xlsx",
                                               "close book.xlsx", "save book.xlsx"};
    EXPECT_EQ(sink.seen, expected);
}

// Hand-written sheet XML using an "x:" prefix for the main namespace. E4 holds the master of
// shared formula 0 over E4:E6, and E5 and the third row only refer to it.
TEST(XlsxWorkbookFile, SharedFormulasOfOtherApplicationsOpenAsFormulasOfEveryCell) {
    xlsx_test::ScratchDir dir;
    host::xlsx::Document doc;
    doc.sheets.emplace_back().name = "Sheet1";
    // The generated package supplies every other part, and only the worksheet part is replaced.
    host::xlsx::PackageParts parts = host::xlsx::document_parts(doc);
    for (auto& [name, bytes] : parts) {
        if (name != "xl/worksheets/sheet1.xml") continue;
        bytes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="4"><x:c r="A4"><x:v>1</x:v></x:c><x:c r="E4"><x:f t="shared" ref="E4:E6" si="0">A4*2</x:f><x:v>2</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5"><x:v>2</x:v></x:c><x:c r="E5"><x:f t="shared" si="0"/><x:v>4</x:v></x:c></x:row>
<x:row><x:c><x:v>3</x:v></x:c><x:c/><x:c/><x:c/><x:c t="str"><x:f t="shared" si="0"/><x:v>6</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)";
    }
    host::xlsx::write_package(dir.file("shared.xlsx"), parts);
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Worksheet& ws = app.open_workbook(dir.file("shared.xlsx")).sheet(1);
    // The follower cells get the master formula with its references moved by their row offset:
    // A4*2 becomes A5*2 one row down.
    EXPECT_EQ(ws.cells(5, 5).formula(), "=A5*2");
    // The third row has no r attribute, so it follows row 5 as row 6. Its fifth unnumbered cell is
    // column E, which makes E6 with formula A6*2 and A6 holding 3.
    EXPECT_EQ(ws.cells(6, 5).formula(), "=A6*2");
    EXPECT_EQ(ws.cells(6, 1).value(), host::Value(3.0)) << "cells without references follow on";
    EXPECT_EQ(ws.cells(5, 5).value(), host::Value(4.0)) << "cached results are kept";
}

// The grid of the format is the host's: a cell beyond XFD1048576, formatted or not, makes the
// file unreadable and nothing is opened.
TEST(XlsxWorkbookFile, CellsBeyondTheGridAreRefused) {
    xlsx_test::ScratchDir dir;
    host::xlsx::Document doc;
    host::xlsx::Worksheet& sheet = doc.sheets.emplace_back();
    sheet.name = "Wide";
    // The column entry spans all 16384 columns, the full width of the grid, so only the cell
    // itself lies outside it.
    sheet.columns = {{1, 16384, 12, true, false, 0}};
    host::xlsx::Cell below;
    // One row past the last row, 1048576.
    below.row = 1048577;
    below.col = 1;
    host::xlsx::Cell right;
    right.row = 5;
    // One column past XFD, which is column 16384.
    right.col = 16385;
    right.value = host::Value("far right");
    Application app;
    app.set_workbook_io(fixed_clock_io());
    // Each bad cell is written to the file on its own, so each one must be refused by itself, and
    // the error text has to name the sheet in quotes.
    for (const host::xlsx::Cell& cell : {below, right}) {
        sheet.cells = {cell};
        host::xlsx::write_document(doc, dir.file("beyond.xlsx"));
        try {
            app.open_workbook(dir.file("beyond.xlsx"));
            ADD_FAILURE() << "a cell beyond XFD1048576 was accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("\"Wide\""), std::string::npos) << e.what();
        }
    }
    // Neither failed open left a workbook registered with the application.
    EXPECT_EQ(app.workbook_count(), 0);
}

// A row's own format (customFormat) reaches column IV, and further as far as the sheet has
// cells, so a few formatted rows do not give all 16,384 columns storage.
TEST(XlsxWorkbookFile, RowFormatsReachIvOrTheSheetsLastCell) {
    xlsx_test::ScratchDir dir;
    // Z lies before column IV (256) and XFD is the last column, so row 2's format must reach IV in
    // both cases but XFD only when the sheet has a cell there.
    for (const char* far_cell : {"Z1", "XFD1"}) {
        SCOPED_TRACE(far_cell);
        Application app;
        app.set_workbook_io(fixed_clock_io());
        Workbook& made = app.add_workbook();
        // The bold cell gives A2 a style index, which is then copied onto the row.
        made.sheet(1).range("A2").font().set_bold(true);
        made.sheet(1).range(far_cell).set_value("x");
        made.save_as(dir.file("made.xlsx"));
        made.close(false);
        host::xlsx::PackageParts parts = xlsx_test::read_all_parts(dir.file("made.xlsx"));
        for (auto& [name, bytes] : parts) {
            if (name != "xl/worksheets/sheet1.xml") continue;
            // Reads A2's style attribute and inserts the same index into row 2's start tag with
            // customFormat="1", right after its r attribute.
            const std::string cell_start = "<c r=\"A2\" s=\"", row_start = "<row r=\"2\"";
            const std::size_t cell = bytes.find(cell_start), row = bytes.find(row_start);
            ASSERT_NE(cell, std::string::npos) << bytes;
            ASSERT_NE(row, std::string::npos) << bytes;
            const std::size_t from = cell + cell_start.size();
            // The index text runs from just after the opening quote up to the next quote.
            const std::string xf = bytes.substr(from, bytes.find('"', from) - from);
            bytes.insert(row + row_start.size(), " s=\"" + xf + "\" customFormat=\"1\"");
        }
        host::xlsx::write_package(dir.file("rows.xlsx"), parts);
        Worksheet& ws = app.open_workbook(dir.file("rows.xlsx")).sheet(1);
        EXPECT_TRUE(ws.range("IV2").font().bold());
        // A3 checks that the row format does not spill into the next row.
        EXPECT_FALSE(ws.range("A3").font().bold());
        EXPECT_EQ(ws.range("XFD2").font().bold(), std::string(far_cell) == "XFD1");
    }
}

// Functions newer than the file format's first edition are spelled "_xlfn.NAME" in the file,
// else other applications show #NAME?; reading takes the prefix off again. Functions of the
// first edition and texts in quotes stay as they are.
TEST(XlsxWorkbookFile, NewerFunctionsCarryTheFilePrefix) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    Worksheet& ws = wb.sheet(1);
    // IFS and XOR are prefixed in the file; SUM, nested inside IFS, is not, and neither is the
    // "_xlfn.IFS" text in quotes.
    ws.cells(1, 1).set_formula("=IFS(FALSE,1,TRUE,SUM(2,3))");
    ws.cells(2, 1).set_formula("=XOR(TRUE,FALSE)&\"_xlfn.IFS\"");
    ASSERT_TRUE(wb.save_as(dir.file("book.xlsx")));
    wb.close();

    std::string sheet_xml;
    for (const auto& [name, bytes] : xlsx_test::read_all_parts(dir.file("book.xlsx")))
        if (name == "xl/worksheets/sheet1.xml") sheet_xml = bytes;
    EXPECT_NE(sheet_xml.find("_xlfn.IFS(FALSE,1,TRUE,SUM(2,3))"), std::string::npos) << sheet_xml;
    // The ampersand appears as &amp; because the formula text is escaped in the sheet XML.
    EXPECT_NE(sheet_xml.find("_xlfn.XOR(TRUE,FALSE)&amp;"), std::string::npos) << sheet_xml;
    EXPECT_EQ(sheet_xml.find("_xlfn.SUM"), std::string::npos);

    Workbook& back = app.open_workbook(dir.file("book.xlsx"));
    Worksheet& again = back.sheet(1);
    EXPECT_EQ(again.cells(1, 1).formula(), "=IFS(FALSE,1,TRUE,SUM(2,3))");
    // IFS skips the FALSE pair and returns SUM(2,3) = 5.
    EXPECT_EQ(again.cells(1, 1).value(), host::Value(5.0));
    // XOR(TRUE,FALSE) gives TRUE, and the quoted "_xlfn.IFS" keeps its prefix after reading.
    EXPECT_EQ(again.cells(2, 1).value(), host::Value("TRUE_xlfn.IFS"));
}

// Saving from the model looks a text up in the shared strings only when it is not the previous
// text of its column again: whatever the repeats (plain texts, runs, guides, another style,
// another text in between, a formula's text), every cell opens again with its own text, runs
// and guides, and the shared strings hold each string once.
TEST(XlsxWorkbookFile, RepeatedTextsOfAColumnOpenAgainAsTheyWere) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    Worksheet& ws = wb.sheet(1);
    // Column 3 uses the plain name on rows where row mod 7 is 3, and elsewhere a ticked name whose
    // tick is coloured 5 on multiples of 5 and 3 otherwise. Column 6 alternates between two texts,
    // each with one of two guides. Column 8 holds a formula on rows 13, 26 and 39 and plain text
    // on all other rows.
    for (int row = 1; row <= 40; ++row) {
        Range name = ws.cells(row, 3);
        name.set_value(row % 7 == 3 ? "管道" : "√管道");
        if (row % 7 != 3) name.characters(1, 1).font().set_color_index(row % 5 == 0 ? 5 : 3);
        if (row % 9 == 4) name.font().set_bold(true);
        Range formula = ws.cells(row, 6);
        formula.set_value(row % 4 == 0 ? "<V0>*2" : "<V0>*0.24");
        formula.characters(1, 4).set_phonetic_characters(row % 6 == 0 ? "7.2" : "3.6");
        if (row % 13 == 0) {
            ws.cells(row, 8).set_formula("=\"轴线\"");
        } else {
            ws.cells(row, 8).set_value("轴线");
        }
    }
    wb.save_as(dir.file("repeats.xlsx"));
    // A second application opens the file while the first keeps wb open, so each reopened cell can
    // be compared with the cell it was saved from.
    Application reader;
    reader.set_workbook_io(fixed_clock_io());
    Worksheet& back = reader.open_workbook(dir.file("repeats.xlsx")).sheet(1);
    for (int row = 1; row <= 40; ++row) {
        for (int col : {3, 6, 8}) {
            const Range was = ws.cells(row, col), is = back.cells(row, col);
            EXPECT_TRUE(is.value() == was.value()) << row << "," << col;
            EXPECT_EQ(is.font_runs(), was.font_runs()) << row << "," << col;
            EXPECT_EQ(is.phonetics(), was.phonetics()) << row << "," << col;
        }
    }
    // Every text but the formulas' results refers to the table, which has five names (tick
    // coloured 3 or 5, bold or not, and the plain one), four guided formulas and one text.
    int references = 0;
    for (int row = 1; row <= 40; ++row)
        for (int col : {3, 6, 8}) references += ws.cells(row, col).has_formula() ? 0 : 1;
    const std::string counts = "count=\"" + std::to_string(references) + "\" uniqueCount=\"10\"";
    for (const auto& [name, bytes] : xlsx_test::read_all_parts(dir.file("repeats.xlsx"))) {
        if (name == "xl/sharedStrings.xml") {
            EXPECT_NE(bytes.find(counts), std::string::npos);
        }
    }
}

// A sheet large enough to be loaded on two threads: plain numbers, texts with coloured runs,
// guided texts, formulas and a far column come back as they were saved.
TEST(XlsxWorkbookFile, ALargeSheetOfEveryKindOfCellOpensAsItWasSaved) {
    xlsx_test::ScratchDir dir;
    Application app;
    app.set_workbook_io(fixed_clock_io());
    Workbook& wb = app.add_workbook();
    Worksheet& ws = wb.sheet(1);
    // Events are switched off while 4000 rows are filled and switched back on before the snapshot
    // is taken.
    app.set_enable_events(false);
    for (int row = 1; row <= 4000; ++row) {
        ws.cells(row, 1).set_value(static_cast<double>(row) * 0.25);
        Range name = ws.cells(row, 3);
        name.set_value(row % 3 == 0 ? "管道" : "√管道" + std::to_string(row % 11));
        if (row % 3 != 0) name.characters(1, 1).font().set_color_index(3 + row % 2);
        // Few formulas: each one entered recalculates the others.
        if (row % 20 == 0) ws.cells(row, 5).set_formula("=A" + std::to_string(row) + "*2");
        Range formula = ws.cells(row, 6);
        formula.set_value("<V" + std::to_string(row % 50) + ">*0.24");
        formula.characters(1, 4).set_phonetic_characters(std::to_string(row % 50) + ".5");
        // Column 27 is the far column, and its text starts with an ampersand, which has to survive
        // XML escaping.
        if (row % 4 == 0) ws.cells(row, 27).set_value("&" + std::to_string(row));
    }
    app.set_enable_events(true);
    const std::string before = xlsx_test::snapshot(wb);
    ASSERT_TRUE(wb.save_as(dir.file("large.xlsx")));
    // Reading with a fresh application makes sure nothing comes from the writer's in-memory state.
    Application reader;
    reader.set_workbook_io(fixed_clock_io());
    Workbook& back = reader.open_workbook(dir.file("large.xlsx"));
    EXPECT_EQ(xlsx_test::snapshot(back), before);
    EXPECT_EQ(back.sheet(1).cells(4000, 5).value(), host::Value(2000.0));
}
