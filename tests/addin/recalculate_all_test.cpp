// Recalculate all: the loop over the sheet with its progress window, summaries at "$" rows,
// the formula error message with its row, and the formatting restored at the end.
#include <algorithm>

#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

class RecalculateAll : public EngineTest {
  protected:
    // Fills rows 4..last with plain items whose quantities are stale.
    void FillItems(int first, int last) {
        for (int row = first; row <= last; ++row) {
            const std::string r = std::to_string(row);
            Put("c" + r, "item");
            Put("f" + r, std::to_string(row) + "*2");
            Put("e" + r, 1);
        }
    }
};

TEST_F(RecalculateAll, ComputesEveryRowAndRestoresTheSheet) {
    OpenInstallationSheet();
    FillItems(4, 30);
    Put("f12", "1/4");
    At("f9").font().set_color_index(3);
    EXPECT_TRUE(engine.RecalculateAll(1));
    EXPECT_DOUBLE_EQ(NumberAt("e4"), 8);
    EXPECT_DOUBLE_EQ(NumberAt("e30"), 60);
    EXPECT_DOUBLE_EQ(NumberAt("e12"), 0.25);
    EXPECT_EQ(FontColour("f9"), 0);
    EXPECT_EQ(At("a7").font().name(), "宋体");
    auto e = At("e5").format_conditions();
    ASSERT_EQ(e.count(), 1);
    EXPECT_EQ(e.interior_color_index(1), 4);
    auto a = At("a5").format_conditions();
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(a.interior_color_index(1), 36);
    EXPECT_EQ(At("k5").format_conditions().count(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "全部计算完毕：(包括如下项目)\r\n\r\n1、恢复了全部表格设置\r\n"
                              "2、重新计算了每一个计算式\r\n3、重新计算了每一个合计项目"}));
    EXPECT_EQ(backend.messages()[0].message.icon, host::ui::Icon::Information);
    EXPECT_FALSE(ui.form("进度条").visible());
    ExpectAtRest();
}

TEST_F(RecalculateAll, ProgressWindowCoversTwentyRowsBeyondTheTable) {
    OpenCivilSheet();
    FillItems(4, 30);
    Put("a10", "$");
    Put("a20", "$");
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_TRUE(Messages().empty());  // mode 2: no completion message
    std::vector<std::string> labels;
    double bar_max = 0, bar_value = 0;
    for (const auto& s : backend.control_states) {
        ASSERT_EQ(s.form, "进度条");
        if (s.control == "Label1") labels.push_back(s.caption);
        if (s.control == "ProgressBar1") bar_max = s.max, bar_value = s.value;
    }
    EXPECT_EQ(bar_max, 47);  // last data row 30, twenty more, less the three header rows
    EXPECT_EQ(bar_value, 47);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), " 正在计算第4行，请梢候......");
    EXPECT_EQ(labels.back(), " 正在汇总第20行，请梢候......");
    auto at = [&](const std::string& text) {
        return std::find(labels.begin(), labels.end(), text) - labels.begin();
    };
    EXPECT_EQ(at(" 正在汇总第10行，请梢候......"), at(" 正在计算第20行，请梢候......") + 1);
    EXPECT_EQ(at(" 正在汇总第20行，请梢候......"), at(" 正在计算第50行，请梢候......") + 1);
    EXPECT_EQ(at(" 正在计算第51行，请梢候......"), static_cast<long>(labels.size()));
    EXPECT_EQ(backend.form_notices().back(),
              (host::ui::FormNotice{host::ui::FormNotice::Unload, "进度条"}));
    ExpectAtRest();
}

TEST_F(RecalculateAll, SummariesAtTheNextSubtotalAndAtTheEnd) {
    OpenCivilSheet();
    Put("a10", "$");
    Put("a20", "$");
    for (int row : {11, 12, 21, 28}) {
        const std::string r = std::to_string(row);
        Put("c" + r, "砖");
        Put("d" + r, "m3");
        Put("f" + r, "1.5");
    }
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_EQ(TextAt("f10"), "砖=3.00m3");
    EXPECT_EQ(TextAt("g10"), "第11-19行");
    EXPECT_EQ(TextAt("f20"), "砖=3.00m3");
    EXPECT_EQ(TextAt("g20"), "第21-28行");
    EXPECT_EQ(Fill("b10"), 35);
    ExpectAtRest();
}

// Row 4 is a data row on installation and civil sheets: its height is fitted like the rest.
TEST_F(RecalculateAll, RowFourIsFittedToItsSummary) {
    OpenCivilSheet();
    Put("a4", "$");
    const char* names[] = {"砖", "瓦"};
    for (int row : {5, 6}) {
        const std::string r = std::to_string(row);
        Put("c" + r, names[row - 5]);
        Put("d" + r, "m3");
        Put("f" + r, "1.5");
    }
    At("a4").set_row_height(6);
    EXPECT_TRUE(engine.RecalculateAll(2));
    ASSERT_EQ(TextAt("f4"), "砖=1.50m3\n瓦=1.50m3");
    EXPECT_DOUBLE_EQ(At("a4").row_height(), 2 * At("a5").row_height());
}

