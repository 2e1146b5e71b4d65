// The names library's category memory, the three list fills of the command bar and the two
// write operations of the "名称" and "备注" boxes.
#include "addin/library/names_library.hpp"

#include <array>

#include "addin/shell/connect.hpp"
#include "addin/shell/messages.hpp"
#include "addin/shell/toolbar.hpp"
#include "host/text/number_text.hpp"

namespace calcbridge {

namespace {

constexpr std::array<std::string_view, 10> kListColumns{"a", "d", "g", "j", "m",
                                                        "p", "s", "v", "y", "ab"};
constexpr std::array<std::string_view, 10> kUnitColumns{"b", "e", "h", "k", "n",
                                                        "q", "t", "w", "z", "ac"};
constexpr int kHeadingRow = 6;
constexpr int kDefaultInstallationCategory = 1;
constexpr int kDefaultCivilCategory = 4;
constexpr int kRebarCategory = 6;
constexpr std::string_view kNameLocation = "自选名称模块>>>输入名称!()";
constexpr std::string_view kRemarkLocation = "自选名称模块>>>输入备注!()";

int ColumnNumber(std::string_view letters) {
    int number = 0;
    for (char c : letters) number = number * 26 + (c - 'a' + 1);
    return number;
}

std::string CellText(const Value& value) {
    if (value.is_text()) return value.text();
    if (value.is_number()) return host::text::number_to_text(value.number());
    if (value.is_bool()) return value.boolean() ? "TRUE" : "FALSE";
    return {};
}

Worksheet& Library(Connect& addin) {
    if (addin.LibrarySheet == nullptr) host::model::raise_1004("名称库没有打开");
    return *addin.LibrarySheet;
}

Value LibraryValue(Connect& addin, std::string_view column, int row) {
    return Library(addin).cells(row, ColumnNumber(column)).value();
}

// AA3 as a category 1–10; anything else counts as category 1.
int CurrentCategory(Connect& addin) {
    const Value value = Library(addin).range("AA3").value();
    const int category = value.is_number() ? static_cast<int>(value.number()) : 0;
    return category >= 1 && category <= 10 ? category : 0;
}

host::ui::CommandBarControl* ToolbarBox(Connect& addin, std::string_view caption) {
    host::ui::CommandBar* bar = addin.Ui->command_bars().find(kToolbarName);
    return bar == nullptr ? nullptr : bar->controls().find(caption);
}

// Rows 7 to the column's last non-empty row plus one, so the list ends with an empty entry.
void FillBox(Connect& addin, host::ui::CommandBarControl& box, std::string_view column) {
    Worksheet& library = Library(addin);
    const int number = ColumnNumber(column);
    const int last = library.last_used_row(number);
    box.clear();
    for (int row = kHeadingRow + 1; row <= last + 1; ++row)
        box.add_item(CellText(library.cells(row, number).value()));
}

// The steps that 输入名称 and 输入备注 share; returns whether to write.
struct Choice {
    int row;
    int index;
    std::string text;
};

bool ConfirmReplacement(Connect& addin, int row, std::string_view what, const std::string& text) {
    const std::string question = "真的要把第" + std::to_string(row) + "行的" + std::string(what) +
                                 "内容替换为：“" + text + "”？";
    return addin.Ui->message_box(question, host::ui::Buttons::OKCancel,
                                 host::ui::Icon::Exclamation) == host::ui::Answer::OK;
}

Choice ReadChoice(Connect& addin, host::ui::CommandBarControl* box) {
    // Commits a cell edit in progress before the row is read.
    addin.Ui->send_keys("^{enter}");
    const auto cell = addin.Application->active_cell();
    if (!cell) host::model::raise_1004();
    if (box == nullptr) host::model::raise_1004();
    return {cell->row(), box->list_index(), box->text()};
}

}  // namespace

std::string_view NameListColumn(int category) {
    return kListColumns.at(static_cast<std::size_t>(category - 1));
}

std::string_view NameUnitColumn(int category) {
    return kUnitColumns.at(static_cast<std::size_t>(category - 1));
}

std::string_view AnnotationColumn(Connect& addin, std::string_view list) {
    const std::string& kind = addin.engine().state().SheetKind;
    const int which = kind == kKindCivil ? 1 : kind == kKindRebar ? 2 : 0;
    static constexpr std::array<std::string_view, 3> kAnnotations{"s", "t", "u"};
    static constexpr std::array<std::string_view, 3> kRemarks{"ab", "ac", "ad"};
    return list == "标注" ? kAnnotations[which] : kRemarks[which];
}

void SelectCategoryForSheet(Connect& addin) {
    Worksheet& library = Library(addin);
    if (library.range("AA4").value().is_empty())
        library.range("AA4").set_value(Value(double{kDefaultInstallationCategory}));
    if (library.range("AA5").value().is_empty())
        library.range("AA5").set_value(Value(double{kDefaultCivilCategory}));
    const std::string& kind = addin.engine().state().SheetKind;
    if (kind == kKindRebar) {
        library.range("AA3").set_value(Value(double{kRebarCategory}));
    } else if (kind == kKindInstallation) {
        library.range("AA3").set_value(library.range("AA4").value());
    } else if (kind == kKindCivil) {
        library.range("AA3").set_value(library.range("AA5").value());
    }
    if (kind == kKindNone) return;
    FillNameList(addin);
    FillAnnotationList(addin);
    FillRemarkList(addin);
}

void FillNameList(Connect& addin) {
    host::ui::CommandBarControl* box = ToolbarBox(addin, "名称");
    if (box == nullptr) return;
    int category = CurrentCategory(addin);
    // The name box never shows annotations or remarks; a category out of range shows the
    // first list rather than failing.
    if (category == kCategoryAnnotations || category == kCategoryRemarks || category == 0) {
        Library(addin).range("AA3").set_value(Value(1.0));
        category = 1;
    }
    FillBox(addin, *box, NameListColumn(category));
}

void FillAnnotationList(Connect& addin) {
    if (host::ui::CommandBarControl* box = ToolbarBox(addin, "标注"))
        FillBox(addin, *box, AnnotationColumn(addin, "标注"));
}

void FillRemarkList(Connect& addin) {
    if (host::ui::CommandBarControl* box = ToolbarBox(addin, "备注"))
        FillBox(addin, *box, AnnotationColumn(addin, "备注"));
}

void 输入名称(Connect& addin) {
    try {
        const Choice choice = ReadChoice(addin, addin.cbbButton3);
        Worksheet& sheet = *addin.Application->active_sheet();
        const Value current = sheet.range("c" + std::to_string(choice.row)).value();
        const std::string remark = CellText(sheet.range("g" + std::to_string(choice.row)).value());
        if (remark.starts_with("*")) {
            ShowNotice(addin, "汇总项的名称内容不可更改!!");
            return;
        }
        if (!current.is_empty() && !ConfirmReplacement(addin, choice.row, "名称", choice.text))
            return;
        sheet.range("c" + std::to_string(choice.row)).set_value(Value(choice.text));
        // A name typed into the box rather than chosen has no unit beside it in the library.
        if (choice.index < 1) return;
        const int category = CurrentCategory(addin) == 0 ? 1 : CurrentCategory(addin);
        sheet.range("d" + std::to_string(choice.row))
            .set_value(LibraryValue(addin, NameUnitColumn(category), choice.index + kHeadingRow));
    } catch (...) {
        if (IsHostRefusal(std::current_exception())) return;
        ShowFailure(addin, std::current_exception(), kNameLocation);
    }
}

void 输入备注(Connect& addin, std::string_view column) {
    try {
        const Choice choice = ReadChoice(addin, addin.cbbButton4);
        Worksheet& sheet = *addin.Application->active_sheet();
        const Range cell = sheet.range(std::string(column) + std::to_string(choice.row));
        const Value current = cell.value();
        if (CellText(current).starts_with("*")) {
            ShowNotice(addin, "汇总项的备注内容不可更改!!");
            return;
        }
        if (!current.is_empty() && !ConfirmReplacement(addin, choice.row, "备注", choice.text))
            return;
        cell.set_value(Value(choice.text));
    } catch (...) {
        if (IsHostRefusal(std::current_exception())) return;
        ShowFailure(addin, std::current_exception(), kRemarkLocation);
    }
}

}  // namespace calcbridge
