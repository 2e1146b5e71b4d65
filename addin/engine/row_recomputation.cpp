// Row recomputation on edit: the dispatcher that decides from the edited column what follows,
// and the computation of one row with everything an edit passes on (spare row, totals,
// variables, group summaries).
#include <algorithm>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kTotalsDialog = "UserForm11";
constexpr std::string_view kPaintingCalculator = "UserForm13";

// Step of a formula edit: the row computed with the screen off, switched on again only by the
// outermost computation and only outside a batch that holds it off.
void RecomputeEditedFormula(Engine& engine, Worksheet& sheet, const Range& target, int row) {
    ScreenUpdatingOff screen(engine.application());
    detail::RowSpan(sheet, row, col::a, col::o).font().set_name(std::string(kRowFontName));
    target.cells(1, 1).font().set_color_index(colour::automatic);
    engine.ComputeRow(kComputeForEdit);
    const EngineState& state = engine.state();
    if (!state.ScreenUpdatingState || state.ComputeDepth != 0) screen.keep_off();
}

// Step of a name edit: a ticked item renamed leaves its total.
void LeaveTotalIfRenamed(Engine& engine, Worksheet& sheet, int row) {
    std::string name = detail::CellText(sheet, row, col::c);
    if (!name.starts_with(kTick) && engine.state().ScreenUpdatingState &&
        !detail::CellEmpty(sheet, row, col::aa)) {
        engine.UnlinkFromTotal(detail::CellText(sheet, row, col::aa), "aa", "ab", "b", "f", row,
                               true);
    }
}

// Step of a variable-name edit: the name as accepted written back unseen, the list refreshed.
void AcceptEditedVariable(Engine& engine, Worksheet& sheet, int row, const std::string& variable) {
    if (!variable.empty()) {
        EventsOff events(engine.application());
        Range cell = sheet.cells(row, col::o);
        cell.set_value(Value());
        cell.set_value(Value(engine.AcceptVariableName(sheet, variable)));
    }
    engine.RefreshVariableList();
}

// Steps after any edit on civil-works and rebar sheets: the bar columns and the group summary.
void FollowRebarAndGroupRows(Engine& engine, Worksheet& sheet, const Range& target, int row,
                             int column) {
    const std::string& kind = engine.state().SheetKind;
    const bool rebar = kind == kKindRebar;
    if (rebar && (column == col::d || column == col::h || column == col::i)) {
        EventsOff events(engine.application());
        engine.ComputeRebarRow(row);
    }
    if ((rebar || kind == kKindCivil) &&
        (column == col::a || column == col::c || column == col::d || column == col::h ||
         column == col::i)) {
        // Column d is the unit, or the weight per metre of a bar: both show in the line.
        EventsOff events(engine.application());
        std::string marker = detail::CellText(sheet, row, col::a) == kTotalMarker
                                 ? std::string(kTotalMarker)
                                 : std::string(kSubtotalMarker);
        engine.UpdateGroupSummary(sheet, target, marker);
    }
}

// Whether the name cell already looks as ComputeRow's colouring leaves it: automatic colour,
// and with a tick that character alone red (its own run, the rest one run of the same font in
// the automatic colour, as the host's character formatting leaves them). Recolouring costs two
// rewrites of the cell's style and runs, and on a sheet computed before nearly every name is
// coloured so already; whatever differs is coloured as always.
bool NameColouredAlready(const Range& name, bool ticked) {
    if (name.font().color_index() != colour::automatic) return false;
    const std::vector<host::model::FontRun> runs = name.font_runs();
    if (!ticked) {
        return std::all_of(runs.begin(), runs.end(), [](const host::model::FontRun& run) {
            return run.font.color_index == colour::automatic;
        });
    }
    const int length = CharacterCount(detail::ValueText(name.peek_value()));
    const std::size_t expected = length > 1 ? 2 : 1;
    if (runs.size() != expected) return false;
    const host::model::FontRun& tick = runs[0];
    if (tick.start != 1 || tick.length != 1 || tick.font.color_index != colour::red) return false;
    if (length == 1) return true;
    const host::model::FontRun& rest = runs[1];
    host::model::Font tick_uncoloured = tick.font;
    tick_uncoloured.color_index = colour::automatic;
    return rest.start == 2 && rest.length == length - 1 &&
           rest.font.color_index == colour::automatic && rest.font == tick_uncoloured;
}

