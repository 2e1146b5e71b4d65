// One edit, end to end: a formula typed into column f becomes the quantity in column e, the
// row is dressed, a spare row goes below the table, and a failure turns the formula red.
#include "host/model/internal/application_internals.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using RowRecomputation = EngineTest;

TEST_F(RowRecomputation, OneEditEndToEnd) {
    OpenInstallationSheet();
    EXPECT_EQ(engine.state().SheetKind, "suanaz");
    EXPECT_EQ(TextAt("o3"), "变量");
    Put("c7", "管道");
    Put("h9", "below");  // hidden column: not part of the table, moves with inserted rows

    Type("f8", "3.6[轴线长]*2");

    EXPECT_DOUBLE_EQ(NumberAt("e8"), 7.2);
    EXPECT_FALSE(At("e8").has_formula());
    EXPECT_EQ(At("a8").font().name(), "宋体");
    EXPECT_EQ(At("o8").font().name(), "宋体");
    EXPECT_EQ(FontColour("f8"), 0);
    // The spare row went in at row 10 (two below the last data row 8).
    EXPECT_EQ(TextAt("h9"), "below");
    Put("h9", Value());
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(RowRecomputation, SpareRowInsertedOnlyWhenTheQuantityAppears) {
    OpenInstallationSheet();
    Put("h12", "marker");
    Type("f8", "2*3");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 6);
    EXPECT_EQ(TextAt("h13"), "marker");  // row 10 inserted above it
    Type("f8", "2*4");                   // e8 had a quantity already: no row
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 8);
    EXPECT_EQ(TextAt("h13"), "marker");
    Type("f8", Value());  // cleared: e8 emptied, row 10 deleted
    EXPECT_TRUE(ValueAt("e8").is_empty());
    EXPECT_EQ(TextAt("h12"), "marker");
    ExpectAtRest();
}

TEST_F(RowRecomputation, RemarksAreRemovedBeforeEvaluation) {
    OpenInstallationSheet();
    const struct {
        const char* formula;
        double quantity;
    } cases[] = {
        {"3.6[轴线长]*2", 7.2},     {"[a]2+[a]3", 5},           {"1/3", 0.33},
        {"(2.4*3.6+1.2)*2", 19.68}, {"ROUND(2.675,2)*1", 2.68},
    };
    int row = 5;
    for (const auto& c : cases) {
        std::string f = "f" + std::to_string(row), e = "e" + std::to_string(row);
        Type(f, c.formula);
        EXPECT_DOUBLE_EQ(NumberAt(e), c.quantity) << c.formula;
        EXPECT_EQ(FontColour(f), 0) << c.formula;
        ++row;
    }
    ExpectAtRest();
}

// A logical result is stored as the worksheet function ROUND gives it: TRUE is 1.
TEST_F(RowRecomputation, LogicalResultsAreStoredAsRoundGivesThem) {
    OpenInstallationSheet();
    const struct {
        const char* formula;
        double quantity;
    } cases[] = {{"1=1", 1}, {"TRUE", 1}, {"1=2", 0}, {"FALSE", 0}, {"NOT(0)", 1}};
    int row = 5;
    for (const auto& c : cases) {
        const std::string r = std::to_string(row++);
        Type("f" + r, c.formula);
        EXPECT_TRUE(ValueAt("e" + r).is_number()) << c.formula;
        EXPECT_DOUBLE_EQ(NumberAt("e" + r), c.quantity) << c.formula;
        EXPECT_EQ(FontColour("f" + r), 0) << c.formula;
    }
    ExpectAtRest();
}

// A first quantity that is an error value still gets the spare row below the table, so
// correcting the formula later and clearing it again take out the row that went in.
TEST_F(RowRecomputation, ErrorValueAsFirstQuantityGetsTheSpareRow) {
    OpenInstallationSheet();
    Put("h12", "marker");
    Type("f8", "1/0");
    EXPECT_EQ(ValueAt("e8"), Value(host::ErrorValue::Div0));
    EXPECT_EQ(FontColour("f8"), 3);
    EXPECT_EQ(TextAt("h13"), "marker");  // row 10 inserted above it
    Type("f8", "2*3");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 6);
    EXPECT_EQ(FontColour("f8"), 0);
    EXPECT_EQ(TextAt("h13"), "marker");  // no second spare row
    Type("f8", Value());
    EXPECT_EQ(TextAt("h12"), "marker");
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

