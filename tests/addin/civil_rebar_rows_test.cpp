// Civil-works and rebar rows: group summaries under "$" and "$$" rows, the count, length and
// weight of rebar rows, and the commands that insert summary rows.
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using CivilRows = EngineTest;
using RebarRows = EngineTest;

// The group of the design's example: "$" rows at 10 and 15, items 11-14.
void FillExampleGroup(EngineTest& t) {
    t.Put("a10", "$");
    t.Put("a15", "$");
    const struct {
        int row;
        const char* name;
        const char* unit;
        const char* formula;
    } items[] = {{11, "混凝土", "m3", "2.5"},
                 {12, "模板", "m2", "8"},
                 {13, "混凝土", "m3", "1.25"},
                 {14, "钢筋", "t", ""}};
    for (const auto& item : items) {
        const std::string r = std::to_string(item.row);
        t.Put("c" + r, item.name);
        t.Put("d" + r, item.unit);
        if (*item.formula) t.Type("f" + r, item.formula);
    }
}

TEST_F(CivilRows, SubtotalListsEachNameOnceInOrder) {
    OpenCivilSheet();
    FillExampleGroup(*this);
    EXPECT_EQ(TextAt("f10"), "混凝土=3.75m3\n模板=8.00m2");
    EXPECT_EQ(TextAt("c10"), "项目小计");
    EXPECT_EQ(TextAt("g10"), "第11-14行");
    EXPECT_TRUE(ValueAt("e10").is_empty());
    for (int row = 9; row <= 15; ++row) EXPECT_TRUE(ValueAt("ad" + std::to_string(row)).is_empty());
    ExpectAtRest();
}

TEST_F(CivilRows, NamesCompareWithoutCase) {
    OpenCivilSheet();
    Put("a4", "$");
    Put("c5", "Pipe");
    Put("c6", "PIPE");
    Put("d5", "m");
    Type("f5", "1");
    Type("f6", "2");
    EXPECT_EQ(TextAt("f4"), "Pipe=3.00m");
    EXPECT_EQ(TextAt("g4"), "第5-6行");  // no marker below: the group runs to the last data row
}

TEST_F(CivilRows, RowAboveTheFirstGroupHasNone) {
    OpenCivilSheet();
    Put("a10", "$");
    Put("a20", "$$");
    Put("c6", "砖");
    Put("d6", "m3");
    Type("f6", "2");
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 2);
    EXPECT_TRUE(ValueAt("f10").is_empty());
    EXPECT_TRUE(ValueAt("f20").is_empty());
    EXPECT_TRUE(ValueAt("c10").is_empty());
    ExpectAtRest();
}

TEST_F(CivilRows, TotalRowSumsItsSubgroups) {
    OpenCivilSheet();
    Put("a9", "$$");
    FillExampleGroup(*this);
    Put("c16", "混凝土");
    Put("d16", "m3");
    Type("f16", "1");
    EXPECT_EQ(TextAt("c9"), "项目合计");
    EXPECT_EQ(TextAt("f9"), "混凝土=4.75m3\n模板=8.00m2");
    EXPECT_EQ(TextAt("g9"), "第10-16行");
    EXPECT_EQ(TextAt("f15"), "混凝土=1.00m3");
    ExpectAtRest();
}

TEST_F(CivilRows, EditedHeaderRefreshesTheGroupAboveIt) {
    OpenCivilSheet();
    Put("a4", "$");
    Put("c5", "砖");
    Put("d5", "m3");
    Type("f5", "2");
    Put("c6", "砖");
    Put("d6", "m3");
    Type("f6", "3");
    EXPECT_EQ(TextAt("f4"), "砖=5.00m3");
    Type("a6", "$");  // row 6 becomes a header: the group above now ends at row 5
    EXPECT_EQ(TextAt("f4"), "砖=2.00m3");
    EXPECT_EQ(TextAt("g4"), "第5-5行");
    EXPECT_EQ(Fill("b6"), 35);
    ExpectAtRest();
}

TEST_F(CivilRows, UnnamedItemsShareOneLine) {
    OpenCivilSheet();
    Put("a4", "$");
    Put("d5", "m3");
    Type("f5", "1");
    Put("d6", "m3");
    Type("f6", "2");
    EXPECT_EQ(TextAt("f4"), "=3.00m3");
}

// Renaming a counted item takes it out of its total (a nested recomputation of the total row)
// and still refreshes the item's own group.
TEST_F(CivilRows, RenamingACountedItemRefreshesItsGroup) {
    OpenCivilSheet();
    Put("a4", "$");
    for (int row : {5, 6}) {
        const std::string r = std::to_string(row);
        Put("c" + r, "√管道");
        Put("d" + r, "m");
        Put("aa" + r, "&" + std::to_string(row - 4));
        Type("f" + r, "2");
    }
    Put("c8", "合计");
    Put("g8", "*合计");
    Put("ab8", "&1&+&2&");
    Type("f8", "0");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 4);
    Type("c6", "砖");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 2);
    EXPECT_EQ(TextAt("f4"), "√管道=2.00m\n砖=2.00m\n合计=2.00");
    ExpectAtRest();
}

