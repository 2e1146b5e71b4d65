// The dialog "新建工程" as an estimator uses it: projects from each built-in template into a new
// workbook and into the active one, blank or not, the organisation name, custom templates added
// and deleted in one opening, and a template that has gone missing.
#include "addin/shell/new_project_dialog.hpp"

#include <unistd.h>

#include <filesystem>

#include "addin/shell/new_project.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

namespace fs = std::filesystem;
using host::ui::Form;

class NewProjectDialogTest : public EngineTest {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quvero-new-project-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        host::xlsx::install_xlsx_io(app);
        sink.Bind();
        WriteTemplate("azmuban.xla", "安装算量表", "tzq_suandk");
        WriteTemplate("tjmuban.xla", "土建算量表", "tzq_suantj");
        WriteTemplate("gjmuban.xla", "钢筋算量表", "tzq_suangj");
        Workbook& library_book = app.add_workbook();
        library = library_book.active_sheet();
        library->set_name("名称库");
    }
    void TearDown() override { fs::remove_all(folder); }

    void WriteTemplate(const std::string& file, const std::string& sheet_name,
                       const std::string& code) {
        host::model::Application maker;
        host::xlsx::install_xlsx_io(maker);
        Workbook& book = maker.add_workbook();
        Worksheet& sheet = book.sheet(1);
        sheet.set_name(sheet_name);
        sheet.set_code_name(code);
        sheet.range("b4").set_value(Value(std::string("砖墙")));
        sheet.range("f4").set_value(Value(std::string("2.4*3.6")));
        host::model::Shape sketch;
        sketch.name = "简图1";
        sketch.top = 50;
        sketch.height = 10;
        sheet.add_shape(sketch);
        book.save_as(folder / file);
    }

    Form& Open() {
        OpenNewProjectDialog(ui, {&engine, folder.string(), library, [this] { ++refreshed; }});
        return UserForm12(ui);
    }
    std::string CA(int row) { return library->cells(row, 79).text(); }

    fs::path folder;
    Worksheet* library = nullptr;
    int refreshed = 0;
};

TEST_F(NewProjectDialogTest, FreshLibraryListsTheThreeBuiltInsWithTheFirstSelected) {
    OpenSheet("");
    Form& form = Open();
    auto& list = form["ListBox1"];
    ASSERT_EQ(list.list_count(), 3);
    EXPECT_EQ(list.list(0, 0), "1、安装算量表");
    EXPECT_EQ(list.list(1, 1), (folder / "tjmuban.xla").string());
    EXPECT_EQ(list.list(2, 2), "钢筋算量表");
    EXPECT_EQ(list.list(2, 3), "0");
    EXPECT_EQ(list.column_widths(), "110;1;1");
    EXPECT_EQ(list.list_index(), 0);
    EXPECT_FALSE(form["CommandButton4"].enabled());
    EXPECT_TRUE(form["空白工程"].enabled());
    EXPECT_FALSE(form["设置单位"].enabled());  // no quantity sheet active
    EXPECT_EQ(form["单位名称"].text(), "");
}

TEST_F(NewProjectDialogTest, EachBuiltInIntoANewWorkbookBlankOrNotWithTheOrganisation) {
    for (int line = 0; line < 3; ++line) {
        for (bool blank : {false, true}) {
            SCOPED_TRACE(std::to_string(line) + (blank ? " blank" : ""));
            OpenSheet("");
            Form& form = Open();
            form.user_pick("ListBox1", line);
            if (blank) form.user_click("空白工程");
            form.user_type("单位名称", blank ? "华东造价咨询有限公司" : "");
            const int books = app.workbook_count();
            form.user_click("CommandButton1");
            ASSERT_TRUE(Messages().empty()) << Messages().front();
            EXPECT_FALSE(form.loaded());
            EXPECT_EQ(app.workbook_count(), books + 1);  // the template closed again
            Worksheet& made = *app.active_sheet();
            EXPECT_EQ(made.workbook().sheet_count(), 1);
            const char* codes[] = {"tzq_suandk", "tzq_suantj", "tzq_suangj"};
            EXPECT_EQ(made.code_name(), codes[line]);
            EXPECT_EQ(made.range("f4").text(), blank ? "" : "2.4*3.6");
            EXPECT_EQ(made.shape_count(), blank ? 0 : 1);
            EXPECT_EQ(made.page_setup().left_footer,
                      blank ? "&10编制单位：华东造价咨询有限公司" : "&10编制单位：");
            EXPECT_NE(engine.state().SheetKind, kKindNone);
            ExpectAtRest();
        }
    }
    EXPECT_EQ(refreshed, 6);
}

