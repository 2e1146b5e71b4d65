// userform15: the form, its category buttons and the edits of the library sheet. The list
// shows the category's heading (row 6) as item 0, entry rows 7... as items 1..., and the empty
// row below the last entry as its last item, where a new entry goes; item i is row i + 6.
#include "addin/library/library_editor.hpp"

#include <algorithm>
#include <array>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"
#include "host/text/conversion.hpp"

namespace calcbridge {

namespace {

using host::ui::ControlKind;
using host::ui::ControlSpec;
using host::ui::Event;

constexpr int kHeadingRow = 6;
constexpr int kCategoryCell = 3;  // AA3: the current category
constexpr int kInstallationMemory = 4;
constexpr int kCivilMemory = 5;
constexpr host::ui::Colour kRed = 0x0000FF;
constexpr host::ui::Colour kBlue = 0xFF0000;

constexpr std::array<std::string_view, 10> kCategoryCaptions{
    "电照", "管道", "通风", "土建", "装饰", "钢筋", "标注", "市政", "弱电", "备注"};

std::string OptionName(int category) { return "OptionButton" + std::to_string(category + 1); }

ControlSpec Control(std::string name, ControlKind kind, std::string caption = {}) {
    ControlSpec spec;
    spec.name = std::move(name);
    spec.kind = kind;
    spec.caption = std::move(caption);
    return spec;
}

// The entry list on the left; on the right the category frame (two columns of five), the
// name and unit boxes, the insert check box and the edit buttons; the instruction and the
// OK and help buttons along the bottom.
host::ui::FormSpec EditorFormSpec() {
    host::ui::FormSpec form;
    form.name = std::string(userform15::kFormName);
    form.caption = "《Quvero》项目名称、标注内容编辑";
    form.help_topic = userform15::kHelpTopic;
    form.width = 360;
    form.height = 292.5;
    ControlSpec list = Control("ListBox1", ControlKind::ListBox);
    list.column_count = 2;
    list.column_widths = "145;1";
    form.controls = {list.at(6, 6, 168, 222),
                     Control("Frame1", ControlKind::Frame).at(180, 6, 174, 96)};
    for (int category = 1; category <= 10; ++category) {
        ControlSpec option = Control(OptionName(category), ControlKind::OptionButton,
                                     std::string(kCategoryCaptions[category - 1]));
        option.parent = "Frame1";
        if (category == 7) option.fore_color = kRed;
        if (category == 10) option.fore_color = kBlue;
        const int row = (category - 1) % 5, column = (category - 1) / 5;
        form.controls.push_back(option.at(12 + 84 * column, 6 + 17 * row, 66, 15));
    }
    ControlSpec unit = Control("TextBox2", ControlKind::TextBox);
    unit.max_length = 5;
    ControlSpec hint =
        Control("Label3", ControlKind::Label, "光标定位到列表尾行添加项目，请按确定退出");
    hint.fore_color = kRed;
    ControlSpec change = Control("修改", ControlKind::CommandButton, "修改");
    change.enabled = false;
    ControlSpec remove = Control("删除", ControlKind::CommandButton, "删除");
    remove.enabled = false;
    for (ControlSpec spec :
         {Control("Label1", ControlKind::Label, "名　　称").at(180, 113, 42, 12),
          Control("TextBox1", ControlKind::TextBox).at(224, 110, 130, 18),
          Control("Label2", ControlKind::Label, "单位").at(180, 137, 42, 12),
          unit.at(224, 134, 60, 18), hint.at(6, 240, 210, 24),
          Control("插入当前位置", ControlKind::CheckBox, "插入当前位置").at(180, 160, 120, 18),
          Control("添加", ControlKind::CommandButton, "添加").at(180, 186, 54, 24),
          change.at(240, 186, 54, 24), remove.at(300, 186, 54, 24),
          Control("CommandButton1", ControlKind::CommandButton, "确定").at(234, 240, 54, 24),
          Control("帮助", ControlKind::CommandButton, "帮助").at(300, 240, 54, 24)}) {
        form.controls.push_back(std::move(spec));
    }
    return form;
}

// Moves the values of a column from `row` down to its last entry one row down (insert) or up
// over `row` (delete), as inserting or deleting one cell shifts the cells below it.
void ShiftDown(Worksheet& sheet, int column, int row) {
    const int last = sheet.cells(kLastRow, column).end_up().row();
    for (int r = last; r >= row; --r) {
        sheet.cells(r + 1, column).set_value(sheet.cells(r, column).value());
    }
    sheet.cells(row, column).set_value(Value());
}

void ShiftUp(Worksheet& sheet, int column, int row) {
    const int last = sheet.cells(kLastRow, column).end_up().row();
    for (int r = row; r < last; ++r) {
        sheet.cells(r, column).set_value(sheet.cells(r + 1, column).value());
    }
    if (last >= row) sheet.cells(last, column).set_value(Value());
}

// The library sheet is no quantity sheet: its writes are kept from the engine's change
// handling, which works on whatever sheet changes while a quantity sheet is active.
class QuietWrites : public EventsOff {
  public:
    explicit QuietWrites(Application& app) : EventsOff(app, AtEnd::AsBefore) {}
};

}  // namespace

LibraryColumns CategoryColumns(int category, std::string_view sheet_kind) {
    // The annotation and remark lists differ by sheet kind: installation (and any other sheet),
    // civil works, rebar.
    const int kind_offset = sheet_kind == kKindCivil ? 1 : sheet_kind == kKindRebar ? 2 : 0;
    switch (category) {
        case 7:
            return {19 + kind_offset, 72};  // s, t, u; units in bt
        case 10:
            return {28 + kind_offset, 55};  // ab, ac, ad; units in bc
        default:
            if (category < 1 || category > 10) throw subscript_out_of_range();
            // a, d, g, j, m, p for 1-6, v and y for 8 and 9, each with its unit beside it.
            return {1 + 3 * (category - 1), 2 + 3 * (category - 1)};
    }
}

userform15::userform15(Engine& engine, std::function<Worksheet&()> library_sheet)
    : engine_(engine), library_sheet_(std::move(library_sheet)) {
    form_ = engine.ui().find_form(kFormName);
    if (form_ == nullptr) form_ = &engine.ui().add_form(EditorFormSpec());
    Wire();
}

void userform15::Wire() {
    host::ui::Form& f = *form_;
    for (int category = 1; category <= 10; ++category) {
        f.on(OptionName(category), Event::Click, [this, category] {
            if ((*form_)[OptionName(category)].checked()) OptionButton_Click(category);
        });
    }
    f.on("ListBox1", Event::Click, [this] { ListBox1_Click(); });
    f.on("插入当前位置", Event::Click, [this] { 插入当前位置_Click(); });
    f.on("添加", Event::Click, [this] { 添加_Click(); });
    f.on("修改", Event::Click, [this] { 修改_Click(); });
    f.on("删除", Event::Click, [this] { 删除_Click(); });
    f.on("CommandButton1", Event::Click, [this] { CommandButton1_Click(); });
    f.on("帮助", Event::Click, [this] { 帮助_Click(); });
}

int userform15::category() {
    const double value =
        host::text::val(detail::CellText(library_sheet_(), kCategoryCell, col::aa));
    return std::clamp(static_cast<int>(value), 1, 10);
}

LibraryColumns userform15::columns() {
    return CategoryColumns(category(), engine_.state().SheetKind);
}

void userform15::Open() {
    host::ui::Form& f = *form_;
    f["ListBox1"].set_column_widths("145;1");
    const int current = category();
    host::ui::Control& option = f[OptionName(current)];
    if (option.checked()) {
        FillLibraryList();
    } else {
        option.set_checked(true);  // its click fills the list
    }
    f.show(false);
}

void userform15::FillLibraryList() {
    Worksheet& sheet = library_sheet_();
    const LibraryColumns c = columns();
    host::ui::Control& list = (*form_)["ListBox1"];
    list.clear();
    const int last = std::max(sheet.cells(kLastRow, c.list).end_up().row(), 5);
    for (int k = 0; k <= last - 5; ++k) {
        list.add_item(detail::CellText(sheet, k + kHeadingRow, c.list));
        list.set_list(k, 1, detail::CellText(sheet, k + kHeadingRow, c.unit));
    }
}

void userform15::OptionButton_Click(int category) {
    QuietWrites quiet(engine_.application());
    library_sheet_().cells(kCategoryCell, col::aa).set_value(Value(static_cast<double>(category)));
    (*form_)["TextBox2"].set_enabled(category != 7 && category != 10);
    FillLibraryList();
}

bool userform15::EntrySelected() {
    host::ui::Control& list = (*form_)["ListBox1"];
    const int i = list.list_index();
    return i > 0 && i < list.list_count() - 1;
}

void userform15::ListBox1_Click() {
    host::ui::Form& f = *form_;
    host::ui::Control& list = f["ListBox1"];
    const int i = list.list_index();
    const bool inserting = f["插入当前位置"].checked();
    if (EntrySelected()) {
        if (inserting) {
            f["添加"].set_enabled(true);
        } else {
            f["添加"].set_enabled(false);
            f["TextBox2"].set_text(list.list(i, 1));
            f["TextBox1"].set_text(list.list(i, 0));
        }
        f["修改"].set_enabled(true);
        f["删除"].set_enabled(true);
    } else {
        f["TextBox2"].set_text("");
        f["添加"].set_enabled(true);
        f["修改"].set_enabled(false);
        f["删除"].set_enabled(false);
    }
    if (i == 0 && inserting) f["添加"].set_enabled(false);
}

void userform15::插入当前位置_Click() {
    host::ui::Form& f = *form_;
    if (f["插入当前位置"].checked()) {
        f["添加"].set_caption("插入");
        f["添加"].set_enabled(f["ListBox1"].list_index() != 0);
    } else {
        f["添加"].set_caption("添加");
        f["添加"].set_enabled(!EntrySelected());
    }
}

void userform15::SelectItem(int index) {
    host::ui::Control& list = (*form_)["ListBox1"];
    if (index >= 0 && index < list.list_count()) list.set_list_index(index);
}

void userform15::添加_Click() {
    host::ui::Form& f = *form_;
    const std::string name = f["TextBox1"].text();
    if (name.empty()) {
        engine_.ui().message_box("请输入名称和单位!!，名称项不能为空；{注：可用空格代替}",
                                 host::ui::Buttons::OK, host::ui::Icon::Information);
        return;
    }
    QuietWrites quiet(engine_.application());
    Worksheet& sheet = library_sheet_();
    const LibraryColumns c = columns();
    const std::string unit = f["TextBox2"].text();
    if (!f["插入当前位置"].checked()) {
        const int base = std::max(sheet.cells(kLastRow, c.list).end_up().row(), kHeadingRow);
        sheet.cells(base + 1, c.list).set_value(Value(name));
        sheet.cells(base + 1, c.unit).set_value(Value(unit));
        FillLibraryList();
        SelectItem(base - 4);
    } else {
        const int row = f["ListBox1"].list_index() + kHeadingRow;
        ShiftDown(sheet, c.list, row);
        ShiftDown(sheet, c.unit, row);
        sheet.cells(row, c.list).set_value(Value(name));
        sheet.cells(row, c.unit).set_value(Value(unit));
        FillLibraryList();
        SelectItem(row - 5);
    }
}

void userform15::修改_Click() {
    host::ui::Form& f = *form_;
    QuietWrites quiet(engine_.application());
    Worksheet& sheet = library_sheet_();
    const LibraryColumns c = columns();
    const int row = f["ListBox1"].list_index() + kHeadingRow;
    sheet.cells(row, c.list).set_value(Value(f["TextBox1"].text()));
    sheet.cells(row, c.unit).set_value(Value(f["TextBox2"].text()));
    FillLibraryList();
    SelectItem(row - kHeadingRow);
}

void userform15::删除_Click() {
    host::ui::Form& f = *form_;
    const int index = f["ListBox1"].list_index();
    const int row = index + kHeadingRow;
    const host::ui::Answer answer = engine_.ui().message_box(
        "真的要删掉这一项吗？", host::ui::Buttons::OKCancel, host::ui::Icon::Exclamation);
    if (index <= 0 || answer != host::ui::Answer::OK) return;
    QuietWrites quiet(engine_.application());
    Worksheet& sheet = library_sheet_();
    const LibraryColumns c = columns();
    ShiftUp(sheet, c.list, row);
    ShiftUp(sheet, c.unit, row);
    FillLibraryList();
    SelectItem(row - kHeadingRow);
}

void userform15::CommandButton1_Click() {
    if (RefillToolbarLists) RefillToolbarLists();
    QuietWrites quiet(engine_.application());
    Worksheet& sheet = library_sheet_();
    const std::string& kind = engine_.state().SheetKind;
    const Value current = sheet.cells(kCategoryCell, col::aa).value();
    if (kind == kKindInstallation) sheet.cells(kInstallationMemory, col::aa).set_value(current);
    if (kind == kKindCivil) sheet.cells(kCivilMemory, col::aa).set_value(current);
    form_->unload();
}

void userform15::帮助_Click() { engine_.ui().show_help(HelpFile, kHelpTopic); }

}  // namespace calcbridge