// The unit of a civil item and the weight per metre of a bar both show in the group's line.
TEST_F(CivilRows, EditingTheUnitRefreshesTheGroup) {
    OpenCivilSheet();
    Put("a4", "$");
    Put("c5", "砖");
    Put("d5", "m3");
    Type("f5", "2");
    Type("d5", "m2");
    EXPECT_EQ(TextAt("f4"), "砖=2.00m2");
    ExpectAtRest();
}

// A "$$" group that holds no "$" group is summarised on edit, and by a recalculation.
TEST_F(CivilRows, TotalGroupWithoutSubgroupsIsSummarised) {
    OpenCivilSheet();
    Put("a4", "$$");
    Put("a5", "$");
    Put("c6", "砖");
    Put("d6", "m3");
    Type("f6", "1");
    Put("a8", "$$");
    for (int row : {9, 10}) {
        const std::string r = std::to_string(row);
        Put("c" + r, "砖");
        Put("d" + r, "m3");
        Type("f" + r, "2");
    }
    EXPECT_EQ(TextAt("f4"), "砖=1.00m3");
    EXPECT_EQ(TextAt("c8"), "项目合计");
    EXPECT_EQ(TextAt("f8"), "砖=4.00m3");
    EXPECT_EQ(TextAt("g8"), "第9-10行");
    for (const char* cell : {"c8", "f8", "g8"}) Put(cell, Value());
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_EQ(TextAt("f8"), "砖=4.00m3");
    EXPECT_EQ(TextAt("g8"), "第9-10行");
    EXPECT_EQ(TextAt("f4"), "砖=1.00m3");
    ExpectAtRest();
}

// A row that stops being a summary row loses the caption, summary and range the marker made,
// so its column f holds no text that a recalculation would take for a formula.
TEST_F(CivilRows, ClearingAMarkerClearsWhatItMade) {
    OpenCivilSheet();
    Put("a9", "$$");
    FillExampleGroup(*this);
    ASSERT_EQ(TextAt("f10"), "混凝土=3.75m3\n模板=8.00m2");
    Type("a10", Value());
    for (const char* cell : {"c10", "f10", "g10", "e10"})
        EXPECT_TRUE(ValueAt(cell).is_empty()) << cell;
    EXPECT_EQ(Fill("b10"), 0);
    EXPECT_EQ(TextAt("g9"), "第10-15行");
    Type("a9", "x");
    for (const char* cell : {"c9", "f9", "g9"}) EXPECT_TRUE(ValueAt(cell).is_empty()) << cell;
    Type("a15", "$$");  // another marker: its own summary replaces the old one
    EXPECT_EQ(TextAt("c15"), "项目合计");
    // An item named like a caption keeps its name: only a summary's range marks a summary.
    Put("c20", "项目小计");
    Put("f20", "1");
    Type("a20", "1");
    EXPECT_EQ(TextAt("c20"), "项目小计");
    EXPECT_EQ(TextAt("f20"), "1");
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(CivilRows, InsertSubtotalRowAddsAComputedHeader) {
    OpenCivilSheet();
    Put("c5", "砖");
    Put("d5", "m3");
    Type("f5", "2");
    sheet->range("c5").select();
    engine.InsertSubtotalRow();
    EXPECT_EQ(TextAt("a5"), "$");
    EXPECT_EQ(TextAt("c5"), "项目小计");
    EXPECT_EQ(TextAt("f5"), "砖=2.00m3");
    EXPECT_EQ(Fill("o5"), 35);
    ExpectAtRest();
}

TEST_F(CivilRows, InsertCommandsDoNothingOnInstallationSheets) {
    OpenInstallationSheet();
    Put("c5", "砖");
    sheet->range("c5").select();
    engine.InsertSubtotalRow();
    engine.InsertTotalRow();
    EXPECT_EQ(TextAt("c5"), "砖");
    EXPECT_TRUE(ValueAt("a5").is_empty());
}

TEST_F(RebarRows, CountLengthAndWeight) {
    OpenRebarSheet();
    Put("c6", "Φ12");
    Put("d6", 0.888);
    Put("h6", 2);
    Put("i6", "10/0.2+1");
    Type("f6", "6.5");
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 6.5);
    EXPECT_EQ(TextAt("i6"), "10/0.2+1=51");
    EXPECT_EQ(At("i6").characters(9, 3).font().color_index(), 11);
    EXPECT_EQ(At("i6").characters(1, 8).font().color_index(), 0);
    EXPECT_DOUBLE_EQ(NumberAt("j6"), 102);
    EXPECT_DOUBLE_EQ(NumberAt("k6"), 663);
    EXPECT_DOUBLE_EQ(NumberAt("l6"), 588.7);
    ExpectAtRest();
}

