// The command line's user interface: the headless backend, which records the engine's message
// boxes (but not the progress window's every change), plus what the command line watches of the engine's progress window — its bar, which
// is mirrored on standard error, and the group summaries its label announces.
#pragma once

#include <set>
#include <string>

#include "cli/detail/progress_mirror.hpp"
#include "host/ui/headless.hpp"

namespace quvero::cli::detail {

class ConsoleBackend : public host::ui::HeadlessBackend {
  public:
    explicit ConsoleBackend(ProgressMirror& progress) : progress_(progress) {}

    // Starts watching the recalculation of one sheet.
    void begin_sheet(const std::string& sheet_name);
    // The "$" rows whose groups the engine announced summarising since begin_sheet.
    const std::set<int>& summarised_rows() const { return summarised_; }

    void control_changed(host::ui::Form& form, host::ui::Control& control) override;
    void repaint_form(host::ui::Form& form) override;
    void unload_form(host::ui::Form& form) override;

  private:
    ProgressMirror& progress_;
    std::set<int> summarised_;
};

}  // namespace quvero::cli::detail
