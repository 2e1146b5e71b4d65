// The recalculation's progress on standard error: the engine drives its own progress window,
// and this mirror redraws its bar as text, in place on a terminal, as a few plain lines
// otherwise, so that standard output stays free for scripts.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/recalc_command.hpp"

namespace quvero::cli::detail {

class ProgressMirror {
  public:
    // A sheet counts as long when the engine's bar runs over at least this many rows.
    static constexpr double kLongSheetRows = 1000;

    ProgressMirror(std::ostream& err, bool terminal, ProgressMode mode)
        : err_(err), terminal_(terminal), mode_(mode) {}

    // A new run of the bar, named after the sheet it recalculates.
    void start(std::string label);
    // The bar's value and maximum as the engine set them.
    void update(double value, double max);
    // The engine closed its window: the bar line goes, or ends at the last step shown.
    void finish();

  private:
    void draw_in_place(int percent, double value, double max);

    std::ostream& err_;
    bool terminal_;
    ProgressMode mode_;
    std::string label_;
    bool decided_ = false;
    bool shown_ = false;
    int last_percent_ = -1;
    std::size_t drawn_width_ = 0;
};

}  // namespace quvero::cli::detail
