// Formats: borders per edge, fonts, fills, character runs, phonetic guides, conditional
// formats, hidden columns, widths, auto-fit, merges, shapes, sheet copies and sorting.
#include "fixture.hpp"

namespace host::model::testing {
namespace {

// Left is set on A3:C5 and then read cell by cell. A4's left is the outer edge of the range. B4's
// left lies inside the range. D4 lies outside the range and gets nothing.
TEST_F(SheetTest, BordersGoOnTheEdgesAndBetweenTheCellsOfTheRange) {
    Range grid = at("A3:C5");
    grid.borders(BorderEdge::Left).set_line_style(LineStyle::Continuous);
    grid.borders(BorderEdge::Left).set_weight(BorderWeight::Thin);
    grid.borders(BorderEdge::InsideHorizontal).set_weight(BorderWeight::Hairline);
    grid.borders(BorderEdge::InsideVertical).set_color_index(0);
    // Builds a fresh one-cell Range for each read, so every check goes through the cell's own
    // stored edge rather than through grid.
    auto edge = [&](const char* cell, BorderEdge e) { return at(cell).borders(e).line_style(); };
    EXPECT_EQ(edge("A4", BorderEdge::Left), LineStyle::Continuous);
    EXPECT_EQ(edge("B4", BorderEdge::Left), LineStyle::Continuous);  // inside vertical
    EXPECT_EQ(edge("D4", BorderEdge::Left), LineStyle::None);
    EXPECT_EQ(at("A4").borders(BorderEdge::Left).weight(), BorderWeight::Thin);
    // B3's bottom lies between rows 3 and 4 of the range, so it carries the inside-horizontal
    // weight.
    EXPECT_EQ(at("B3").borders(BorderEdge::Bottom).weight(), BorderWeight::Hairline);
    EXPECT_EQ(edge("B5", BorderEdge::Bottom), LineStyle::None);  // no bottom edge was set
    EXPECT_EQ(edge("B3", BorderEdge::Top), LineStyle::None);
    EXPECT_EQ(edge("C4", BorderEdge::Right), LineStyle::None);
    // Read through the range itself, the inside edge reports the same Hairline.
    EXPECT_EQ(grid.borders(BorderEdge::InsideHorizontal).weight(), BorderWeight::Hairline);
}

TEST_F(SheetTest, FontAndFillApplyToEveryCellAndColumnsFormatCheaply) {
    // A whole-column format; M60000 below reads it back, so rows far down need no cell of their
    // own.
    at("a:m").font().set_name("宋体");
    at("A3:o3").font().set_color_index(2);
    at("A3:o3").set_interior_color_index(11);
    EXPECT_EQ(at("M60000").font().name(), "宋体");
    EXPECT_EQ(at("O3").font().color_index(), 2);
    // P lies one column past A3:O3, so its fill stays at the 0 default.
    EXPECT_EQ(at("P3").interior_color_index(), 0);
    EXPECT_EQ(ws.style_bands(1).size(), 3u);  // rows 1-2, 3, 4-65536
    // 11 was accepted above while 57 is refused with HostError.
    EXPECT_THROW(at("A1").set_interior_color_index(57), HostError);
    at("A1").set_interior_color_index(-4142);  // the host's "none"
    EXPECT_EQ(at("A1").interior_color_index(), 0);
}

// Character positions are 1-based UTF-16 units. In √钢筋𝟙x they are √=1, 钢=2, 筋=3, 𝟙=4–5 and x=6,
// which is why 𝟙 is characters(4, 2) and x is characters(6, 1).
TEST_F(SheetTest, CharacterRunsCountUtf16Units) {
    at("C5").set_value("√钢筋𝟙x");  // 𝟙 lies outside the BMP: two units
    at("C5").characters(1, 1).font().set_color_index(3);
    EXPECT_EQ(at("C5").characters(4, 2).text(), "𝟙");
    EXPECT_EQ(at("C5").characters(6, 1).text(), "x");
    at("C5").characters(6, 1).set_phonetic_characters("注");
    EXPECT_EQ(at("C5").phonetics(), (std::vector<PhoneticRun>{{6, 1, "注"}}));
    EXPECT_EQ(at("C5").characters(1, 1).font().color_index(), 3);
    EXPECT_EQ(at("C5").characters(2, 1).font().color_index(), 0);
    // After the replacement the text is √铁𝟙x, one unit shorter, so the guide on x shifts from
    // start 6 to 5. The colour run at 1 lies before the edit and stays.
    at("C5").characters(2, 2).set_text("铁");  // replaces two units by one: later runs move
    EXPECT_EQ(at("C5").value(), Value("√铁𝟙x"));
    EXPECT_EQ(at("C5").phonetics(), (std::vector<PhoneticRun>{{5, 1, "注"}}));
    EXPECT_EQ(at("C5").characters(1, 1).font().color_index(), 3);
    at("C5").set_value("new text");  // a new value drops every run
    EXPECT_TRUE(at("C5").phonetics().empty());
    EXPECT_TRUE(at("C5").font_runs().empty());
}

// In "5  +12.5", eight units long, guides cover units 1–3 and 5–8.
TEST_F(SheetTest, PhoneticGuidesReplaceOverlappingOnesAndNeedText) {
    at("F8").set_value("5  +12.5");
    at("F8").characters(1, 3).set_phonetic_characters("4行");
    at("F8").characters(5, 4).set_phonetic_characters("6行");
    // Setting a guide again over the same units replaces the old one. The list keeps one entry per
    // span, ordered by start.
    at("F8").characters(1, 3).set_phonetic_characters("7行");
    EXPECT_EQ(at("F8").phonetics(), (std::vector<PhoneticRun>{{1, 3, "7行"}, {5, 4, "6行"}}));
    EXPECT_EQ(at("F8").characters(5, 4).phonetic_characters(), "6行");
    // Empty guide text removes the run, which leaves one.
    at("F8").characters(5, 4).set_phonetic_characters("");
    EXPECT_EQ(at("F8").phonetics().size(), 1u);
    at("F9").set_value(5);
    // F9 holds a number, not text, so a guide on it is refused.
    EXPECT_THROW(at("F9").characters(1, 1).set_phonetic_characters("x"), HostError);
    at("F8").set_phonetics_visible(true);
    EXPECT_TRUE(at("F8").phonetics_visible());
    // Visibility is per cell. F9 was never set and reads false.
    EXPECT_FALSE(at("F9").phonetics_visible());
}

TEST_F(SheetTest, ConditionalFormatsDeleteAddAndFill) {
    Range e = at("e4:e65536");
    e.format_conditions().add_cell_value(CfOperator::Equal, "1");
    e.format_conditions().delete_all();
    EXPECT_EQ(e.format_conditions().count(), 0);
    // add_cell_value returns the new condition's 1-based index, here 1, because delete_all emptied
    // the list.
    EXPECT_EQ(e.format_conditions().add_cell_value(CfOperator::NotEqual, "0"), 1);
    e.format_conditions().set_interior_color_index(1, 4);
    // Set through the whole column range, the colour of condition 1 is seen from E100. F100,
    // outside the range, has no conditions.
    EXPECT_EQ(at("E100").format_conditions().interior_color_index(1), 4);
    EXPECT_EQ(at("F100").format_conditions().count(), 0);
    at("E50").format_conditions().delete_all();  // only that cell loses it
    EXPECT_EQ(at("E50").format_conditions().count(), 0);
    EXPECT_EQ(at("E51").format_conditions().count(), 1);
    // The formula "((" cannot be parsed, so the condition is refused.
    EXPECT_THROW(e.format_conditions().add_cell_value(CfOperator::NotEqual, "(("), HostError);
}

// What a view shows: the first rule that holds gives its colours; empty cells count as 0,
// text differs from every number, relative references follow the cell.
TEST_F(SheetTest, ConditionalColorsOfACell) {
    // The colour below is set through O4 alone, yet O5 and O7 are expected to show it, so the
    // colour belongs to the rule over the whole range. ConditionalColors holds the interior colour
    // first and the font colour second.
    at("o4:o65536").format_conditions().add_cell_value(CfOperator::NotEqual, "0");
    at("o4").format_conditions().set_interior_color_index(1, 35);
    // Rule 1 tests Between, with the bounds given high first. Rule 2 compares against D4, a
    // relative reference.
    at("e4:e20").format_conditions().add_cell_value(CfOperator::Between, "10", "1");
    at("e4").format_conditions().set_font_color_index(1, 3);
    at("e4:e20").format_conditions().add_cell_value(CfOperator::Greater, "D4");
    at("e4").format_conditions().set_interior_color_index(2, 6);
    at("o5").set_value(7.2);
    at("o6").set_value(0);
    at("o7").set_value("<V1>");
    // E4 = 5 lies between 1 and 10, so rule 1 gives font colour 3. Rule 2 would also hold, since
    // D4 is empty and counts as 0, but only the first rule that holds applies, so the interior
    // stays 0.
    at("e4").set_value(5);
    at("e5").set_value(50);
    at("d5").set_value(49);
    at("e6").set_value(50);
    at("d6").set_value(60);
    at("e7").set_value("=1/0");
    struct Case {
        const char* cell;
        ConditionalColors colors;
    } cases[] = {
        {"o5", {35, 0}},    {"o6", {0, 0}}, {"o7", {35, 0}},
        {"o60000", {0, 0}}, {"e4", {0, 3}},  // between 1 and 10, bounds given high first
        {"e5", {6, 0}},                      // 50 > D5 (49): the reference moved with the cell
        {"e6", {0, 0}},                      // 50 > D6 (60) does not hold
        {"e7", {0, 0}},                      // an error value satisfies no rule
        {"f5", {0, 0}},
    };
    for (const Case& c : cases) {
        const Range cell = at(c.cell);
        // conditional_colors takes row and column numbers. The Range only turns the address into
        // them.
        EXPECT_EQ(ws.conditional_colors(cell.row(), cell.column()), c.colors) << c.cell;
    }
}

TEST_F(SheetTest, HiddenColumnsWidthsAndRows) {
    // Hides H through IV, then O:P is shown again. IV is column 256, which column_hidden checks
    // below.
    at("h:iv").set_hidden(true);
    at("o:p").set_hidden(false);
    at("o:o").set_column_width(4);
    EXPECT_TRUE(at("H1").entire_column().hidden());
    EXPECT_FALSE(at("O1").entire_column().hidden());
    EXPECT_TRUE(ws.column_hidden(256));
    EXPECT_EQ(ws.column_width(15), 4);
    // Column H stays hidden while its width is set. The sheet keeps 6, but a Range reads 0.
    at("H:H").set_column_width(6);
    EXPECT_EQ(at("H1").column_width(), 0);  // hidden columns read as 0
    EXPECT_EQ(ws.column_width(8), 6);
    // The row height of 20 is kept under hiding, so showing the row again gives 20 back.
    at("9:9").set_row_height(20);
    at("9:9").set_hidden(true);
    EXPECT_EQ(at("A9").row_height(), 0);
    at("9:9").set_hidden(false);
    EXPECT_EQ(at("A9").row_height(), 20);
    // A1:B2 is neither whole rows nor whole columns, so hiding it is refused.
    EXPECT_THROW(at("A1:B2").set_hidden(true), HostError);
    EXPECT_THROW(at("A1").set_column_width(300), HostError);
}

// The heights checked are line count × font size × 1.1875, with 12 as the size of cells left at
// the default. For example, F5's three lines give 3 × 12 × 1.1875 = 42.75.
TEST_F(SheetTest, AutofitUsesLineCountAndFontSize) {
    at("F5").set_value("第5-9行\n混凝土\n模板");
    at("F6").set_value("one line");
    at("F6").font().set_size(20);
    // Row 7 has no content, so autofit replaces the manual 50 with kDefaultRowHeight.
    at("A7").set_row_height(50);
    at("E8").set_value(2.5);  // numbers count one line, formatted or not
    at("E8").font().set_size(16);
    at("M9").set_value(7);
    at("M9").set_number_format("0.00");
    at("M9").font().set_size(18);
    at("B10").set_value("under a merge");
    at("B10").font().set_size(30);
    // B10's size-30 text lies under a merge. Row 10 ends at the default, so merged cells are not
    // measured.
    at("B10:C10").merge();
    at("A5:m65536").autofit_rows();
    EXPECT_DOUBLE_EQ(at("A5").row_height(), 3 * 12 * 1.1875);
    EXPECT_DOUBLE_EQ(at("A6").row_height(), 20 * 1.1875);
    EXPECT_DOUBLE_EQ(at("A7").row_height(), kDefaultRowHeight);
    EXPECT_DOUBLE_EQ(at("A8").row_height(), 16 * 1.1875);
    EXPECT_DOUBLE_EQ(at("A9").row_height(), 18 * 1.1875);
    EXPECT_DOUBLE_EQ(at("A10").row_height(), kDefaultRowHeight);
}

TEST_F(SheetTest, AutofitGivesRunsOfRowsTheirHeightAndKeepsWhatItDoesNotMeasure) {
    // Each cell has two lines at the default size, so each row expects 2 × 12 × 1.1875 = 28.5.
    for (int row = 5; row <= 12; ++row) at("C" + std::to_string(row)).set_value("两行\n文字");
    at("C9").font().set_size(24);  // a style run of its own inside the column
    at("7:7").set_hidden(true);
    at("A20").set_row_height(40);  // below the last text: back to the default
    at("A4").set_row_height(33);   // above the range: kept
    at("A30000").set_row_height(45);
    // Row 7 is hidden again at the end of each pass, so the second pass starts from the same state
    // as the first.
    for (int pass = 0; pass < 2; ++pass) {  // fitting again changes nothing
        at("A5:m65536").autofit_rows();
        EXPECT_DOUBLE_EQ(at("A4").row_height(), 33);
        for (int row : {5, 6, 8, 10, 11, 12})
            EXPECT_DOUBLE_EQ(at("A" + std::to_string(row)).row_height(), 2 * 12 * 1.1875) << row;
        EXPECT_DOUBLE_EQ(at("A9").row_height(), 2 * 24 * 1.1875);
        EXPECT_EQ(at("A7").row_height(), 0);  // still hidden
        at("7:7").set_hidden(false);
        // A hidden row reads 0, yet showing it reveals the fitted 28.5, so the fit was stored
        // while the row was hidden.
        EXPECT_DOUBLE_EQ(at("A7").row_height(), 2 * 12 * 1.1875);
        at("7:7").set_hidden(true);
        for (const char* cell : {"A13", "A20", "A30000", "A65536"})
            EXPECT_DOUBLE_EQ(at(cell).row_height(), kDefaultRowHeight) << cell;
    }
}

TEST_F(SheetTest, MergeKeepsTheTopLeftValue) {
    at("A1").set_value("title");
    at("C1").set_value("gone");
    // C1's value inside the merge is cleared. Only A1's value, the top-left, survives.
    at("A1:o1").merge();
    EXPECT_TRUE(at("H1").merge_cells());
    EXPECT_EQ(at("H1").merge_area().address(false), "A1:O1");
    EXPECT_TRUE(at("C1").value().is_empty());
    EXPECT_EQ(at("A1").value(), Value("title"));
}

TEST_F(SheetTest, ShapesCopyAndPasteThroughTheClipboardKeepNameAndPicture) {
    ws.add_shape(Drawing("Φ12弯钩", 5, 6, 70, 20, {9, 8, 7}));
    Worksheet& library = book.add_sheet("钢筋库");
    ws.copy_shape("Φ12弯钩");
    // paste returns the new shape and makes it the sheet's selected shape. Name and picture bytes
    // come through unchanged.
    Shape& pasted = library.paste();
    EXPECT_EQ(pasted.name, "Φ12弯钩");
    EXPECT_EQ(pasted.picture, (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(library.selected_shape(), &pasted);
    library.delete_shape("Φ12弯钩");
    EXPECT_EQ(library.shape_count(), 0);
}

TEST_F(SheetTest, PastedCopiesShareANameAndAreDeletedByPosition) {
    ws.add_shape(Drawing("箍筋", 0, 10, 20, 20, {1}));
    ws.copy_shape("箍筋");
    ws.range("A9").select();
    // Pasting onto the same sheet gives a second shape with the same name, so deleting by name
    // would not say which one to remove. Position is used instead.
    ws.paste();
    ASSERT_EQ(ws.shape_count(), 2);
    EXPECT_EQ(ws.shape(2).name, "箍筋");
    ws.delete_shape(2);
    ASSERT_EQ(ws.shape_count(), 1);
    // Positions are 1-based. Deleting 2 removes the pasted copy, and the original with top 10
    // stays.
    EXPECT_DOUBLE_EQ(ws.shape(1).top, 10);  // the first copy stays
    // Only one shape is left, so position 2 no longer exists.
    EXPECT_THROW(ws.delete_shape(2), HostError);
}

TEST_F(SheetTest, CopiedSheetsKeepEverythingAndGetUniqueCodeNames) {
    ws.set_code_name("tzq_suantj");
    at("F6").set_value("2*3");
    at("F6").characters(1, 1).set_phonetic_characters("a");
    at("A3:o3").set_interior_color_index(11);
    ws.page_setup().left_footer = "编制单位：某公司";
    // Inside the same workbook the copy gets "Sheet1 (2)" and a code name with a numeric suffix.
    // Phonetic guides and fills come along.
    Worksheet& copy = ws.copy_after(ws);
    EXPECT_EQ(copy.name(), "Sheet1 (2)");
    EXPECT_EQ(copy.code_name(), "tzq_suantj1");
    EXPECT_EQ(copy.range("F6").phonetics().size(), 1u);
    EXPECT_EQ(copy.range("O3").interior_color_index(), 11);
    // The new workbook's single sheet keeps the code name unchanged, along with its footer and
    // fills.
    Workbook& other = ws.copy_to_new_workbook();
    EXPECT_EQ(other.sheet_count(), 1);
    EXPECT_EQ(other.sheet(1).code_name(), "tzq_suantj");
    EXPECT_EQ(other.sheet(1).page_setup().left_footer, "编制单位：某公司");
    EXPECT_EQ(other.sheet(1).range("A3").interior_color_index(), 11);
}

TEST_F(SheetTest, SortByPinyinMovesWholeRows) {
    const char* names[] = {"钢筋", "模板", "混凝土"};
    for (int i = 0; i < 3; ++i) {
        ws.cells(5 + i, 3).set_value(names[i]);
        ws.cells(5 + i, 5).set_value(i + 1);
    }
    at("C6").set_interior_color_index(33);
    // The rows are ordered by the names in C, sheet column 3, by pinyin. The whole row moves, so
    // E7 gets 2 from 模板's row and C7 keeps that row's fill 33.
    at("C5:AB7").sort_rows(3);
    EXPECT_EQ(at("C5").value(), Value("钢筋"));    // gang
    EXPECT_EQ(at("C6").value(), Value("混凝土"));  // hun
    EXPECT_EQ(at("C7").value(), Value("模板"));    // mo
    EXPECT_EQ(at("E7").value(), Value(2.0));
    EXPECT_EQ(at("C7").interior_color_index(), 33);
}

}  // namespace
}  // namespace host::model::testing