TEST_F(NewProjectDialogTest, InsertedBehindTheLastSheetKeepsACodeNameOfItsKind) {
    Worksheet& first = OpenInstallationSheet();
    first.page_setup().left_footer = "&10编制单位：市政设计院";
    Form& form = Open();
    EXPECT_TRUE(form["设置单位"].enabled());
    EXPECT_EQ(form["单位名称"].text(), "市政设计院");
    form.user_click("OptionButton2");
    form.user_click("CommandButton1");
    Workbook& book = first.workbook();
    ASSERT_EQ(book.sheet_count(), 3);
    Worksheet& made = book.sheet(3);
    EXPECT_EQ(app.active_sheet(), &made);
    EXPECT_EQ(made.name(), "安装算量表");
    EXPECT_TRUE(made.code_name().starts_with("tzq_suandk"));
    EXPECT_NE(made.code_name(), first.code_name());
    EXPECT_EQ(made.page_setup().left_footer, "&10编制单位：市政设计院");
    EXPECT_EQ(engine.state().SheetKind, kKindInstallation);
}

TEST_F(NewProjectDialogTest, OrganisationModeOnlyChangesTheFooter) {
    Worksheet& sheet = OpenCivilSheet();
    Form& form = Open();
    form.user_click("设置单位");
    for (const char* name : {"空白工程", "OptionButton1", "OptionButton2", "Frame1"})
        EXPECT_FALSE(form[name].enabled()) << name;
    form.user_type("单位名称", "第二设计院");
    const int books = app.workbook_count();
    form.user_click("CommandButton1");
    EXPECT_EQ(sheet.page_setup().left_footer, "&10编制单位：第二设计院");
    EXPECT_EQ(app.workbook_count(), books);
    EXPECT_EQ(sheet.workbook().sheet_count(), 2);
    EXPECT_FALSE(form.loaded());
}

TEST_F(NewProjectDialogTest, TwoCustomTemplatesAddedThenDeletedInOneOpening) {
    Worksheet& sheet = OpenInstallationSheet();
    sheet.set_name("给排水");
    Form& form = Open();
    const fs::path one = folder / "给排水.xla", two = folder / "通风.xla";
    backend.file_next(one.string());
    form.user_click("CommandButton3");
    EXPECT_EQ(backend.file_requests().back().initial_name, "给排水.xla");
    sheet.set_name("通风");
    backend.file_next(two.string());
    form.user_click("CommandButton3");
    ASSERT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(CA(1), "给排水.xla");
    EXPECT_EQ(CA(2), "通风.xla");
    EXPECT_EQ(library->cells(2, 81).text(), "通风");
    auto& list = form["ListBox1"];
    ASSERT_EQ(list.list_count(), 5);
    EXPECT_EQ(list.list_index(), 4);
    EXPECT_FALSE(form["空白工程"].enabled());
    EXPECT_TRUE(form["CommandButton4"].enabled());
    ASSERT_TRUE(fs::exists(one));
    {
        host::model::Application reader;
        host::xlsx::install_xlsx_io(reader);
        Workbook& saved = reader.open_workbook(one);
        EXPECT_TRUE(saved.is_addin());
        EXPECT_EQ(saved.sheet_count(), 1);
        EXPECT_TRUE(saved.sheet(1).code_name().starts_with("tzq_suandk"));
    }

    form.user_pick("ListBox1", 3);
    backend.answer_next(host::ui::Answer::OK);
    form.user_click("CommandButton4");
    EXPECT_EQ(Messages().back(), "确定要删除此模板文件吗？");
    EXPECT_FALSE(fs::exists(one));
    EXPECT_EQ(CA(1), "通风.xla");
    EXPECT_EQ(CA(2), "");
    ASSERT_EQ(list.list_count(), 4);
    EXPECT_EQ(list.list(3, 3), "1");  // renumbered to its library row

    form.user_pick("ListBox1", 3);
    backend.answer_next(host::ui::Answer::OK);
    form.user_click("CommandButton4");
    EXPECT_FALSE(fs::exists(two));
    EXPECT_EQ(CA(1), "");
    EXPECT_EQ(LastCustomTemplateRow(*library), 0);
    EXPECT_EQ(list.list_count(), 3);
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(NewProjectDialogTest, CancelledSaveAsBuiltInDeletionAndAMissingTemplate) {
    OpenInstallationSheet();
    Form& form = Open();
    form.user_click("CommandButton3");  // the save-as dialog is cancelled
    EXPECT_EQ(LastCustomTemplateRow(*library), 0);
    EXPECT_EQ(form["ListBox1"].list_count(), 3);
    EXPECT_EQ(backend.form_notices().back(),
              (host::ui::FormNotice{host::ui::FormNotice::Front, "UserForm12"}));

    form["CommandButton4"].set_enabled(true);
    form.user_click("CommandButton4");
    EXPECT_EQ(Messages(), std::vector<std::string>{"些模板非自定义模板，不能删除。"});

    fs::remove(folder / "tjmuban.xla");
    form.user_pick("ListBox1", 1);
    const int books = app.workbook_count();
    form.user_click("CommandButton1");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(
        Messages()[1].find("\r\n新建>>>确定\r\n可能对文件作了非法操作！！！，模板不存在或已移动。"),
        std::string::npos)
        << Messages()[1];
    EXPECT_TRUE(form.loaded());
    EXPECT_EQ(app.workbook_count(), books);
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing
