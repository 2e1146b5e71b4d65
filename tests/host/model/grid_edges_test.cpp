// The object model at the edges of the grid (row 1,048,576, column XFD): addresses, End,
// Find over the whole sheet, and inserting and deleting rows next to the bottom.
#include "fixture.hpp"

namespace host::model::testing {
namespace {

int error_number(const std::function<void()>& f) {
    try {
        f();
    } catch (const HostError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(SheetTest, AddressesReachTheLastRowAndColumn) {
    const struct {
        const char* typed;
        const char* written;  // "" when the address is refused with 1004
    } cases[] = {
        {"XFD1048576", "$XFD$1048576"},
        {"a1048576:xfd1", "$A$1:$XFD$1048576"},
        {"xfd:xfd", "$XFD:$XFD"},
        {"IV:IW", "$IV:$IW"},
        {"1048576:1048576", "$1048576:$1048576"},
        {"o4:o65536", "$O$4:$O$65536"},  // the add-in's ranges keep their rows
        {"XFE1", ""},
        {"A1048577", ""},
        {"AAAA1", ""},
        {"A0", ""},
    };
    for (const auto& c : cases) {
        if (*c.written == '\0')
            EXPECT_EQ(error_number([&] { at(c.typed); }), 1004) << c.typed;
        else
            EXPECT_EQ(at(c.typed).address(), c.written) << c.typed;
    }
    EXPECT_EQ(at("C7").entire_column().address(), "$C:$C");
    EXPECT_EQ(at("C7").entire_column().count(), 1048576);
    EXPECT_EQ(at("C7").entire_row().column_count(), 16384);
    EXPECT_EQ(error_number([&] { at("XFD1048576").offset(0, 1); }), 1004);
    EXPECT_EQ(error_number([&] { at("XFD1048576").offset(1, 0); }), 1004);
}

TEST_F(SheetTest, EndMovesToTheEdgesOfTheGrid) {
    at("C5:C9").set_value(1.0);
    EXPECT_EQ(ws.cells(1048576, 3).end_up().row(), 9);
    EXPECT_EQ(ws.cells(1048576, 4).end_up().row(), 1);  // empty column
    EXPECT_EQ(at("D1").end_down().row(), 1048576);
    at("C1048576").set_value("底");
    EXPECT_EQ(ws.cells(1048576, 3).end_up().row(), 9);  // from a used cell to the next above
    EXPECT_EQ(at("C9").end_down().row(), 1048576);
    EXPECT_EQ(ws.last_used_row(3), 1048576);
}

TEST_F(SheetTest, FindSearchesTheWholeGridAndWraps) {
    at("XFD1048576").set_value("末");
    at("B2").set_value("末");
    at("XFD1").set_value("末");
    FindOptions by_rows;
    by_rows.look_at = LookAt::Whole;
    by_rows.search_order = SearchOrder::ByRows;
    Range all = ws.cells();
    EXPECT_EQ(where(all.find(Value("末"), at("B2"), by_rows)), "XFD1048576");
    EXPECT_EQ(where(all.find(Value("末"), at("XFD1048576"), by_rows)), "XFD1");  // wrapped
    FindOptions by_columns = by_rows;
    by_columns.search_order = SearchOrder::ByColumns;
    EXPECT_EQ(where(all.find(Value("末"), at("B2"), by_columns)), "XFD1");
    EXPECT_EQ(where(at("XFD:XFD").find(Value("末"), at("XFD1"), by_columns)), "XFD1048576");
}

// Rows inserted or deleted next to the bottom of the grid: content is never pushed off the
// sheet silently; the host refuses with 1004 and changes nothing.
struct RowCase {
    const char* name;
    const char* filled;  // cells given the value "x" before the operation
    const char* rows;    // the rows inserted or deleted
    bool insert;
    int error;
    const char* now_x;      // a cell holding "x" afterwards
    const char* now_empty;  // a cell empty afterwards
};

TEST_F(SheetTest, RowsNextToTheBottomOfTheGrid) {
    const RowCase cases[] = {
        {"content on the last row", "A1048576", "5:5", true, 1004, "A1048576", "A5"},
        {"content in XFD's last cell", "XFD1048576", "2:3", true, 1004, "XFD1048576", "XFD2"},
        {"content one row up, one row inserted", "B1048575", "9:9", true, 0, "B1048576",
         "B1048575"},
        {"content one row up, two rows inserted", "B1048575", "9:10", true, 1004, "B1048575", "B9"},
        {"inserting at the last row itself", "C7", "1048576:1048576", true, 0, "C7", "C1048576"},
        {"deleting moves the last row up", "D1048576", "1:2", false, 0, "D1048574", "D1048576"},
        {"deleting the last row", "E1048576", "1048576:1048576", false, 0, "E1", "E1048576"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ws.cells().clear();
        at("E1").set_value("x");  // a marker far from the bottom stays where it is
        at(c.filled).set_value("x");
        Range rows = at(c.rows);
        const int got = error_number([&] {
            if (c.insert)
                rows.insert_entire_row();
            else
                rows.delete_entire_row();
        });
        EXPECT_EQ(got, c.error);
        EXPECT_EQ(at(c.now_x).value(), Value("x"));
        EXPECT_TRUE(at(c.now_empty).value().is_empty());
    }
}

TEST_F(SheetTest, FormulasFollowRowsAndGiveRefPastTheBottom) {
    at("A1048575").set_value(2.0);
    at("B1").set_formula("=A1048575*3");
    at("C1048576").set_formula("=A1048575+B1");
    EXPECT_EQ(at("C1048576").value(), Value(8.0));
    at("2:2").delete_entire_row();
    EXPECT_EQ(at("B1").formula(), "=A1048574*3");
    EXPECT_EQ(at("C1048575").formula(), "=A1048574+B1");
    EXPECT_EQ(at("C1048575").value(), Value(8.0));
    // Copied one row down, the relative reference to the row above row 1 falls off the grid.
    at("D2").set_formula_r1c1("=R[-2]C+1");
    EXPECT_EQ(at("D2").formula(), "=#REF!+1");
    EXPECT_EQ(at("D2").value(), Value(ErrorValue::Ref));
}

TEST_F(SheetTest, WholeRowFormatsReachColumnXfdAndMoveWithTheRow) {
    at("5:5").font().set_bold(true);
    EXPECT_TRUE(at("XFD5").font().bold());
    EXPECT_FALSE(at("XFD6").font().bold());
    at("3:3").insert_entire_row();
    EXPECT_TRUE(at("XFD6").font().bold());
    EXPECT_TRUE(at("A6").font().bold());
    EXPECT_FALSE(at("XFD5").font().bold());
    at("XFD1").set_value("右");
    at("A1048576").set_value("底");
    EXPECT_EQ(ws.used_range().address(), "$A$1:$XFD$1048576");
}

}  // namespace
}  // namespace host::model::testing