TEST_F(RecalculateAll, FormulaErrorStopsWithItsRow) {
    OpenInstallationSheet();
    FillItems(4, 30);
    Put("f17", "2*[外[内]墙]");
    EXPECT_FALSE(engine.RecalculateAll(1));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"在<<第17行>>输入的公式有错，请重新输入。"}));
    EXPECT_EQ(backend.messages()[0].message.icon, host::ui::Icon::Critical);
    EXPECT_EQ(app.active_cell()->address(false), "F17");
    EXPECT_DOUBLE_EQ(NumberAt("e16"), 32);  // rows above were recomputed
    EXPECT_DOUBLE_EQ(NumberAt("e18"), 1);   // rows below were not
    EXPECT_FALSE(ui.form("进度条").visible());
    ExpectAtRest();
}

TEST_F(RecalculateAll, TotalsAreRebuiltFromTheirComponents) {
    OpenInstallationSheet();
    Put("a5", "1");
    Put("c5", "√管");
    Put("aa5", "&1");
    Put("f5", "2+3");
    Put("a6", "2");
    Put("c6", "√管");
    Put("aa6", "&2");
    Put("f6", "12.5");
    Put("g8", "*合计");
    Put("ab8", "&1&+&2&");
    Put("f8", "0");
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_EQ(TextAt("f8"), "5  +12.5");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 17.5);
    EXPECT_EQ(Fill("c8"), 33);
    EXPECT_EQ(At("c5").characters(1, 1).font().color_index(), 3);
    ExpectAtRest();
}

// A recalculation looks references and variables up as an edit does: the first cell in the
// search's order (a label "&1" in column a comes before the item's aa cell), variable names
// with their case.
TEST_F(RecalculateAll, LooksUpReferencesAndVariablesAsAnEditDoes) {
    OpenInstallationSheet();
    Put("f5", "3");
    Put("o5", "<L1>");
    Put("f6", "<L1>*2");
    Put("aa6", "&1");
    Put("f7", "4");
    Put("aa7", "&2");
    Put("a9", "&2");  // a label that happens to read like a reference
    Put("f9", "10");
    Put("g12", "*合计");
    Put("ab12", "&1&+&2&");
    Put("f12", "0");
    EXPECT_TRUE(engine.RecalculateAll(2));
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 6);
    EXPECT_EQ(TextAt("f12"), "6  +10 ");
    const std::string recalculated = TextAt("f12");
    Type("f12", "0");  // the same rebuild through an edit
    EXPECT_EQ(TextAt("f12"), recalculated);
    Put("f6", "<l1>*2");
    EXPECT_FALSE(engine.RecalculateAll(2));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"变量<l1>未找到!!",
                                                    "在<<第6行>>输入的公式有错，请重新输入。"}));
    ExpectAtRest();
}

// A name is coloured the same however it looked before: automatic, a tick alone red. Names
// coloured so already are left alone, so the cases cover what must still be repainted.
TEST_F(RecalculateAll, NamesAreColouredWhateverTheyShowedBefore) {
    using host::model::FontRun;
    OpenInstallationSheet();
    const struct {
        const char* name;
        int cell_colour;
        std::vector<std::pair<int, int>> runs;  // (start, colour) of one-character runs
    } cases[] = {
        {"√管道", 0, {}},                // never coloured
        {"√管道", 0, {{1, 3}}},          // the tick alone red already
        {"√管道", 5, {{1, 3}}},          // a blue cell
        {"√管道", 0, {{2, 3}}},          // the wrong character red
        {"√管道", 0, {{1, 3}, {3, 7}}},  // another character coloured too
        {"√", 0, {{1, 3}}},              // the tick alone
        {"管道", 0, {{1, 3}}},           // no tick, a red character
        {"管道", 0, {}},                 // no tick, nothing to do
    };
    int row = 4;
    for (const auto& c : cases) {
        const std::string cell = "c" + std::to_string(row);
        Put(cell, c.name);
        Put("f" + std::to_string(row), "1");
        At(cell).font().set_color_index(c.cell_colour);
        for (auto [start, colour] : c.runs)
            At(cell).characters(start, 1).font().set_color_index(colour);
        ++row;
    }
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(engine.RecalculateAll(2));
        row = 4;
        for (const auto& c : cases) {
            const Range name = At("c" + std::to_string(row++));
            SCOPED_TRACE(std::string(c.name) + " pass " + std::to_string(pass) + " row " +
                         std::to_string(row - 1));
            EXPECT_EQ(name.font().color_index(), 0);
            const bool ticked = std::string_view(c.name).starts_with("√");
            const int length = ticked ? CharacterCount(c.name) : 0;
            for (int i = 1; i <= CharacterCount(c.name); ++i) {
                EXPECT_EQ(name.characters(i, 1).font().color_index(), ticked && i == 1 ? 3 : 0)
                    << i;
            }
            if (ticked && length > 1) {
                host::model::Font rest = name.font_runs().back().font;
                EXPECT_EQ(name.font_runs().size(), 2u);
                EXPECT_EQ(rest.color_index, 0);
            }
        }
    }
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing
