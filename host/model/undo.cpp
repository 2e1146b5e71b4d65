// The undo and redo stacks of recorded steps.
#include "host/model/undo.hpp"

#include <deque>

#include "host/model/application.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/internal/application_internals.hpp"

namespace host::model {

namespace {

// Where the user stood: put back with the step, so the grid shows what was undone.
struct Place {
    Worksheet* sheet = nullptr;
    Area selection{1, 1, 1, 1};
    int row = 1;
    int column = 1;
};

Place place_of(Application& app) {
    Place place;
    if (Worksheet* sheet = app.active_sheet()) {
        place.sheet = sheet;
        place.selection = sheet->selection().area();
        Range active = sheet->active_cell();
        place.row = active.row();
        place.column = active.column();
    }
    return place;
}

struct Step {
    std::string label;
    std::unique_ptr<detail::Journal> journal;
    Place before;
    Place after;
};

}  // namespace

struct UndoHistory::Steps {
    std::deque<Step> undo;
    std::deque<Step> redo;
    std::unique_ptr<detail::Journal> current;
    std::string label;
    Place before;
};

UndoHistory::UndoHistory(Application& app) : app_(app), steps_(std::make_unique<Steps>()) {}
UndoHistory::~UndoHistory() = default;

void UndoHistory::set_enabled(bool on) {
    enabled_ = on;
    if (!on) clear();
}

void UndoHistory::set_limit(std::size_t steps) {
    limit_ = steps;
    trim();
}

void UndoHistory::begin_step(std::string label) {
    if (depth_++ > 0) return;
    steps_->current = std::make_unique<detail::Journal>();
    steps_->label = std::move(label);
    steps_->before = place_of(app_);
}

void UndoHistory::end_step() {
    if (depth_ == 0 || --depth_ > 0) return;
    std::unique_ptr<detail::Journal> journal = std::move(steps_->current);
    if (!journal || journal->empty() || !enabled_) return;
    steps_->undo.push_back(
        Step{std::move(steps_->label), std::move(journal), steps_->before, place_of(app_)});
    steps_->redo.clear();
    trim();
}

detail::Journal* UndoHistory::journal() {
    if (!enabled_ || suspended_ > 0) return nullptr;
    if (depth_ > 0) return steps_->current.get();
    if (!steps_->undo.empty() || !steps_->redo.empty()) unrecorded_change();
    return nullptr;
}

void UndoHistory::unrecorded_change() { clear(); }

void UndoHistory::forget(const Workbook* workbook, const Worksheet* sheet) {
    auto names = [&](const Place& place) {
        if (!place.sheet) return false;
        return sheet ? place.sheet == sheet : &place.sheet->workbook() == workbook;
    };
    auto step_names = [&](const Step& step) {
        return names(step.before) || names(step.after) || step.journal->touches(workbook, sheet);
    };
    bool named = (steps_->current && steps_->current->touches(workbook, sheet)) ||
                 (depth_ > 0 && names(steps_->before));
    for (const Step& step : steps_->undo) named = named || step_names(step);
    for (const Step& step : steps_->redo) named = named || step_names(step);
    if (named) clear();
}

bool UndoHistory::can_undo() const { return !steps_->undo.empty(); }
bool UndoHistory::can_redo() const { return !steps_->redo.empty(); }
std::size_t UndoHistory::undo_count() const { return steps_->undo.size(); }
std::size_t UndoHistory::redo_count() const { return steps_->redo.size(); }
std::string UndoHistory::undo_label() const {
    return steps_->undo.empty() ? std::string{} : steps_->undo.back().label;
}
std::string UndoHistory::redo_label() const {
    return steps_->redo.empty() ? std::string{} : steps_->redo.back().label;
}

bool UndoHistory::undo() { return replay(true); }
bool UndoHistory::redo() { return replay(false); }

bool UndoHistory::replay(bool undoing) {
    std::deque<Step>& from = undoing ? steps_->undo : steps_->redo;
    std::deque<Step>& to = undoing ? steps_->redo : steps_->undo;
    if (from.empty() || depth_ > 0 || suspended_ > 0) return false;
    Step step = std::move(from.back());
    from.pop_back();
    auto inverse = std::make_unique<detail::Journal>();
    // The replay records into the inverse journal as if it were a step, and nothing else
    // hears of it but the views, in one batch.
    steps_->current = std::move(inverse);
    ++depth_;
    internals(app_).hold_notices();
    try {
        step.journal->replay_into(*steps_->current);
    } catch (...) {
        --depth_;
        steps_->current.reset();
        internals(app_).release_notices();
        clear();
        throw;
    }
    --depth_;
    inverse = std::move(steps_->current);
    const Place& place = undoing ? step.before : step.after;
    if (place.sheet) place.sheet->restore_selection(place.selection, place.row, place.column);
    internals(app_).release_notices();
    to.push_back(Step{std::move(step.label), std::move(inverse), step.before, step.after});
    return true;
}

void UndoHistory::trim() {
    while (steps_->undo.size() > limit_) steps_->undo.pop_front();
    std::size_t weight = 0;
    for (const Step& s : steps_->undo) weight += s.journal->weight();
    for (const Step& s : steps_->redo) weight += s.journal->weight();
    while (weight > cell_budget_ && steps_->undo.size() > 1) {
        weight -= steps_->undo.front().journal->weight();
        steps_->undo.pop_front();
    }
}

void UndoHistory::clear() {
    // A step being recorded may name what is going away: the rest of it is not recorded.
    steps_->current.reset();
    steps_->undo.clear();
    steps_->redo.clear();
}

}  // namespace host::model
