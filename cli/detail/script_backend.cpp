// Scripted answers and the transcript of boxes, dialogs and forms.
#include "cli/detail/script_backend.hpp"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "cli/detail/script_printing.hpp"
#include "host/ui/form.hpp"

namespace quvero::cli::detail {

namespace {

using host::ui::Answer;

constexpr std::pair<Answer, std::string_view> kAnswerNames[] = {
    {Answer::OK, "OK"},       {Answer::Cancel, "Cancel"}, {Answer::Abort, "Abort"},
    {Answer::Retry, "Retry"}, {Answer::Ignore, "Ignore"}, {Answer::Yes, "Yes"},
    {Answer::No, "No"}};

std::string IconName(host::ui::Icon icon) {
    switch (icon) {
        case host::ui::Icon::Critical:
            return "critical";
        case host::ui::Icon::Question:
            return "question";
        case host::ui::Icon::Exclamation:
            return "exclamation";
        case host::ui::Icon::Information:
            return "information";
        case host::ui::Icon::None:
            break;
    }
    return {};
}

std::string ButtonList(host::ui::Buttons buttons) {
    std::string out;
    for (Answer a : host::ui::answers_of(buttons)) out += (out.empty() ? "" : "/") + answer_name(a);
    return out;
}

// A prompt's first line stays on the box's line; further lines follow, indented.
void PrintPrompt(std::ostream& out, const std::string& prompt) {
    std::string text = prompt;
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = text.find('\n', start);
        if (!first) out << (end == start ? "\n" : "\n  ");
        out << text.substr(start, end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

std::string answer_name(Answer answer) {
    for (const auto& [a, name] : kAnswerNames)
        if (a == answer) return std::string(name);
    return "?";
}

std::optional<Answer> answer_named(std::string_view word) {
    auto same = [word](std::string_view name) {
        return std::equal(word.begin(), word.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    };
    for (const auto& [a, name] : kAnswerNames)
        if (same(name)) return a;
    return std::nullopt;
}

void ScriptBackend::answer_next(Answer answer, int line) { answers_.push_back({answer, line}); }

void ScriptBackend::input_next(std::optional<std::string> text, int line) {
    inputs_.push_back({std::move(text), line});
}

void ScriptBackend::file_next(std::string path, int line) {
    files_.push_back({std::move(path), line});
}

std::optional<std::string> ScriptBackend::take_problem() {
    auto problem = std::move(problem_);
    problem_.reset();
    return problem;
}

std::optional<std::pair<int, std::string>> ScriptBackend::unused_answer() const {
    std::optional<std::pair<int, std::string>> first;
    auto consider = [&first](int line, std::string what) {
        if (!first || line < first->first) first = {line, std::move(what)};
    };
    if (!answers_.empty())
        consider(answers_.front().line, "answer " + answer_name(answers_.front().value));
    if (!inputs_.empty()) consider(inputs_.front().line, "input");
    if (!files_.empty()) consider(files_.front().line, "file");
    return first;
}

Answer ScriptBackend::message_box(const host::ui::Message& message) {
    Answer answer = message.default_answer();
    if (!answers_.empty()) {
        const auto scripted = answers_.front();
        answers_.pop_front();
        const auto offered = host::ui::answers_of(message.buttons);
        if (std::find(offered.begin(), offered.end(), scripted.value) != offered.end()) {
            answer = scripted.value;
        } else if (!problem_) {
            // The box is confirmed as a user would; the script stops after this step.
            problem_ = "the answer " + answer_name(scripted.value) + " of line " +
                       std::to_string(scripted.line) + " is not a button of this message box (" +
                       ButtonList(message.buttons) + ")";
        }
    }
    out_ << "message " << message.title;
    const std::string icon = IconName(message.icon);
    out_ << " [" << ButtonList(message.buttons) << (icon.empty() ? "" : ", " + icon) << "]: ";
    PrintPrompt(out_, message.prompt);
    out_ << "\n  -> " << answer_name(answer) << '\n';
    return answer;
}

std::optional<std::string> ScriptBackend::input_box(const host::ui::InputRequest& request) {
    std::optional<std::string> text = request.default_text;
    if (!inputs_.empty()) {
        text = std::move(inputs_.front().value);
        inputs_.pop_front();
    }
    out_ << "input box " << request.title << ": ";
    PrintPrompt(out_, request.prompt);
    out_ << "\n  -> " << (text ? detail::quoted(*text) : "cancelled") << '\n';
    return text;
}

std::string ScriptBackend::file_dialog(const host::ui::FileDialogRequest& request) {
    std::string path = host::ui::kCancelledPath;
    if (!files_.empty()) {
        path = std::move(files_.front().value);
        files_.pop_front();
    }
    out_ << (request.kind == host::ui::FileDialogKind::SaveAs ? "save-as dialog" : "open dialog");
    if (!request.title.empty()) out_ << " " << request.title;
    if (!request.initial_name.empty()) out_ << " (" << request.initial_name << ")";
    out_ << "\n  -> " << (path == host::ui::kCancelledPath ? "cancelled" : path) << '\n';
    return path;
}

void ScriptBackend::show_form(host::ui::Form& form, bool modal) {
    HeadlessBackend::show_form(form, modal);
    out_ << "form " << form.name() << " " << detail::quoted(form.caption()) << " shown"
         << (modal ? " (modal)" : "") << '\n';
}

void ScriptBackend::hide_form(host::ui::Form& form) {
    HeadlessBackend::hide_form(form);
    out_ << "form " << form.name() << " hidden\n";
}

// Unloading a shown form hides it first, which is what the transcript tells.
void ScriptBackend::unload_form(host::ui::Form& form) { HeadlessBackend::unload_form(form); }

}  // namespace quvero::cli::detail
