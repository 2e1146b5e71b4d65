// The sheet tools reached as an estimator reaches them with Calcbridge connected: the bar's
// "新建工程" and "计算式统一处理", the boxes "标注" and "变量" while a formula is typed, and the
// host's own delete command on a quantity sheet.
#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

TEST_F(ShellTest, NewProjectOpensTheDialogWithTheTemplatesOfTheAddinsFolder) {
    ConnectAddin();
    OpenSheet("tzq_suandk");
    Click("工程文件/新建工程");
    host::ui::Form& form = ui.form("UserForm12");
    EXPECT_TRUE(form.visible());
    ASSERT_EQ(form["ListBox1"].list_count(), 3);
    EXPECT_EQ(form["ListBox1"].list(2, 1), (folder / "gjmuban.xla").string());
    EXPECT_TRUE(form["设置单位"].enabled());
    // The fixture's rebar template is there: a project from it becomes the active sheet.
    form.user_pick("ListBox1", 2);
    form.user_click("CommandButton1");
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(app.active_sheet()->name(), "钢筋算量表");
    EXPECT_EQ(addin.engine().state().SheetKind, kKindRebar);
    EXPECT_FALSE(form.loaded());
}

TEST_F(ShellTest, BatchFormulasRunOnTheSelection) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suandk");
    session.type_into_cell(sheet.range("f5"), "2.4*3.6");
    session.select(sheet.range("f5"));
    backend.input_next("*3");
    backend.input_next("层");
    Click("算量工具/计算式统一处理");
    EXPECT_EQ(sheet.range("f5").text(), "(2.4*3.6)*3");
    EXPECT_EQ(sheet.range("e5").value().number(), 25.92);
}

TEST_F(ShellTest, AnnotationAndVariableBoxesWorkOnTheCellBeingEdited) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suandk");
    ui.clipboard().set_text("剪贴板原有内容");
    session.edit(sheet.range("f5"));
    ui.cell_editor().set_text("2.4*");
    ui.command_bars().user_type(Control("变量"), "<L1>");
    EXPECT_EQ(ui.cell_editor().text(), "2.4*<L1>");
    ui.command_bars().user_type(Control("标注"), "层");
    ASSERT_EQ(ui.cell_editor().phonetic_runs().size(), 1u);
    EXPECT_EQ(ui.cell_editor().phonetic_runs()[0].text, "层");
    EXPECT_EQ(ui.cell_editor().phonetic_runs()[0].span, (host::ui::TextSpan{4, 4}));
    EXPECT_EQ(ui.clipboard().text(), "剪贴板原有内容");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellTest, TheHostsDeleteCommandAsksAndDeletesTheRowsOnQuantitySheetsOnly) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suandk");
    for (int r = 4; r <= 7; ++r) session.type_into_cell(sheet.cells(r, 6), std::to_string(r));
    session.select(sheet.range("c5:d6"));
    backend.answer_next(host::ui::Answer::OK);
    session.click(ui.command_bars()["cell"].controls()["删除(&D)..."]);
    EXPECT_EQ(Messages(), std::vector<std::string>{"此操作将删除选中范围内的整行内容。"});
    EXPECT_EQ(sheet.range("f5").text(), "7");
}

}  // namespace
}  // namespace calcbridge::testing
