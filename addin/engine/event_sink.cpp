// The application event sink of the add-in.
#include "addin/engine/event_sink.hpp"

#include <algorithm>

#include "addin/engine/cells.hpp"
#include "addin/engine/switches.hpp"
#include "host/model/address.hpp"

namespace calcbridge {

EventClassModule::EventClassModule(Engine& engine) : engine_(engine) {}

EventClassModule::~EventClassModule() { Unbind(); }

void EventClassModule::Bind() {
    if (bound_) return;
    engine_.application().add_event_sink(this);
    bound_ = true;
}

void EventClassModule::Unbind() {
    if (!bound_) return;
    engine_.application().remove_event_sink(this);
    bound_ = false;
}

void EventClassModule::BindDeleteCommands(host::ui::CommandBarControl& cell_delete,
                                          host::ui::CommandBarControl& row_delete,
                                          host::ui::CommandBarControl& edit_delete) {
    cbbButton10_ = cell_delete.on_click(
        [this](host::ui::CommandBarControl& c, bool& cancel) { cbbButton10_Click(c, cancel); });
    cbbButton11_ = row_delete.on_click(
        [this](host::ui::CommandBarControl& c, bool& cancel) { cbbButton11_Click(c, cancel); });
    cbbButton12_ = edit_delete.on_click(
        [this](host::ui::CommandBarControl& c, bool& cancel) { cbbButton12_Click(c, cancel); });
}

void EventClassModule::BindDeleteCommand(int field, host::ui::CommandBarControl& control) {
    auto handler = [this](host::ui::CommandBarControl&, bool& cancel) { RunDeleteCommand(cancel); };
    if (field == 10) cbbButton10_ = control.on_click(handler);
    if (field == 11) cbbButton11_ = control.on_click(handler);
    if (field == 12) cbbButton12_ = control.on_click(handler);
}

void EventClassModule::App_SheetChange(Worksheet& Sh, const Range& Target) {
    if (engine_.state().SheetKind == kKindNone) return;
    // Inserted and deleted rows arrive as entire rows: their first cell stands for them. An
    // entire row spans the host's whole grid; a block as wide as the quantity sheet's columns
    // A:IV counts as one too, as it always did.
    const bool entire_row =
        Target.column_count() == host::model::kMaxColumn || Target.column_count() == col::last;
    const bool one_cell = Target.count() == 1 || entire_row || Target.column() > col::o;
    if (one_cell) {
        if (Target.row() <= kHeaderRow || Target.column() == col::e) return;
        engine_.OnRowChanged(Sh, Target);
        return;
    }
    // A paste or a cleared block: each cell as if typed one after another, row by row from
    // the top, over the columns the dispatcher knows (a..o) and the rows that hold anything.
    const int last_column = std::min(Target.column() + Target.column_count() - 1, col::o);
    int last_row = 0;
    for (int column = col::a; column <= col::o; ++column)
        last_row = std::max(last_row, Sh.last_used_row(column));
    last_row = std::min(last_row, Target.row() + Target.row_count() - 1);
    for (int row = std::max(Target.row(), kFirstDataRow); row <= last_row; ++row) {
        for (int column = Target.column(); column <= last_column; ++column) {
            if (column != col::e) engine_.OnRowChanged(Sh, Sh.cells(row, column));
        }
    }
}

void EventClassModule::App_SheetBeforeDoubleClick(Worksheet& Sh, const Range& Target,
                                                  bool& Cancel) {
    const std::string& kind = engine_.state().SheetKind;
    if (kind == kKindNone) return;
    const int row = Target.row();
    const std::string marker = detail::CellText(Sh, row, col::a);
    // Summary rows are written by the engine only.
    if (marker == kSubtotalMarker || marker == kTotalMarker) Cancel = true;
    if (Target.column() == col::f && row > kHeaderRow) {
        Target.font().set_color_index(colour::automatic);  // clears the failure mark
    }
    if (kind == kKindRebar && Target.column() == col::i && row > kHeaderRow) {
        EventsOff events(engine_.application());
        Target.set_value(Value(StripCountResult(detail::ValueText(Target.value()))));
    }
}

void EventClassModule::App_SheetSelectionChange(Worksheet& /*Sh*/, const Range& /*Target*/) {
    for (const std::string& name : FrontDialogs) {
        try {
            host::ui::Form* form = engine_.ui().find_form(name);
            if (form != nullptr && form->visible()) form->bring_to_front();
        } catch (...) {
            // Each dialog is its own step; one that fails does not stop the others.
        }
    }
}

void EventClassModule::RefreshWindow(Worksheet& sheet) {
    if (RefreshWindowForSheet) {
        RefreshWindowForSheet(sheet);
    } else {
        engine_.DetectSheetKind();
        engine_.RefreshVariableList();
    }
    engine_.SetUpQuantitySheet(sheet);
}

void EventClassModule::App_SheetActivate(Worksheet& Sh) { RefreshWindow(Sh); }

void EventClassModule::App_WorkbookActivate(Workbook& Wb) {
    if (Worksheet* sheet = Wb.active_sheet()) RefreshWindow(*sheet);
}

void EventClassModule::app_WorkbookOpen(Workbook& Wb) {
    if (Worksheet* sheet = Wb.active_sheet()) engine_.SetUpQuantitySheet(*sheet);
}

void EventClassModule::App_WorkbookBeforeSave(Workbook& /*Wb*/, bool /*SaveAsUI*/,
                                              bool& /*Cancel*/) {
    if (SaveLibrary) SaveLibrary();
}

void EventClassModule::App_WorkbookBeforeClose(Workbook& /*Wb*/, bool& /*Cancel*/) {
    if (DisableSheetCommands) DisableSheetCommands();
}

void EventClassModule::RunDeleteCommand(bool& cancel_default) {
    if (DeleteSelectedRows) cancel_default = DeleteSelectedRows();
}

void EventClassModule::cbbButton10_Click(host::ui::CommandBarControl&, bool& CancelDefault) {
    RunDeleteCommand(CancelDefault);
}
void EventClassModule::cbbButton11_Click(host::ui::CommandBarControl&, bool& CancelDefault) {
    RunDeleteCommand(CancelDefault);
}
void EventClassModule::cbbButton12_Click(host::ui::CommandBarControl&, bool& CancelDefault) {
    RunDeleteCommand(CancelDefault);
}

void EventClassModule::sheet_change(Worksheet& sheet, const Range& target) {
    App_SheetChange(sheet, target);
}
void EventClassModule::sheet_before_double_click(Worksheet& sheet, const Range& target,
                                                 bool& cancel) {
    App_SheetBeforeDoubleClick(sheet, target, cancel);
}
void EventClassModule::sheet_selection_change(Worksheet& sheet, const Range& target) {
    App_SheetSelectionChange(sheet, target);
}
void EventClassModule::sheet_activate(Worksheet& sheet) { App_SheetActivate(sheet); }
void EventClassModule::workbook_activate(Workbook& workbook) { App_WorkbookActivate(workbook); }
void EventClassModule::workbook_open(Workbook& workbook) { app_WorkbookOpen(workbook); }
void EventClassModule::workbook_before_save(Workbook& workbook, bool save_as_ui, bool& cancel) {
    App_WorkbookBeforeSave(workbook, save_as_ui, cancel);
}
void EventClassModule::workbook_before_close(Workbook& workbook, bool& cancel) {
    App_WorkbookBeforeClose(workbook, cancel);
}

}  // namespace calcbridge