TEST_F(RebarRows, CountRoundsUpAsTheHostShowsTheValue) {
    OpenRebarSheet();
    const struct {
        const char* expression;
        const char* stored;
    } cases[] = {{"4.2/0.15", "4.2/0.15=28"},
                 {"50.2", "50.2=51"},
                 {"50", "50=50"},
                 {"10/0.2+1=7", "10/0.2+1=51"}};
    int row = 6;
    for (const auto& c : cases) {
        const std::string r = std::to_string(row++);
        Put("i" + r, c.expression);
        Type("f" + r, "1");
        EXPECT_EQ(TextAt("i" + r), c.stored) << c.expression;
    }
}

TEST_F(RebarRows, MembersDefaultToOneOrTheRowAbove) {
    OpenRebarSheet();
    Type("f5", "1");
    EXPECT_DOUBLE_EQ(NumberAt("h5"), 1);
    Type("h5", 4);
    Type("f6", "1");
    EXPECT_DOUBLE_EQ(NumberAt("h6"), 4);
    EXPECT_DOUBLE_EQ(NumberAt("j6"), 4);
}

TEST_F(RebarRows, EditingMembersRecomputesTheRowAndItsGroup) {
    OpenRebarSheet();
    Put("a5", "$");
    Put("c6", "Φ12");
    Put("d6", 0.888);
    Put("i6", "10/0.2+1");
    Type("f6", "6.5");
    Type("h6", 2);
    EXPECT_DOUBLE_EQ(NumberAt("j6"), 102);
    EXPECT_EQ(TextAt("f5"), "Φ12=663.0m=588.7kg");
    ExpectAtRest();
}

TEST_F(RebarRows, EditingTheWeightPerMetreRefreshesTheGroup) {
    OpenRebarSheet();
    Put("a5", "$");
    Put("c6", "Φ12");
    Put("d6", 0.888);
    Put("h6", 2);
    Put("i6", "10/0.2+1");
    Type("f6", "6.5");
    ASSERT_EQ(TextAt("f5"), "Φ12=663.0m=588.7kg");
    Type("d6", 0.617);
    EXPECT_DOUBLE_EQ(NumberAt("l6"), 409.1);
    EXPECT_EQ(TextAt("f5"), "Φ12=663.0m=409.1kg");
    ExpectAtRest();
}

TEST_F(RebarRows, SummaryLineShowsLengthWithDecimalAndWeightShortest) {
    OpenRebarSheet();
    Put("a5", "$");
    // Two Φ12 rows of 61.5 m each: 123.0 m; 0.8943 kg/m gives 55 kg each, 110 kg together.
    for (int row : {6, 7}) {
        const std::string r = std::to_string(row);
        Put("c" + r, "Φ12");
        Put("d" + r, 55.0 / 61.5);
        Put("h" + r, 1);
        Put("i" + r, "10");
        Type("f" + r, "6.15");
    }
    EXPECT_EQ(TextAt("f5"), "Φ12=123.0m=110kg");
}

TEST_F(RebarRows, DoubleClickReadiesTheCountExpression) {
    OpenRebarSheet();
    Put("i6", "10/0.2+1");
    Type("f6", "6.5");
    DoubleClick("i6");
    EXPECT_EQ(TextAt("i6"), "10/0.2+1");
    Put("i7", "abc=");
    DoubleClick("i7");
    EXPECT_EQ(TextAt("i7"), "abc=");
}

TEST_F(RebarRows, ClearingTheFormulaClearsTheRebarColumns) {
    OpenRebarSheet();
    Put("d6", 0.888);
    Put("i6", "10/0.2+1");
    Type("f6", "6.5");
    Type("f6", Value());
    for (const char* cell : {"h6", "i6", "j6", "k6", "l6"})
        EXPECT_TRUE(ValueAt(cell).is_empty()) << cell;
    ExpectAtRest();
}

TEST_F(RebarRows, VariableValuesAnnotateTheCountExpression) {
    OpenRebarSheet();
    Type("f5", "2");
    Type("o5", "S");
    Put("i6", "10/<S>");
    Type("f6", "1");
    EXPECT_EQ(TextAt("i6"), "10/<S>=5");
    EXPECT_EQ(At("i6").phonetics(), (std::vector<host::model::PhoneticRun>{{4, 3, "2"}}));
}

TEST_F(RebarRows, FailingCountExpressionFailsTheRow) {
    OpenRebarSheet();
    Put("i6", "10/");
    Type("f6", "6.5");
    EXPECT_EQ(FontColour("f6"), 3);
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing
