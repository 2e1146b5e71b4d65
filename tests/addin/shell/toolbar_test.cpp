// The bar "Quvero": every control in order with its caption, tooltip, face, group line and
// width; the enabled states per sheet kind; the delete interceptors.
#include "addin/shell/toolbar.hpp"

#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::ui::ControlType;

struct Expected {
    std::string caption;
    ControlType type;
    int face;  // buttons only
    bool group;
    std::string tooltip;
};

void ExpectControls(host::ui::CommandBarControls& controls, const std::vector<Expected>& rows) {
    ASSERT_EQ(controls.count(), static_cast<int>(rows.size()));
    for (int i = 1; i <= controls.count(); ++i) {
        const Expected& want = rows[static_cast<std::size_t>(i - 1)];
        host::ui::CommandBarControl& c = controls[i];
        SCOPED_TRACE(want.caption);
        EXPECT_EQ(c.caption(), want.caption);
        EXPECT_EQ(c.type(), want.type);
        EXPECT_EQ(c.begin_group(), want.group);
        EXPECT_EQ(c.tooltip(), want.tooltip);
        if (want.type == ControlType::Button) {
            EXPECT_EQ(c.face_id(), want.face);
            EXPECT_EQ(c.id(), 2950);
            EXPECT_EQ(c.style(), host::ui::button_style::kIconAndCaption);
        }
    }
}

constexpr auto B = ControlType::Button;
constexpr auto M = ControlType::Popup;
constexpr auto C = ControlType::ComboBox;

TEST_F(ShellTest, TheBarShowsItsControlsLeftToRight) {
    ConnectAddin();
    ExpectControls(Bar().controls(),
                   {{"工程文件", M, 0, false, "文件的新建、表格的设置等"},
                    {"算量工具", M, 0, false, "工程量计算中需用的各种工具"},
                    {"附加工具", M, 0, false, "工程量计算中需用的各种外挂工具"},
                    {"全部重算", B, 50, true, "重新计算每一个计算式和恢复表格设置"},
                    {"钢筋草图", M, 0, false, "钢筋的草图输入"},
                    {"名称", C, 0, true, "进行项目名称、项目单位自动输入"},
                    {"标注", C, 0, true, "进行各数据的解释标注"},
                    {"变量", C, 0, true, "在公式中输入你已定义的变量"},
                    {"备注", C, 0, true, "为当前行备注栏添加备注内容"},
                    {"关于...", M, 0, true, Control("关于...").tooltip()}});
    EXPECT_FALSE(Control("关于...").tooltip().empty());
    const std::vector<std::pair<std::string, int>> drop_down_widths{
        {"名称", 200}, {"标注", 80}, {"变量", 80}, {"备注", 100}};
    for (const auto& [caption, width] : drop_down_widths) {
        EXPECT_EQ(Control(caption).width(), 80) << caption;
        EXPECT_EQ(Control(caption).drop_down_width(), width) << caption;
        EXPECT_EQ(Control(caption).style(), host::ui::combo_style::kLabel) << caption;
    }
}

TEST_F(ShellTest, TheMenusListTheirEntriesTopToBottom) {
    ConnectAddin();
    ExpectControls(Control("工程文件").controls(), {{"导入备份数据库", B, 2116, false, ""},
                                                    {"备份当前数据库", B, 3145, false, ""},
                                                    {"表头隐藏/显示", B, 1751, false, ""},
                                                    {"设置", B, 642, false, ""},
                                                    {"新建工程", B, 2599, true, ""}});
    const std::string subtotal_tip = "在当前位置插入项目小计行";
    ExpectControls(Control("算量工具").controls(),
                   {{"插入项目合计", B, 137, false, subtotal_tip},
                    {"插入项目小计", B, 2943, false, subtotal_tip},
                    {"名称、标注、备注内容编辑", B, 2073, false,
                     "进行项目名称、标注内容的添加、修改、删除等操作"},
                    {"安装项目汇总", B, 550, false, "灵活快速的进行全自动汇总或分项汇总"},
                    {"刷油、保温", B, 1000, false,
                     "焊接钢管、无缝钢管的刷油面积和保温体积的计算，及散热器表面积计算"},
                    {"计算式统一处理", B, 1763, false, "对选定范围内的计算式进行统一的处理。"}});
    ExpectControls(Control("附加工具").controls(), {{"招标代理服务收费计算", B, 606, false, ""},
                                                    {"建筑特殊符号", B, 26, false, ""},
                                                    {"几何图形计算", B, 1122, true, ""},
                                                    {"金属材料单重计算", B, 2891, false, ""},
                                                    {"实用五金手册", B, 3726, false, ""}});
    ExpectControls(Control("关于...").controls(), {{"软件帮助？", B, 3278, false, ""},
                                                   {"软件主页", B, 2159, false, ""},
                                                   {"软件自动更新", B, 2934, false, ""}});
}

