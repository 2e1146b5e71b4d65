// The behaviour of form controls as a table, shared by the headless backend's tests and the
// workbench's: each case is a property change by the add-in or a user's gesture, and the
// events the add-in receives for it, in order. A driver turns each gesture into what that
// backend's user does (host calls for the headless backend, mouse and keys for the widgets),
// so both backends are held to the same events.
#pragma once

#include <string>
#include <vector>

#include "host/ui/form.hpp"
#include "host/ui/services.hpp"

namespace host::ui::behaviours {

// What happens in one step: a gesture of the user or a property set by the add-in.
enum class Act {
    Click,        // a button, check box or option button
    DoubleClick,  // a list row (picked by the first click of the two)
    Type,         // text typed into a box, character by character
    Pick,         // a list row or combo item
    SpinUp,
    SpinDown,
    SelectPage,  // a tab of a multipage
    Enter,
    Escape,
    Close,  // the window's close box
    SetChecked,
    SetText,
    SetListIndex,
    SetValue,
};

struct Step {
    Act act;
    std::string control{};
    std::string text{};
    int number = 0;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::string> events;  // "Check1.Click", "Form.QueryClose"
    bool form_stays = true;           // whether the form is still loaded afterwards
};

inline FormSpec behaviour_form() {
    using K = ControlKind;
    return FormSpec{
        .name = "Behaviours",
        .caption = "控件行为",
        .width = 330,
        .height = 260,
        .controls = {
            {.name = "Label1",
             .kind = K::Label,
             .caption = "名称",
             .left = 6,
             .top = 6,
             .width = 40,
             .height = 14},
            {.name = "Text1",
             .kind = K::TextBox,
             .max_length = 4,
             .left = 50,
             .top = 6,
             .width = 80,
             .height = 18},
            {.name = "Combo1",
             .kind = K::ComboBox,
             .style = ComboStyle::DropDownList,
             .left = 140,
             .top = 6,
             .width = 90,
             .height = 18},
            {.name = "List1",
             .kind = K::ListBox,
             .column_count = 2,
             .column_widths = "70;1",
             .left = 6,
             .top = 30,
             .width = 90,
             .height = 70},
            {.name = "Multi1",
             .kind = K::ListBox,
             .multi_select = true,
             .left = 100,
             .top = 30,
             .width = 90,
             .height = 70},
            {.name = "Check1",
             .kind = K::CheckBox,
             .caption = "名称同内容",
             .left = 200,
             .top = 30,
             .width = 100,
             .height = 18},
            {.name = "Opt3",
             .kind = K::OptionButton,
             .caption = "单独一组",
             .left = 200,
             .top = 52,
             .width = 100,
             .height = 18},
            {.name = "Spin1",
             .kind = K::SpinButton,
             .max = 3,
             .left = 240,
             .top = 6,
             .width = 14,
             .height = 18},
            {.name = "Frame1",
             .kind = K::Frame,
             .caption = "结果位置",
             .left = 6,
             .top = 106,
             .width = 150,
             .height = 64},
            {.name = "Opt1",
             .kind = K::OptionButton,
             .parent = "Frame1",
             .caption = "最后行",
             .checked = true,
             .left = 8,
             .top = 18,
             .width = 120,
             .height = 18},
            {.name = "Opt2",
             .kind = K::OptionButton,
             .parent = "Frame1",
             .caption = "插入光标行",
             .left = 8,
             .top = 40,
             .width = 120,
             .height = 18},
            {.name = "Pages",
             .kind = K::MultiPage,
             .left = 162,
             .top = 106,
             .width = 160,
             .height = 64},
            {.name = "Page1", .kind = K::Page, .parent = "Pages", .caption = "焊接钢管"},
            {.name = "Page2", .kind = K::Page, .parent = "Pages", .caption = "无缝钢管"},
            {.name = "Bar1",
             .kind = K::ProgressBar,
             .left = 6,
             .top = 178,
             .width = 316,
             .height = 12},
            {.name = "Ok",
             .kind = K::CommandButton,
             .caption = "确定",
             .left = 120,
             .top = 200,
             .width = 60,
             .height = 22,
             .default_button = true},
            {.name = "Cancel",
             .kind = K::CommandButton,
             .caption = "取消",
             .left = 190,
             .top = 200,
             .width = 60,
             .height = 22,
             .cancel_button = true},
            {.name = "Off",
             .kind = K::CommandButton,
             .caption = "停用",
             .enabled = false,
             .left = 260,
             .top = 200,
             .width = 60,
             .height = 22},
        }};
}

// The lists every case starts with.
inline void fill_lists(Form& form) {
    form["Combo1"].set_rows({{"小计"}, {"合计"}, {"总计"}});
    form["List1"].set_rows({{"镀锌钢管DN25", "1"}, {"截止阀DN25", "2"}, {"洗脸盆", "3"}});
    form["Multi1"].set_rows({{"DN15"}, {"DN20"}, {"DN25"}});
}

// Every event of every control and of the form, logged as "Control.Event".
inline void log_events(Form& form, std::vector<std::string>& log) {
    static const std::pair<Event, const char*> events[] = {
        {Event::Click, "Click"}, {Event::Change, "Change"}, {Event::DblClick, "DblClick"}};
    for (const ControlSpec& c : behaviour_form().controls)
        for (const auto& [event, name] : events)
            form.on(c.name, event,
                    [&log, control = c.name, name] { log.push_back(control + "." + name); });
    form.on(Event::QueryClose, [&log] { log.push_back("Form.QueryClose"); });
}

inline std::vector<Case> cases() {
    using A = Act;
    return {
        {"check box clicked", {{A::Click, "Check1"}}, {"Check1.Change", "Check1.Click"}},
        {"check box clicked twice",
         {{A::Click, "Check1"}, {A::Click, "Check1"}},
         {"Check1.Change", "Check1.Click", "Check1.Change", "Check1.Click"}},
        {"option button clears the other of its frame",
         {{A::Click, "Opt2"}},
         {"Opt1.Change", "Opt1.Click", "Opt2.Change", "Opt2.Click"}},
        {"checked option button clicked again", {{A::Click, "Opt1"}}, {}},
        {"option button outside the frame is its own group",
         {{A::Click, "Opt3"}},
         {"Opt3.Change", "Opt3.Click"}},
        {"typing stops at the maximum length",
         {{A::Type, "Text1", "abcdef"}},
         {"Text1.Change", "Text1.Change", "Text1.Change", "Text1.Change"}},
        {"combo item picked", {{A::Pick, "Combo1", "", 1}}, {"Combo1.Change", "Combo1.Click"}},
        {"list row picked", {{A::Pick, "List1", "", 2}}, {"List1.Change", "List1.Click"}},
        {"multi-select rows toggled",
         {{A::Pick, "Multi1", "", 0}, {A::Pick, "Multi1", "", 2}, {A::Pick, "Multi1", "", 0}},
         {"Multi1.Change", "Multi1.Change", "Multi1.Change"}},
        {"list row double clicked",
         {{A::DoubleClick, "List1", "", 1}},
         {"List1.Change", "List1.Click", "List1.DblClick"}},
        {"spin button up to its maximum and down",
         {{A::SpinUp, "Spin1"},
          {A::SpinUp, "Spin1"},
          {A::SpinUp, "Spin1"},
          {A::SpinUp, "Spin1"},
          {A::SpinDown, "Spin1"}},
         {"Spin1.Change", "Spin1.Change", "Spin1.Change", "Spin1.Change"}},
        {"page selected", {{A::SelectPage, "Pages", "", 1}}, {"Pages.Change"}},
        {"command button clicked", {{A::Click, "Ok"}}, {"Ok.Click"}},
        {"disabled button takes no click", {{A::Click, "Off"}}, {}},
        {"Enter clicks the default button", {{A::Enter}}, {"Ok.Click"}},
        {"Esc clicks the cancel button", {{A::Escape}}, {"Cancel.Click"}},
        {"close box asks the form and unloads it", {{A::Close}}, {"Form.QueryClose"}, false},
        {"add-in checks a check box",
         {{A::SetChecked, "Check1", "", 1}},
         {"Check1.Change", "Check1.Click"}},
        {"add-in sets a text", {{A::SetText, "Text1", "合计"}}, {"Text1.Change"}},
        {"add-in picks a list row",
         {{A::SetListIndex, "List1", "", 0}},
         {"List1.Change", "List1.Click"}},
        {"add-in sets a spin value", {{A::SetValue, "Spin1", "", 2}}, {"Spin1.Change"}},
        {"add-in fills the progress bar", {{A::SetValue, "Bar1", "", 50}}, {}},
    };
}

// What a backend's user does for each gesture.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual void click(const std::string& control) = 0;
    virtual void double_click_row(const std::string& control, int row) = 0;
    virtual void type(const std::string& control, const std::string& text) = 0;
    virtual void pick(const std::string& control, int row) = 0;
    virtual void spin(const std::string& control, int steps) = 0;
    virtual void select_page(const std::string& control, int index) = 0;
    virtual void enter() = 0;
    virtual void escape() = 0;
    virtual void close() = 0;
};

