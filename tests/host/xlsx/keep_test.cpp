// What a workbook holds beyond the object model comes back on save, and follows rows that the
// model inserts or deletes: links, notes with their boxes, filters, validations, rules, names,
// panes and formulas the engine does not take.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "xlsx_test_support.hpp"

using namespace host::model;

namespace {

// XML declaration put in front of each hand-written XML part; the VML part and the binary part are
// written without it.
constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A package written by hand, as another application would write it.
host::xlsx::PackageParts other_application_package() {
    // Base of the relationship type names used in every relationships part below.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The package has an unrelated part, custom.bin, reached through an unknown relationship rId9.
    // The workbook has two defined names: a hidden filter range local to sheet index 0, and Rate
    // with a comment. One sheet holds rows 5, 6 and 9, with an array constant, a name and an array
    // formula, plus protection, a filter, a rule, a validation, an external and an internal link,
    // margins, and a note at A9 whose VML gives its row counted from zero and an anchor box.
    return {
        {"[Content_Types].xml",
         std::string(kHead) +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/><Override PartName="/xl/custom.bin" ContentType="application/x-custom"/></Types>)"},
        {"_rels/.rels",
         std::string(kHead) +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
             rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         std::string(kHead) +
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
             rel +
             R"("><fileVersion appName="other"/><workbookPr/><bookViews><workbookView/></bookViews><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets><definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">S!$A$1:$B$9</definedName><definedName name="Rate" comment="per m">S!$B$5</definedName></definedNames><calcPr calcId="191029"/></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         std::string(kHead) +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
             rel +
             R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId9" Type="urn:custom" Target="custom.bin"/></Relationships>)"},
        {"xl/custom.bin", "bytes of another application"},
        {"xl/worksheets/sheet1.xml",
         std::string(kHead) +
             R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
             rel +
             R"("><sheetPr><tabColor rgb="FFFF0000"/></sheetPr><sheetViews><sheetView workbookViewId="0" zoomScale="85"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell="A2" sqref="A2"/></sheetView></sheetViews><sheetData>)"
             R"(<row r="5"><c r="A5"><v>1</v></c><c r="B5"><f>SUM({1,2,3})</f><v>6</v></c></row>)"
             R"(<row r="6"><c r="B6"><f>Rate*2</f><v>12</v></c><c r="C6"><f t="array" ref="C6">SUM(A5:A9*2)</f><v>8</v></c></row>)"
             R"(<row r="9"><c r="A9"><v>3</v></c></row>)"
             R"(</sheetData><sheetProtection sheet="1" objects="1"/><autoFilter ref="A1:B9"/><conditionalFormatting sqref="A5:A9"><cfRule type="expression" priority="1"><formula>A5&gt;0</formula></cfRule></conditionalFormatting><dataValidations count="1"><dataValidation type="whole" sqref="A5:A9"><formula1>0</formula1></dataValidation></dataValidations><hyperlinks><hyperlink ref="A9" r:id="rId1"/><hyperlink ref="A3" location="S!A5"/></hyperlinks><pageMargins left="1" right="1" top="1" bottom="1" header="0.5" footer="0.5"/><legacyDrawing r:id="rId2"/></worksheet>)"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         std::string(kHead) +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
             rel +
             R"(/hyperlink" Target="https://example.com/" TargetMode="External"/><Relationship Id="rId2" Type=")" +
             rel +
             R"(/vmlDrawing" Target="../drawings/vmlDrawing1.vml"/><Relationship Id="rId3" Type=")" +
             rel + R"(/comments" Target="../comments1.xml"/></Relationships>)"},
        {"xl/comments1.xml",
         std::string(kHead) +
             R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>审核</author></authors><commentList><comment ref="A9" authorId="0"><text><t>核对</t></text></comment></commentList></comments>)"},
        {"xl/drawings/vmlDrawing1.vml",
         R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shape id="_x0000_s1025"><x:ClientData ObjectType="Note"><x:Anchor>1, 15, 7, 2, 3, 15, 11, 16</x:Anchor><x:Row>8</x:Row><x:Column>0</x:Column></x:ClientData></v:shape></xml>)"},
    };
}

