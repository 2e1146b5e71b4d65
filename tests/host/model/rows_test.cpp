// Entire-row insert and delete: everything on the sheet moves with its rows.
#include "fixture.hpp"

namespace host::model::testing {
namespace {

// Every test starts from this sheet: A1..A10 hold values, row 6 carries text runs, a fill and a
// font, row 8 a merge, and rows 7 and 9 a hidden flag and a height. H1 and H2 hold formulas
// reading column A, and there are two shapes, one whose top is row 6's top and one at the top of
// row 1.
class RowsTest : public SheetTest {
  protected:
    void SetUp() override {
        for (int r = 1; r <= 10; ++r) ws.cells(r, 1).set_value(r * 10);  // A1..A10 = 10..100
        at("F6").set_value("2.4*3.6");
        // In "2.4*3.6" characters 5 to 7 are "3.6", so the phonetic run covers that number and the
        // colour set next covers the leading "2".
        at("F6").characters(5, 3).set_phonetic_characters("层");
        at("F6").characters(1, 1).font().set_color_index(3);
        at("C6").set_interior_color_index(35);
        at("C6").font().set_name("黑体");
        at("B8:D8").merge();
        // This area starts at row 4 and ends at 65536, so it spans row 6; inserting there
        // stretches it to end at 65537 rather than moving it.
        at("e4:e65536").format_conditions().add_cell_value(CfOperator::NotEqual, "0");
        at("e4:e65536").format_conditions().set_interior_color_index(1, 4);
        at("7:7").set_hidden(true);
        at("9:9").set_row_height(30);
        at("H1").set_formula("=SUM(A5:A7)");        // 50+60+70
        // R6C1 is absolute and R[4]C1 is counted from row 2, so both terms read A6 and the result
        // is 60 + 60.
        at("H2").set_formula_r1c1("=R6C1+R[4]C1");  // A6 + A6
        // The shape's top lies exactly on row 6's top edge, so it moves with row 6 and goes when
        // row 6 is deleted.
        shape_top = ws.cells(6, 1).top();
        ws.add_shape(Drawing("sketch", 10, shape_top, 40, 10, {1, 2, 3}));
        ws.add_shape(Drawing("above", 10, 0, 40, 10));
    }
    double shape_top = 0;
};

TEST_F(RowsTest, InsertMovesEverythingBelowDownOneRow) {
    at("A6").entire_row().insert_entire_row();
    EXPECT_EQ(at("A7").value(), Value(60.0));
    EXPECT_TRUE(at("A6").value().is_empty());
    EXPECT_EQ(at("F7").value(), Value("2.4*3.6"));
    EXPECT_EQ(at("F7").phonetics(), (std::vector<PhoneticRun>{{5, 3, "层"}}));
    EXPECT_EQ(at("F7").characters(1, 1).font().color_index(), 3);
    EXPECT_EQ(at("C7").interior_color_index(), 35);
    EXPECT_EQ(at("C7").font().name(), "黑体");
    EXPECT_EQ(at("C6").interior_color_index(), 0);  // the new row takes the formats of row 5
    EXPECT_TRUE(at("B9").merge_cells());
    EXPECT_EQ(at("B9").merge_area().address(false), "B9:D9");
    EXPECT_FALSE(at("B8").merge_cells());
    EXPECT_TRUE(at("8:8").hidden());
    EXPECT_FALSE(at("7:7").hidden());
    EXPECT_EQ(at("A10").row_height(), 30);
    ASSERT_EQ(ws.conditional_formats().size(), 1u);
    EXPECT_EQ(ws.conditional_formats()[0].areas[0], (Area{4, 5, 65537, 5}));  // grew by the row
    EXPECT_EQ(at("H1").formula(), "=SUM(A5:A8)");  // the range grew over the new row
    // A5 holds 50, the new A6 is empty, A7 holds 60 and A8 holds 70, giving 180.
    EXPECT_EQ(at("H1").value(), Value(180.0));
    EXPECT_EQ(at("H2").formula_r1c1(), "=R7C1+R[5]C1");
    // The new row has the default height, so the shape below it moves down by exactly that, while
    // the shape in row 1 stays put.
    EXPECT_EQ(ws.shape("sketch").top, shape_top + kDefaultRowHeight);
    EXPECT_EQ(ws.shape("above").top, 0);
}

TEST_F(RowsTest, DeleteMovesEverythingUpAndReferencesToDeletedCellsBecomeRef) {
    at("A6").entire_row().delete_entire_row();
    EXPECT_EQ(at("A6").value(), Value(70.0));
    EXPECT_EQ(at("F6").value(), Value());
    EXPECT_TRUE(at("F6").phonetics().empty());
    EXPECT_EQ(at("C6").interior_color_index(), 0);
    EXPECT_TRUE(at("6:6").hidden());  // row 7 moved up
    EXPECT_TRUE(at("B7").merge_cells());
    // Row 9's height of 30 travels with the row to row 8.
    EXPECT_EQ(at("A8").row_height(), 30);
    EXPECT_EQ(at("H1").formula(), "=SUM(A5:A6)");  // the range shrank
    // A5 is still 50 and A6 now holds the 70 moved up from A7, giving 120.
    EXPECT_EQ(at("H1").value(), Value(120.0));
    // Both references in H2 pointed at the deleted A6, so the result is the #REF! error.
    EXPECT_EQ(at("H2").value(), Value(ErrorValue::Ref));
    EXPECT_EQ(ws.find_shape("sketch"), nullptr);  // its top lay in the deleted row
    EXPECT_NE(ws.find_shape("above"), nullptr);
    // Ten values less the deleted one leave A9 as the last filled cell of column A.
    EXPECT_EQ(ws.last_used_row(1), 9);
}

TEST_F(RowsTest, DeletingSeveralRowsMovesShapesAndRunsBelowThem) {
    at("F9").set_value("L1*2");
    // Characters 1 and 2 of "L1*2" are "L1"; deleting rows 2 and 3 brings the cell to F7 with its
    // run unchanged.
    at("F9").characters(1, 2).set_phonetic_characters("3.5");
    double below = ws.cells(9, 1).top();
    ws.add_shape(Drawing("low", 0, below, 10, 10));
    at("2:3").delete_entire_row();
    EXPECT_EQ(at("F7").phonetics(), (std::vector<PhoneticRun>{{1, 2, "3.5"}}));
    // Rows 2 and 3 have the default height, so the shape rises by two of them.
    EXPECT_EQ(ws.shape("low").top, below - 2 * kDefaultRowHeight);
    EXPECT_EQ(at("B6").merge_area().address(false), "B6:D6");
}

// A value in the last row means an insert would push it off the sheet. The insert raises 1004, and
// the checks after the catch show that the sheet, formulas included, is untouched.
TEST_F(RowsTest, InsertRefusesToPushDataOffTheSheetAndChangesNothing) {
    at("A1048576").set_value("last");
    try {
        at("A5").entire_row().insert_entire_row();
        FAIL() << "no error";
    } catch (const HostError& e) {
        EXPECT_EQ(e.number(), 1004);
    }
    EXPECT_EQ(at("A5").value(), Value(50.0));
    EXPECT_EQ(at("A1048576").value(), Value("last"));
    EXPECT_EQ(at("H1").formula(), "=SUM(A5:A7)");
}

// The sink records each change event's target address. An entire-row insert or delete reports the
// affected rows as absolute whole-row addresses, in the order the calls ran.
TEST_F(RowsTest, ChangeEventNamesTheInsertedRows) {
    struct Sink : AppEvents {
        std::vector<std::string> targets;
        void sheet_change(Worksheet&, const Range& t) override { targets.push_back(t.address()); }
    } sink;
    app.add_event_sink(&sink);
    at("A12").entire_row().insert_entire_row();
    at("3:4").delete_entire_row();
    EXPECT_EQ(sink.targets, (std::vector<std::string>{"$12:$12", "$3:$4"}));
    app.remove_event_sink(&sink);
}

}  // namespace
}  // namespace host::model::testing
