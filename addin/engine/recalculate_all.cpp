// Recalculate all (全部重算): every row of the active sheet computed again from top to bottom
// with a progress window, every group summary rebuilt, and the sheet's formatting rules
// (black formulas, row heights, conditional fills) restored.
#include <charconv>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kProgressFormName = "进度条";
constexpr std::string_view kProgressCaption = "正在重算所有项目......";
constexpr std::string_view kProgressBar = "ProgressBar1";
constexpr std::string_view kProgressLabel = "Label1";
constexpr std::string_view kProgressInitialText = "正在计算中，请稍候>>>";
constexpr std::string_view kDoneMessage =
    "全部计算完毕：(包括如下项目)\r\n\r\n1、恢复了全部表格设置\r\n2、重新计算了每一个计算式\r\n"
    "3、重新计算了每一个合计项目";

host::ui::FormSpec ProgressFormSpec() {
    host::ui::FormSpec spec;
    spec.name = std::string(kProgressFormName);
    spec.caption = std::string(kProgressCaption);
    spec.width = 300;
    spec.height = 76.5;
    host::ui::ControlSpec bar;
    bar.name = std::string(kProgressBar);
    bar.kind = host::ui::ControlKind::ProgressBar;
    host::ui::ControlSpec label;
    label.name = std::string(kProgressLabel);
    label.kind = host::ui::ControlKind::Label;
    label.caption = std::string(kProgressInitialText);
    label.font_name = std::string(kRowFontName);
    // The row being computed above the bar, both across the window.
    spec.controls = {bar.at(6, 28, 288, 18), label.at(6, 8, 288, 14)};
    return spec;
}

// Made for every row of a recalculation: built in one buffer.
std::string RowLabel(std::string_view before, int row) {
    constexpr std::string_view kAfter = "行，请梢候......";
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, row).ptr;
    std::string label;
    label.reserve(before.size() + static_cast<std::size_t>(end - digits) + kAfter.size());
    label.append(before).append(digits, static_cast<std::size_t>(end - digits)).append(kAfter);
    return label;
}

// Conditional fills of the labels and quantities: coloured when the value is not 0.
void RestoreConditionalFill(Worksheet& sheet, std::string_view address, int colour_index) {
    auto conditions = sheet.range(address).format_conditions();
    conditions.delete_all();
    int index = conditions.add_cell_value(host::model::CfOperator::NotEqual, "0");
    conditions.set_interior_color_index(index, colour_index);
}

}  // namespace

host::ui::Form& Engine::进度条() {
    if (host::ui::Form* form = ui_.find_form(kProgressFormName)) return *form;
    return ui_.add_form(ProgressFormSpec());
}

void Engine::SummariseGroupAt(std::int32_t header_row, std::string_view marker) {
    Worksheet& sheet = RequireCurrentSheet();
    host::ui::Form& progress = 进度条();
    progress[kProgressLabel].set_caption(RowLabel(" 正在汇总第", header_row));
    progress.repaint();
    UpdateGroupSummary(sheet, sheet.cells(header_row, col::a), marker);
}

bool Engine::RecalculateAll(std::int32_t mode) {
    state_.TotalsBusy = false;
    try {
        RecalculateActiveSheet();
    } catch (...) {
        ReportRecalculationFailure();
        return false;
    }
    state_.TotalsBusy = false;
    if (mode == kRecalculateAndReport) ShowInformation(std::string(kDoneMessage));
    return true;
}

// The batch: screen updating and events off from the first row to the restored formatting,
// and on again however it ends.
void Engine::RecalculateActiveSheet() {
    ScreenUpdatingOff screen(app_, state_);
    EventsOff events(app_);
    Worksheet* active = app_.active_sheet();
    if (active == nullptr) throw EngineError(errors::kObjectNotSet);
    state_.CurrentSheet = active;
    Worksheet& sheet = *active;
    sheet.range("a:m").font().set_name(std::string(kRowFontName));
    const std::int32_t last = LastDataRow(sheet) + 20;
    host::ui::Form& progress = 进度条();
    progress.show(false);
    progress[kProgressBar].set_max(last - 3);
    RecalculateRows(sheet, last, progress);
    RestoreSheetFormatting();
    progress.unload();
}

// Rows 4 to last, each computed on its own, and the group summaries as their groups end.
void Engine::RecalculateRows(Worksheet& sheet, std::int32_t last, host::ui::Form& progress) {
    std::int32_t prev = 0;
    // The last "$$" row met, and whether a "$" row summarised its group since: a "$$"
    // group without one is summarised on its own at its end.
    std::int32_t total = 0;
    bool total_done = false;
    for (std::int32_t r = kFirstDataRow; r <= last; ++r) {
        state_.CurrentRow = r;
        state_.CurrentColumn = col::f;
        progress[kProgressBar].set_value(r - 3);
        progress[kProgressLabel].set_caption(RowLabel(" 正在计算第", r));
        progress.repaint();
        ComputeRow(kComputeInRecalculation);
        ColourRowByMarks(r);
        SyncPhoneticsVisibility(r);
        const Value& marker = sheet.cells(r, col::a).peek_value();
        if (detail::ValueTextIs(marker, kSubtotalMarker)) {
            if (prev != 0) SummariseGroupAt(prev, kSubtotalMarker);
            prev = r;
            total_done = true;
        } else if (detail::ValueTextIs(marker, kTotalMarker)) {
            if (total != 0 && !total_done) SummariseGroupAt(total, kTotalMarker);
            total = r;
            total_done = false;
        }
    }
    if (prev != 0) SummariseGroupAt(prev, kSubtotalMarker);
    if (total != 0 && !total_done) SummariseGroupAt(total, kTotalMarker);
}

// Steps of the failure: the progress window gone, the row that failed selected and named.
// Screen updating and events are on again already: the batch's switches ended with it.
void Engine::ReportRecalculationFailure() {
    if (host::ui::Form* form = ui_.find_form(kProgressFormName)) form->unload();
    try {
        if (state_.CurrentSheet != nullptr) {
            state_.CurrentSheet->cells(state_.CurrentRow, col::f).select();
        }
    } catch (...) {
    }
    ui_.message_box(
        "在<<第" + std::to_string(state_.CurrentRow) + "行>>输入的公式有错，请重新输入。",
        host::ui::Buttons::OK, host::ui::Icon::Critical);
}

void Engine::RestoreSheetFormatting() {
    Worksheet& sheet = RequireCurrentSheet();
    sheet.range("f4:f65536").font().set_color_index(colour::automatic);
    // Row 4 holds data except on rebar sheets, where e4 is the count expressions' scratch cell.
    sheet.range(state_.SheetKind == kKindRebar ? "A5:m65536" : "A4:m65536").autofit_rows();
    RestoreConditionalFill(sheet, "a4:a65536", colour::label_fill);
    RestoreConditionalFill(sheet, "e4:e65536", colour::bright_green);
    if (state_.SheetKind == kKindRebar) {
        RestoreConditionalFill(sheet, "k4:k65536", colour::bright_green);
        RestoreConditionalFill(sheet, "l4:l65536", colour::bright_green);
    }
}

}  // namespace calcbridge
