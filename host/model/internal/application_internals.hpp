// The model's bookkeeping behind Application, for the model itself and the host's own modules
// (the UI layer reports what the user does, the file module activates the workbook it loads):
// raising events, the change notices, the last Find's settings, adding and removing
// workbooks. Add-ins and the workbench never see this header; the build keeps it out of
// their include roots.
#pragma once

#include <optional>

#include "host/model/application.hpp"

namespace host::model {

// The settings a Find leaves behind for FindNext and FindPrevious, and where it stopped.
struct FindState {
    Value what;
    LookIn look_in = LookIn::Formulas;
    LookAt look_at = LookAt::Part;
    SearchOrder search_order = SearchOrder::ByRows;
    bool match_case = false;
    bool has_search = false;
    std::optional<Range> last_found;
};

// Reached through internals(app); holds nothing but the application it works on.
class ApplicationInternals {
  public:
    explicit ApplicationInternals(Application& app) : app_(app) {}

    // Events; each is raised only while events are on. The before_* ones return the
    // handlers' cancel.
    void raise_sheet_change(Worksheet& sheet, const Range& target) {
        app_.raise_sheet_change(sheet, target);
    }
    void raise_selection_change(Worksheet& sheet, const Range& target) {
        app_.raise_selection_change(sheet, target);
    }
    void raise_sheet_activate(Worksheet& sheet) { app_.raise_sheet_activate(sheet); }
    void raise_sheet_deactivate(Worksheet& sheet) { app_.raise_sheet_deactivate(sheet); }
    bool raise_workbook_before_save(Workbook& workbook, bool save_as_ui) {
        return app_.raise_workbook_before_save(workbook, save_as_ui);
    }
    bool raise_workbook_before_close(Workbook& workbook) {
        return app_.raise_workbook_before_close(workbook);
    }
    // What the user does, reported by the UI layer.
    bool before_double_click(const Range& target) { return app_.before_double_click(target); }
    bool before_right_click(const Range& target) { return app_.before_right_click(target); }

    // Reports a change to the observers, or holds it back while screen updating is off or
    // notices are held. Holding merges cell notices of one sheet into one area.
    void notify(const ModelChange& change) { app_.notify(change); }
    void hold_notices() { app_.hold_notices(); }
    void release_notices() { app_.release_notices(); }
    // A sheet or workbook is going away: held notices about it are dropped, and so is the undo
    // history, whose steps may name it.
    void forget(const Workbook* workbook, const Worksheet* sheet) { app_.forget(workbook, sheet); }

    FindState& find_state() { return *app_.find_state_; }

    // Makes a workbook, or none, active and raises the activation events (the file module
    // activates the workbook it loads in turn, then puts the previous one back).
    void set_active_workbook(Workbook* workbook) { app_.set_active_workbook(workbook); }
    void remove_workbook(Workbook& workbook) { app_.remove_workbook(workbook); }  // destroys it

  private:
    Application& app_;
};

inline ApplicationInternals internals(Application& app) { return ApplicationInternals(app); }

}  // namespace host::model
