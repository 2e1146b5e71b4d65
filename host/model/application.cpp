// The application: open workbooks, activation, event dispatch, Round.
#include "host/model/application.hpp"

#include <algorithm>
#include <cmath>

#include "host/formula/formula.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/text/compare.hpp"

namespace host::model {

// The undo history is built with a reference to this application, and the find state starts empty.
Application::Application()
    : find_state_(std::make_unique<FindState>()), undo_(std::make_unique<UndoHistory>(*this)) {}

Application::~Application() {
    // Workbooks die before the sinks they might notify; no events while tearing down.
    enable_events_ = false;
    // With no observers left, notify returns at once, so nothing the dying workbooks report is
    // delivered or held.
    observers_.clear();
    undo_->clear();
    undo_->set_enabled(false);
    active_workbook_ = nullptr;
    workbooks_.clear();
}

// The counter only grows and skips any name already open. With the counter at 1 and a workbook
// named "Book2" open, this tries Book2, skips it, and returns Book3. Numbers are never reused
// after a close.
std::string Application::next_book_name() {
    for (;;) {
        std::string name = "Book" + std::to_string(++book_counter_);
        if (!find_workbook(name)) return name;
    }
}

// Appending keeps workbook(index) in creation order.
Workbook& Application::create_workbook(const std::string& name) {
    workbooks_.push_back(std::make_unique<Workbook>(*this, name));
    return *workbooks_.back();
}

// The sheet and caption exist before NewWorkbook is raised. The Workbooks notice comes next, and
// activation comes last, so handlers see the new book before it is active.
Workbook& Application::add_workbook() {
    Workbook& wb = create_workbook(next_book_name());
    wb.add_sheet("Sheet1");
    wb.window().set_caption(wb.name());
    raise_new_workbook(wb);
    notify({ModelChange::Kind::Workbooks, nullptr, &wb, {}});
    set_active_workbook(&wb);
    return wb;
}

Workbook& Application::open_workbook(const std::filesystem::path& file) {
    // Only the file name counts. A second file with the same name in another folder returns the
    // workbook already open and reads nothing.
    std::string name = file.filename().string();
    if (Workbook* open = find_workbook(name)) return *open;
    if (!io_) raise_1004("No file module is registered to open '" + file.string() + "'");
    Workbook& wb = create_workbook(name);
    // Loading a file is not editing it: the reader's writes raise no events and are not steps
    // of the undo history.
    bool events = enable_events_;
    enable_events_ = false;
    try {
        // Suspend is scoped to the try block, so recording resumes before the catch removes the
        // half-read workbook.
        UndoHistory::Suspend unrecorded(*undo_);
        io_->read(file, wb);
        // A file that yields no sheets still gets one, so the workbook always has a sheet.
        if (wb.sheet_count() == 0) wb.add_sheet("Sheet1");
    } catch (...) {
        // The workbook was never activated, so removing it changes no activation. It still sends a
        // Workbooks notice.
        remove_workbook(wb);
        enable_events_ = events;
        throw;
    }
    enable_events_ = events;
    wb.set_file(file);
    // Marked saved after reading, so the reader's writes do not leave the new workbook unsaved.
    wb.set_saved(true);
    notify({ModelChange::Kind::Workbooks, nullptr, &wb, {}});
    // Add-ins stay inactive, since set_active_workbook throws 1004 for them.
    if (!wb.is_addin()) set_active_workbook(&wb);
    raise_workbook_open(wb);
    return wb;
}

Workbook& Application::workbook(int index) {
    if (index < 1 || index > workbook_count())
        throw HostError(kErrSubscriptOutOfRange);
    return *workbooks_[static_cast<std::size_t>(index - 1)];
}

Workbook& Application::workbook(std::string_view name) {
    if (Workbook* wb = find_workbook(name)) return *wb;
    throw HostError(kErrSubscriptOutOfRange);
}

// Linear search; the first workbook whose name matches under same_name wins.
Workbook* Application::find_workbook(std::string_view name) {
    for (auto& wb : workbooks_)
        if (text::same_name(wb->name(), name)) return wb.get();
    return nullptr;
}

std::vector<Workbook*> Application::workbooks() const {
    std::vector<Workbook*> out;
    for (auto& wb : workbooks_) out.push_back(wb.get());
    return out;
}

Worksheet* Application::active_sheet() const {
    return active_workbook_ ? active_workbook_->active_sheet() : nullptr;
}

std::optional<Range> Application::active_cell() const {
    if (Worksheet* ws = active_sheet()) return ws->active_cell();
    return std::nullopt;
}

std::optional<Range> Application::selection() const {
    if (Worksheet* ws = active_sheet()) return ws->selection();
    return std::nullopt;
}

Range Application::cells(int row, int column) const {
    Worksheet* ws = active_sheet();
    if (!ws) raise_1004("Method 'Cells' of object '_Global' failed: no sheet is active");
    return ws->cells(row, column);
}

Range Application::range(std::string_view a1_address) const {
    Worksheet* ws = active_sheet();
    if (!ws) raise_1004("Method 'Range' of object '_Global' failed: no sheet is active");
    return ws->range(a1_address);
}

double Application::round(double value, int digits) const {
    // The worksheet function's own rounding, called directly: the engine rounds every row.
    const double result = formula::round_half_away_from_zero(value, digits);
    // Any non-finite value that round_half_away_from_zero returns becomes HostError 1004 instead
    // of a result.
    if (!std::isfinite(result)) raise_1004("Round: the value cannot be rounded");
    return result;
}

void Application::add_event_sink(AppEvents* sink) {
    // Null is ignored, and so is a sink already added, so each sink gets each event once.
    if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end())
        sinks_.push_back(sink);
}