// Reads every part of a saved package into a map keyed by name; operator[] means a repeated name
// keeps its last bytes.
std::map<std::string, std::string> parts_of(const std::string& file) {
    std::map<std::string, std::string> parts;
    for (auto& [name, bytes] : xlsx_test::read_all_parts(file)) parts[name] = bytes;
    return parts;
}

// at() throws std::out_of_range when the package has no first sheet part, which gtest reports as a
// failure of the test.
std::string sheet_part(const std::map<std::string, std::string>& parts) {
    return parts.at("xl/worksheets/sheet1.xml");
}

// Both macros search for the piece literally and print it when the check fails.
#define EXPECT_HAS(text, piece) EXPECT_NE((text).find(piece), std::string::npos) << (piece)
#define EXPECT_LACKS(text, piece) EXPECT_EQ((text).find(piece), std::string::npos) << (piece)

class Keep : public ::testing::Test {
  protected:
    void SetUp() override {
        host::xlsx::write_package(dir_.file("other.xlsx"), other_application_package());
        // SetUp writes the hand-made package as other.xlsx. The IO gets default limits, a function
        // that returns one fixed timestamp text, and a sink that appends each warning and a
        // newline to warnings_, which the tests check afterwards.
        app_.set_workbook_io(std::make_shared<host::xlsx::XlsxWorkbookIO>(
            host::xlsx::PackageLimits{}, [] { return std::string("2026-12-15T00:00:00Z"); },
            [this](const std::string& w) { warnings_ += w + "\n"; }));
    }
    // Opens other.xlsx as it is on disk at the time, so a test that rewrites the file before
    // calling open gets its own package.
    Workbook& open() { return app_.open_workbook(dir_.file("other.xlsx")); }
    // Every save goes to the same saved.xlsx, replacing the previous one, and returns its parts; a
    // failed save is recorded as a failure before the parts are read.
    std::map<std::string, std::string> save(Workbook& book) {
        EXPECT_TRUE(book.save_as(dir_.file("saved.xlsx")));
        return parts_of(dir_.file("saved.xlsx"));
    }

    xlsx_test::ScratchDir dir_;
    Application app_;
    std::string warnings_;
};

TEST_F(Keep, EverythingComesBackWhenNothingMoved) {
    // Opening and saving with no edits must keep every listed piece unchanged, the workbook-level
    // extras, the unknown part's bytes and content type, the note and the link target, and must
    // give no warnings.
    const auto parts = save(open());
    const std::string sheet = sheet_part(parts);
    for (const char* piece :
         {R"(<tabColor rgb="FFFF0000"/>)", R"(zoomScale="85")", R"(state="frozen")",
          R"(<sheetProtection sheet="1" objects="1"/>)", R"(<autoFilter ref="A1:B9"/>)",
          R"(<cfRule type="expression" priority="1"><formula>A5&gt;0</formula>)",
          R"(<dataValidation type="whole" sqref="A5:A9">)", R"(<hyperlink ref="A9" r:id="rId1"/>)",
          R"(location="S!A5")", R"(<pageMargins left="1")", R"(<legacyDrawing r:id="rId2"/>)",
          R"(<f>SUM({1,2,3})</f><v>6</v>)", R"(<f>Rate*2</f><v>12</v>)",
          R"(<f t="array" ref="C6">SUM(A5:A9*2)</f><v>8</v>)"})
        EXPECT_HAS(sheet, piece);
    // Schema order: protection, filter, rules, validation, links, margins, notes' drawing.
    EXPECT_LT(sheet.find("<sheetProtection"), sheet.find("<autoFilter"));
    EXPECT_LT(sheet.find("<conditionalFormatting"), sheet.find("<dataValidations"));
    EXPECT_LT(sheet.find("<hyperlinks"), sheet.find("<pageMargins"));
    EXPECT_LT(sheet.find("<pageMargins"), sheet.find("<legacyDrawing"));
    const std::string workbook = parts.at("xl/workbook.xml");
    EXPECT_HAS(workbook, R"(<fileVersion appName="other"/>)");
    EXPECT_HAS(workbook, R"(<calcPr calcId="191029"/>)");
    EXPECT_HAS(workbook, R"(name="Rate" comment="per m">S!$B$5</definedName>)");
    EXPECT_HAS(workbook, R"(localSheetId="0" hidden="1">S!$A$1:$B$9<)");
    // The unknown binary part is copied byte for byte.
    EXPECT_EQ(parts.at("xl/custom.bin"), "bytes of another application");
    EXPECT_HAS(parts.at("[Content_Types].xml"),
               R"(PartName="/xl/custom.bin" ContentType="application/x-custom")");
    EXPECT_HAS(parts.at("xl/comments1.xml"), R"(ref="A9")");
    EXPECT_HAS(parts.at("xl/worksheets/_rels/sheet1.xml.rels"), "https://example.com/");
    EXPECT_EQ(warnings_, "");
}

