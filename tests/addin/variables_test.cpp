// Variables: names typed into column o, references in lower formulas with their value shown
// above them, the duplicate-name check, the command bar's list and propagation of a change.
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using Variables = EngineTest;

TEST_F(Variables, TypedNamesAreStoredBracketed) {
    OpenInstallationSheet();
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"L1", "<L1>"}, {"<L2", "<L2>"}, {"L3>", "<L3>"}, {"<L4>", "<L4>"},
                 {"<", ""},      {">", ""},       {"<>", ""}};
    int row = 5;
    for (const auto& c : cases) {
        std::string cell = "o" + std::to_string(row++);
        Type(cell, c.typed);
        EXPECT_EQ(TextAt(cell), c.stored) << c.typed;
    }
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(Variables, ReferenceTakesTheQuantityAboveAndShowsIt) {
    OpenInstallationSheet();
    Type("f5", "3.5");
    Type("o5", "L1");
    Type("f9", "<L1>*2");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 7);
    EXPECT_EQ(At("f9").phonetics(), (std::vector<host::model::PhoneticRun>{{1, 4, "3.5"}}));
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(Variables, ReferenceToTheSameRowOrBelowIsRefused) {
    OpenInstallationSheet();
    Type("f5", "3.5");
    Type("o5", "L1");
    for (const char* cell : {"f5", "f4"}) {
        backend.forget();
        Type(cell, "<L1>*2");
        EXPECT_EQ(Messages(), (std::vector<std::string>{"只能引用当前行上方变量，从上向下引用。"}))
            << cell;
        EXPECT_EQ(FontColour(cell), 3) << cell;
        ExpectAtRest();
    }
}

TEST_F(Variables, LookupIsCaseSensitiveAndMissingNamesAreReported) {
    OpenInstallationSheet();
    Type("f5", "3.5");
    Type("o5", "L1");
    Type("f9", "<l1>*2");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"变量<l1>未找到!!"}));
    EXPECT_EQ(FontColour("f9"), 3);
    ExpectAtRest();
}

// A reference is replaced where the text first reads like it when case is ignored and
// full-width letters read as their ASCII forms: an unknown spelling of the name before it takes
// the value.
TEST_F(Variables, ValueReplacesTheFirstSpellingOfTheReference) {
    OpenInstallationSheet();
    Type("f5", "3.5");
    Type("o5", "L1");
    Type("f6", "2");
    Type("o6", "墙长");
    const struct {
        const char* formula;
        const char* resolved;
    } cases[] = {
        {"<L1>*2", "3.5*2"},          {"<l1>+<L1>", "3.5+<L1>"},
        {"<Ｌ1>+<L1>", "3.5+<L1>"},   {"[墙<L1>]<墙长>*<L1>", "2*3.5"},
        {"<墙长>+[注]<L1>", "2+3.5"}, {"<墙长>+[<L1>]<L1>", "2+3.5"},
        {"<L1>+<墙长>", "3.5+2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.ResolveFormulaText(c.formula, *sheet, 9).text, c.resolved) << c.formula;
    }
}

TEST_F(Variables, EmptyQuantityIsReplacedByNothing) {
    OpenInstallationSheet();
    Type("o5", "L1");
    Type("f9", "<L1>+2");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 2);
}

TEST_F(Variables, DuplicateNameIsRefusedWithItsRow) {
    OpenInstallationSheet();
    Type("o5", "<L1>");
    Type("o9", "l1");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"变量名已与第5行的变量名重复，请重新输入变量名。"}));
    EXPECT_TRUE(ValueAt("o9").is_empty());
    backend.forget();
    Type("o5", "L1");  // the same row may take its own name again
    EXPECT_EQ(TextAt("o5"), "<L1>");
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(Variables, ListShowsRowFourFirstThenBottomUp) {
    host::ui::CommandBar& bar = ui.command_bars().add("Quvero");
    host::ui::CommandBarControl& list = bar.controls().add(host::ui::ControlType::ComboBox);
    list.set_caption("变量");
    OpenInstallationSheet();
    Type("o4", "A");
    Type("o6", "B");
    Type("o9", "C");
    ASSERT_EQ(list.list_count(), 3);
    EXPECT_EQ(list.list(1), "<A>");
    EXPECT_EQ(list.list(2), "<C>");
    EXPECT_EQ(list.list(3), "<B>");
    Type("o9", Value());
    EXPECT_EQ(list.list_count(), 2);
}

TEST_F(Variables, ChangeIsPropagatedDownInRowOrder) {
    OpenInstallationSheet();
    Type("f5", "3");
    Type("o5", "L1");
    Type("f7", "<L1>*2");
    Type("o7", "M");
    Type("f9", "<M>+<L1>");
    Type("f11", "2[<L1>]");  // mentions it only in a remark, where it is text
    Type("f12", "<L1>+<X>");
    Type("f13", "<l1>");
    ASSERT_DOUBLE_EQ(NumberAt("e11"), 2);
    At("f11").font().set_color_index(3);  // a stale mark that only a recomputation clears
    backend.forget();
    Type("f5", "4");
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 8);
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 12);
    EXPECT_EQ(FontColour("f11"), 0);  // recomputed
    EXPECT_DOUBLE_EQ(NumberAt("e11"), 2);
    // Rows 12 and 13 were recomputed after it, in this order (the search ignores case).
    EXPECT_EQ(Messages(), (std::vector<std::string>{"变量<X>未找到!!", "变量<l1>未找到!!"}));
    ExpectAtRest();
}

// Annotations are set one by one as the references are resolved: a bracket further on that
// fails the formula leaves the ones already shown in place.
TEST_F(Variables, AnnotationsStayWhenTheFormulaFailsFurtherOn) {
    OpenInstallationSheet();
    Type("f5", "3.5");
    Type("o5", "L1");
    for (const char* formula : {"<L1>*2]", "<L1>*(2"}) {
        Type("f9", formula);
        EXPECT_EQ(FontColour("f9"), 3) << formula;
        EXPECT_EQ(At("f9").phonetics(), (std::vector<host::model::PhoneticRun>{{1, 4, "3.5"}}))
            << formula;
        ExpectAtRest();
    }
}

// A variable used only in the count expressions of rebar rows reaches them too, in row order
// among the rows whose formulas use it.
TEST_F(Variables, ChangeReachesRebarCountExpressions) {
    OpenRebarSheet();
    Type("f5", "3");
    Type("o5", "N");
    Put("i6", "<N>*2");
    Type("f6", "1");
    Type("f7", "<N>");
    Put("i8", "<N>+1");
    Type("f8", "2");
    ASSERT_EQ(TextAt("i6"), "<N>*2=6");
    Type("f5", "4");
    EXPECT_EQ(TextAt("i6"), "<N>*2=8");
    EXPECT_DOUBLE_EQ(NumberAt("j6"), 8);
    EXPECT_EQ(At("i6").phonetics(), (std::vector<host::model::PhoneticRun>{{1, 3, "4"}}));
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 4);
    EXPECT_EQ(TextAt("i8"), "<N>+1=5");
    EXPECT_DOUBLE_EQ(NumberAt("k8"), 10);
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(Variables, UnchangedQuantityStartsNoPropagation) {
    OpenInstallationSheet();
    Type("f5", "3");
    Type("o5", "L1");
    Type("f9", "<L1>+<X>");
    backend.forget();
    Type("f5", "1+2");
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing
