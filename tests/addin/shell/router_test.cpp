// The command router: every routed caption reaches its command; the click is always the
// add-in's; tool programs start from the add-in's folder or report a reinstall.
#include <cstdlib>
#include <fstream>

#include "addin/shell/commands.hpp"
#include "host/ui/form.hpp"
#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

void MakeProgram(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\nexit 0\n";
    fs::permissions(file, fs::perms::owner_all);
}

// Commands not part of this build yet say so in a notice.
TEST_F(ShellTest, CommandsBuiltElsewhereShowANoticeUntilTheyAreWired) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    for (int i = 0; i < RoutedCommandCount(); ++i) {
        const std::string caption(RoutedCaption(i));
        if (FindRoutedCommand(caption)->run != nullptr) continue;
        backend.forget();
        host::ui::CommandBarControl* control =
            ui.command_bars()["Quvero"].find_control({.caption = caption, .recursive = true});
        ASSERT_NE(control, nullptr) << caption;
        control->set_enabled(true);
        session.click(*control);
        ASSERT_EQ(Messages().size(), 1u) << caption;
        EXPECT_EQ(Messages()[0], "“" + caption + "”将在后续版本中提供。");
    }
}

TEST_F(ShellTest, EveryRoutedCaptionIsOnTheBarAndEveryButtonIsRoutedExceptSettings) {
    ConnectAddin();
    for (int i = 0; i < RoutedCommandCount(); ++i) {
        EXPECT_NE(Bar().find_control({.caption = std::string(RoutedCaption(i)), .recursive = true}),
                  nullptr)
            << RoutedCaption(i);
    }
    for (const char* menu : {"工程文件", "算量工具", "附加工具", "关于..."}) {
        for (host::ui::CommandBarControl* item : Control(menu).controls().all()) {
            if (item->caption() == "设置") continue;
            EXPECT_NE(FindRoutedCommand(item->caption()), nullptr) << item->caption();
        }
    }
}

TEST_F(ShellTest, SettingsDoesNothingVisibleButTheClickIsTheAddins) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    const auto result = Click("工程文件/设置");
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(backend.form_notices().empty());
    EXPECT_TRUE(backend.launches().empty());
}

TEST_F(ShellTest, RecalculateAllRunsTheEngineAndReportsCompletion) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    session.type_into_cell(sheet.range("f8"), "2*3");
    backend.forget();
    Click("全部重算");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(sheet.range("e8").value().number(), 6);
}

TEST_F(ShellTest, HeaderRowsToggleOnQuantitySheetsOnly) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    Click("工程文件/表头隐藏/显示");
    EXPECT_TRUE(sheet.row_hidden(1));
    EXPECT_TRUE(sheet.row_hidden(2));
    EXPECT_FALSE(sheet.row_hidden(3));
    Click("工程文件/表头隐藏/显示");
    EXPECT_FALSE(sheet.row_hidden(1));
}

TEST_F(ShellTest, InsertSubtotalReachesTheEngine) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    session.select(sheet.range("c6"));
    Click("算量工具/插入项目小计");
    bool found = false;
    for (int row = 4; row <= 8; ++row)
        found |= sheet.range("a" + std::to_string(row)).text() == "$";
    EXPECT_TRUE(found);
}

TEST_F(ShellTest, TheSymbolPaletteShowsTwelveLinesWithoutBlocking) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    Click("附加工具/建筑特殊符号");
    ASSERT_EQ(backend.form_notices().size(), 1u);
    EXPECT_EQ(backend.form_notices()[0].kind, host::ui::FormNotice::Show);
    host::ui::Form& form = ui.form(backend.form_notices()[0].form);
    EXPECT_EQ(form.caption(), "《Quvero》建筑特殊符号");
    EXPECT_EQ(form.control("Label1").caption(), "复制一个插入表格即可");
    const std::string text = form.control("Text1").text();
    int lines = 1;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 12);
    for (const char* required :
         {"①②③④⑤⑥⑦⑧⑨⑩", "×÷±≤≥≈≠∽≮≯№∠√《》〈〉φ⊙μ", "δθΦΩ", "￥℃‰πΣ", "ⅠⅡⅢⅣ", "㎡", "㎥"})
        EXPECT_NE(text.find(required), std::string::npos) << required;
}

