// Watching the recalculation's progress window from the command line.
#include "cli/detail/console_backend.hpp"

#include <charconv>
#include <string_view>

#include "host/ui/form.hpp"

namespace quvero::cli::detail {

namespace {

// The engine's progress window and what it shows.
constexpr std::string_view kProgressForm = "进度条";
constexpr std::string_view kProgressBar = "ProgressBar1";
constexpr std::string_view kProgressLabel = "Label1";
// The label while a group is summarised: " 正在汇总第" + row + "行，请梢候......".
constexpr std::string_view kSummarisingPrefix = " 正在汇总第";

// The row number a summarising label names, or 0.
int SummarisedRow(std::string_view caption) {
    if (!caption.starts_with(kSummarisingPrefix)) return 0;
    caption.remove_prefix(kSummarisingPrefix.size());
    int row = 0;
    auto [end, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), row);
    return ec == std::errc() && end != caption.data() ? row : 0;
}

}  // namespace

void ConsoleBackend::begin_sheet(const std::string& sheet_name) {
    summarised_.clear();
    progress_.start(sheet_name);
}

// The progress window changes on every row: it is mirrored here and not recorded, since
// nothing on the command line reads the record and 60,000 rows would fill it with about
// 200,000 notices.
void ConsoleBackend::control_changed(host::ui::Form& form, host::ui::Control& control) {
    if (form.name() != kProgressForm) {
        HeadlessBackend::control_changed(form, control);
        return;
    }
    if (control.name() == kProgressBar) {
        progress_.update(control.value(), control.max());
    } else if (control.name() == kProgressLabel) {
        if (int row = SummarisedRow(control.caption())) summarised_.insert(row);
    }
}

void ConsoleBackend::repaint_form(host::ui::Form& form) {
    if (form.name() != kProgressForm) HeadlessBackend::repaint_form(form);
}

void ConsoleBackend::unload_form(host::ui::Form& form) {
    HeadlessBackend::unload_form(form);
    if (form.name() == kProgressForm) progress_.finish();
}

}  // namespace quvero::cli::detail
