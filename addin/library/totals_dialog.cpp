// UserForm11: the form's controls as estimators know them, its opening from the toolbar, and
// the events of its controls that only move the dialog between its states (spin and text
// pairs, cursor mode, automatic mode, the name that follows the search text).
#include "addin/library/totals_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine_error.hpp"
#include "host/text/conversion.hpp"

namespace calcbridge {

namespace {

using host::ui::ControlKind;
using host::ui::ControlSpec;
using host::ui::Event;

constexpr int kSpinMax = 70000;

ControlSpec Control(std::string name, ControlKind kind, std::string caption = {},
                    bool enabled = true) {
    ControlSpec spec;
    spec.name = std::move(name);
    spec.kind = kind;
    spec.caption = std::move(caption);
    spec.enabled = enabled;
    return spec;
}

ControlSpec Box(std::string name, ControlKind kind, std::string text, bool enabled) {
    ControlSpec spec = Control(std::move(name), kind, {}, enabled);
    spec.text = std::move(text);
    return spec;
}

ControlSpec Check(std::string name, std::string caption, bool checked, bool enabled,
                  std::string tip = {}) {
    ControlSpec spec = Control(std::move(name), ControlKind::CheckBox, std::move(caption), enabled);
    spec.checked = checked;
    spec.tooltip = std::move(tip);
    return spec;
}

ControlSpec Spin(std::string name) {
    ControlSpec spec = Control(std::move(name), ControlKind::SpinButton);
    spec.min = 0;
    spec.max = kSpinMax;
    return spec;
}

// Four rows of labelled boxes (search text, total name, units, row range), a row of the mode
// check boxes, the mark row and the buttons at the bottom right. Labels stand 3 points lower
// than their boxes so their text lines up with the boxes' text.
host::ui::FormSpec TotalsFormSpec() {
    host::ui::FormSpec form;
    form.name = std::string(UserForm11::kFormName);
    form.caption = "《Quvero》项目自动汇总";
    form.help_topic = UserForm11::kHelpTopic;
    form.width = 330;
    form.height = 214.5;
    ControlSpec total_word = Box("TextBox1", ControlKind::ComboBox, "小计", true);
    total_word.max_length = 2;
    total_word.list_rows = 5;
    ControlSpec mark = Box("加标记", ControlKind::ComboBox, "", false);
    mark.tooltip = "要删除标记请点左边复选框";
    form.controls = {
        Control("Label1", ControlKind::Label, "查找内容", false).at(6, 9, 48, 12),
        Box("查找内容", ControlKind::ComboBox, "", false).at(58, 6, 266, 18),
        Control("Label2", ControlKind::Label, "合计名称", false).at(6, 33, 48, 12),
        Box("合计名称", ControlKind::TextBox, "", false).at(58, 30, 130, 18),
        total_word.at(192, 30, 48, 18),
        Check("名称同", "名称同内容", true, false, "合计名称=查找名称+右框内容")
            .at(246, 30, 78, 18),
        Control("Label3", ControlKind::Label, "分项单位", false).at(6, 57, 48, 12),
        Box("分项单位", ControlKind::ComboBox, "", false).at(58, 54, 64, 18),
        Control("Label4", ControlKind::Label, " 合项单位", false).at(132, 57, 54, 12),
        Box("合项单位", ControlKind::ComboBox, "m", false).at(192, 54, 64, 18),
        Control("Label5", ControlKind::Label, "起 始 行").at(6, 81, 48, 12),
        Box("开始行", ControlKind::TextBox, "", true).at(58, 78, 50, 18),
        Spin("开始行1").at(108, 78, 14, 18),
        Control("Label9", ControlKind::Label, "结 束 行").at(132, 81, 54, 12),
        Box("结束行", ControlKind::TextBox, "0", true).at(192, 78, 50, 18),
        Spin("结束行1").at(242, 78, 14, 18),
        Check("全自动合", "全自动合计", true, true).at(6, 106, 84, 18),
        Check("光标行", "插入光标行", false, true, "将合计项写于光标行").at(94, 106, 84, 18),
        Check("删", "删除“√”", false, true, "选中此选项可删除指定项前的“√”").at(182, 106, 68, 18),
        Check("对", "插入“√”", true, false, "选中此选项可在指定项前加入“√”").at(254, 106, 70, 18),
        Check("删标记", "后加标记", true, false, "点我删除标记").at(6, 130, 84, 18),
        mark.at(94, 130, 64, 18),
        Control("合计", ControlKind::CommandButton, "计算").at(132, 162, 60, 24),
        Control("CommandButton1", ControlKind::CommandButton, "取消").at(198, 162, 60, 24),
        Control("帮助", ControlKind::CommandButton, "帮助").at(264, 162, 60, 24),
    };
    return form;
}

const std::vector<std::string>& UnitList() {
    static const std::vector<std::string> units{"m", "米", "个", "对", "只", "台", "㎡", "\uE002"};
    return units;
}

const std::vector<std::string>& MarkList() {
    static const std::vector<std::string> marks{"",   "※",  "㊣", "▽",  "△",  "☆",
                                                "◎",  "㈠", "㈡", "㈢", "㈣", "㈤",
                                                "㈥", "㈦", "㈧", "㈨", "㈩"};
    return marks;
}

const std::vector<std::string>& TotalWords() {
    static const std::vector<std::string> words{"合计", "小计", "总计", ""};
    return words;
}

void FillList(host::ui::Control& box, const std::vector<std::string>& items, std::string value) {
    box.clear();
    for (const std::string& item : items) box.add_item(item);
    box.set_text(std::move(value));
}

}  // namespace

UserForm11::UserForm11(Engine& engine) : engine_(engine) {
    form_ = engine.ui().find_form(kFormName);
    if (form_ == nullptr) form_ = &engine.ui().add_form(TotalsFormSpec());
    Wire();
}

void UserForm11::Wire() {
    host::ui::Form& f = *form_;
    f.on("合计", Event::Click, [this] { 合计_Click(); });
    f.on("开始行", Event::Change, [this] { 开始行_Change(); });
    f.on("开始行1", Event::Change, [this] { 开始行1_Change(); });
    f.on("结束行", Event::Change, [this] { 结束行_Change(); });
    f.on("结束行1", Event::Change, [this] { 结束行1_Change(); });
    f.on("光标行", Event::Click, [this] { 光标行_Click(); });
    f.on("全自动合", Event::Click, [this] { 全自动合_Click(); });
    f.on("查找内容", Event::Change, [this] { 查找内容_Change(); });
    f.on("CommandButton1", Event::Click, [this] { CommandButton1_Click(); });
    f.on("帮助", Event::Click, [this] { 帮助_Click(); });
    f.on("删", Event::Click, [this] { 删_Click(); });
}

Worksheet& UserForm11::ActiveSheet() const {
    Worksheet* sheet = engine_.application().active_sheet();
    if (sheet == nullptr) throw EngineError(errors::kObjectNotSet);
    return *sheet;
}

void UserForm11::安装项目汇总() {
    Application& app = engine_.application();
    std::optional<Range> before = app.active_cell();
    if (!engine_.RecalculateAll(kRecalculateSilently)) return;
    host::ui::Form& f = *form_;
    f.show(false);
    f["结束行1"].set_value(0);
    f["结束行"].set_text("0");
    if (f["开始行1"].value() == 0) {
        f["开始行"].set_text("4");
        f["开始行1"].set_value(4);
        FillLists();
    }
    Worksheet& sheet = ActiveSheet();
    FillSearchList(sheet);
    if (before && &before->worksheet() == &sheet) sheet.cells(before->row(), col::c).select();
}

void UserForm11::FillLists() {
    host::ui::Form& f = *form_;
    FillList(f["分项单位"], UnitList(), "");
    FillList(f["合项单位"], UnitList(), "m");
    FillList(f["加标记"], MarkList(), "");
    host::ui::Control& words = f["TextBox1"];
    const std::string word = words.text();
    FillList(words, TotalWords(), word);
}

void UserForm11::FillSearchList(Worksheet& sheet) {
    host::ui::Control& search = (*form_)["查找内容"];
    search.set_text("");
    search.clear();
    const int last = sheet.cells(kLastRow, col::c).end_up().row();
    for (int row = kFirstDataRow; row <= last; ++row) {
        search.add_item(detail::CellText(sheet, row, col::c));
    }
}

void UserForm11::SyncSpin(std::string_view text_box, std::string_view spin) {
    host::ui::Control& box = (*form_)[text_box];
    host::ui::Control& button = (*form_)[spin];
    // The spin button takes whole numbers within its range; a typed 80000 or -3 moves both
    // controls to the nearest bound instead of failing.
    const double typed = std::nearbyint(host::text::val(box.text()));
    const double value = std::clamp(typed, button.min(), button.max());
    button.set_value(value);
    if (value != typed) box.set_text(detail::ValueText(Value(value)));
}

void UserForm11::开始行_Change() { SyncSpin("开始行", "开始行1"); }
void UserForm11::结束行_Change() { SyncSpin("结束行", "结束行1"); }

void UserForm11::开始行1_Change() {
    (*form_)["开始行"].set_text(detail::ValueText(Value((*form_)["开始行1"].value())));
}

void UserForm11::结束行1_Change() {
    (*form_)["结束行"].set_text(detail::ValueText(Value((*form_)["结束行1"].value())));
}

void UserForm11::光标行_Click() {
    host::ui::Form& f = *form_;
    if (f["光标行"].checked()) {
        std::optional<Range> cell = engine_.application().active_cell();
        f["结束行"].set_text(std::to_string(cell ? cell->row() - 1 : 0));
    } else {
        f["结束行"].set_text("0");
    }
}

void UserForm11::全自动合_Click() {
    host::ui::Form& f = *form_;
    const bool automatic = f["全自动合"].checked();
    for (std::string_view name : {"Label1", "Label2", "Label3", "Label4", "查找内容", "合计名称",
                                  "分项单位", "合项单位", "名称同"}) {
        f[name].set_enabled(!automatic);
    }
    if (automatic) f["名称同"].set_checked(true);
}

void UserForm11::查找内容_Change() {
    host::ui::Form& f = *form_;
    if (f["名称同"].checked()) f["合计名称"].set_text(f["查找内容"].text());
}

void UserForm11::CommandButton1_Click() { form_->unload(); }

void UserForm11::帮助_Click() { engine_.ui().show_help(HelpFile, kHelpTopic); }

std::int32_t UserForm11::EndRow() const {
    return static_cast<std::int32_t>(host::text::val((*form_)["结束行"].text()));
}

}  // namespace calcbridge