// Runs one step: gestures through the driver, property changes on the host's control.
inline void run_step(const Step& step, Form& form, Driver& user) {
    switch (step.act) {
        case Act::Click:
            return user.click(step.control);
        case Act::DoubleClick:
            return user.double_click_row(step.control, step.number);
        case Act::Type:
            return user.type(step.control, step.text);
        case Act::Pick:
            return user.pick(step.control, step.number);
        case Act::SpinUp:
            return user.spin(step.control, 1);
        case Act::SpinDown:
            return user.spin(step.control, -1);
        case Act::SelectPage:
            return user.select_page(step.control, step.number);
        case Act::Enter:
            return user.enter();
        case Act::Escape:
            return user.escape();
        case Act::Close:
            return user.close();
        case Act::SetChecked:
            return form[step.control].set_checked(step.number != 0);
        case Act::SetText:
            return form[step.control].set_text(step.text);
        case Act::SetListIndex:
            return form[step.control].set_list_index(step.number);
        case Act::SetValue:
            return form[step.control].set_value(step.number);
    }
}

// The headless user: each gesture as the host's user_* calls the gesture amounts to.
class HeadlessDriver : public Driver {
  public:
    explicit HeadlessDriver(Form& form) : form_(form) {}
    void click(const std::string& c) override { form_.user_click(c); }
    void double_click_row(const std::string& c, int row) override {
        if (!form_[c].selected(row)) form_.user_pick(c, row);  // the first click of the two
        form_.user_double_click(c);
    }
    void type(const std::string& c, const std::string& text) override {
        for (std::size_t n = 1; n <= text.size(); ++n) form_.user_type(c, text.substr(0, n));
    }
    void pick(const std::string& c, int row) override { form_.user_pick(c, row); }
    void spin(const std::string& c, int steps) override { form_.user_spin(c, steps); }
    void select_page(const std::string& c, int index) override { form_.user_select_page(c, index); }
    void enter() override { form_.user_enter(); }
    void escape() override { form_.user_escape(); }
    void close() override { form_.user_close(); }

  private:
    Form& form_;
};

}  // namespace host::ui::behaviours
