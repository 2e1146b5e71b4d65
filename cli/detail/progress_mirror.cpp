// Text rendering of the engine's progress bar.
#include "cli/detail/progress_mirror.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "cli/detail/text_table.hpp"

namespace quvero::cli::detail {

namespace {

constexpr int kBarCells = 30;
// Off a terminal every redraw is a new line, so only every tenth percent is written.
constexpr int kPlainStep = 10;

}  // namespace

void ProgressMirror::start(std::string label) {
    label_ = std::move(label);
    decided_ = false;
    shown_ = false;
    last_percent_ = -1;
    drawn_width_ = 0;
}

void ProgressMirror::update(double value, double max) {
    if (max <= 0) return;
    if (!decided_ && value > 0) {
        // The engine sets the maximum before the first value, so the length is known here.
        decided_ = true;
        shown_ =
            mode_ == ProgressMode::Always || (mode_ == ProgressMode::Auto && max >= kLongSheetRows);
    }
    if (!shown_) return;
    const int percent = static_cast<int>(std::floor(std::clamp(value / max, 0.0, 1.0) * 100));
    if (percent == last_percent_) return;
    if (terminal_) {
        draw_in_place(percent, value, max);
    } else if (percent / kPlainStep != last_percent_ / kPlainStep || last_percent_ < 0) {
        err_ << label_ << ": " << percent << "% (row " << static_cast<long>(value) + 3 << " of "
             << static_cast<long>(max) + 3 << ")\n";
    }
    last_percent_ = percent;
}

void ProgressMirror::draw_in_place(int percent, double value, double max) {
    const int filled = percent * kBarCells / 100;
    std::string line = label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarCells - filled), '.') + "] " +
                       std::to_string(percent) + "% row " +
                       std::to_string(static_cast<long>(value) + 3) + " of " +
                       std::to_string(static_cast<long>(max) + 3);
    const std::size_t width = display_width(line);
    err_ << '\r' << line;
    if (width < drawn_width_) err_ << std::string(drawn_width_ - width, ' ');
    drawn_width_ = std::max(drawn_width_, width);
    err_.flush();
}

void ProgressMirror::finish() {
    if (shown_ && terminal_ && drawn_width_ > 0) {
        err_ << '\r' << std::string(drawn_width_, ' ') << '\r';
        err_.flush();
    }
    decided_ = false;
    shown_ = false;
    drawn_width_ = 0;
}

}  // namespace quvero::cli::detail
