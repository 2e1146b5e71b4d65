// UserForm11, the totals dialog: builds total rows by item name on the active installation
// sheet. Given a name it ticks every item row of that name, gives each a reference "&N" and
// writes a total row whose sum text adds their quantities; in automatic mode it does this for
// every unticked item of a row range and sorts the new totals by name. With its check box 删
// it removes ticks instead (tick_removal.cpp). The engine evaluates every row the dialog
// writes through the sheet's change events, and keeps the totals right afterwards.
//
// Bodies: the form and its control events in totals_dialog.cpp, the totals themselves in
// totals_compute.cpp, the removal of ticks in tick_removal.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/engine.hpp"

namespace calcbridge {

class UserForm11 {
  public:
    static constexpr std::string_view kFormName = "UserForm11";
    static constexpr int kHelpTopic = 100;
    // At most this many components per total and removed ticks per click.
    static constexpr int kMaxComponents = 1000;
    static constexpr int kMaxRemovedRows = 20000;

    explicit UserForm11(Engine& engine);
    UserForm11(const UserForm11&) = delete;
    UserForm11& operator=(const UserForm11&) = delete;

    host::ui::Form& form() { return *form_; }

    // The toolbar command "安装项目汇总": recalculates the sheet, then shows the dialog.
    void 安装项目汇总();

    // The help file its help button opens (set when the add-in connects).
    std::string HelpFile;

    // Control events.
    void 合计_Click();
    void 开始行_Change();
    void 开始行1_Change();
    void 结束行_Change();
    void 结束行1_Change();
    void 光标行_Click();
    void 全自动合_Click();
    void 查找内容_Change();
    void CommandButton1_Click();
    void 帮助_Click();
    void 删_Click();

    // The procedures the events run. 计算 returns whether it wrote a total row.
    bool 计算();
    void 全自动合计();
    void 插入一行();
    void 结果行();

    // Dialog state, as long as the dialog is loaded.
    std::int32_t NextReference = 0;
    std::string TickText;
    std::int32_t CursorRow = 0;
    std::string SearchText;
    std::int32_t SearchStartRow = 0;
    std::int32_t SearchLimitRow = 0;
    std::vector<std::int32_t> RemovedRows;
    std::vector<std::string> ComponentLabels;
    std::vector<int> ComponentWidths;

  private:
    struct Found {
        std::int32_t row;
        std::string name;
        std::string quantity;
        int effective_length;
    };
    // The search of 计算: every name cell that contains SearchText, from SearchStartRow down
    // to 结束行, as the stop mark in c3 ends it.
    std::vector<Found> Search(Worksheet& sheet);
    // The next name cell after `current` (which moves there); nothing once the search is over.
    std::optional<Found> NextMatch(Worksheet& sheet, Range& current);
    bool TakeIn(Worksheet& sheet, const std::vector<Found>& found);
    void WriteTotalRow(Worksheet& sheet, const std::string& formula, const std::string& list);
    void RemoveTicks(Worksheet& sheet, const std::vector<Found>& found);
    bool Removable(Worksheet& sheet, const Found& item) const;
    void RestoreTitle(Worksheet& sheet);
    void ShowFailure(std::string_view location, std::string_view advice);
    void SortNewTotals(Worksheet& sheet, std::int32_t first, std::int32_t last);
    // The rows of 全自动合计, each name totalled by 计算 and the new totals sorted: how many
    // were made, or nothing when the table gained no row.
    std::optional<int> TotalEveryName();
    std::int32_t EndRow() const;
    void FillLists();
    void FillSearchList(Worksheet& sheet);
    void SyncSpin(std::string_view text_box, std::string_view spin);
    Worksheet& ActiveSheet() const;
    void Wire();

    Engine& engine_;
    host::ui::Form* form_;
    bool automatic_run_ = false;  // 全自动合计 is running its 计算 calls
};

}  // namespace calcbridge
