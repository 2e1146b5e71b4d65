// The UI services: argument defaults and checks, then the backend.
#include "host/ui/services.hpp"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "host/ui/ui_error.hpp"

namespace host::ui {

Services::Services(Backend& backend)
    : backend_(&backend), clipboard_(&backend), command_bars_(clipboard_, &backend) {
    command_bars_.set_user_actions(&user_actions_);
    editor_.set_change_handler([this] { backend_->editor_changed(); });
    editor_.set_mode_handler([this](bool editing) { command_bars_.set_edit_mode(editing); });
}

Answer Services::message_box(std::string prompt, Buttons buttons, Icon icon, std::string title) {
    return message_box(Message{std::move(prompt), buttons, icon, std::move(title)});
}

Answer Services::message_box(Message message) {
    if (message.title.empty()) message.title = default_title_;
    return backend_->message_box(message);
}

std::optional<std::string> Services::input_box(std::string prompt, std::string title,
                                               std::string default_text) {
    if (title.empty()) title = default_title_;
    return backend_->input_box(
        InputRequest{std::move(prompt), std::move(title), std::move(default_text)});
}

std::string Services::get_save_as_filename(std::string initial_name, std::string filter,
                                           std::string title) {
    return backend_->file_dialog(FileDialogRequest{FileDialogKind::SaveAs, std::move(initial_name),
                                                   std::move(filter), std::move(title)});
}

std::string Services::get_open_filename(std::string filter, std::string title) {
    return backend_->file_dialog(
        FileDialogRequest{FileDialogKind::Open, {}, std::move(filter), std::move(title)});
}

Form& Services::add_form(FormSpec spec) {
    if (forms_.contains(spec.name))
        throw std::invalid_argument("form " + spec.name + " declared twice");
    std::string name = spec.name;
    auto form = std::make_unique<Form>(std::move(spec), backend_);
    form->set_user_actions(&user_actions_);
    form->set_help_file(help_file_);
    return *forms_.emplace(std::move(name), std::move(form)).first->second;
}

Form& Services::form(std::string_view name) {
    Form* form = find_form(name);
    if (!form) raise(errors::kSubscriptOutOfRange);
    return *form;
}

Form* Services::find_form(std::string_view name) {
    const auto it = forms_.find(name);
    return it == forms_.end() ? nullptr : it->second.get();
}

void Services::start_program(const std::string& path, std::vector<std::string> arguments,
                             WindowStyle style) {
    if (path.empty()) raise(errors::kInvalidCall);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) raise(errors::kFileNotFound);
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), X_OK) != 0) {
        raise(errors::kInvalidCall);
    }
    backend_->start_program(LaunchRequest{path, std::move(arguments), style});
}

void Services::open_address(const std::string& address) { backend_->open_address(address); }

void Services::show_help(const std::string& help_file, int topic) {
    backend_->show_help(help_file, topic);
}

void Services::set_help_file(std::string help_file) {
    help_file_ = std::move(help_file);
    for (auto& [name, form] : forms_) form->set_help_file(help_file_);
}

void Services::send_keys(const std::string& keys) { backend_->send_keys(keys); }

}  // namespace host::ui