TEST_F(Keep, InsertedRowsMoveWhatIsKept) {
    Workbook& book = open();
    // rows(3, 4) inserts two rows at 3, so every reference at or below row 3 moves down two: A1:B9
    // becomes A1:B11, A5:A9 becomes A7:A11, the rule's relative A5 becomes A7, B5 becomes B7, and
    // C6 becomes C8, while the pane's A2 stays.
    book.sheet(1).rows(3, 4).insert_entire_row();
    const auto parts = save(book);
    const std::string sheet = sheet_part(parts);
    for (const char* piece :
         {R"(<autoFilter ref="A1:B11"/>)", R"(<conditionalFormatting sqref="A7:A11">)",
          "<formula>A7&gt;0</formula>", R"(<dataValidation type="whole" sqref="A7:A11">)",
          R"(<hyperlink ref="A11" r:id="rId1"/>)", R"(location="S!A7")",
          R"(<c r="B7"><f>SUM({1,2,3})</f><v>6</v>)", R"(<f t="array" ref="C8">SUM(A7:A11*2)</f>)",
          R"(topLeftCell="A2")"})
        EXPECT_HAS(sheet, piece);
    const std::string workbook = parts.at("xl/workbook.xml");
    // Absolute references in defined names move too: $B$5 becomes $B$7, and $B$9 becomes $B$11.
    EXPECT_HAS(workbook, ">S!$B$7</definedName>");
    EXPECT_HAS(workbook, ">S!$A$1:$B$11</definedName>");
    EXPECT_HAS(parts.at("xl/comments1.xml"), R"(ref="A11")");
    // The VML counts rows from zero: the note's row 8, which is sheet row 9, becomes 10, and the
    // anchor's row fields 7 and 11 become 9 and 13, with the other fields unchanged.
    EXPECT_HAS(parts.at("xl/drawings/vmlDrawing1.vml"), "<x:Row>10</x:Row>");
    EXPECT_HAS(parts.at("xl/drawings/vmlDrawing1.vml"),
               "<x:Anchor>1, 15, 9, 2, 3, 15, 13, 16</x:Anchor>");
    EXPECT_EQ(warnings_, "");
}

