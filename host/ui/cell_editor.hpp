// The in-cell editor: the text being typed into a cell, its caret and selection, and phonetic
// runs set over parts of it. The host exposes these so an add-in can put an annotation over
// the operand left of the caret, or insert a name at the caret, without synthesised keys.
// Positions are 0-based and count UTF-16 units, as the add-in language's string functions do.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::ui {

struct TextSpan {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

struct PhoneticRun {
    TextSpan span;
    std::string text;
    friend bool operator==(const PhoneticRun&, const PhoneticRun&) = default;
};

// What the editor hands over when the user confirms: the text and its phonetic runs.
struct EditResult {
    std::string text;
    std::vector<PhoneticRun> phonetic_runs;
};

class CellEditor {
  public:
    using CommitHandler = std::function<void(const EditResult&)>;
    using ModeHandler = std::function<void(bool editing)>;
    using ChangeHandler = std::function<void()>;

    bool active() const { return active_; }
    // Starts editing with the cell's text and runs; the caret stands at the end.
    void begin(std::string text, std::vector<PhoneticRun> runs = {});
    // Confirms the edit: the commit handler writes it into the cell.
    void commit();
    // Leaves the cell as it was.
    void cancel();

    std::string text() const;
    int length() const { return static_cast<int>(text_.size()); }
    // Replaces the whole text; the caret goes to the end. Phonetic runs over characters that
    // the new text keeps (the same text before and after the changed part) stay with them;
    // runs over changed characters are dropped.
    void set_text(std::string text);
    int caret() const { return caret_; }
    // Moves the caret and drops the selection.
    void set_caret(int position);
    TextSpan selection() const { return selection_; }
    // Selects a span; the caret stands at its end.
    void select(TextSpan span);
    std::string selected_text() const;
    std::string text_of(TextSpan span) const;
    // Replaces the selection (or inserts at the caret) and leaves the caret after the new text.
    // Runs after it move along; runs over replaced characters are dropped.
    void insert_at_caret(std::string_view text);
    // The characters from the caret back to the nearest of `stops` (not included) or the start
    // of the text. With a selection, the selection itself.
    TextSpan span_left_of_caret(std::u16string_view stops) const;
    // Sets the phonetic text over a span, replacing runs that overlap it.
    void set_phonetic(TextSpan span, std::string text);
    const std::vector<PhoneticRun>& phonetic_runs() const { return runs_; }

    void set_commit_handler(CommitHandler handler) { on_commit_ = std::move(handler); }
    // Told when editing starts and ends (the front end locks command buttons meanwhile).
    void set_mode_handler(ModeHandler handler) { on_mode_ = std::move(handler); }
    // Told after every change of the text, caret, selection or runs while editing, so the
    // front end shows what an add-in did to the editor.
    void set_change_handler(ChangeHandler handler) { on_change_ = std::move(handler); }

  private:
    void check_span(TextSpan span) const;
    void require_active() const;
    void end_editing();
    void changed() const {
        if (on_change_) on_change_();
    }

    bool active_ = false;
    std::u16string text_;
    int caret_ = 0;
    TextSpan selection_;
    std::vector<PhoneticRun> runs_;
    CommitHandler on_commit_;
    ModeHandler on_mode_;
    ChangeHandler on_change_;
};

}  // namespace host::ui