TEST_F(ShellTest, TheSketchMenuListsTheLastSketchFirstWithItsPictureAsFace) {
    ConnectAddin();
    host::ui::CommandBarControls& items = Control("钢筋草图").controls();
    ASSERT_EQ(items.count(), 4);
    for (int i : {1, 2}) {
        EXPECT_EQ(items[i].face_id(), 0);
        ASSERT_TRUE(items[i].face_picture().has_value());
        EXPECT_EQ(items[i].style(), host::ui::button_style::kIconAndCaption);
    }
    EXPECT_EQ(items[1].caption(), "两端弯钩");
    EXPECT_EQ(items[2].caption(), "直筋");
    EXPECT_EQ(items[3].caption(), "删除自定义草图");
    EXPECT_EQ(items[3].face_id(), 4100);
    EXPECT_EQ(items[4].caption(), "添加自定义草图");
    EXPECT_EQ(items[4].face_id(), 2985);
}

// Enabled states by sheet kind: installation, civil works, rebar, plain sheet.
TEST_F(ShellTest, EnabledStatesFollowTheActiveSheetKind) {
    ConnectAddin();
    struct Row {
        std::string path;
        std::array<bool, 4> enabled;
    };
    const std::vector<Row> table{
        {"名称", {true, true, true, false}},
        {"标注", {true, true, true, false}},
        {"变量", {true, true, true, false}},
        {"备注", {true, true, true, false}},
        {"全部重算", {true, true, true, false}},
        {"算量工具", {true, true, true, false}},
        {"附加工具", {true, true, true, false}},
        {"钢筋草图", {false, false, true, false}},
        {"工程文件/表头隐藏/显示", {true, true, true, false}},
        {"工程文件/设置", {true, true, true, false}},
        {"工程文件", {true, true, true, true}},
        {"工程文件/新建工程", {true, true, true, true}},
        {"工程文件/备份当前数据库", {true, true, true, true}},
        {"工程文件/导入备份数据库", {true, true, true, true}},
        {"关于...", {true, true, true, true}},
    };
    const std::array<std::string, 4> code_names{"tzq_suandk", "tzq_suantj", "tzq_suangj", ""};
    for (std::size_t kind = 0; kind < code_names.size(); ++kind) {
        OpenSheet(code_names[kind]);
        for (const Row& row : table)
            EXPECT_EQ(Control(row.path).enabled(), row.enabled[kind]) << row.path << " " << kind;
    }
}

TEST_F(ShellTest, TotalsAndPaintingFollowInstallationSheetsAndSummariesTheOthers) {
    ConnectAddin();
    // kind: installation, civil, rebar; then a plain sheet keeps the last states.
    struct Row {
        std::string path;
        std::array<bool, 3> enabled;
    };
    const std::vector<Row> table{{"算量工具/安装项目汇总", {true, false, false}},
                                 {"算量工具/刷油、保温", {true, false, false}},
                                 {"算量工具/插入项目小计", {false, true, true}},
                                 {"算量工具/插入项目合计", {false, true, true}}};
    const std::array<std::string, 3> code_names{"tzq_suandk", "tzq_suantj", "tzq_suangj"};
    for (std::size_t kind = 0; kind < code_names.size(); ++kind) {
        OpenSheet(code_names[kind]);
        for (const Row& row : table)
            EXPECT_EQ(Control(row.path).enabled(), row.enabled[kind]) << row.path << " " << kind;
    }
    OpenSheet("");
    for (const Row& row : table) EXPECT_EQ(Control(row.path).enabled(), row.enabled[2]) << row.path;
}

TEST_F(ShellTest, ClosingAWorkbookDisablesTheSheetCommands) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suangj");
    sheet.workbook().close();
    for (const char* path : {"名称", "标注", "变量", "备注", "全部重算", "算量工具", "钢筋草图",
                             "附加工具", "工程文件/表头隐藏/显示", "工程文件/设置"})
        EXPECT_FALSE(Control(path).enabled()) << path;
    EXPECT_TRUE(Control("工程文件/新建工程").enabled());
}

TEST_F(ShellTest, TheHostsDeleteCommandsReachTheAddinsRowDeletion) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    sheet.range("a9").set_value(Value("keep"));
    session.select(sheet.range("a8"));
    int asked = 0;
    addin.EventSink().DeleteSelectedRows = [&] {
        ++asked;
        return true;  // the add-in deleted them itself
    };
    auto& bars = ui.command_bars();
    for (host::ui::CommandBarControl* command :
         {&bars["cell"].controls()["删除(&D)..."], &bars["Row"].controls()["删除(&D)..."],
          &bars["Worksheet Menu Bar"].controls()["编辑(&E)"].controls()["删除(&D)..."]}) {
        const auto result = session.click(*command);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.default_ran);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(sheet.range("a9").value().text(), "keep");
}

TEST_F(ShellTest, AMissingBuiltInBarLeavesTheOtherInterceptorsBound) {
    ui.command_bars()["Row"].controls()["删除(&D)..."].remove();
    ConnectAddin();
    OpenSheet("tzq_suantj");
    int asked = 0;
    addin.EventSink().DeleteSelectedRows = [&] { return ++asked, true; };
    session.click(ui.command_bars()["cell"].controls()["删除(&D)..."]);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(backend.messages().empty());
}

}  // namespace
}  // namespace calcbridge::testing
