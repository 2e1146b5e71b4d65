// The names library: category memory per sheet kind, the three list fills, and the name and
// remark boxes writing into the active row.
#include "addin/library/names_library.hpp"

#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

class NamesLibraryTest : public ShellTest {
  public:
    NamesLibraryTest() {
        WriteNamesLibrary(folder, false,
                          {{"a", {{"照明配电箱", "台"}, {"电力电缆", "m"}}},
                           {"j", {{"平整场地", "m2"}, {"挖基础土方", "m3"}, {"砖基础", "m3"}}},
                           {"p", {{"现浇构件钢筋", "t"}}},
                           {"s", {{"轴线长", ""}, {"自定义", ""}}},
                           {"t", {{"层高", ""}}},
                           {"u", {{"根", ""}, {"个", ""}}},
                           {"ab", {{"安装备注", ""}}},
                           {"ad", {{"钢筋备注", ""}}}});
        ConnectAddin();
    }
    Worksheet& Library() { return *addin.LibrarySheet; }
    std::vector<std::string> ListOf(std::string_view box) {
        std::vector<std::string> items;
        host::ui::CommandBarControl& c = Control(box);
        for (int i = 1; i <= c.list_count(); ++i) items.push_back(c.list(i));
        return items;
    }
    void Pick(std::string_view box, int index) { ui.command_bars().user_pick(Control(box), index); }
};

using Items = std::vector<std::string>;

TEST_F(NamesLibraryTest, EachSheetKindShowsItsCategoryAndItsAnnotationAndRemarkColumns) {
    OpenSheet("tzq_suandk");
    EXPECT_EQ(Library().range("AA4").value().number(), 1);
    EXPECT_EQ(Library().range("AA5").value().number(), 4);
    EXPECT_EQ(ListOf("名称"), (Items{"照明配电箱", "电力电缆", ""}));
    EXPECT_EQ(ListOf("标注"), (Items{"轴线长", "自定义", ""}));
    EXPECT_EQ(ListOf("备注"), (Items{"安装备注", ""}));

    OpenSheet("tzq_suantj");
    EXPECT_EQ(Library().range("AA3").value().number(), 4);
    EXPECT_EQ(ListOf("名称"), (Items{"平整场地", "挖基础土方", "砖基础", ""}));
    EXPECT_EQ(ListOf("标注"), (Items{"层高", ""}));
    EXPECT_EQ(ListOf("备注"), (Items{""}));  // an empty list: the single empty row 7

    Library().range("AA4").set_value(Value(4.0));
    Library().range("AA5").set_value(Value(1.0));
    OpenSheet("tzq_suangj");
    EXPECT_EQ(Library().range("AA3").value().number(), 6);
    EXPECT_EQ(ListOf("名称"), (Items{"现浇构件钢筋", ""}));
    EXPECT_EQ(ListOf("标注"), (Items{"根", "个", ""}));
    EXPECT_EQ(ListOf("备注"), (Items{"钢筋备注", ""}));
}

TEST_F(NamesLibraryTest, APlainSheetLeavesTheCategoryAndTheLists) {
    OpenSheet("tzq_suantj");
    OpenSheet("");
    EXPECT_EQ(Library().range("AA3").value().number(), 4);
    EXPECT_EQ(ListOf("名称"), (Items{"平整场地", "挖基础土方", "砖基础", ""}));
}

TEST_F(NamesLibraryTest, TheNameBoxNeverShowsAnnotationsOrRemarks) {
    for (double category : {7.0, 10.0}) {
        Library().range("AA3").set_value(Value(category));
        FillNameList(addin);
        EXPECT_EQ(Library().range("AA3").value().number(), 1);
        EXPECT_EQ(ListOf("名称"), (Items{"照明配电箱", "电力电缆", ""}));
    }
}

TEST_F(NamesLibraryTest, AnEmptyCategoryGivesOneEmptyEntry) {
    Library().range("AA3").set_value(Value(8.0));
    FillNameList(addin);
    EXPECT_EQ(ListOf("名称"), (Items{""}));
}

TEST_F(NamesLibraryTest, ChoosingANameForAnEmptyRowWritesNameAndUnitWithoutAsking) {
    Worksheet& sheet = OpenSheet("tzq_suantj");
    session.select(sheet.range("f8"));
    Pick("名称", 2);
    EXPECT_EQ(sheet.range("c8").value().text(), "挖基础土方");
    EXPECT_EQ(sheet.range("d8").value().text(), "m3");
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(backend.keys_sent(), (std::vector<std::string>{"^{enter}"}));
}

TEST_F(NamesLibraryTest, ReplacingANameAsksFirst) {
    Worksheet& sheet = OpenSheet("tzq_suantj");
    sheet.range("c8").set_value(Value("旧名称"));
    session.select(sheet.range("c8"));
    backend.answer_next(host::ui::Answer::Cancel);
    Pick("名称", 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "真的要把第8行的名称内容替换为：“平整场地”？");
    EXPECT_EQ(backend.messages()[0].message.icon, host::ui::Icon::Exclamation);
    EXPECT_EQ(sheet.range("c8").value().text(), "旧名称");
    Pick("名称", 3);  // answered OK
    EXPECT_EQ(sheet.range("c8").value().text(), "砖基础");
    EXPECT_EQ(sheet.range("d8").value().text(), "m3");
}

TEST_F(NamesLibraryTest, TotalRowsKeepTheirNamesAndRemarks) {
    Worksheet& sheet = OpenSheet("tzq_suandk");
    sheet.range("g8").set_value(Value("*合计"));
    session.select(sheet.range("c8"));
    Pick("名称", 1);
    Pick("备注", 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"汇总项的名称内容不可更改!!",
                                                    "汇总项的备注内容不可更改!!"}));
    EXPECT_TRUE(sheet.range("c8").value().is_empty());
    EXPECT_EQ(sheet.range("g8").value().text(), "*合计");
}

TEST_F(NamesLibraryTest, RemarksGoToColumnNOnRebarSheetsAndGElsewhere) {
    Worksheet& rebar = OpenSheet("tzq_suangj");
    session.select(rebar.range("c9"));
    Pick("备注", 1);
    EXPECT_EQ(rebar.range("n9").value().text(), "钢筋备注");
    EXPECT_TRUE(rebar.range("g9").value().is_empty());

    Worksheet& installation = OpenSheet("tzq_suandk");
    session.select(installation.range("c9"));
    Pick("备注", 1);
    EXPECT_EQ(installation.range("g9").value().text(), "安装备注");
}

TEST_F(NamesLibraryTest, ANameTypedIntoTheBoxIsWrittenWithoutTouchingTheUnit) {
    Worksheet& sheet = OpenSheet("tzq_suantj");
    sheet.range("d8").set_value(Value("m2"));
    session.select(sheet.range("c8"));
    ui.command_bars().user_type(Control("名称"), "自拟项目");
    EXPECT_EQ(sheet.range("c8").value().text(), "自拟项目");
    EXPECT_EQ(sheet.range("d8").value().text(), "m2");
}

}  // namespace
}  // namespace calcbridge::testing
