// The totals of UserForm11: one total for the name in 查找内容 (计算), every total of a row
// range at once (全自动合计), and the placing of the total row (插入一行, 结果行).
//
// A total row keeps the layout the engine's total lines read back: the sum text in f with the
// component labels as phonetic guides, the reference list in ab, the "*" remark in g; each
// component carries "√" before its name, the total word in b and its reference in aa.
#include <set>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"
#include "addin/library/totals_dialog.hpp"
#include "host/text/conversion.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

using host::model::LookAt;
using host::model::LookIn;

constexpr std::string_view kColumnTitle = "名        称";
constexpr std::string_view kEmptySearch = "查找项不能为空！！";
constexpr std::string_view kNothingTotalled = "所选项目已有数据为零";
constexpr std::string_view kComputeLocation = "计算";
constexpr std::string_view kAutomaticLocation = "全自动合计";
constexpr std::string_view kComputeAdvice = "错误原因可能文件是有已前版本编制的。";
constexpr std::string_view kProjectPrefix = "工程项目";
constexpr std::string_view kLabelSuffix = "行";

int Length(std::string_view text) { return static_cast<int>(host::text::utf16_length(text)); }

std::string FirstCharacter(std::string_view text) { return host::text::left(text, 1); }

}  // namespace

void UserForm11::合计_Click() {
    Worksheet* sheet = engine_.application().active_sheet();
    if (sheet == nullptr) return;
    RemovedRows.clear();
    NextReference =
        static_cast<std::int32_t>(host::text::val(detail::CellText(*sheet, kHeaderRow, col::aa)));
    if ((*form_)["全自动合"].checked()) {
        全自动合计();
    } else {
        计算();
    }
    // Reference numbers are never given out twice on a sheet, whatever the run left behind.
    sheet->cells(kHeaderRow, col::aa).set_value(Value(static_cast<double>(NextReference)));
}

void UserForm11::ShowFailure(std::string_view location, std::string_view advice) {
    engine_.ui().message_box(FailureText(std::current_exception(), location, advice),
                             host::ui::Buttons::OK);
}

void UserForm11::RestoreTitle(Worksheet& sheet) {
    Range title = sheet.cells(kHeaderRow, col::c);
    title.set_value(Value(std::string(kColumnTitle)));
    title.font().set_color_index(colour::white);
}

bool UserForm11::计算() {
    Application& app = engine_.application();
    host::ui::Form& f = *form_;
    ScreenUpdatingOff screen(app);
    // Within 全自动合计 the screen stays off for the whole run.
    if (automatic_run_) screen.keep_off();
    TickText = std::string(kTick);
    bool made = false;
    Worksheet* sheet = nullptr;
    try {
        sheet = &ActiveSheet();
        std::optional<Range> selection = app.selection();
        CursorRow = selection ? selection->row() : kFirstDataRow;
        if (f["查找内容"].text().empty()) {
            engine_.ui().message_box(std::string(kEmptySearch), host::ui::Buttons::OK,
                                     host::ui::Icon::Information);
        } else {
            if (f["名称同"].checked()) f["合计名称"].set_text(f["查找内容"].text());
            SearchText = f["查找内容"].text();
            // The title cell holds the search text while the search runs: reaching it again
            // means the search has gone round the whole column.
            sheet->cells(kHeaderRow, col::c).set_value(Value(SearchText));
            SearchLimitRow = std::max(sheet->cells(kLastRow, col::c).end_up().row(),
                                      sheet->cells(kLastRow, col::f).end_up().row());
            SearchStartRow =
                std::max(static_cast<std::int32_t>(f["开始行1"].value()) - 1, kHeaderRow);
            sheet->cells(SearchStartRow, col::c).select();
            if (f["删"].checked()) {
                RemoveTicks(*sheet, Search(*sheet));
            } else {
                made = TakeIn(*sheet, Search(*sheet));
                RestoreTitle(*sheet);
                结果行();
                if (!made && !automatic_run_) {
                    engine_.ui().message_box(std::string(kNothingTotalled), host::ui::Buttons::OK,
                                             host::ui::Icon::Information);
                }
            }
        }
    } catch (...) {
        try {
            if (sheet != nullptr) RestoreTitle(*sheet);
        } catch (...) {
        }
        ShowFailure(kComputeLocation, kComputeAdvice);
    }
    return made;
}