// Correcting a formula that showed an error value is a change like any other: the row is not
// marked for what it showed before, and the rows using its variable follow.
TEST_F(RowRecomputation, CorrectedErrorValueIsPassedOn) {
    OpenInstallationSheet();
    Type("o5", "L");
    Type("f5", "1/0");
    Type("f7", "<L>*2");
    ASSERT_EQ(FontColour("f7"), 3);
    Type("f5", "3");
    EXPECT_EQ(FontColour("f5"), 0);
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 6);
    EXPECT_EQ(FontColour("f7"), 0);
    ExpectAtRest();
}

// Brackets right after R or C holding a signed whole number belong to a relative reference;
// angle brackets inside a remark are part of its text.
TEST_F(RowRecomputation, ReferenceBracketsAndAngleBracketsInRemarks) {
    OpenInstallationSheet();
    Type("f5", "3");
    const struct {
        const char* formula;
        double quantity;
    } cases[] = {
        {"R[-1]C*2", 6},   {"R[-2]C[0]+1", 4}, {"r[-3]c*2", 6},           {"R[-4]C*2[备注]", 6},
        {"3[备注>3m]", 3}, {"3[<2m]*2", 6},    {"2[间距<200]+R[-7]C", 5}, {"[a>b<c]2+[d]3", 5},
    };
    int row = 6;
    for (const auto& c : cases) {
        const std::string r = std::to_string(row++);
        Type("f" + r, c.formula);
        EXPECT_DOUBLE_EQ(NumberAt("e" + r), c.quantity) << c.formula;
        EXPECT_EQ(FontColour("f" + r), 0) << c.formula;
    }
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

// A paste into several cells raises one change for all of them: every row is computed, top
// to bottom, as if the cells had been typed one after another.
TEST_F(RowRecomputation, EveryRowOfAMultiRowChangeIsComputed) {
    OpenInstallationSheet();
    Put("h20", "marker");
    Put("f5", "2");
    Put("o5", "<W>");
    Put("f6", "<W>*3");
    Put("f7", "1.5*2");
    Put("c8", "管道");  // a column the paste leaves alone
    Put("f8", "4");
    internals(app).raise_sheet_change(*sheet, At("f5:f8"));
    EXPECT_DOUBLE_EQ(NumberAt("e5"), 2);
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 6);
    EXPECT_EQ(At("f6").phonetics(), (std::vector<host::model::PhoneticRun>{{1, 3, "2"}}));
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 3);
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 4);
    EXPECT_EQ(At("a7").font().name(), "宋体");
    EXPECT_EQ(TextAt("h24"), "marker");  // one spare row for each new quantity
    // A block starting above the table and spanning several columns: rows 1-3 are left alone.
    Put("f9", "5");
    Put("o9", "v9");
    internals(app).raise_sheet_change(*sheet, At("c2:o9"));
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 5);
    EXPECT_EQ(TextAt("o9"), "<v9>");
    EXPECT_TRUE(ValueAt("e3").is_empty());
    // Clearing the block empties every quantity and takes the spare rows out again.
    At("f5:f9").clear_contents();
    for (int row = 5; row <= 9; ++row) EXPECT_TRUE(ValueAt("e" + std::to_string(row)).is_empty());
    EXPECT_EQ(TextAt("h20"), "marker");
    ExpectAtRest();
}

TEST_F(RowRecomputation, FailedFormulaTurnsRedWithoutMessageAndDoubleClickClearsIt) {
    OpenInstallationSheet();
    Type("f6", "5");
    const char* failing[] = {"2*[外[内]墙]", "2*", "3]*2", "1/0"};
    for (const char* formula : failing) {
        Type("f6", formula);
        EXPECT_EQ(FontColour("f6"), 3) << formula;
        ExpectAtRest();
        DoubleClick("f6");
        EXPECT_EQ(FontColour("f6"), 0) << formula;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RowRecomputation, RejectedFormulaKeepsTheOldQuantity) {
    OpenInstallationSheet();
    Type("f6", "5");
    Type("f6", "2*[外[内]墙]");
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 5);
    Type("f7", "1/0");
    EXPECT_EQ(ValueAt("e7"), Value(host::ErrorValue::Div0));
}

