// userform15 on a small library sheet: every category's list with its heading and trailing
// rows, appending, inserting, changing and deleting entries, and "确定".
#include "addin/library/library_editor.hpp"

#include "addin/engine/cells.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

class LibraryEditor : public EngineTest {
  protected:
    Worksheet* library = nullptr;
    std::unique_ptr<userform15> editor;
    host::ui::Form* form = nullptr;
    int refills = 0;

    void SetUp() override {
        Workbook& book = app.add_workbook();
        library = &book.add_sheet("名称库");
        OpenInstallationSheet();
        // A heading over every list column; category 1 holds three entries.
        for (int category = 1; category <= 10; ++category) {
            for (std::string_view kind : {kKindInstallation, kKindCivil, kKindRebar}) {
                LibraryColumns c = CategoryColumns(category, kind);
                Lib(6, c.list, "标题" + std::to_string(category));
            }
        }
        Lib(7, 1, "荧光灯");
        Lib(7, 2, "套");
        Lib(8, 1, "开关");
        Lib(8, 2, "个");
        Lib(9, 1, "插座");
        Lib(9, 2, "个");
        Lib(3, col::aa, "1");
        editor = std::make_unique<userform15>(engine, [this]() -> Worksheet& { return *library; });
        editor->RefillToolbarLists = [this] { ++refills; };
        form = &editor->form();
    }
    void Lib(int row, int column, const std::string& text) {
        app.set_enable_events(false);
        library->cells(row, column).set_value(Value(text));
        app.set_enable_events(true);
    }
    std::string LibText(int row, int column) const {
        return calcbridge::detail::CellText(*library, row, column);
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        host::ui::Control& list = (*form)["ListBox1"];
        for (int i = 0; i < list.list_count(); ++i)
            items.push_back(list.list(i) + "|" + list.list(i, 1));
        return items;
    }
    void Append(const std::string& name, const std::string& unit) {
        form->user_type("TextBox1", name);
        form->user_type("TextBox2", unit);
        form->user_click("添加");
    }
};

TEST_F(LibraryEditor, OpensOnTheCurrentCategory) {
    editor->Open();
    EXPECT_TRUE(form->visible());
    EXPECT_EQ(form->caption(), "《Quvero》项目名称、标注内容编辑");
    EXPECT_TRUE((*form)["OptionButton2"].checked());
    EXPECT_EQ((*form)["ListBox1"].column_widths(), "145;1");
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"标题1|", "荧光灯|套", "开关|个", "插座|个", "|"}));
    EXPECT_FALSE((*form)["修改"].enabled());
    EXPECT_FALSE((*form)["删除"].enabled());
    session.select(At("c5"));
    EXPECT_EQ(backend.form_notices().back(),
              (host::ui::FormNotice{host::ui::FormNotice::Front, "userform15"}));
    EXPECT_EQ((*form)["OptionButton8"].caption(), "标注");
    EXPECT_EQ((*form)["OptionButton11"].fore_color(), 0xFF0000u);
    form->user_click("帮助");
    ASSERT_EQ(backend.help_requests().size(), 1u);
    EXPECT_EQ(backend.help_requests()[0].second, userform15::kHelpTopic);
}

