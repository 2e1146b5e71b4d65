// A running host: the object model's Application together with the UI services, which the
// add-in and the front ends receive. It also carries out what the user does to the sheets
// (type into a cell, double-click, select, activate) so that the model raises the events the
// host raises for those gestures, in the host's order.
#pragma once

#include <optional>
#include <string>

#include "host/model/application.hpp"
#include "host/model/range.hpp"
#include "host/ui/services.hpp"

namespace host::ui {

class Session {
  public:
    explicit Session(Backend& backend);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    model::Application& application() { return application_; }
    Services& ui() { return ui_; }
    Backend& backend() { return ui_.backend(); }

    // Selects the cell if it is not the active cell, then enters text and presses Enter: the
    // text is written as typed (numbers become numbers, "=" starts a formula), SheetChange
    // follows while events are on, and the selection moves on when the application says so.
    // A formula that does not parse is reported in a message box and changes nothing; the
    // result is then false.
    bool type_into_cell(const model::Range& cell, const std::string& text);
    // Selects the cell as the first click does, raises SheetBeforeDoubleClick; unless a handler
    // cancels, opens the in-cell editor on the cell's text (as the handlers left it). Returns
    // whether the editor opened.
    bool double_click(const model::Range& cell);
    // F2 on a cell: selects it and opens the in-cell editor on its formula and phonetic runs,
    // without the double-click event.
    void edit(const model::Range& cell);
    // A key pressed on a cell: selects it and opens the in-cell editor empty, so the typing
    // replaces the cell's content when confirmed.
    void type_over(const model::Range& cell);
    // The cell the in-cell editor is working on.
    const std::optional<model::Range>& editing_cell() const { return editing_; }
    // Enter in the in-cell editor: writes its text and phonetic runs into the cell.
    bool confirm_edit();
    // The same, moving the selection the given way instead of the application's move after
    // Enter (Tab moves to the right, Shift+Enter up).
    bool confirm_edit(model::Direction move);
    // Escape in the in-cell editor.
    void cancel_edit();
    // The Delete key on a range: selects it and clears its contents (formats stay); one
    // SheetChange for the whole range follows while events are on.
    void clear_contents(const model::Range& range);
    // Selects a range of the active sheet (SheetSelectionChange when the selection moves).
    void select(const model::Range& range);
    // Activates a sheet (and its workbook), raising the activation events.
    void activate(model::Worksheet& sheet);
    void activate(model::Workbook& workbook);
    // Clicks a command bar button; the host's own delete commands delete the selection's
    // entire rows unless a handler cancels them.
    ClickResult click(CommandBarControl& control) { return ui_.command_bars().user_click(control); }
    // A right click on a cell, or on a row header: selects it unless the selection holds it,
    // raises SheetBeforeRightClick, and unless a handler cancels asks the backend to show the
    // host's menu for it ("cell" or "Row"), whose name it returns.
    std::optional<std::string> right_click(const model::Range& target, bool on_row_header);

    // Each gesture above, and each click or change in a command bar or a form, is one step of
    // the application's undo history (switched on by the session).
    model::UndoHistory& undo_history() { return application_.undo_history(); }
    // Ctrl+Z and Ctrl+Y: nothing while a cell is being edited.
    bool undo();
    bool redo();

  private:
    void make_active_cell(const model::Range& cell);
    void open_editor(const model::Range& cell);
    void write_edit(const model::Range& cell, const EditResult& edit);
    bool confirm_edit(std::optional<model::Direction> move);
    void move_after_return(const model::Range& cell, std::optional<model::Direction> move);
    void wire_built_in_commands();
    void wire_clipboard();

    model::Application application_;
    Services ui_;
    std::optional<model::Range> editing_;
};

}  // namespace host::ui