TEST_F(Keep, DeletedRowsTakeTheirLinksAndNotesWithThem) {
    Workbook& book = open();
    // Deleting row 9 takes A9's external link, its note and its VML box with it and keeps the
    // internal link at A3; ranges ending on row 9 shrink by one, A1:B9 to A1:B8 and A5:A9 to
    // A5:A8.
    book.sheet(1).rows(9, 9).delete_entire_row();
    const auto parts = save(book);
    const std::string sheet = sheet_part(parts);
    EXPECT_LACKS(sheet, R"(r:id="rId1")");
    EXPECT_HAS(sheet, R"(<hyperlink ref="A3" location="S!A5"/>)");
    EXPECT_HAS(sheet, R"(<autoFilter ref="A1:B8"/>)");
    EXPECT_HAS(sheet, R"(<conditionalFormatting sqref="A5:A8">)");
    EXPECT_LACKS(parts.at("xl/comments1.xml"), "<comment ");
    EXPECT_LACKS(parts.at("xl/drawings/vmlDrawing1.vml"), "ClientData");

    // Row 5 keeps its number after the first deletion; removing it drops B5's kept formula and
    // turns the references to it, the internal link's target and the Rate name, into #REF!.
    book.sheet(1).rows(5, 5).delete_entire_row();
    const std::string again = sheet_part(save(book));
    EXPECT_LACKS(again, "SUM({1,2,3})") << "a kept formula goes with its row";
    EXPECT_HAS(again, R"(location="S!#REF!")");
    // This save replaces saved.xlsx again; the book has not changed since the previous save.
    EXPECT_HAS(save(book).at("xl/workbook.xml"), ">S!#REF!</definedName>");
}

// Undoing the deletion brings back the link, the note and the kept formula that went with the
// rows, and what moved up moves back; redoing takes them away again.
TEST_F(Keep, UndoingDeletedRowsBringsBackWhatTheFileKeptInThem) {
    Workbook& book = open();
    UndoHistory& history = app_.undo_history();
    history.set_enabled(true);
    const auto before = save(book);
    // Deleting row 9 first leaves row 5's number unchanged, so both numbers name the same rows as
    // in the file; each pass opens and closes one UndoStep, giving two steps to undo.
    for (int row : {9, 5}) {
        UndoStep step(history, "删除");
        book.sheet(1).rows(row, row).delete_entire_row();
    }
    const auto deleted = save(book);
    EXPECT_LACKS(sheet_part(deleted), "SUM({1,2,3})");
    EXPECT_LACKS(deleted.at("xl/comments1.xml"), "<comment ");
    // Two undos reverse both steps, and the four parts touched by the deletions must then match
    // the save made before them byte for byte.
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    const auto undone = save(book);
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/comments1.xml",
                             "xl/drawings/vmlDrawing1.vml", "xl/workbook.xml"})
        EXPECT_EQ(undone.at(part), before.at(part)) << part;
    // Redoing both steps must give the same sheet and workbook parts as the save made after the
    // deletions.
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(history.redo());
    const auto redone = save(book);
    EXPECT_EQ(sheet_part(redone), sheet_part(deleted));
    EXPECT_EQ(redone.at("xl/workbook.xml"), deleted.at("xl/workbook.xml"));
    EXPECT_EQ(warnings_, "");
}

TEST_F(Keep, AKeptFormulaGivesWayToWhatTheUserEnters) {
    Workbook& book = open();
    Worksheet& ws = book.sheet(1);
    // On open, B5 shows the file's cached 6 for its kept formula.
    EXPECT_EQ(ws.cells(5, 2).value(), host::Value(6.0)) << "the file's result stands";
    // Entering a value in B5 and a formula in B6 replaces both kept formulas: B5 is written as a
    // plain value, B6 as the new formula, and neither old text remains.
    ws.cells(5, 2).set_value(host::Value(7.0));
    ws.cells(6, 2).set_formula("=A5*3");
    const std::string sheet = sheet_part(save(book));
    EXPECT_LACKS(sheet, "SUM({1,2,3})");
    EXPECT_HAS(sheet, R"(<c r="B5"><v>7</v></c>)");
    EXPECT_HAS(sheet, "<f>A5*3</f>");
    EXPECT_LACKS(sheet, "Rate*2");
}

TEST_F(Keep, WhatCannotBeKeptIsNamedOnSave) {
    auto parts = other_application_package();
    // parts[1] is the root relationships part, written here with its relationship type spelled out
    // in full.
    parts[1].second =
        std::string(kHead) +
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    // replace with a length of 0 inserts at the found position: a chart sheet entry with rId7
    // before </sheets>, and its relationship before </Relationships>.
    for (auto& [name, bytes] : parts)
        if (name == "xl/workbook.xml")
            bytes.replace(bytes.find("</sheets>"), 0,
                          R"(<sheet name="Chart1" sheetId="2" r:id="rId7"/>)");
        else if (name == "xl/_rels/workbook.xml.rels")
            bytes.replace(
                bytes.find("</Relationships>"), 0,
                R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>)");
    host::xlsx::write_package(dir_.file("other.xlsx"), parts);
    save(open());
    // The warning names the saved file and the sheet that was left out.
    EXPECT_HAS(warnings_,
               "saved.xlsx: warning: sheet \"Chart1\" (a chart or dialog sheet) is not kept");
}

