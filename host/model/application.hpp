// Application: the open workbooks, what is active, the application-wide switches (events,
// screen updating, caption, move after Enter), Round, the event sinks, the views' change
// channel and the undo history, as add-ins and views see them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/changes.hpp"
#include "host/model/events.hpp"
#include "host/model/range.hpp"
#include "host/model/undo.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"

namespace host::model {

struct FindState;

enum class Direction { Down, Up, ToLeft, ToRight };

class Application {
  public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Workbooks. add_workbook makes "BookN" with one sheet "Sheet1" and activates it.
    Workbook& add_workbook();
    // Opens a file through the registered WorkbookIO (HostError 1004 without one, or when
    // reading fails; no workbook is left behind then), activates it unless it is an add-in,
    // and raises WorkbookOpen. A workbook of that name already open is returned as it is.
    Workbook& open_workbook(const std::filesystem::path& file);
    int workbook_count() const { return static_cast<int>(workbooks_.size()); }
    Workbook& workbook(int index);  // 1-based; HostError 9
    // By name, case ignored ("sujuku.xla"); HostError 9 when absent.
    Workbook& workbook(std::string_view name);
    Workbook* find_workbook(std::string_view name);
    std::vector<Workbook*> workbooks() const;

    // What is active; null / nothing when no workbook is open.
    Workbook* active_workbook() const { return active_workbook_; }
    Worksheet* active_sheet() const;
    std::optional<Range> active_cell() const;
    std::optional<Range> selection() const;
    // Cells and ranges of the active sheet; HostError 1004 without one.
    Range cells(int row, int column) const;
    Range range(std::string_view a1_address) const;

    bool enable_events() const { return enable_events_; }
    void set_enable_events(bool on) { enable_events_ = on; }
    bool screen_updating() const { return screen_updating_; }
    // Switching it back on delivers the change notices held back meanwhile.
    void set_screen_updating(bool on);
    // The host's own name ("Quvero"): what the main window's caption shows until an add-in
    // sets another, and what an add-in sets to give the window back to the host.
    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    void set_caption(const std::string& caption) { caption_ = caption; }
    // The main window's icon file; empty gives the window the host's own icon back.
    const std::string& icon() const { return icon_; }
    void set_icon(const std::string& icon_file) { icon_ = icon_file; }
    bool move_after_return() const { return move_after_return_; }
    void set_move_after_return(bool on) { move_after_return_ = on; }
    Direction move_after_return_direction() const { return move_after_return_direction_; }
    void set_move_after_return_direction(Direction d) { move_after_return_direction_ = d; }

    // The worksheet function ROUND: half away from zero on the value's 15-digit decimal
    // form, so round(2.675, 2) is 2.68; negative digits round left of the point.
    double round(double value, int digits) const;

    // Event sinks, called in the order added. Removing a sink during an event stops its
    // calls at once; adding one during an event takes effect with the next event.
    void add_event_sink(AppEvents* sink);
    void remove_event_sink(AppEvents* sink);

    // Views of the model (see changes.hpp): told of every change, events on or off.
    void add_observer(ModelObserver* observer);
    void remove_observer(ModelObserver* observer);

    // The undo history of the user's actions (see undo.hpp).
    UndoHistory& undo_history() { return *undo_; }

    // The file module.
    void set_workbook_io(std::shared_ptr<WorkbookIO> io) { io_ = std::move(io); }
    WorkbookIO* workbook_io() const { return io_.get(); }

    // The clipboard's shape (copy and paste of drawings). Text clipboard lives in host/ui.
    const std::optional<Shape>& clipboard_shape() const { return clipboard_shape_; }
    void set_clipboard_shape(std::optional<Shape> shape) { clipboard_shape_ = std::move(shape); }

  private:
    // The model's bookkeeping: the model's own classes and the host's modules reach it through
    // ApplicationInternals (host/model/internal/application_internals.hpp), hidden from
    // add-ins and the workbench.
    friend class ApplicationInternals;

    bool before_double_click(const Range& target);
    bool before_right_click(const Range& target);
    void raise_sheet_change(Worksheet& sheet, const Range& target);
    void raise_selection_change(Worksheet& sheet, const Range& target);
    void raise_sheet_activate(Worksheet& sheet);
    void raise_sheet_deactivate(Worksheet& sheet);
    void raise_workbook_activate(Workbook& workbook);
    void raise_workbook_deactivate(Workbook& workbook);
    void raise_new_workbook(Workbook& workbook);
    void raise_workbook_open(Workbook& workbook);
    bool raise_workbook_before_save(Workbook& workbook, bool save_as_ui);
    bool raise_workbook_before_close(Workbook& workbook);
    void notify(const ModelChange& change);
    void hold_notices() { ++holds_; }
    void release_notices();
    void forget(const Workbook* workbook, const Worksheet* sheet);
    void set_active_workbook(Workbook* workbook);
    void remove_workbook(Workbook& workbook);            // destroys it
    Workbook& create_workbook(const std::string& name);  // no events, not active

    template <class F>
    void raise(F&& call);
    void deliver(const std::vector<ModelChange>& changes);
    std::string next_book_name();

    std::vector<std::unique_ptr<Workbook>> workbooks_;
    Workbook* active_workbook_ = nullptr;
    std::vector<AppEvents*> sinks_;
    bool enable_events_ = true;
    bool screen_updating_ = true;
    std::string name_ = "Quvero";
    std::string caption_ = name_;
    std::string icon_;
    bool move_after_return_ = true;
    Direction move_after_return_direction_ = Direction::Down;
    std::shared_ptr<WorkbookIO> io_;
    std::optional<Shape> clipboard_shape_;
    std::unique_ptr<FindState> find_state_;
    int book_counter_ = 0;
    std::vector<ModelObserver*> observers_;
    std::vector<ModelChange> held_;
    int holds_ = 0;
    std::unique_ptr<UndoHistory> undo_;
};

}  // namespace host::model