TEST_F(ShellTest, ToolProgramsStartFromTheAddinsFolderOrAskForAReinstall) {
    MakeProgram(folder / "Solidcalc" / "Solidcalc");
    ConnectAddin();
    OpenSheet("tzq_suandk");
    Click("附加工具/几何图形计算");
    ASSERT_EQ(backend.launches().size(), 1u);
    EXPECT_EQ(backend.launches()[0].program, (folder / "Solidcalc" / "Solidcalc").string());
    EXPECT_TRUE(backend.launches()[0].arguments.empty());
    EXPECT_EQ(backend.launches()[0].style, host::ui::WindowStyle::NormalFocus);
    EXPECT_TRUE(backend.messages().empty());

    for (const char* path : {"附加工具/金属材料单重计算", "附加工具/实用五金手册"}) {
        backend.forget();
        const auto result = Click(path);
        EXPECT_TRUE(result.cancelled);
        ASSERT_EQ(Messages().size(), 1u) << path;
        EXPECT_TRUE(Messages()[0].starts_with("53\r\n")) << Messages()[0];
        EXPECT_TRUE(Messages()[0].ends_with("\r\n请重新安装软件。")) << Messages()[0];
        EXPECT_TRUE(backend.launches().empty());
    }
}

TEST_F(ShellTest, HelpAndHomePageGoToTheViewerAndTheBrowser) {
    ::setenv("QUVERO_HOME_PAGE", "https://example.test/quvero", 1);
    ConnectAddin();
    Click("关于.../软件帮助？");
    ASSERT_EQ(backend.help_requests().size(), 1u);
    EXPECT_EQ(backend.help_requests()[0].first, (folder / "帮助.chm").string());
    Click("关于.../软件主页");
    Click("关于.../软件自动更新");
    EXPECT_EQ(backend.addresses(), (std::vector<std::string>{"https://example.test/quvero",
                                                             "https://example.test/quvero"}));
    ::unsetenv("QUVERO_HOME_PAGE");
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(ShellTest, ASketchButtonRunsItsCommandAndThenTheSketchInsertion) {
    WriteRebarTemplate(folder, {"全部重算"});  // a sketch named like a command
    ConnectAddin();
    OpenSheet("tzq_suangj");
    backend.forget();
    Click("钢筋草图/全部重算");
    // After the recalculation, the sketch insertion: the drawing in the row, its name in n.
    Worksheet& sheet = *app.active_sheet();
    ASSERT_EQ(sheet.shape_count(), 1);
    EXPECT_EQ(sheet.shape(1).name, "全部重算");
    EXPECT_EQ(sheet.cells(sheet.active_cell().row(), 14).value().text(), "全部重算");
}

TEST_F(ShellTest, CalculatorCommandsOpenTheirDialogs) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    Click("算量工具/刷油、保温");
    Click("附加工具/招标代理服务收费计算");
    EXPECT_TRUE(ui.form("UserForm13").visible());
    EXPECT_TRUE(ui.form("zhaofuwufei").visible());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace calcbridge::testing

namespace calcbridge::testing {
namespace {

// The dialogs of the bar open without blocking; the library backup asks for a folder.
TEST_F(ShellTest, TheBarsDialogsOpenFromTheirCaptions) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    const std::vector<std::pair<std::string, std::string>> dialogs{
        {"算量工具/安装项目汇总", "UserForm11"},
        {"算量工具/名称、标注、备注内容编辑", "userform15"},
        {"算量工具/刷油、保温", "UserForm13"},
        {"附加工具/招标代理服务收费计算", "zhaofuwufei"}};
    for (const auto& [path, form] : dialogs) {
        backend.forget();
        Click(path);
        bool shown = false;
        for (const auto& notice : backend.form_notices())
            shown |= notice.kind == host::ui::FormNotice::Show && notice.form == form;
        EXPECT_TRUE(shown) << path;
    }
    backend.forget();
    Click("工程文件/备份当前数据库");
    EXPECT_EQ(backend.file_requests().size() + backend.input_requests().size() +
                  backend.messages().size(),
              1u);
}

}  // namespace
}  // namespace calcbridge::testing
