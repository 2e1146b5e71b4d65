// Values, formulas, text, recalculation, End(up), addresses and range errors.
#include <cmath>

#include "fixture.hpp"

namespace host::model::testing {
namespace {

// Runs f and returns the number of the HostError it throws, or 0 if it returns normally; any other
// exception passes through.
int error_number(const std::function<void()>& f) {
    try {
        f();
    } catch (const HostError& e) {
        return e.number();
    }
    return 0;
}

// Assigned text is converted. Numbers may carry spaces, thousands separators and a percent sign,
// booleans match in any case and in full-width letters, error text becomes an error value and the
// empty string an empty cell. Text with a space before a boolean or with extra characters stays
// text.
TEST_F(SheetTest, AssignedTextBecomesWhatTheHostStores) {
    struct Case {
        Value in;
        Value stored;
        const char* shown;
    } cases[] = {
        {"12.50", 12.5, "12.5"},     {" 1,234.5 ", 1234.5, "1234.5"},
        {"5%", 0.05, "0.05"},        {"12abc", "12abc", "12abc"},
        {"true", true, "TRUE"},      {"#DIV/0!", ErrorValue::Div0, "#DIV/0!"},
        {"", Value{}, ""},           {0.1 + 0.2, 0.1 + 0.2, "0.3"},
        {"False", false, "FALSE"},   {"ｔｒｕｅ", true, "TRUE"},  // full-width letters fold too
        {"Ｆalse", false, "FALSE"},  {" true", " true", " true"},
        {"√TRUE", "√TRUE", "√TRUE"}, {"trueish", "trueish", "trueish"},
    };
    // All cases write into C3, each assignment replacing the previous one.
    for (const Case& c : cases) {
        at("C3").set_value(c.in);
        // The shown text is streamed so that a failure also reports what the cell displays.
        EXPECT_EQ(at("C3").value(), c.stored) << at("C3").text();
        EXPECT_EQ(at("C3").text(), c.shown);
    }
}

TEST_F(SheetTest, TextFormattedCellKeepsNumericText) {
    // The "@" format keeps assigned text as text, so "007" keeps its leading zeros instead of
    // becoming 7.
    at("F5").set_number_format("@");
    at("F5").set_value("5  +12.5");
    at("F6").set_number_format("@");
    at("F6").set_value("007");
    EXPECT_EQ(at("F6").value(), Value("007"));
    at("F7").set_number_format("###0.00");
    at("F7").set_value(2.675);
    // 2.675 shown with two decimals rounds up to 2.68.
    EXPECT_EQ(at("F7").text(), "2.68");
}

TEST_F(SheetTest, FormulaCellReadsAsItsResultAndKeepsItsText) {
    at("A1").set_value(3);
    at("E8").set_formula_r1c1("=R1C1*2+0.5");
    // A1 is 3, so 3 * 2 + 0.5 = 6.5.
    EXPECT_EQ(at("E8").value(), Value(6.5));
    EXPECT_EQ(at("E8").formula(), "=$A$1*2+0.5");  // R1C1 references are absolute
    EXPECT_EQ(at("E8").formula_r1c1(), "=R1C1*2+0.5");
    EXPECT_TRUE(at("E8").has_formula());
    at("E8").set_value(7.2);  // a value replaces the formula
    EXPECT_FALSE(at("E8").has_formula());
    EXPECT_EQ(at("E8").formula(), "7.2");
}

TEST_F(SheetTest, AssignedTextWithEqualsSignIsAFormula) {
    // Text starting with "=" given to set_value is entered as a formula, here giving 1 + 2 = 3.
    at("B2").set_value("=1+2");
    EXPECT_EQ(at("B2").value(), Value(3.0));
    EXPECT_TRUE(at("B2").has_formula());
}

TEST_F(SheetTest, FormulaThatDoesNotParseRaises1004AndChangesNothing) {
    at("E8").set_value(4);
    // E9 reads the cell above it: 4 + 1 = 5, the result checked after the failed writes.
    at("E9").set_formula_r1c1("=R[-1]C+1");
    int events = 0;
    struct Counter : AppEvents {
        int* n;
        void sheet_change(Worksheet&, const Range&) override { ++*n; }
    } sink;
    // The sink counts through a pointer to the local, so the count can be read after the loop.
    sink.n = &events;
    app.add_event_sink(&sink);
    // None of these four formulas parses; each must raise 1004 with a description that mentions
    // "formula".
    for (const char* bad : {"=3.6[轴线长]*2", "=2*(3", "=", "=1+"}) {
        try {
            at("E8").set_formula_r1c1(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_NE(e.description().find("formula"), std::string::npos) << e.description();
        }
    }
    // The failed writes left E8, its dependent E9 and the event count as they were.
    EXPECT_EQ(at("E8").value(), Value(4.0));
    EXPECT_EQ(at("E9").value(), Value(5.0));
    EXPECT_EQ(events, 0);
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, FormulaResultWithoutEnteringIsWhatEnteringGives) {
    at("A1").set_value(4.0);
    at("E7").set_value("before");
    const struct Case {
        const char* formula;
        bool direct;  // computed without the cell: it reads no cell
    } cases[] = {
        {"=3.6*2", true},
        {"=1/0", true},
        {"=ROUND(2.675,2)+1", true},
        {"=\"12\"+1", true},
        {"=\"a\"&1", true},
        {"=ROW()*100+COLUMN()", true},
        {"=ROWS(R1C1:R3C2)", true},
        {"=2^-2", true},
        {"=IF(TRUE,1,2)", true},
        {"=R1C1*2", false},
        {"=SUM(C1)", false},
        {"=RC+1", false},
        {"=Sheet9!R1C1", false},
        {"=COUNTA(R1C1:R2C2)", false},
    };
    for (const Case& c : cases) {
        // formula_r1c1_result computes a formula for E7 without writing it, and gives no value
        // when the formula reads a cell. Each direct result must match what entering the formula
        // into E8 gives.
        const std::optional<Value> direct = at("E7").formula_r1c1_result(c.formula);
        EXPECT_EQ(direct.has_value(), c.direct) << c.formula;
        EXPECT_EQ(at("E7").value(), Value("before")) << c.formula << ": nothing is written";
        at("E8").set_formula_r1c1(c.formula);
        if (direct) {
            EXPECT_EQ(*direct, at("E8").value()) << c.formula;
        }
    }
    // Text without a leading "=" gives no result, and a formula that does not parse raises 1004,
    // as entering it would.
    EXPECT_EQ(at("E7").formula_r1c1_result("12"), std::nullopt);
    EXPECT_EQ(error_number([&] { at("E7").formula_r1c1_result("=3*"); }), 1004);
    at("E7").set_number_format("@");  // the cell would keep the text
    EXPECT_EQ(at("E7").formula_r1c1_result("=1+1"), std::nullopt);
}

TEST_F(SheetTest, DependentsAreRecalculatedTransitively) {
    at("A1").set_value(2);
    at("B1").set_formula("=A1*10");
    at("C1").set_formula("=B1+1");
    at("D1").set_formula("=SUM(A1:C1)");
    // With A1 at 3, B1 = 30, C1 = 31 and D1 = 3 + 30 + 31 = 64, reached through two levels of
    // dependents.
    at("A1").set_value(3);
    EXPECT_EQ(at("B1").value(), Value(30.0));
    EXPECT_EQ(at("C1").value(), Value(31.0));
    EXPECT_EQ(at("D1").value(), Value(64.0));
    at("A1").clear_contents();
    // With A1 empty, B1 = 0, C1 = 1 and D1 = 0 + 0 + 1 = 1.
    EXPECT_EQ(at("D1").value(), Value(1.0));
}

TEST_F(SheetTest, CyclesEndWithADefinedValue) {
    at("A1").set_formula("=B1+1");
    at("B1").set_formula("=A1+1");
    // The test requires only that each cell ends with a number, not which number.
    EXPECT_TRUE(at("A1").value().is_number());
    EXPECT_TRUE(at("B1").value().is_number());
}

TEST_F(SheetTest, OtherSheetsAreRecalculatedToo) {
    Worksheet& other = book.add_sheet("数据");
    // The formula reads A1 of the sheet named Sheet1, so writing 21 there must update this sheet
    // too, to 42.
    other.range("A1").set_formula("=Sheet1!A1*2");
    ws.range("A1").set_value(21);
    EXPECT_EQ(other.range("A1").value(), Value(42.0));
}

TEST_F(SheetTest, EndUpFindsTheLastNonEmptyCellOfTheColumn) {
    // With column C empty, end_up from far down stops at row 1.
    EXPECT_EQ(at("C65536").end_up().row(), 1);
    for (int r : {3, 4, 5, 40}) ws.cells(r, 3).set_value(r);
    // With C3, C4, C5 and C40 filled, the first filled cell upward from row 65536 is C40.
    EXPECT_EQ(at("C65536").end_up().row(), 40);
    EXPECT_EQ(at("C40").end_up().row(), 5);  // from a block's edge to the next block
    EXPECT_EQ(at("C5").end_up().row(), 3);   // inside a block: its top
    EXPECT_EQ(at("C3").end_up().row(), 1);
    ws.cells(40, 3).clear_contents();
    EXPECT_EQ(at("C65536").end_up().row(), 5);
    EXPECT_EQ(ws.last_used_row(3), 5);
    // Assigning the empty string empties the cell, so row 4 becomes the last used row.
    ws.cells(5, 3).set_value("");
    EXPECT_EQ(ws.last_used_row(3), 4);
}

TEST_F(SheetTest, AddressesAndNavigation) {
    // address() is absolute by default and accepts lower-case input; whole columns and whole rows
    // keep their column-only or row-only form.
    EXPECT_EQ(at("o4:o65536").address(), "$O$4:$O$65536");
    EXPECT_EQ(at("h:iv").address(), "$H:$IV");
    EXPECT_EQ(at("5:5").address(), "$5:$5");
    EXPECT_EQ(at("A1:o1").column_count(), 15);
    // offset moves B2 by 2 rows and 3 columns to E4, resize keeps B2 as the corner, and cells(2,
    // 2) counts from the range's top-left, giving C3.
    EXPECT_EQ(at("B2").offset(2, 3).address(false), "E4");
    EXPECT_EQ(at("B2").resize(2, 3).address(false), "B2:D3");
    EXPECT_EQ(at("B2:D3").cells(2, 2).address(false), "C3");
    EXPECT_EQ(at("C7").entire_row().address(), "$7:$7");
    EXPECT_EQ(ws.range(ws.cells(3, 1), ws.cells(10, 15)).address(false), "A3:O10");
}

TEST_F(SheetTest, OutOfRangeRowsAndColumnsRaise1004) {
    // Rows run from 1 to 1048576 and columns from 1 to 16384 (XFD), and any address or offset past
    // them raises 1004. Unknown sheet, workbook, member and shape names each raise the number
    // checked here.
    EXPECT_EQ(error_number([&] { ws.cells(0, 1); }), 1004);
    EXPECT_EQ(error_number([&] { ws.cells(1048577, 1); }), 1004);
    EXPECT_EQ(error_number([&] { ws.cells(1, 16385); }), 1004);
    EXPECT_EQ(error_number([&] { at("XFE1"); }), 1004);
    EXPECT_EQ(error_number([&] { at("A0"); }), 1004);
    EXPECT_EQ(error_number([&] { at("A1048576").offset(1, 0); }), 1004);
    EXPECT_EQ(error_number([&] { book.sheet("none"); }), 9);
    EXPECT_EQ(error_number([&] { app.workbook("none.xla"); }), 9);
    EXPECT_EQ(error_number([&] { ws.member("标记"); }), 438);
    EXPECT_EQ(error_number([&] { ws.shape("sketch"); }), -2147024809);
}

TEST_F(SheetTest, ApplicationRoundIsTheWorksheetRound) {
    // 2.675 gives 2.68 and 1.005 gives 1.01, although their doubles lie just below the half, and
    // -2.5 gives -3, away from zero.
    EXPECT_EQ(app.round(2.675, 2), 2.68);
    EXPECT_EQ(app.round(1.005, 2), 1.01);
    EXPECT_EQ(app.round(-2.5, 0), -3.0);
    EXPECT_EQ(app.round(1.0 / 3, 3), 0.333);
    // The same as a ROUND formula in a cell gives, over short decimals and their quotients.
    for (int n = -3000; n <= 3000; n += 7) {
        for (int digits : {-1, 0, 2, 3}) {
            // n / 1000 gives short decimals from -3 to 3, divided by 3 when n is a multiple of 3;
            // for example, n = -2997 gives -0.999.
            const double value = n / 1000.0 * (n % 3 == 0 ? 1.0 / 3 : 1.0);
            at("A1").set_value(value);
            // With -1 digits the value is rounded to tens; each rounding must equal what a ROUND
            // formula gives for the same value.
            at("B1").set_formula("=ROUND(A1," + std::to_string(digits) + ")");
            ASSERT_EQ(Value(app.round(value, digits)), at("B1").value()) << value << " " << digits;
        }
    }
    // What ROUND gives #NUM! for cannot be rounded.
    EXPECT_EQ(error_number([&] { app.round(INFINITY, 2); }), 1004);
    EXPECT_EQ(error_number([&] { app.round(NAN, 2); }), 1004);
    // Rounding 1.7e308 to a multiple of 1e308 would give 2e308, past the largest double.
    EXPECT_EQ(error_number([&] { app.round(1.7e308, -308); }), 1004);
}

}  // namespace
}  // namespace host::model::testing
