// The undo history: every user action is one step, with everything the add-ins' handlers
// wrote in response. The history records below the object model, at the storage writes of
// cells, formats, character runs, row and column properties, merges, conditional formats,
// shapes and row inserts and deletes, so add-ins need no cooperation. Undoing a step restores
// what the step changed exactly (formula results included, so nothing is recalculated) and
// raises no events: add-ins must not answer an undo with fresh writes. The undone step
// becomes the redo step.
//
// Recording happens only inside a step that a front end opens for a user gesture. A change
// made outside any step (an automation script, a timer) cannot be undone, and the steps before
// it may no longer fit the sheet, so it clears the history, as the host's macros do. Adding
// or copying a sheet (undone by taking it out whole), renaming it, showing or hiding it and
// its page setup are recorded inside a step; outside one they neither are recorded nor clear
// the history, and neither does opening files. Deleting a sheet or closing a workbook clears it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace host::model {

class Application;
class Workbook;
class Worksheet;
namespace detail {
class Journal;
}

class UndoHistory {
  public:
    explicit UndoHistory(Application& app);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Off until a front end that offers undo switches it on.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // The number of steps kept (the oldest go first); 100 by default. Steps holding more than
    // `cell_budget` cell images together are dropped from the oldest too, the newest always kept.
    std::size_t limit() const { return limit_; }
    void set_limit(std::size_t steps);
    void set_cell_budget(std::size_t cells) { cell_budget_ = cells; }

    // A user action: begin_step before it starts, end_step when it is over (nested pairs are
    // part of the outer step). A step that changed nothing is not kept.
    void begin_step(std::string label);
    void end_step();
    bool recording() const { return depth_ > 0 && enabled_ && suspended_ == 0; }

    bool can_undo() const;
    bool can_redo() const;
    std::size_t undo_count() const;
    std::size_t redo_count() const;
    // The label of the step undo or redo would take back ("" when none).
    std::string undo_label() const;
    std::string redo_label() const;
    // Take back the last step / replay the last undone one; false when there is none or a step
    // is being recorded.
    bool undo();
    bool redo();
    void clear();

    // --- Model internals.
    // The step being recorded, or null: the storage writes record into it.
    detail::Journal* journal();
    // A change outside any step: the history no longer fits the sheets.
    void unrecorded_change();
    // A sheet (or, with a null sheet, a workbook) is going away: the history goes if it names it.
    void forget(const Workbook* workbook, const Worksheet* sheet);
    // Loading files and building new sheets is neither recorded nor a change to forget over.
    class Suspend {
      public:
        explicit Suspend(UndoHistory& history) : history_(history) { ++history_.suspended_; }
        ~Suspend() { --history_.suspended_; }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

      private:
        UndoHistory& history_;
    };

  private:
    struct Steps;
    bool replay(bool undoing);
    void trim();

    Application& app_;
    std::unique_ptr<Steps> steps_;
    bool enabled_ = false;
    int depth_ = 0;
    int suspended_ = 0;
    std::size_t limit_ = 100;
    std::size_t cell_budget_ = 4'000'000;
};

// One user action as an undo step, for the length of a scope.
class UndoStep {
  public:
    UndoStep(UndoHistory& history, std::string label) : history_(history) {
        history_.begin_step(std::move(label));
    }
    ~UndoStep() { history_.end_step(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

  private:
    UndoHistory& history_;
};

}  // namespace host::model