// A formula the engine holds is written from its parsed form: one whose R1C1 text would not
// parse again still saves, and every later save too.
TEST_F(Keep, FormulasAreSavedWithoutParsingTheirTextAgain) {
    Workbook& book = open();
    Worksheet& ws = book.sheet(1);
    int copies = 0;
    // Each text that set_formula accepts is saved twice to the same file, then a fresh copy is
    // reopened, and its formula must equal the A1 text read right after entry.
    for (const char* text : {"=C?", "=A1&\"x\"", "=SUM(A1:A3)"}) {
        try {
            ws.cells(12, 1).set_formula(text);
        } catch (const HostError&) {
            continue;  // not a formula at all; nothing to save
        }
        const std::string a1 = ws.cells(12, 1).formula();
        EXPECT_TRUE(book.save_as(dir_.file("saved.xlsx"))) << text;
        EXPECT_TRUE(book.save_as(dir_.file("saved.xlsx"))) << text;
        // Each accepted text gets its own copy name from the counter, since copy_file with default
        // options does not overwrite an existing file.
        const std::string copy = dir_.file("copy" + std::to_string(++copies) + ".xlsx");
        std::filesystem::copy_file(dir_.file("saved.xlsx"), copy);
        Workbook& back = app_.open_workbook(copy);
        EXPECT_EQ(back.sheet(1).cells(12, 1).formula(), a1) << text;
        // Closing the copy keeps it from staying open into the next pass.
        back.close();
    }
    // At least two of the three texts must be accepted as formulas.
    EXPECT_GE(copies, 2);
}

}  // namespace

