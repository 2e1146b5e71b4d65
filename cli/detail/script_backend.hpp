// The user interface of `quvero run`: the headless backend, answering message boxes, input
// boxes and file dialogs from what the script said in advance, and printing every box, dialog
// and form on the transcript as it comes, so a reader sees what a user would have seen.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>

#include "host/ui/headless.hpp"

namespace quvero::cli::detail {

// The button's name as scripts and transcripts write it ("OK", "Cancel", "Yes" ...).
std::string answer_name(host::ui::Answer answer);
// The answer a script word names, case ignored; nothing for another word.
std::optional<host::ui::Answer> answer_named(std::string_view word);

class ScriptBackend : public host::ui::HeadlessBackend {
  public:
    explicit ScriptBackend(std::ostream& out) : out_(out) {}

    // What the script says in advance, with the line that said it.
    void answer_next(host::ui::Answer answer, int line);
    void input_next(std::optional<std::string> text, int line);
    void file_next(std::string path, int line);

    // A problem met while the add-in asked (an answer the box does not offer); taken once.
    std::optional<std::string> take_problem();
    // The first scripted answer nothing asked for: its line and what it was.
    std::optional<std::pair<int, std::string>> unused_answer() const;

    host::ui::Answer message_box(const host::ui::Message& message) override;
    std::optional<std::string> input_box(const host::ui::InputRequest& request) override;
    std::string file_dialog(const host::ui::FileDialogRequest& request) override;
    void show_form(host::ui::Form& form, bool modal) override;
    void hide_form(host::ui::Form& form) override;
    void unload_form(host::ui::Form& form) override;

  private:
    template <class T>
    struct Scripted {
        T value;
        int line;
    };

    std::ostream& out_;
    std::deque<Scripted<host::ui::Answer>> answers_;
    std::deque<Scripted<std::optional<std::string>>> inputs_;
    std::deque<Scripted<std::string>> files_;
    std::optional<std::string> problem_;
};

}  // namespace quvero::cli::detail