// The failure handler of an edit. No message: the red formula is the signal.
void RecoverFromFailedEdit(Application& app, EngineState& state) {
    app.set_screen_updating(true);
    app.set_enable_events(true);
    state.TotalsBusy = false;
    state.ScreenUpdatingState = true;
    if (state.CurrentRow > kHeaderRow && state.CurrentColumn == col::f) {
        try {
            if (Worksheet* active = app.active_sheet()) {
                active->cells(state.CurrentRow, col::f).font().set_color_index(colour::red);
            }
        } catch (...) {
        }
    }
}

}  // namespace

void Engine::OnRowChanged(Worksheet& sheet, const Range& target) {
    try {
        state_.CurrentSheet = &sheet;
        state_.CurrentColumn = target.column();
        state_.CurrentRow = target.row();
        // Nested runs (a total recomputed, a variable propagated) overwrite the current row
        // and column; the steps below belong to the cell that was edited here.
        const int row = target.row();
        const int column = target.column();
        std::string variable = detail::CellText(sheet, row, col::o);
        SyncPhoneticsVisibility(row);
        switch (column) {
            case col::f:
                RecomputeEditedFormula(*this, sheet, target, row);
                break;
            case col::a:
                ClearFormerSummary(sheet, row);
                ColourRowByMarks(row);
                break;
            case col::g:
                ColourRowByMarks(row);
                break;
            case col::c:
                LeaveTotalIfRenamed(*this, sheet, row);
                break;
            case col::o:
                AcceptEditedVariable(*this, sheet, row, variable);
                break;
            default:
                break;
        }
        FollowRebarAndGroupRows(*this, sheet, target, row, column);
    } catch (...) {
        RecoverFromFailedEdit(app_, state_);
    }
}

void Engine::ComputeRow(std::int32_t mode) {
    Worksheet& sheet = RequireCurrentSheet();
    const std::int32_t row = state_.CurrentRow;
    if (state_.CurrentColumn == col::f &&
        detail::CellTextStartsWith(sheet, row, col::g, kTotalRowRemarkMark) &&
        !detail::CellEmpty(sheet, row, col::ab) && !state_.TotalsBusy) {
        RecomputeTotalRow();
    }
    Range quantity = sheet.cells(row, col::e);
    const Value before = quantity.value();
    EventsOff events(app_);
    // Within RecalculateAll events stay off until its batch ends.
    if (mode == kComputeInRecalculation) events.keep_off();
    const bool evaluated = EvaluateQuantity();
    const bool rebar = state_.SheetKind == kKindRebar;
    if (evaluated) {
        if (rebar) ComputeRebarRow(row);
        if (mode == kComputeForEdit && (rebar || state_.SheetKind == kKindCivil)) {
            UpdateGroupSummary(sheet, sheet.cells(row, col::f), kSubtotalMarker);
        }
    }
    // The last data row is only looked for when a spare row comes or goes.
    const Value after = quantity.value();
    if (after.is_empty() && !before.is_empty()) {
        const std::int32_t last = LastDataRow(sheet);
        sheet.rows(last + 2, last + 2).delete_entire_row();
    } else if (!after.is_empty() && before.is_empty() && !DialogVisible(kTotalsDialog) &&
               !DialogVisible(kPaintingCalculator)) {
        // A spare row keeps the grid and formats running below the table.
        const std::int32_t last = LastDataRow(sheet);
        sheet.rows(last + 2, last + 2).insert_entire_row();
    }
    // An error value shown in e fails the row once the spare row matches what e shows: the
    // bar columns, summaries and comparisons that follow cannot use it.
    if (!evaluated) throw type_mismatch_error();
    events.end();

    PushComputeRow();
    try {
        Range name = sheet.cells(row, col::c);
        const bool ticked = detail::CellTextStartsWith(sheet, row, col::c, kTick);
        if (!NameColouredAlready(name, ticked)) {
            name.font().set_color_index(colour::automatic);
            if (ticked) name.characters(1, 1).font().set_color_index(colour::red);
        }
        if (ticked) {
            if (mode == kComputeForEdit && detail::QuantitiesDiffer(before, after))
                UpdateTotalsOfItem();
        }
        if (mode == kComputeForEdit) {
            const std::int32_t saved_row =
                state_.ComputeRowStack[static_cast<std::size_t>(state_.ComputeDepth - 1)];
            std::string variable = detail::CellText(sheet, saved_row, col::o);
            if (!variable.empty() && detail::QuantitiesDiffer(before, after)) {
                PropagateVariable(sheet, variable);
            }
        }
    } catch (...) {
        PopComputeRow();
        throw;
    }
    PopComputeRow();
}

}  // namespace calcbridge
