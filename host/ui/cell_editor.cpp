// Text, caret, selection and phonetic runs of the in-cell editor.
#include "host/ui/cell_editor.hpp"

#include <algorithm>

#include "host/text/utf.hpp"
#include "host/ui/ui_error.hpp"

namespace host::ui {

// Runs are checked against the converted UTF-16 length and keep their given order: with a 4-unit
// text, {2, 2} stays, while {3, 2} (ending at 5), {-1, 2} and any zero-length run are dropped.
void CellEditor::begin(std::string text, std::vector<PhoneticRun> runs) {
    text_ = text::utf8_to_utf16(text);
    runs_.clear();
    for (auto& run : runs) {
        if (run.span.start >= 0 && run.span.length > 0 && run.span.end() <= length()) {
            runs_.push_back(std::move(run));
        }
    }
    caret_ = length();
    selection_ = {caret_, 0};
    // The mode handler hears true only when editing was not already on, so calling begin again
    // mid-edit reloads the text and runs without a second notice.
    const bool was_active = active_;
    active_ = true;
    if (!was_active && on_mode_) on_mode_(true);
}

void CellEditor::require_active() const {
    if (!active_) raise(errors::kCommandFailed);
}

void CellEditor::end_editing() {
    active_ = false;
    if (on_mode_) on_mode_(false);
}

void CellEditor::commit() {
    require_active();
    EditResult result{text(), runs_};
    // Editing is over before the write, so the cell's change handlers see a host at rest.
    end_editing();
    if (on_commit_) on_commit_(result);
}

void CellEditor::cancel() {
    // An idle cancel does nothing; otherwise editing ends without calling the commit handler.
    if (active_) end_editing();
}

std::string CellEditor::text() const { return text::utf16_to_utf8(text_); }

void CellEditor::set_text(std::string text) {
    require_active();
    std::u16string now = text::utf8_to_utf16(text);
    // The unchanged head and tail of the text keep their runs.
    const std::size_t shorter = std::min(now.size(), text_.size());
    std::size_t head = 0;
    while (head < shorter && now[head] == text_[head]) ++head;
    std::size_t tail = 0;
    // Bounding tail by shorter - head keeps head and tail from sharing units: old "aa" and new
    // "aaa" give head 2, tail 0, old_tail_start 2 and delta 1, so a run {0, 2} survives unshifted.
    while (tail < shorter - head && now[now.size() - 1 - tail] == text_[text_.size() - 1 - tail])
        ++tail;
    const int old_tail_start = static_cast<int>(text_.size() - tail);
    const int delta = static_cast<int>(now.size()) - static_cast<int>(text_.size());
    // Old "abcdef" to "abXYef" gives head 2 and old_tail_start 4; runs {0, 2} and {4, 2} survive,
    // while {2, 2} or {1, 2} touch the changed middle and go.
    std::erase_if(runs_, [&](const PhoneticRun& r) {
        return !(r.span.end() <= static_cast<int>(head) || r.span.start >= old_tail_start);
    });
    // Only tail runs move, by the length difference; head runs keep their positions.
    for (auto& r : runs_)
        if (r.span.start >= old_tail_start) r.span.start += delta;
    text_ = std::move(now);
    // set_caret raises the change notice, the only one this method gives.
    set_caret(length());
}

void CellEditor::check_span(TextSpan span) const {
    // A zero-length span at length() passes, so the caret may stand after the last unit.
    if (span.start < 0 || span.length < 0 || span.end() > length()) raise(errors::kInvalidCall);
}

void CellEditor::set_caret(int position) {
    require_active();
    check_span({position, 0});
    caret_ = position;
    selection_ = {position, 0};
    changed();
}

void CellEditor::select(TextSpan span) {
    require_active();
    check_span(span);
    selection_ = span;
    caret_ = span.end();
    changed();
}

std::string CellEditor::text_of(TextSpan span) const {
    // Needs no active edit: it reads whatever text the editor last held.
    check_span(span);
    return text::utf16_to_utf8(std::u16string_view(text_).substr(
        static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.length)));
}

std::string CellEditor::selected_text() const { return text_of(selection_); }

void CellEditor::insert_at_caret(std::string_view text) {
    require_active();
    const std::u16string inserted = text::utf8_to_utf16(text);
    const TextSpan replaced = selection_.length > 0 ? selection_ : TextSpan{caret_, 0};
    const int delta = static_cast<int>(inserted.size()) - replaced.length;
    // Half-open overlap: with no selection and the caret at 2, only a run strictly around 2 is
    // dropped, so inserting "xy" keeps {0, 2} and moves {2, 3} to {4, 3}.
    std::erase_if(runs_, [&](const PhoneticRun& r) {
        return r.span.start < replaced.end() && replaced.start < r.span.end();
    });
    for (auto& r : runs_) {
        if (r.span.start >= replaced.end()) r.span.start += delta;
    }
    text_.replace(static_cast<std::size_t>(replaced.start),
                  static_cast<std::size_t>(replaced.length), inserted);
    set_caret(replaced.start + static_cast<int>(inserted.size()));
}

TextSpan CellEditor::span_left_of_caret(std::u16string_view stops) const {
    require_active();
    if (selection_.length > 0) return selection_;
    int start = caret_;
    // With text "=A1+B2", caret 6 and stops u"+=", the scan steps back past "2" and "B", stops at
    // "+" and returns {4, 2}; caret 0 gives {0, 0}.
    while (start > 0 &&
           stops.find(text_[static_cast<std::size_t>(start - 1)]) == std::u16string_view::npos) {
        --start;
    }
    return {start, caret_ - start};
}

void CellEditor::set_phonetic(TextSpan span, std::string text) {
    require_active();
    check_span(span);
    if (span.length == 0) raise(errors::kInvalidCall);
    std::erase_if(runs_, [&](const PhoneticRun& r) {
        return r.span.start < span.end() && span.start < r.span.end();
    });
    // Runs cannot overlap after the erase, so inserting before the first later start keeps them
    // ordered by start when they already were.
    const auto at = std::find_if(runs_.begin(), runs_.end(),
                                 [&](const PhoneticRun& r) { return r.span.start > span.start; });
    runs_.insert(at, PhoneticRun{span, std::move(text)});
    changed();
}

}  // namespace host::ui