void Application::remove_event_sink(AppEvents* sink) { std::erase(sinks_, sink); }

void Application::add_observer(ModelObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Application::remove_observer(ModelObserver* observer) { std::erase(observers_, observer); }

void Application::deliver(const std::vector<ModelChange>& changes) {
    // The copy lets an observer add or remove observers during the call. A removed one is skipped,
    // and an added one waits for the next delivery.
    std::vector<ModelObserver*> snapshot = observers_;
    for (ModelObserver* observer : snapshot)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->model_changed(changes);
}

void Application::notify(const ModelChange& change) {
    if (observers_.empty()) return;
    // Delivered at once only while screen updating is on and no hold is open; otherwise the notice
    // is held.
    if (screen_updating_ && holds_ == 0) {
        deliver({change});
        return;
    }
    // Consecutive Cells notices for one sheet merge into their bounding box. A held A1 (1,1,1,1)
    // followed by C3 (3,3,3,3) becomes one notice for rows 1..3, columns 1..3. Any other kind in
    // between starts a new entry.
    if (change.kind == ModelChange::Kind::Cells && !held_.empty()) {
        ModelChange& last = held_.back();
        if (last.kind == ModelChange::Kind::Cells && last.sheet == change.sheet) {
            last.area = {std::min(last.area.top, change.area.top),
                         std::min(last.area.left, change.area.left),
                         std::max(last.area.bottom, change.area.bottom),
                         std::max(last.area.right, change.area.right)};
            return;
        }
    }
    // An exact repeat of the last held notice is dropped.
    if (!held_.empty() && held_.back() == change) return;
    held_.push_back(change);
}

void Application::set_screen_updating(bool on) {
    const bool was_on = screen_updating_;
    screen_updating_ = on;
    // Only the switch from off to on flushes, and only with no hold open. Otherwise
    // release_notices flushes later, without a ScreenUpdated notice.
    if (on && !was_on && holds_ == 0) {
        std::vector<ModelChange> batch = std::move(held_);
        // A moved-from vector is valid but unspecified, so it is cleared before new notices can be
        // held.
        held_.clear();
        // With no observers, the held notices are discarded.
        if (observers_.empty()) return;
        batch.push_back({ModelChange::Kind::ScreenUpdated, nullptr, nullptr, {}});
        deliver(batch);
    }
}

void Application::release_notices() {
    // Pairs with hold_notices; an unmatched release cannot push the count below zero.
    if (holds_ > 0) --holds_;
    if (holds_ > 0 || !screen_updating_ || held_.empty()) return;
    std::vector<ModelChange> batch = std::move(held_);
    held_.clear();
    deliver(batch);
}

void Application::forget(const Workbook* workbook, const Worksheet* sheet) {
    // With a sheet, only that sheet's held notices go; without one, every notice of the workbook
    // goes. A later batch then carries none for them.
    std::erase_if(held_, [&](const ModelChange& c) {
        return sheet ? c.sheet == sheet : c.workbook == workbook;
    });
    undo_->forget(workbook, sheet);
}

template <class F>
void Application::raise(F&& call) {
    // With events off no sink is called, so the cancel-returning wrappers below return false.
    if (!enable_events_) return;
    // Handlers may add or remove sinks; a removed sink gets no further calls.
    std::vector<AppEvents*> snapshot = sinks_;
    for (AppEvents* sink : snapshot)
        if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) call(*sink);
}

