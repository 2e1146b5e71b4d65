// The UI services an add-in calls: message and input boxes, file dialogs, forms, command
// bars, the clipboard, the in-cell editor, starting programs, opening addresses, help and
// keystrokes. They keep all state and talk to the user through one Backend.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/backend.hpp"
#include "host/ui/cell_editor.hpp"
#include "host/ui/clipboard.hpp"
#include "host/ui/command_bars.hpp"
#include "host/ui/form.hpp"
#include "host/ui/message.hpp"

namespace host::ui {

class Services {
  public:
    explicit Services(Backend& backend);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Backend& backend() const { return *backend_; }

    // The title of boxes that give none.
    const std::string& default_title() const { return default_title_; }
    void set_default_title(std::string title) { default_title_ = std::move(title); }

    Answer message_box(std::string prompt, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                       std::string title = {});
    Answer message_box(Message message);
    // The typed text, or nothing when cancelled.
    std::optional<std::string> input_box(std::string prompt, std::string title = {},
                                         std::string default_text = {});
    // The chosen path, or "False" when cancelled.
    std::string get_save_as_filename(std::string initial_name = {}, std::string filter = {},
                                     std::string title = {});
    std::string get_open_filename(std::string filter = {}, std::string title = {});

    // Declares a form; a name in use raises std::invalid_argument.
    Form& add_form(FormSpec spec);
    // A declared form; an unknown name raises error 9.
    Form& form(std::string_view name);
    Form* find_form(std::string_view name);

    CommandBars& command_bars() { return command_bars_; }
    Clipboard& clipboard() { return clipboard_; }
    CellEditor& cell_editor() { return editor_; }
    // What the front end wraps around each user gesture the services carry out.
    UserActions& user_actions() { return user_actions_; }

    // Starts a program without waiting. A missing file raises error 53, a file that cannot be
    // run error 5; arguments reach the program as they stand.
    void start_program(const std::string& path, std::vector<std::string> arguments = {},
                       WindowStyle style = WindowStyle::NormalFocus);
    void open_address(const std::string& address);
    void show_help(const std::string& help_file, int topic = 0);
    // The help file of the add-in's dialogs: F1 in a form (or its "帮助" button sending F1)
    // opens it at the form's topic. Empty until an add-in sets it.
    const std::string& help_file() const { return help_file_; }
    void set_help_file(std::string help_file);
    void send_keys(const std::string& keys);

  private:
    Backend* backend_;
    std::string default_title_ = "Quvero";
    std::string help_file_;
    Clipboard clipboard_;
    CommandBars command_bars_;
    CellEditor editor_;
    UserActions user_actions_;
    std::map<std::string, std::unique_ptr<Form>, std::less<>> forms_;
};

}  // namespace host::ui
