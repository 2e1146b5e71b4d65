// User gestures on the sheets, carried out through the object model.
#include "host/ui/session.hpp"

#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/shape_picture.hpp"

namespace host::ui {

namespace {

std::vector<PhoneticRun> editor_runs(const std::vector<model::PhoneticRun>& runs) {
    std::vector<PhoneticRun> out;
    for (const auto& r : runs) out.push_back({{r.start - 1, r.length}, r.text});
    return out;
}

// Events stay as they were however the write ends.
class EventsOff {
  public:
    explicit EventsOff(model::Application& app) : app_(app), was_on_(app.enable_events()) {
        app.set_enable_events(false);
    }
    ~EventsOff() { app_.set_enable_events(was_on_); }
    bool were_on() const { return was_on_; }

  private:
    model::Application& app_;
    bool was_on_;
};

}  // namespace

namespace {

// The names of the session's own gestures as undo steps, as the host's Edit menu shows them.
constexpr const char* kTyping = "键入";
constexpr const char* kClearing = "清除";
constexpr const char* kDoubleClick = "双击";
constexpr const char* kRightClick = "右键单击";

}  // namespace

Session::Session(Backend& backend) : ui_(backend) {
    ui_.set_default_title(application_.caption());
    application_.undo_history().set_enabled(true);
    ui_.user_actions().set(
        [this](const std::string& label) { application_.undo_history().begin_step(label); },
        [this] { application_.undo_history().end_step(); });
    wire_built_in_commands();
    wire_clipboard();
}

void Session::wire_built_in_commands() {
    // The host's own delete commands delete the entire rows of the selection.
    auto delete_rows = [this] {
        if (auto selection = application_.selection()) selection->entire_row().delete_entire_row();
    };
    CommandBars& bars = ui_.command_bars();
    bars["cell"].controls()["删除(&D)..."].set_default_action(delete_rows);
    bars["Row"].controls()["删除(&D)..."].set_default_action(delete_rows);
    bars["Worksheet Menu Bar"].controls()["编辑(&E)"].controls()["删除(&D)..."].set_default_action(
        delete_rows);
}

void Session::wire_clipboard() {
    ui_.clipboard().set_peer(
        ClipboardPeer{[this]() -> std::optional<Picture> {
                          const auto& shape = application_.clipboard_shape();
                          if (!shape) return std::nullopt;
                          return picture_of(*shape);
                      },
                      [this] { application_.set_clipboard_shape(std::nullopt); }});
}

void Session::make_active_cell(const model::Range& cell) {
    const auto active = application_.active_cell();
    if (active && *active == cell) return;
    if (!cell.worksheet().is_active()) cell.worksheet().activate();
    cell.select();
}

bool Session::type_into_cell(const model::Range& cell, const std::string& text) {
    make_active_cell(cell.cells(1, 1));
    editing_ = cell.cells(1, 1);
    ui_.cell_editor().begin("");
    ui_.cell_editor().set_text(text);
    return confirm_edit();
}

bool Session::double_click(const model::Range& cell) {
    const model::Range target = cell.cells(1, 1);
    model::UndoStep step(application_.undo_history(), kDoubleClick);
    make_active_cell(target);  // the first click of the two selects the cell
    if (internals(application_).before_double_click(target)) return false;
    open_editor(target);
    return true;
}

void Session::edit(const model::Range& cell) {
    const model::Range target = cell.cells(1, 1);
    make_active_cell(target);
    open_editor(target);
}

void Session::type_over(const model::Range& cell) {
    const model::Range target = cell.cells(1, 1);
    make_active_cell(target);
    editing_ = target;
    ui_.cell_editor().begin("");
}

void Session::open_editor(const model::Range& cell) {
    editing_ = cell;
    ui_.cell_editor().begin(cell.formula(), editor_runs(cell.phonetics()));
}

bool Session::confirm_edit() { return confirm_edit(std::optional<model::Direction>{}); }

bool Session::confirm_edit(model::Direction move) {
    return confirm_edit(std::optional<model::Direction>{move});
}

bool Session::confirm_edit(std::optional<model::Direction> move) {
    CellEditor& editor = ui_.cell_editor();
    if (!editor.active() || !editing_) return false;
    const EditResult edit{editor.text(), editor.phonetic_runs()};
    const model::Range cell = *editing_;
    model::UndoStep step(application_.undo_history(), kTyping);
    try {
        write_edit(cell, edit);
    } catch (const model::HostError& e) {
        // The host keeps the user in the editor after refusing the entry.
        ui_.message_box(e.description(), Buttons::OK, Icon::Critical);
        return false;
    }
    editor.cancel();
    editing_.reset();
    move_after_return(cell, move);
    return true;
}

void Session::cancel_edit() {
    ui_.cell_editor().cancel();
    editing_.reset();
}

void Session::write_edit(const model::Range& cell, const EditResult& edit) {
    // The cell takes its text and phonetic guides before anyone hears of the change, so
    // SheetChange handlers see the entry whole.
    bool events_were_on = false;
    {
        EventsOff quiet(application_);
        events_were_on = quiet.were_on();
        const bool plain_text = !edit.phonetic_runs.empty() && !edit.text.starts_with("=");
        if (plain_text) {
            // Guides need a text cell, so an annotated entry stays text even when it reads
            // as a number.
            cell.clear_contents();
            cell.characters(1, 0).set_text(edit.text);
        } else {
            cell.set_formula(edit.text);
        }
        for (const PhoneticRun& run : edit.phonetic_runs) {
            cell.characters(run.span.start + 1, run.span.length).set_phonetic_characters(run.text);
        }
    }
    if (events_were_on) internals(application_).raise_sheet_change(cell.worksheet(), cell);
}

void Session::move_after_return(const model::Range& cell, std::optional<model::Direction> move) {
    if (!cell.worksheet().is_active()) return;
    if (!move && !application_.move_after_return()) return;
    int dr = 0, dc = 0;
    switch (move.value_or(application_.move_after_return_direction())) {
        case model::Direction::Down:
            dr = 1;
            break;
        case model::Direction::Up:
            dr = -1;
            break;
        case model::Direction::ToRight:
            dc = 1;
            break;
        case model::Direction::ToLeft:
            dc = -1;
            break;
    }
    const int row = cell.row() + dr, column = cell.column() + dc;
    if (row < 1 || column < 1 || row > model::kMaxRow || column > model::kMaxColumn) return;
    cell.worksheet().cells(row, column).select();
}

void Session::select(const model::Range& range) {
    if (!range.worksheet().is_active()) range.worksheet().activate();
    range.select();
}

void Session::clear_contents(const model::Range& range) {
    model::UndoStep step(application_.undo_history(), kClearing);
    select(range);
    range.clear_contents();
}

std::optional<std::string> Session::right_click(const model::Range& target, bool on_row_header) {
    model::UndoStep step(application_.undo_history(), kRightClick);
    model::Worksheet& sheet = target.worksheet();
    if (!sheet.is_active()) sheet.activate();
    const model::Area selection = sheet.selection().area();
    if (on_row_header) {
        const bool held = selection.is_entire_rows() && target.row() >= selection.top &&
                          target.row() <= selection.bottom;
        if (!held) target.entire_row().select();
    } else if (!selection.contains(target.row(), target.column())) {
        target.cells(1, 1).select();
    }
    if (internals(application_).before_right_click(sheet.selection())) return std::nullopt;
    std::string bar = on_row_header ? "Row" : "cell";
    backend().show_context_menu(bar);
    return bar;
}

bool Session::undo() {
    if (editing_) return false;
    return application_.undo_history().undo();
}

bool Session::redo() {
    if (editing_) return false;
    return application_.undo_history().redo();
}

void Session::activate(model::Worksheet& sheet) { sheet.activate(); }

void Session::activate(model::Workbook& workbook) { workbook.activate(); }

}  // namespace host::ui
