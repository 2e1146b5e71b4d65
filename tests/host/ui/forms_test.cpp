// Forms: declaration, load and unload, properties, lists and the events user input raises.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/headless.hpp"
#include "host/ui/services.hpp"
#include "host/ui/ui_error.hpp"

namespace host::ui {
namespace {

using K = ControlKind;

// A dialog shaped like the totals dialog: spin buttons mirrored by text boxes, a combo box
// that follows another, check boxes, option buttons in two frames, a list box with columns.
FormSpec totals_form() {
    return FormSpec{
        .name = "UserForm11",
        .caption = "《Quvero》项目自动汇总",
        .height = 200,
        .controls = {
            {.name = "查找内容", .kind = K::ComboBox, .enabled = false},
            {.name = "合计名称", .kind = K::TextBox, .enabled = false},
            {.name = "TextBox1",
             .kind = K::ComboBox,
             .text = "小计",
             .max_length = 2,
             .list_rows = 5},
            {.name = "名称同",
             .kind = K::CheckBox,
             .caption = "名称同内容",
             .checked = true,
             .tooltip = "合计名称=查找名称+右框内容"},
            {.name = "开始行", .kind = K::TextBox},
            {.name = "开始行1", .kind = K::SpinButton, .max = 70000},
            {.name = "Frame1", .kind = K::Frame, .caption = "结果位置"},
            {.name = "OptionButton1",
             .kind = K::OptionButton,
             .parent = "Frame1",
             .caption = "最后行",
             .checked = true},
            {.name = "当前光标行",
             .kind = K::OptionButton,
             .parent = "Frame1",
             .caption = "插入光标行"},
            {.name = "Frame2", .kind = K::Frame},
            {.name = "面积", .kind = K::OptionButton, .parent = "Frame2", .checked = true},
            {.name = "名称", .kind = K::ListBox, .column_count = 2, .column_widths = "145;1"},
            {.name = "合计", .kind = K::CommandButton, .caption = "计算"},
            {.name = "CommandButton1", .kind = K::CommandButton, .caption = "取消"},
            {.name = "MultiPage1", .kind = K::MultiPage},
            {.name = "Page1", .kind = K::Page, .parent = "MultiPage1", .caption = "焊接钢管"},
            {.name = "Page2", .kind = K::Page, .parent = "MultiPage1", .caption = "无缝钢管"},
            {.name = "ProgressBar1", .kind = K::ProgressBar},
        }};
}

class FormsTest : public ::testing::Test {
  protected:
    HeadlessBackend backend;
    Services ui{backend};
    Form& form = ui.add_form(totals_form());
    std::vector<std::string> log;