bool Application::before_double_click(const Range& target) {
    // One flag is shared by all sinks. A later sink sees an earlier sink's cancel and may reset
    // it, and the last value stands.
    bool cancel = false;
    raise([&](AppEvents& s) { s.sheet_before_double_click(target.worksheet(), target, cancel); });
    return cancel;
}

bool Application::before_right_click(const Range& target) {
    bool cancel = false;
    raise([&](AppEvents& s) { s.sheet_before_right_click(target.worksheet(), target, cancel); });
    return cancel;
}

void Application::raise_sheet_change(Worksheet& sheet, const Range& target) {
    raise([&](AppEvents& s) { s.sheet_change(sheet, target); });
}
void Application::raise_selection_change(Worksheet& sheet, const Range& target) {
    raise([&](AppEvents& s) { s.sheet_selection_change(sheet, target); });
}
void Application::raise_sheet_activate(Worksheet& sheet) {
    raise([&](AppEvents& s) { s.sheet_activate(sheet); });
}
void Application::raise_sheet_deactivate(Worksheet& sheet) {
    raise([&](AppEvents& s) { s.sheet_deactivate(sheet); });
}
void Application::raise_workbook_activate(Workbook& wb) {
    raise([&](AppEvents& s) { s.workbook_activate(wb); });
}
void Application::raise_workbook_deactivate(Workbook& wb) {
    raise([&](AppEvents& s) { s.workbook_deactivate(wb); });
}
void Application::raise_new_workbook(Workbook& wb) {
    raise([&](AppEvents& s) { s.new_workbook(wb); });
}
void Application::raise_workbook_open(Workbook& wb) {
    raise([&](AppEvents& s) { s.workbook_open(wb); });
}
bool Application::raise_workbook_before_save(Workbook& wb, bool save_as_ui) {
    bool cancel = false;
    raise([&](AppEvents& s) { s.workbook_before_save(wb, save_as_ui, cancel); });
    return cancel;
}
bool Application::raise_workbook_before_close(Workbook& wb) {
    bool cancel = false;
    raise([&](AppEvents& s) { s.workbook_before_close(wb, cancel); });
    return cancel;
}

void Application::set_active_workbook(Workbook* wb) {
    if (wb == active_workbook_) return;
    // Checked before any state changes, so a rejected add-in leaves the active workbook as it was.
    if (wb && wb->is_addin()) raise_1004("An add-in workbook cannot be activated");
    Workbook* old = active_workbook_;
    active_workbook_ = wb;
    // The views hear of the change before the sinks do. Deactivate of the old book precedes
    // Activate of the new one, and null means no workbook is active.
    notify({ModelChange::Kind::WorkbookActivated, nullptr, wb, {}});
    if (old) raise_workbook_deactivate(*old);
    if (wb) raise_workbook_activate(*wb);
}

void Application::remove_workbook(Workbook& wb) {
    auto it =
        std::find_if(workbooks_.begin(), workbooks_.end(), [&](auto& p) { return p.get() == &wb; });
    // A workbook not in the list is ignored.
    if (it == workbooks_.end()) return;
    if (find_state_->last_found && &find_state_->last_found->workbook() == &wb)
        find_state_->last_found.reset();
    forget(&wb, nullptr);
    // Moving ownership into `dying` keeps the workbook alive through the notice and reactivation
    // below; it is destroyed on return.
    std::unique_ptr<Workbook> dying = std::move(*it);
    workbooks_.erase(it);
    notify({ModelChange::Kind::Workbooks, nullptr, nullptr, {}});
    if (active_workbook_ == &wb) {
        // Cleared directly, so the removed book gets no WorkbookDeactivate. If every remaining
        // book is an add-in, none becomes active and no WorkbookActivated notice is sent.
        active_workbook_ = nullptr;
        // Scans from the end, so the most recently added non-add-in workbook becomes active.
        for (auto p = workbooks_.rbegin(); p != workbooks_.rend(); ++p) {
            if (!(*p)->is_addin()) {
                set_active_workbook(p->get());
                break;
            }
        }
    }
}

}  // namespace host::model