std::optional<UserForm11::Found> UserForm11::NextMatch(Worksheet& sheet, Range& current) {
    // Only names count: a remark or a label that happens to hold the text is not an item.
    Range names = detail::ColumnSpan(sheet, col::c, kFirstRow, kLastRow);
    std::optional<Range> cell = names.find(
        Value(SearchText), current, detail::FindOptions(LookIn::Formulas, LookAt::Part, false));
    if (!cell) return std::nullopt;
    current = *cell;
    const std::int32_t row = cell->row();
    const std::int32_t end = EndRow();
    if (row == kHeaderRow || (end != 0 && row >= end + 1)) return std::nullopt;
    Found item{row, detail::ValueText(cell->value()), sheet.cells(row, col::e).formula(), 0};
    item.effective_length = Length(item.name);
    if (detail::CellText(sheet, row, col::g).starts_with(kTotalRowRemarkMark)) {
        item.effective_length -= 2;
    }
    return item;
}

std::vector<UserForm11::Found> UserForm11::Search(Worksheet& sheet) {
    std::vector<Found> found;
    Range current = sheet.cells(SearchStartRow, col::c);
    for (std::int32_t step = 0; step < SearchLimitRow; ++step) {
        std::optional<Found> item = NextMatch(sheet, current);
        if (!item) break;
        found.push_back(std::move(*item));
    }
    return found;
}

bool UserForm11::TakeIn(Worksheet& sheet, const std::vector<Found>& found) {
    host::ui::Form& f = *form_;
    const int wanted = Length(SearchText);
    std::vector<const Found*> items;
    for (const Found& item : found) {
        if (item.effective_length != wanted) continue;  // a longer name that contains the text
        if (!item.quantity.empty() && FirstCharacter(item.name) != kTick) items.push_back(&item);
    }
    // Checked before any row changes, so a total that cannot be built leaves no item ticked
    // into nothing.
    if (static_cast<int>(items.size()) > kMaxComponents) throw subscript_out_of_range();
    const std::string unit = f["分项单位"].text();
    if (!unit.empty()) {
        for (const Found& item : found) {
            if (item.effective_length == wanted)
                sheet.cells(item.row, col::d).set_value(Value(unit));
        }
    }
    const std::string word = f["TextBox1"].text();
    ComponentLabels.clear();
    ComponentWidths.clear();
    std::vector<std::string> quantities;
    std::string list;
    for (const Found* item : items) {
        const std::string reference = std::string(kReferenceMark) + std::to_string(NextReference);
        sheet.cells(item->row, col::aa).set_value(Value(reference));
        list += "+" + reference + std::string(kReferenceMark);
        ++NextReference;
        Range name = sheet.cells(item->row, col::c);
        name.set_value(Value(TickText + item->name));
        name.font().set_color_index(colour::automatic);
        sheet.cells(item->row, col::b).set_value(Value(word));
        ComponentLabels.push_back(detail::CellText(sheet, item->row, col::a) +
                                  std::string(kLabelSuffix));
        quantities.push_back(item->quantity);
        name.characters(1, 1).font().set_color_index(colour::red);
    }
    if (items.empty()) return false;
    SumText sum = BuildSumText(quantities);
    ComponentWidths = sum.widths;
    WriteTotalRow(sheet, sum.text, list.substr(1));
    return true;
}

void UserForm11::WriteTotalRow(Worksheet& sheet, const std::string& formula,
                               const std::string& list) {
    host::ui::Form& f = *form_;
    const std::string word = f["TextBox1"].text();
    插入一行();
    结果行();
    Range cell = *engine_.application().active_cell();
    const int row = cell.row();
    // Text format first: a total of one addend ("5  ") stays a text that carries its label.
    cell.set_number_format("@");
    cell.set_value(Value(formula));
    sheet.cells(row, col::ab).set_value(Value(list));
    sheet.cells(row, col::g)
        .set_value(Value(std::string(kTotalRowRemarkMark) + word + "共" +
                         std::to_string(ComponentLabels.size()) + "项"));
    int position = 1;
    for (std::size_t k = 0; k < ComponentLabels.size(); ++k) {
        cell.characters(position, ComponentWidths[k]).set_phonetic_characters(ComponentLabels[k]);
        position += ComponentWidths[k] + 1;
    }
    cell.set_number_format("@");
    sheet.cells(row, col::c).set_value(Value(f["合计名称"].text() + word));
    sheet.cells(row, col::d).set_value(Value(f["合项单位"].text()));
}