    void trace(std::string_view control, Event event, std::string what) {
        form.on(control, event, [this, what] { log.push_back(what); });
    }
};

TEST_F(FormsTest, ReadingAControlLoadsTheFormAndRaisesInitializeOnce) {
    int initialized = 0;
    form.on(Event::Initialize, [&] {
        ++initialized;
        form["开始行1"].set_value(4);  // state set during Initialize survives
    });
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(form["TextBox1"].text(), "小计");
    EXPECT_EQ(initialized, 1);
    form.show();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(form["开始行1"].value(), 4);
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(backend.form_notices().back(), (FormNotice{FormNotice::Show, "UserForm11"}));
}

TEST_F(FormsTest, UnloadDiscardsStateAndTheNextUseStartsFromTheDeclaration) {
    form.show();
    form["开始行1"].set_value(12);
    form["名称同"].set_checked(false);
    form.set_height(300);
    form.unload();
    EXPECT_FALSE(form.visible());
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(form["开始行1"].value(), 0);
    EXPECT_TRUE(form["名称同"].checked());
    EXPECT_EQ(form.height(), 200);
    const std::vector<FormNotice> expected{{FormNotice::Show, "UserForm11"},
                                           {FormNotice::Hide, "UserForm11"},
                                           {FormNotice::Unload, "UserForm11"}};
    EXPECT_EQ(backend.form_notices(), expected);
}

TEST_F(FormsTest, BringToFrontReachesTheBackendOnlyWhenVisible) {
    form.bring_to_front();
    form.show();
    form.bring_to_front();
    EXPECT_EQ(std::count(backend.form_notices().begin(), backend.form_notices().end(),
                         FormNotice{FormNotice::Front, "UserForm11"}),
              1);
}

// A backend with a real modal loop, where the user answers the dialog while it is shown.
class BlockingBackend : public HeadlessBackend {
  public:
    std::function<void(Form&)> user;
    bool modal_forms_block() const override { return true; }
    void show_form(Form& form, bool modal) override {
        HeadlessBackend::show_form(form, modal);
        if (modal && user) user(form);
    }
};

TEST(ModalForms, AModalShowReturnsHiddenAndAShownFormIsOnlyBroughtToTheFront) {
    BlockingBackend backend;
    Services ui{backend};
    Form& form = ui.add_form(totals_form());
    std::vector<bool> visible_while_shown;
    backend.user = [&](Form& shown) {
        visible_while_shown.push_back(shown.visible());
        shown.hide();  // the dialog's cancel button
    };
    form.show(true);
    EXPECT_EQ(visible_while_shown, std::vector<bool>{true});
    EXPECT_FALSE(form.visible());
    EXPECT_TRUE(form.loaded());

    // Shown modeless, then asked to show modally: no second loop over the same window.
    form.show(false);
    form.show(true);
    EXPECT_TRUE(form.visible());
    const std::vector<FormNotice> expected{{FormNotice::ShowModal, "UserForm11"},
                                           {FormNotice::Hide, "UserForm11"},
                                           {FormNotice::Show, "UserForm11"},
                                           {FormNotice::Front, "UserForm11"}};
    EXPECT_EQ(backend.form_notices(), expected);

    // A loop that ends without the form's doing (the program closing) leaves it hidden.
    form.hide();
    backend.user = nullptr;
    form.show(true);
    EXPECT_FALSE(form.visible());
}

TEST_F(FormsTest, MirroredTextAndSpinButtonSettleWithoutLooping) {
    int text_changes = 0, spin_changes = 0;
    form.on("开始行", Event::Change, [&] {
        ++text_changes;
        form["开始行1"].set_value(std::stod("0" + form["开始行"].text()));
    });
    form.on("开始行1", Event::Change, [&] {
        ++spin_changes;
        form["开始行"].set_text(std::to_string(static_cast<int>(form["开始行1"].value())));
    });
    form.show();
    form.user_spin("开始行1", 3);
    EXPECT_EQ(form["开始行"].text(), "3");
    form.user_type("开始行", "40");
    EXPECT_EQ(form["开始行1"].value(), 40);
    EXPECT_EQ(text_changes, 2);
    EXPECT_EQ(spin_changes, 2);
}

TEST_F(FormsTest, ClicksReachHandlersByControlAndEventInWiringOrder) {
    trace("合计", Event::Click, "first");
    trace("合计", Event::Click, "second");
    trace("CommandButton1", Event::Click, "cancel");
    form.show();
    form.user_click("合计");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FormsTest, DisabledHiddenOrUnshownControlsTakeNoInput) {
    trace("合计", Event::Click, "click");
    trace("查找内容", Event::Change, "change");
    form.user_click("合计");  // loaded, not shown
    form.show();
    form["合计"].set_enabled(false);
    form.user_click("合计");
    form.user_type("查找内容", "钢管");  // declared disabled
    form["合计"].set_enabled(true);
    form["合计"].set_visible(false);
    form.user_click("合计");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form["查找内容"].text(), "");
}

TEST_F(FormsTest, CheckBoxesAndOptionButtonsRaiseChangeAndClickWhenTheirStateChanges) {
    trace("名称同", Event::Change, "名称同 change");
    trace("名称同", Event::Click, "名称同 click");
    trace("OptionButton1", Event::Change, "最后行 change");
    trace("当前光标行", Event::Click, "光标行 click");
    form.show();
    form.user_click("名称同");
    EXPECT_FALSE(form["名称同"].checked());
    form["名称同"].set_checked(false);  // no change, no events
    form.user_click("当前光标行");
    form.user_click("当前光标行");  // already chosen
    EXPECT_EQ(log, (std::vector<std::string>{"名称同 change", "名称同 click", "最后行 change",
                                             "光标行 click"}));
    EXPECT_FALSE(form["OptionButton1"].checked());
    EXPECT_TRUE(form["面积"].checked());  // another frame is another group
}

TEST_F(FormsTest, DoubleClickCarriesCancel) {
    form.on("名称", Event::DblClick, [](EventArgs& e) {
        EXPECT_EQ(e.control->name(), "名称");
        e.cancel = true;
    });
    form.show();
    EXPECT_TRUE(form.user_double_click("名称"));
    EXPECT_FALSE(form.user_double_click("合计"));
}

TEST_F(FormsTest, ListBoxRowsHaveColumnsAndPickingRaisesChangeThenClick) {
    trace("名称", Event::Change, "change");
    trace("名称", Event::Click, "click");
    form.show();
    Control& list = form["名称"];
    EXPECT_EQ(list.column_width_points(), (std::vector<double>{145, 1}));
    list.add_item("镀锌钢管");
    list.set_list(0, 1, "12");
    list.add_item("钢管", 0);
    list.set_list(0, 1, "7");
    ASSERT_EQ(list.list_count(), 2);
    EXPECT_EQ(list.list(1, 0), "镀锌钢管");
    EXPECT_EQ(list.list(1, 1), "12");
    form.user_pick("名称", 1);
    EXPECT_EQ(list.list_index(), 1);
    EXPECT_EQ(list.text(), "镀锌钢管");
    EXPECT_EQ(list.selected_rows(), (std::vector<int>{1}));
    list.add_item("铸铁管", 0);  // the chosen row stays chosen
    EXPECT_EQ(list.list_index(), 2);
    list.remove_item(2);
    EXPECT_EQ(list.list_index(), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"change", "click"}));
    EXPECT_THROW(list.list(0, 2), UiError);
    list.set_rows({{"钢管", "3"}, {"铜管"}});
    EXPECT_EQ(list.list_count(), 2);
    EXPECT_EQ(list.list(1, 1), "");
}

