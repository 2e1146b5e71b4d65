// Tick removal in UserForm11: the check box 删 switches the dialog into removal mode, and a
// click on the compute button then takes the tick "√" off the items that match the search
// text and belong to a total of the chosen total word, unlinking each from its total through
// the engine, which deletes a total left without components.
#include "addin/engine/cells.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/library/totals_dialog.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

void UserForm11::删_Click() {
    host::ui::Form& f = *form_;
    const bool removing = f["删"].checked();
    if (f["查找内容"].text().empty() && removing) f["查找内容"].set_text(std::string(kTick));
    host::ui::Answer answer = host::ui::Answer::OK;
    if (removing) {
        answer = engine_.ui().message_box(
            "真的要删掉 “" + f["查找内容"].text() + "” 前的“√”吗？，可要小心",
            host::ui::Buttons::OKCancel, host::ui::Icon::Exclamation);
        f["合计"].set_caption("删“√”");
        f["删"].set_caption("删√");
        f["全自动合"].set_checked(false);
        f["全自动合"].set_enabled(false);
    } else {
        f["合计"].set_caption("计算");
        f["删"].set_caption("删√吗？");
        f["查找内容"].set_text("");
        f["全自动合"].set_checked(true);
        f["全自动合"].set_enabled(true);
    }
    if (answer == host::ui::Answer::Cancel) {
        f["删"].set_checked(false);
        f["查找内容"].set_text("");
        f["全自动合"].set_checked(true);
        f["全自动合"].set_enabled(true);
    }
}

bool UserForm11::Removable(Worksheet& sheet, const Found& item) const {
    host::ui::Form& f = *form_;
    if (host::text::left(item.name, 1) != kTick || !f["删"].checked()) return false;
    if (detail::CellText(sheet, item.row, col::b) != f["TextBox1"].text()) return false;
    return SearchText == kTick ||
           item.effective_length == static_cast<int>(host::text::utf16_length(SearchText));
}

void UserForm11::RemoveTicks(Worksheet& sheet, const std::vector<Found>& found) {
    // Counted before any tick goes, so the limit stops the click with the sheet unchanged.
    int count = 0;
    for (const Found& item : found) count += Removable(sheet, item) ? 1 : 0;
    if (count > kMaxRemovedRows) throw subscript_out_of_range();

    // Unlinking can delete a total row and move the rows below it, so the search runs again
    // as the ticks go, each step continuing after the cell it reached.
    Range current = sheet.cells(SearchStartRow, col::c);
    for (std::int32_t step = 0; step < SearchLimitRow; ++step) {
        std::optional<Found> item = NextMatch(sheet, current);
        if (!item) break;
        if (!Removable(sheet, *item)) continue;
        const std::int32_t row = item->row;
        if (static_cast<int>(RemovedRows.size()) >= kMaxRemovedRows) throw subscript_out_of_range();
        current.characters(1, 1).set_text("");
        sheet.cells(row, col::b).set_value(Value());
        RemovedRows.push_back(row);
    }
    for (std::int32_t row : RemovedRows) {
        const std::string reference = detail::CellText(sheet, row, col::aa);
        if (!reference.empty()) engine_.UnlinkFromTotal(reference, "aa", "ab", "b", "f", row, true);
    }
    RestoreTitle(sheet);
    host::ui::Form& f = *form_;
    f["删"].set_checked(false);
    结果行();
    f["全自动合"].set_checked(true);
    f["全自动合"].set_enabled(true);
    engine_.application().set_screen_updating(true);
}

}  // namespace calcbridge