// A group drawn by another application: a frame for its items that is not the group's own
// (chOff, chExt at twice the scale), a rectangle, a nested group and a connector, which the
// host cannot keep and names.
TEST_F(Keep, AGroupFromAnotherApplicationOpensAndIsSavedBack) {
    auto parts = other_application_package();
    const std::string xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
    const std::string a = "http://schemas.openxmlformats.org/drawingml/2006/main";
    // Builds one line-shaped xdr:sp with the given id, name, offset and extent, all in EMU. 12700
    // EMU make a point, so 1270000 is 100 points, 635000 is 50, 12700000 and 25400000 are 1000 and
    // 2000, and 2540000 is 200.
    auto shape = [](int id, const char* name, int x, int y, int cx, int cy) {
        return "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" +
               std::to_string(id) + "\" name=\"" + name +
               "\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"" + std::to_string(x) +
               "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx) +
               "\" cy=\"" + std::to_string(cy) +
               "\"/></a:xfrm><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>";
    };
    // The group shows at the sheet's corner, 100 x 50 points (its far corner given as offsets
    // into column A and row 1, which is enough for the host); its items' frame is 200 x 100
    // "points" from 1000, 2000 points, so every item shows at half its size.
    const std::string drawing =
        std::string(kHead) + "<xdr:wsDr xmlns:xdr=\"" + xdr + "\" xmlns:a=\"" + a +
        "\"><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</"
        "xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>0</xdr:col><xdr:colOff>"
        "1270000</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>635000</xdr:rowOff></xdr:to>"
        "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"2\" name=\"弯钩草图\" descr=\"自绘\"/>"
        "<xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"1270000\" cy=\"635000\"/><a:chOff x=\"12700000\" y=\"25400000\"/>"
        "<a:chExt cx=\"2540000\" cy=\"1270000\"/></a:xfrm></xdr:grpSpPr>" +
        shape(3, "直线 1", 12700000, 25400000, 2540000, 0) +
        "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"4\" name=\"弯钩\"/><xdr:cNvGrpSpPr/>"
        "</xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x=\"13970000\" y=\"25400000\"/>"
        "<a:ext cx=\"1270000\" cy=\"1270000\"/><a:chOff x=\"0\" y=\"0\"/>"
        "<a:chExt cx=\"1270000\" cy=\"1270000\"/></a:xfrm></xdr:grpSpPr>" +
        shape(5, "直线 2", 0, 0, 0, 1270000) + shape(6, "直线 3", 0, 1270000, 635000, 0) +
        "</xdr:grpSp><xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"7\" name=\"连接符\"/>"
        "<xdr:cNvCxnSpPr/></xdr:nvCxnSpPr><xdr:spPr/></xdr:cxnSp></xdr:grpSp>"
        "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    // The drawing part is added with a content-type override and relationship rId4 from the sheet;
    // its drawing element goes before legacyDrawing, which the worksheet schema requires to come
    // later.
    parts.emplace_back("xl/drawings/drawing1.xml", drawing);
    for (auto& [name, bytes] : parts) {
        if (name == "[Content_Types].xml")
            bytes.replace(
                bytes.find("</Types>"), 0,
                R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)");
        else if (name == "xl/worksheets/sheet1.xml")
            bytes.replace(bytes.find("<legacyDrawing"), 0, R"(<drawing r:id="rId4"/>)");
        else if (name == "xl/worksheets/_rels/sheet1.xml.rels")
            bytes.replace(
                bytes.find("</Relationships>"), 0,
                R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/>)");
    }
    host::xlsx::write_package(dir_.file("other.xlsx"), parts);

    Workbook& book = open();
    Worksheet& ws = book.sheet(1);
    // The host keeps the outer group as the only shape on the sheet.
    ASSERT_EQ(ws.shape_count(), 1);
    const Shape& group = ws.shape(1);
    EXPECT_EQ(group.name, "弯钩草图");
    EXPECT_EQ(group.alternative_text, "自绘");
    ASSERT_EQ(group.group_items.size(), 2u);  // the connector is not kept
    EXPECT_DOUBLE_EQ(group.width, 100);
    EXPECT_DOUBLE_EQ(group.height, 50);
    const Shape line = placed_item(group, group.group_items[0]);
    EXPECT_EQ(line.name, "直线 1");
    EXPECT_DOUBLE_EQ(line.width, 100);  // 200 in the items' frame, shown at half
    const Shape hook = placed_item(group, group.group_items[1]);
    // The nested group's offset 1100 is 100 past the frame's 1000, and its width is 100; at half
    // scale that gives left 50 and width 50.
    EXPECT_DOUBLE_EQ(hook.left, 50);
    EXPECT_DOUBLE_EQ(hook.width, 50);
    ASSERT_TRUE(hook.is_group());
    const Shape foot = placed_item(hook, hook.group_items[1]);
    // The foot line sits at 100, 50 wide, in the nested group's own frame, which maps one to one;
    // the outer half scale then gives top 0 + 100 × 0.5 = 50 and width 25.
    EXPECT_DOUBLE_EQ(foot.top, 50);
    EXPECT_DOUBLE_EQ(foot.width, 25);

    const auto saved = save(book);
    // Saving reports the connector it could not keep as a count of such objects.
    EXPECT_HAS(warnings_, "1 drawing object(s) other than pictures, shapes and groups");
    const std::string part = saved.at("xl/drawings/drawing1.xml");
    EXPECT_HAS(part, R"(<xdr:cNvPr id="2" name="弯钩草图" descr="自绘"/>)");
    // The nested group's items are written back too, each under its name.
    EXPECT_HAS(part, R"(name="直线 3")");
    EXPECT_LACKS(part, "连接符");
    // Warnings are cleared so that reopening the saved file is checked for warnings on its own.
    warnings_.clear();
    Workbook& again = app_.open_workbook(dir_.file("saved.xlsx"));
    ASSERT_EQ(again.sheet(1).shape_count(), 1);
    const Shape& back = again.sheet(1).shape(1);
    // Reopened, the saved group has the same width and the nested group the same placed left, so
    // the frames written out read back to the same geometry.
    EXPECT_DOUBLE_EQ(back.width, 100);
    EXPECT_DOUBLE_EQ(placed_item(back, back.group_items[1]).left, 50);
    EXPECT_EQ(warnings_, "");
}
