// Recording and scripted answers of the headless backend.
#include "host/ui/headless.hpp"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "host/ui/form.hpp"
#include "host/ui/launcher.hpp"

namespace host::ui {

void HeadlessBackend::forget() {
    messages_.clear();
    input_requests_.clear();
    file_requests_.clear();
    form_notices_.clear();
    form_changes_.clear();
    launches_.clear();
    addresses_.clear();
    help_.clear();
    keys_.clear();
    notices_.clear();
}

int HeadlessBackend::notice_count(std::string_view kind) const {
    return static_cast<int>(
        std::count_if(notices_.begin(), notices_.end(), [&](const std::string& n) {
            return n == kind ||
                   (n.size() > kind.size() && n.starts_with(kind) && n[kind.size()] == ' ');
        }));
}

void HeadlessBackend::control_changed(Form& form, Control& control) {
    notices_.push_back("control " + form.name() + "." + control.name());
}

void HeadlessBackend::repaint_form(Form& form) { notices_.push_back("repaint " + form.name()); }

Answer HeadlessBackend::message_box(const Message& message) {
    Answer answer = message.default_answer();
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
        const auto offered = answers_of(message.buttons);
        // A script that answers with a button the box lacks is a broken script.
        if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
            throw std::logic_error("scripted answer not offered by the message box: " +
                                   message.prompt);
        }
    }
    messages_.push_back({message, answer});
    if (echo_) *echo_ << "[" << message.title << "] " << message.prompt << '\n';
    return answer;
}

std::optional<std::string> HeadlessBackend::input_box(const InputRequest& request) {
    input_requests_.push_back(request);
    if (inputs_.empty()) return request.default_text;
    auto text = std::move(inputs_.front());
    inputs_.pop_front();
    return text;
}

std::string HeadlessBackend::file_dialog(const FileDialogRequest& request) {
    file_requests_.push_back(request);
    if (files_.empty()) return kCancelledPath;
    std::string path = std::move(files_.front());
    files_.pop_front();
    return path;
}

void HeadlessBackend::show_form(Form& form, bool modal) {
    form_notices_.push_back({modal ? FormNotice::ShowModal : FormNotice::Show, form.name()});
}

void HeadlessBackend::hide_form(Form& form) {
    form_notices_.push_back({FormNotice::Hide, form.name()});
}

void HeadlessBackend::unload_form(Form& form) {
    form_notices_.push_back({FormNotice::Unload, form.name()});
}

void HeadlessBackend::bring_to_front(Form& form) {
    form_notices_.push_back({FormNotice::Front, form.name()});
}

void HeadlessBackend::form_changed(Form& form) { form_changes_.push_back(form.name()); }

void HeadlessBackend::start_program(const LaunchRequest& request) {
    launches_.push_back(request);
    if (launch_for_real_) spawn_detached(request.program, request.arguments);
}

void HeadlessBackend::open_address(const std::string& address) {
    addresses_.push_back(address);
    if (launch_for_real_) open_with_desktop(address);
}

void HeadlessBackend::show_help(const std::string& help_file, int topic) {
    help_.emplace_back(help_file, topic);
}

void HeadlessBackend::send_keys(const std::string& keys) { keys_.push_back(keys); }

}  // namespace host::ui