void UserForm11::插入一行() {
    Worksheet& sheet = ActiveSheet();
    const std::int32_t row =
        (*form_)["光标行"].checked() ? CursorRow : engine_.LastDataRow(sheet) + 2;
    sheet.rows(row, row).insert_entire_row();
}

void UserForm11::结果行() {
    Worksheet& sheet = ActiveSheet();
    // Below the last row holding anything in a to g, so that a last row without a name keeps
    // its formula.
    const std::int32_t row =
        (*form_)["光标行"].checked() ? CursorRow : engine_.LastDataRow(sheet) + 1;
    sheet.cells(row, col::f).select();
}

void UserForm11::全自动合计() {
    std::optional<int> made;
    std::exception_ptr failure;
    {
        ScreenUpdatingOff screen(engine_.application(), engine_.state());
        automatic_run_ = true;
        try {
            made = TotalEveryName();
        } catch (...) {
            failure = std::current_exception();
        }
        automatic_run_ = false;
    }
    if (failure) {
        engine_.ui().message_box(FailureText(failure, kAutomaticLocation, kComputeAdvice),
                                 host::ui::Buttons::OK);
    } else if (!made) {
        engine_.ui().message_box(std::string(kNothingTotalled), host::ui::Buttons::OK,
                                 host::ui::Icon::Information);
    } else {
        engine_.ui().message_box("所选分项已汇总为" + std::to_string(*made) + "个合项，请查阅。",
                                 host::ui::Buttons::OK, host::ui::Icon::Information);
        form_->unload();
    }
}

std::optional<int> UserForm11::TotalEveryName() {
    Application& app = engine_.application();
    host::ui::Form& f = *form_;
    Worksheet& sheet = ActiveSheet();
    std::int32_t last = engine_.LastDataRow(sheet);
    std::optional<Range> active = app.active_cell();
    const std::int32_t cursor = active ? active->row() : kFirstDataRow;
    const std::string word = f["TextBox1"].text();
    if (word == "合计" || word == "总计") {
        sheet.cells(last + 1, col::c).set_value(Value(std::string(kProjectPrefix) + word));
        ++last;
    }
    const auto start = static_cast<std::int32_t>(host::text::val(f["开始行"].text()));
    const std::int32_t first = start > kFirstDataRow ? start : kFirstDataRow;
    const std::int32_t final = EndRow() != 0 ? EndRow() : last;
    // A name is searched once per run: its rows without a quantity stay unticked and would
    // otherwise search it again for nothing.
    std::set<std::string> searched;
    int made = 0;
    for (std::int32_t row = first; row <= final; ++row) {
        std::string name = detail::CellText(sheet, row, col::c);
        if (name.empty() || FirstCharacter(name) == kTick) continue;
        if (detail::CellText(sheet, row, col::g).starts_with(kTotalRowRemarkMark)) {
            name = host::text::left(name, std::max(Length(name) - 2, 0));
        }
        if (!searched.insert(name).second) continue;
        f["查找内容"].set_text(name);
        f["合项单位"].set_text(detail::CellText(sheet, row, col::d));
        if (计算()) ++made;
    }
    const std::int32_t new_last = engine_.LastDataRow(sheet);
    if (new_last == last) return std::nullopt;
    if (f["光标行"].checked()) {
        SortNewTotals(sheet, cursor, cursor + made - 1);
    } else {
        SortNewTotals(sheet, last + 1, new_last);
    }
    return made;
}

void UserForm11::SortNewTotals(Worksheet& sheet, std::int32_t first, std::int32_t last) {
    if (last <= first) return;
    sheet.range(sheet.cells(first, col::c), sheet.cells(last, col::ab))
        .sort_rows(col::c, true, true);
}

}  // namespace calcbridge