TEST_F(FormsTest, ComboBoxesFollowTheirTextAndRespectTheirStyleAndLimit) {
    form.show();
    Control& words = form["TextBox1"];
    for (const char* w : {"合计", "小计", "总计", ""}) words.add_item(w);
    EXPECT_EQ(words.list_index(), -1);  // the declared text was set before the list
    words.set_text("总计");
    EXPECT_EQ(words.list_index(), 2);
    form.user_pick("TextBox1", 0);
    EXPECT_EQ(words.text(), "合计");
    form.user_type("TextBox1", "工程合计");  // at most 2 characters
    EXPECT_EQ(words.text(), "工程");
    EXPECT_EQ(words.list_index(), -1);

    FormSpec spec{
        .name = "units",
        .controls = {{.name = "单位", .kind = K::ComboBox, .style = ComboStyle::DropDownList}}};
    Form& units = ui.add_form(spec);
    units["单位"].add_item("m");
    units["单位"].set_text("m");
    try {
        units["单位"].set_text("km");
        FAIL() << "a drop-down list took text outside its list";
    } catch (const UiError& e) {
        EXPECT_EQ(e.number(), 380);
    }
}

TEST_F(FormsTest, ValuesOutsideTheirRangeRaise380) {
    form.show();
    EXPECT_THROW(form["开始行1"].set_value(70001), UiError);
    EXPECT_THROW(form["ProgressBar1"].set_value(-1), UiError);
    EXPECT_THROW(form["MultiPage1"].set_value(2), UiError);
    form["ProgressBar1"].set_max(47);
    form["ProgressBar1"].set_value(47);
    EXPECT_EQ(form["ProgressBar1"].value(), 47);
}

TEST_F(FormsTest, MultipagePagesAndPageChange) {
    trace("MultiPage1", Event::Change, "page");
    form.show();
    const auto pages = form["MultiPage1"].pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->caption(), "无缝钢管");
    form.user_select_page("MultiPage1", 1);
    EXPECT_EQ(form["MultiPage1"].value(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"page"}));
}

TEST_F(FormsTest, AHandlerMayUnloadItsOwnForm) {
    form.on("CommandButton1", Event::Click, [&] { form.unload(); });
    form.on("名称同", Event::Change, [&] { form.unload(); });
    trace("名称同", Event::Click, "click after unload");
    form.show();
    form.user_click("CommandButton1");
    EXPECT_FALSE(form.loaded());
    form.show();
    form.user_click("名称同");  // Change unloads; the Click of the discarded control is dropped
    EXPECT_FALSE(form.loaded());
    EXPECT_TRUE(log.empty());
}

TEST_F(FormsTest, TheCloseBoxUnloadsUnlessQueryCloseCancels) {
    bool keep_open = true;
    form.on(Event::QueryClose, [&](EventArgs& e) { e.cancel = keep_open; });
    form.show();
    form.user_close();
    EXPECT_TRUE(form.visible());
    keep_open = false;
    form.user_close();
    EXPECT_FALSE(form.loaded());
}

TEST_F(FormsTest, F1OpensTheAddinsHelpFileAtTheFormsTopic) {
    FormSpec fee{.name = "zhaofuwufei", .help_topic = 140};
    Form& declared_later = ui.add_form(fee);
    ui.set_help_file("/addin/帮助.chm");  // forms declared before and after follow it
    FormSpec palette{.name = "特殊符号"};
    Form& without_topic = ui.add_form(palette);
    form.user_help();
    declared_later.user_help();
    without_topic.user_help();
    using Request = std::pair<std::string, int>;
    EXPECT_EQ(backend.help_requests(),
              (std::vector<Request>{
                  {"/addin/帮助.chm", 0}, {"/addin/帮助.chm", 140}, {"/addin/帮助.chm", 0}}));
}

TEST_F(FormsTest, UnknownControlsAndDuplicateDeclarationsAreRefused) {
    EXPECT_THROW(form["nope"], UiError);
    EXPECT_THROW(form.on("nope", Event::Click, [] {}), std::invalid_argument);
    EXPECT_THROW(ui.add_form(totals_form()), std::invalid_argument);
    EXPECT_THROW(ui.form("nope"), UiError);
}

}  // namespace
}  // namespace host::ui
