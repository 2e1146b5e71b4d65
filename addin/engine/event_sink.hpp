// EventClassModule: the add-in's one sink for the application's events. Cell edits go to the
// row dispatcher; activation refreshes the window and sets a new quantity sheet up; a double
// click guards summary rows and readies a formula or a rebar count for editing; the host's
// delete commands are passed to the add-in's own row deletion.
//
// Parts of the add-in outside the engine (window refresh, library save, toolbar states, row
// deletion) plug in through the hooks below; a hook left empty does nothing, except the window
// refresh, whose engine share (sheet kind and variable list) runs by default.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "addin/engine/engine.hpp"
#include "host/ui/subscription.hpp"

namespace calcbridge {

class EventClassModule : public host::model::AppEvents {
  public:
    explicit EventClassModule(Engine& engine);
    ~EventClassModule() override;
    EventClassModule(const EventClassModule&) = delete;
    EventClassModule& operator=(const EventClassModule&) = delete;

    // Connects the sink to the application's events (App), and disconnects it.
    void Bind();
    void Unbind();

    // The host's three delete commands ("删除(&D)..." of the cell menu, the row menu and the
    // Edit menu), bound by the toolbar code.
    void BindDeleteCommands(host::ui::CommandBarControl& cell_delete,
                            host::ui::CommandBarControl& row_delete,
                            host::ui::CommandBarControl& edit_delete);
    // One of them: field 10 (cell menu), 11 (row menu) or 12 (Edit menu).
    void BindDeleteCommand(int field, host::ui::CommandBarControl& control);

    // Hooks for the add-in shell.
    std::function<void(Worksheet&)> RefreshWindowForSheet;
    std::function<void()> SaveLibrary;
    std::function<void()> DisableSheetCommands;
    std::function<bool()> DeleteSelectedRows;
    // Dialogs brought to the front on every selection change, by form name, in this order (the
    // last one ends on top).
    std::vector<std::string> FrontDialogs{"UserForm11", "UserForm12", "UserForm13", "userform15",
                                          "特殊符号",   "钢筋抽样",   "zhaofuwufei"};

    // The handlers, named as the add-in has always named them.
    void App_SheetChange(Worksheet& Sh, const Range& Target);
    void App_SheetBeforeDoubleClick(Worksheet& Sh, const Range& Target, bool& Cancel);
    void App_SheetSelectionChange(Worksheet& Sh, const Range& Target);
    void App_SheetActivate(Worksheet& Sh);
    void App_WorkbookActivate(Workbook& Wb);
    void app_WorkbookOpen(Workbook& Wb);
    void App_WorkbookBeforeSave(Workbook& Wb, bool SaveAsUI, bool& Cancel);
    void App_WorkbookBeforeClose(Workbook& Wb, bool& Cancel);
    void cbbButton10_Click(host::ui::CommandBarControl& Ctrl, bool& CancelDefault);
    void cbbButton11_Click(host::ui::CommandBarControl& Ctrl, bool& CancelDefault);
    void cbbButton12_Click(host::ui::CommandBarControl& Ctrl, bool& CancelDefault);

    // The application's events, passed to the handlers above.
    void sheet_change(Worksheet& sheet, const Range& target) override;
    void sheet_before_double_click(Worksheet& sheet, const Range& target, bool& cancel) override;
    void sheet_selection_change(Worksheet& sheet, const Range& target) override;
    void sheet_activate(Worksheet& sheet) override;
    void workbook_activate(Workbook& workbook) override;
    void workbook_open(Workbook& workbook) override;
    void workbook_before_save(Workbook& workbook, bool save_as_ui, bool& cancel) override;
    void workbook_before_close(Workbook& workbook, bool& cancel) override;

  private:
    void RefreshWindow(Worksheet& sheet);
    void RunDeleteCommand(bool& cancel_default);

    Engine& engine_;
    bool bound_ = false;
    host::ui::Subscription cbbButton10_;
    host::ui::Subscription cbbButton11_;
    host::ui::Subscription cbbButton12_;
};

}  // namespace calcbridge
