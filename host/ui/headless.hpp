// The headless backend of the command line and the tests: it records everything the add-in
// shows or starts, and answers from scripts. Unscripted message boxes answer with their
// default button (the first, OK for OK-only boxes); unscripted input boxes confirm their
// default text; unscripted file dialogs are cancelled ("False"). Programs and addresses are
// only recorded unless real launching is switched on.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/backend.hpp"

namespace host::ui {

struct RecordedMessage {
    Message message;
    Answer answer;
};

// What happened to a form, in order: "show UserForm11", "front UserForm11", ...
struct FormNotice {
    enum Kind { Show, ShowModal, Hide, Unload, Front } kind;
    std::string form;
    friend bool operator==(const FormNotice&, const FormNotice&) = default;
};

// Every other notice the services give a backend, in order: "bars" (command bars changed),
// "clipboard", "editor" (the add-in changed the in-cell editor), "menu cell" / "menu Row"
// (a context menu shown), "control FORM.CONTROL", "repaint FORM".
using BackendNotices = std::vector<std::string>;

class HeadlessBackend : public Backend {
  public:
    // Scripts, consumed in order.
    void answer_next(Answer answer) { answers_.push_back(answer); }
    void input_next(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    void file_next(std::string path) { files_.push_back(std::move(path)); }
    bool script_used_up() const { return answers_.empty() && inputs_.empty() && files_.empty(); }

    // Prints each message box as it comes (the command line's console).
    void echo_to(std::ostream* out) { echo_ = out; }
    // Really start programs and open addresses, besides recording them.
    void launch_for_real(bool on) { launch_for_real_ = on; }

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    const std::vector<InputRequest>& input_requests() const { return input_requests_; }
    const std::vector<FileDialogRequest>& file_requests() const { return file_requests_; }
    const std::vector<FormNotice>& form_notices() const { return form_notices_; }
    // The forms whose caption or size changed, once per change.
    const std::vector<std::string>& form_changes() const { return form_changes_; }
    const std::vector<LaunchRequest>& launches() const { return launches_; }
    const std::vector<std::string>& addresses() const { return addresses_; }
    const std::vector<std::pair<std::string, int>>& help_requests() const { return help_; }
    const std::vector<std::string>& keys_sent() const { return keys_; }
    const BackendNotices& notices() const { return notices_; }
    // How many notices of a kind ("bars", "editor", ...) were given.
    int notice_count(std::string_view kind) const;
    void forget();

    Answer message_box(const Message& message) override;
    std::optional<std::string> input_box(const InputRequest& request) override;
    std::string file_dialog(const FileDialogRequest& request) override;
    void show_form(Form& form, bool modal) override;
    void hide_form(Form& form) override;
    void unload_form(Form& form) override;
    void bring_to_front(Form& form) override;
    void form_changed(Form& form) override;
    void start_program(const LaunchRequest& request) override;
    void open_address(const std::string& address) override;
    void show_help(const std::string& help_file, int topic) override;
    void send_keys(const std::string& keys) override;
    void control_changed(Form& form, Control& control) override;
    void repaint_form(Form& form) override;
    void command_bars_changed() override { notices_.push_back("bars"); }
    void clipboard_changed(const Clipboard&) override { notices_.push_back("clipboard"); }
    void show_context_menu(const std::string& bar) override { notices_.push_back("menu " + bar); }
    void editor_changed() override { notices_.push_back("editor"); }
    // A recording backend: a modal form is recorded as shown and the call returns at once.
    bool modal_forms_block() const override { return false; }

  private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::string> files_;
    std::ostream* echo_ = nullptr;
    bool launch_for_real_ = false;
    std::vector<RecordedMessage> messages_;
    std::vector<InputRequest> input_requests_;
    std::vector<FileDialogRequest> file_requests_;
    std::vector<FormNotice> form_notices_;
    std::vector<std::string> form_changes_;
    std::vector<LaunchRequest> launches_;
    std::vector<std::string> addresses_;
    std::vector<std::pair<std::string, int>> help_;
    std::vector<std::string> keys_;
    BackendNotices notices_;
};

}  // namespace host::ui