// Append, change, insert before the first entry and delete it again, in every category.
TEST_F(LibraryEditor, EditsInEveryCategory) {
    editor->Open();
    for (int category = 1; category <= 10; ++category) {
        SCOPED_TRACE(category);
        const LibraryColumns c = CategoryColumns(category, kKindInstallation);
        form->user_click("OptionButton" + std::to_string(category + 1));
        EXPECT_EQ(LibText(3, col::aa), std::to_string(category));
        const bool units = category != 7 && category != 10;
        EXPECT_EQ((*form)["TextBox2"].enabled(), units);
        const int entries = category == 1 ? 3 : 0;
        ASSERT_EQ((*form)["ListBox1"].list_count(), entries + 2);
        EXPECT_EQ((*form)["ListBox1"].list(0), "标题" + std::to_string(category));

        form->user_pick("ListBox1", entries + 1);  // the trailing empty row
        EXPECT_TRUE((*form)["添加"].enabled());
        EXPECT_FALSE((*form)["修改"].enabled());
        Append("新项目", "m");
        const int row = 7 + entries;
        EXPECT_EQ(LibText(row, c.list), "新项目");
        EXPECT_EQ(LibText(row, c.unit), units ? "m" : "");
        EXPECT_EQ((*form)["ListBox1"].list_index(), entries + 2);  // the new trailing item
        EXPECT_TRUE((*form)["添加"].enabled());
        EXPECT_FALSE((*form)["修改"].enabled());

        form->user_pick("ListBox1", entries + 1);
        EXPECT_EQ((*form)["TextBox1"].text(), "新项目");
        EXPECT_FALSE((*form)["添加"].enabled());
        form->user_type("TextBox1", "改名");
        form->user_click("修改");
        EXPECT_EQ(LibText(row, c.list), "改名");
        EXPECT_EQ((*form)["ListBox1"].list_index(), entries + 1);

        form->user_click("插入当前位置");
        EXPECT_EQ((*form)["添加"].caption(), "插入");
        form->user_pick("ListBox1", 0);  // the heading
        EXPECT_FALSE((*form)["添加"].enabled());
        EXPECT_FALSE((*form)["删除"].enabled());
        form->user_pick("ListBox1", 1);
        EXPECT_TRUE((*form)["添加"].enabled());
        form->user_type("TextBox1", "首项");
        form->user_click("添加");
        EXPECT_EQ(LibText(7, c.list), "首项");
        EXPECT_EQ(LibText(row + 1, c.list), "改名");
        EXPECT_EQ((*form)["ListBox1"].list_index(), 2);
        form->user_click("插入当前位置");
        EXPECT_EQ((*form)["添加"].caption(), "添加");

        form->user_pick("ListBox1", 1);
        form->user_click("删除");
        EXPECT_EQ(LibText(7, c.list), category == 1 ? "荧光灯" : "改名");
        EXPECT_EQ(LibText(row + 1, c.list), "");
        EXPECT_EQ(LibText(6, c.list), "标题" + std::to_string(category));
    }
    EXPECT_EQ(Messages().size(), 10u);  // one question per deletion
    ExpectAtRest();
}

TEST_F(LibraryEditor, InsertingAtTheThirdEntryShiftsBothColumns) {
    editor->Open();
    form->user_click("插入当前位置");
    form->user_pick("ListBox1", 3);  // 插座, row 9
    form->user_type("TextBox1", "吸顶灯");
    form->user_type("TextBox2", "套");
    form->user_click("添加");
    EXPECT_EQ(Items(), (std::vector<std::string>{"标题1|", "荧光灯|套", "开关|个", "吸顶灯|套",
                                                 "插座|个", "|"}));
    EXPECT_EQ((*form)["ListBox1"].list_index(), 4);
}

TEST_F(LibraryEditor, RefusedAndCancelledEdits) {
    editor->Open();
    form->user_type("TextBox1", "");
    form->user_click("添加");
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"请输入名称和单位!!，名称项不能为空；{注：可用空格代替}"});
    backend.answer_next(host::ui::Answer::Cancel);
    form->user_pick("ListBox1", 2);
    form->user_click("删除");
    EXPECT_EQ(LibText(8, 1), "开关");
    EXPECT_EQ(Items().size(), 5u);
}

TEST_F(LibraryEditor, AnnotationsFollowTheSheetKind) {
    OpenCivilSheet();
    Lib(7, 20, "墙厚240");  // t: the civil works annotations
    editor->Open();
    form->user_click("OptionButton8");
    EXPECT_EQ(Items(), (std::vector<std::string>{"标题7|", "墙厚240|", "|"}));
    EXPECT_FALSE((*form)["TextBox2"].enabled());
}

TEST_F(LibraryEditor, ConfirmRefillsTheListsAndRemembersTheCategory) {
    struct Case {
        bool civil;
        int memory_row;
    };
    for (const Case& c : {Case{false, 4}, Case{true, 5}}) {
        SCOPED_TRACE(c.memory_row);
        if (c.civil) OpenCivilSheet();
        refills = 0;
        editor->Open();
        form->user_click("OptionButton5");  // 土建
        form->user_click("CommandButton1");
        EXPECT_EQ(refills, 1);
        EXPECT_EQ(LibText(c.memory_row, col::aa), "4");
        EXPECT_FALSE(form->visible());
        form->user_close();
    }
}

}  // namespace
}  // namespace calcbridge::testing
