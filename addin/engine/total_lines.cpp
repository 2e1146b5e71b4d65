// Total lines: rows made by the totals dialog whose formula is the sum of the quantities of
// their components. This file keeps them right afterwards: it rebuilds a total's sum text
// from its component list, passes an item's change up to its total (and through totals of
// totals), and takes an item out of its total.
#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"
#include "host/text/compare.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

using host::model::LookAt;
using host::model::LookIn;
using host::text::compare_mode;

constexpr std::string_view kRecomputeLocation = "模块11>>>合计重算";
constexpr std::string_view kRecomputeAdvice =
    "很有可能你已删除一行合计分项，请删除合计项重新合计。";
constexpr std::string_view kLabelSuffix = "行";

EngineError ObjectNotSet() { return EngineError(errors::kObjectNotSet); }

int ColumnOf(std::string_view letters) {
    int column = host::model::column_from_letters(letters);
    if (column == 0) throw invalid_call_error();
    return column;
}

// A total's list holds "&7&"-style entries; searches start below ab3 and run column by column
// from there, wrapping through the columns before it.
std::optional<Range> FindInSheet(Worksheet& sheet, const std::string& what, LookIn look_in,
                                 LookAt look_at) {
    Range all = sheet.cells();
    return all.find(Value(what), sheet.cells(kHeaderRow, col::ab),
                    detail::FindOptions(look_in, look_at, false));
}

}  // namespace

// The sum text of a component list and the labels that go over its addends.
struct Engine::SumTextOfList {
    SumText sum;
    std::vector<std::string> labels;
};

Engine::SumTextOfList Engine::SumTextOfComponents(Worksheet& sheet, std::string_view list) {
    std::vector<std::string> references = ComponentReferences(list);
    if (static_cast<int>(references.size()) > kMaxTotalComponents) throw subscript_out_of_range();
    std::vector<std::string> quantities;
    SumTextOfList result;
    for (const std::string& reference : references) {
        auto component = FindComponent(sheet, reference);
        if (!component) throw ObjectNotSet();
        const int row = component->row();
        quantities.push_back(detail::CellText(sheet, row, col::e));
        result.labels.push_back(detail::CellText(sheet, row, col::a) + std::string(kLabelSuffix));
    }
    result.sum = BuildSumText(quantities);
    return result;
}

std::optional<Range> Engine::FindComponent(Worksheet& sheet, const std::string& reference) {
    return FindInSheet(sheet, reference, LookIn::Values, LookAt::Whole);
}

void Engine::AnnotateSumText(const Range& formula_cell, const SumTextOfList& sum) {
    // A total of one component reads as a number, which carries no phonetic guide.
    if (!formula_cell.value().is_text()) return;
    int position = 1;
    for (std::size_t n = 0; n < sum.labels.size(); ++n) {
        const int width = sum.sum.widths[n];
        if (width > 0)
            formula_cell.characters(position, width).set_phonetic_characters(sum.labels[n]);
        position += width + 1;
    }
}

void Engine::RecomputeTotalRow() {
    try {
        Worksheet& sheet = RequireCurrentSheet();
        const std::int32_t row = state_.CurrentRow;
        EventsOff events(app_);
        SumTextOfList sum = SumTextOfComponents(sheet, detail::CellText(sheet, row, col::ab));
        Range formula = sheet.cells(row, col::f);
        formula.set_value(Value(sum.sum.text));
        AnnotateSumText(formula, sum);
    } catch (...) {
        // Events are on again: the switch ended with its scope.
        app_.set_screen_updating(true);
        ui_.message_box(FailureText(std::current_exception(), kRecomputeLocation, kRecomputeAdvice),
                        host::ui::Buttons::OK);
    }
}

void Engine::UpdateTotalsOfItem() {
    Worksheet& sheet = RequireCurrentSheet();
    const std::int32_t row = state_.CurrentRow;
    state_.TotalsBusy = true;
    if (state_.TotalsLevel >= kMaxTotalsLevel) throw subscript_out_of_range();
    ++state_.TotalsLevel;
    try {
        const std::string key = detail::CellText(sheet, row, col::aa) + std::string(kReferenceMark);
        Range lists = detail::ColumnSpan(sheet, col::ab, 1, kLastRow);
        auto total = lists.find(Value(key), sheet.cells(kHeaderRow, col::ab),
                                detail::FindOptions(LookIn::Formulas, LookAt::Part, false));
        if (!total) {
            app_.set_screen_updating(true);
            state_.TotalsBusy = false;
            --state_.TotalsLevel;
            return;
        }
        const int total_row = total->row();
        SumTextOfList sum = SumTextOfComponents(sheet, detail::ValueText(total->value()));
        // Events are on: this write recomputes the total row at once through its own change
        // event, and TotalsBusy keeps that run from rebuilding the text again.
        Range formula = sheet.cells(total_row, col::f);
        formula.set_value(Value(sum.sum.text));
        AnnotateSumText(formula, sum);
    } catch (...) {
        --state_.TotalsLevel;
        throw;
    }
    --state_.TotalsLevel;
    if (state_.TotalsLevel == 0 && state_.ScreenUpdatingState) state_.TotalsBusy = false;
}

void Engine::UnlinkFromTotal(const std::string& reference, std::string_view key_column,
                             std::string_view list_column, std::string_view word_column,
                             std::string_view formula_column, std::int32_t row, bool clear_item) {
    Worksheet* active = app_.active_sheet();
    if (active == nullptr) throw ObjectNotSet();
    Worksheet& sheet = *active;
    const int key = ColumnOf(key_column);
    const int word = ColumnOf(word_column);
    const int formula = ColumnOf(formula_column);
    ColumnOf(list_column);
    const std::string what = reference + std::string(kReferenceMark);
    auto list_cell = FindInSheet(sheet, what, LookIn::Formulas, LookAt::Part);
    if (!list_cell) throw ObjectNotSet();
    const int total_row = list_cell->row();
    const std::string total_reference = detail::CellText(sheet, total_row, key);
    if (clear_item) {
        sheet.cells(row, key).set_value(Value());
        sheet.cells(row, word).set_value(Value());
    }
    std::string list = detail::ValueText(list_cell->value());
    if (list == what) {
        // The item was the total's only component: the total goes, and leaves its own total.
        list_cell->set_value(Value());
        sheet.rows(total_row, total_row).delete_entire_row();
        if (!total_reference.empty()) {
            UnlinkFromTotal(total_reference, key_column, list_column, word_column, formula_column,
                            total_row, false);
        }
        return;
    }
    if (host::text::instr(1, list, what, compare_mode::text) == 1) {
        list =
            host::text::mid(list, static_cast<long long>(host::text::utf16_length(reference)) + 3);
    } else {
        const std::string entry = "+" + reference + std::string(kReferenceMark);
        if (host::text::instr(1, list, entry, compare_mode::text) != 0) {
            list = host::text::replace(list, entry, "", 1, 1, compare_mode::text);
        }
    }
    list_cell->set_value(Value(list));
    OnRowChanged(sheet, sheet.cells(total_row, formula));
}

}  // namespace calcbridge