TEST_F(RowRecomputation, RowsWithoutQuantity) {
    OpenInstallationSheet();
    Type("f5", "$2*3");
    EXPECT_TRUE(ValueAt("e5").is_empty());
    Put("a6", "$");
    Type("f6", "2*3");
    EXPECT_TRUE(ValueAt("e6").is_empty());
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(RowRecomputation, EditsThatStartNothing) {
    OpenInstallationSheet();
    Type("e8", "2*3");  // column e is the engine's
    EXPECT_EQ(TextAt("e8"), "2*3");
    Type("f3", "2*3");  // header rows
    EXPECT_TRUE(ValueAt("e3").is_empty());
    Worksheet& plain = *app.active_workbook()->find_sheet("other");
    plain.activate();
    EXPECT_EQ(engine.state().SheetKind, "noFalse");
    plain.range("f8").set_value(Value("2*3"));
    EXPECT_TRUE(plain.range("e8").value().is_empty());
    EXPECT_TRUE(plain.range("o3").value().is_empty());  // never set up
    ExpectAtRest();
}

TEST_F(RowRecomputation, DoubleClickOnSummaryRowCancelsEditing) {
    OpenCivilSheet();
    Put("a10", "$");
    Put("a20", "$$");
    EXPECT_TRUE(DoubleClick("c10"));
    EXPECT_TRUE(DoubleClick("f20"));
    EXPECT_FALSE(DoubleClick("c11"));
}

TEST_F(RowRecomputation, AHundredAndOneNestedComputationsFail) {
    OpenInstallationSheet();
    // A chain of variables: each row uses the one above and defines its own.
    Put("f4", "1");
    Put("e4", 1);
    Put("o4", "<v4>");
    for (int row = 5; row <= 110; ++row) {
        Put("f" + std::to_string(row), "<v" + std::to_string(row - 1) + ">+1");
        Put("e" + std::to_string(row), row - 3);
        Put("o" + std::to_string(row), "<v" + std::to_string(row) + ">");
    }
    Type("f4", "2");
    EXPECT_DOUBLE_EQ(NumberAt("e4"), 2);
    // A hundred nested computations ran (rows 4-103); row 104 was evaluated, then failed as
    // the 101st nested level, and the chain stopped there.
    EXPECT_DOUBLE_EQ(NumberAt("e103"), 101);
    EXPECT_EQ(FontColour("f103"), 0);
    EXPECT_DOUBLE_EQ(NumberAt("e104"), 102);
    EXPECT_EQ(FontColour("f104"), 3);
    EXPECT_DOUBLE_EQ(NumberAt("e105"), 102);  // not reached: still its old quantity
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing

namespace calcbridge::testing {
namespace {

using EventSink = EngineTest;

TEST_F(EventSink, SelectionBringsOpenDialogsToTheFront) {
    OpenInstallationSheet();
    host::ui::FormSpec spec;
    spec.name = "UserForm11";
    host::ui::Form& totals = ui.add_form(spec);
    totals.show(false);
    session.select(At("c9"));
    EXPECT_EQ(backend.form_notices().back(),
              (host::ui::FormNotice{host::ui::FormNotice::Front, "UserForm11"}));
}

TEST_F(EventSink, HostDeleteCommandsGoToTheAddinsRowDeletion) {
    OpenInstallationSheet();
    int calls = 0;
    sink.DeleteSelectedRows = [&] {
        ++calls;
        return true;
    };
    auto& bars = ui.command_bars();
    sink.BindDeleteCommands(
        bars["cell"].controls()["删除(&D)..."], bars["Row"].controls()["删除(&D)..."],
        bars["Worksheet Menu Bar"].controls()["编辑(&E)"].controls()["删除(&D)..."]);
    Put("c5", "kept");
    session.select(At("c5"));
    host::ui::ClickResult result = session.click(bars["Row"].controls()["删除(&D)..."]);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(TextAt("c5"), "kept");
}

TEST_F(EventSink, NewQuantitySheetIsSetUpWhenItsWorkbookActivates) {
    Worksheet& first = OpenInstallationSheet();
    Workbook& second = app.add_workbook();
    Worksheet& civil = *second.active_sheet();
    civil.set_code_name("tzq_suantj");
    session.activate(first.workbook());
    EXPECT_EQ(engine.state().SheetKind, "suanaz");
    session.activate(second);
    EXPECT_EQ(engine.state().SheetKind, "suantj");
    EXPECT_EQ(civil.range("o3").value(), Value("变量"));
}

}  // namespace
}  // namespace calcbridge::testing
