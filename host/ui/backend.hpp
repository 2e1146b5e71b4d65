// The one interface between the UI services and whatever shows them: the headless backend of
// the command line and the tests, or the workbench's widgets. The services keep all state
// (form controls, command bars, clipboard, editor); a backend draws it and asks the user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ui/message.hpp"

namespace host::ui {

class Form;
class Control;
class Clipboard;

// The add-in language's window styles for a started program.
enum class WindowStyle {
    Hidden = 0,
    NormalFocus = 1,
    MinimizedFocus = 2,
    MaximizedFocus = 3,
    NormalNoFocus = 4,
    MinimizedNoFocus = 6
};

struct LaunchRequest {
    std::string program{};                 // full path of an existing executable file
    std::vector<std::string> arguments{};  // passed as they stand, never through a shell
    WindowStyle style = WindowStyle::NormalFocus;
};

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Answer message_box(const Message& message) = 0;
    // The typed text, or nothing when the user cancels.
    virtual std::optional<std::string> input_box(const InputRequest& request) = 0;
    // The chosen full path, or "False" when the user cancels.
    virtual std::string file_dialog(const FileDialogRequest& request) = 0;

    // Forms: the form keeps its controls' state; these tell the backend what to draw.
    // show_form with modal on a backend whose modal_forms_block() runs the form's modal loop
    // and returns once the form is hidden or unloaded; the form never asks it for a form
    // already on screen.
    virtual void show_form(Form& form, bool modal) = 0;
    virtual void hide_form(Form& form) = 0;
    virtual void unload_form(Form& form) = 0;
    virtual void bring_to_front(Form& form) = 0;
    virtual void control_changed(Form&, Control&) {}
    // The form's caption, width or height changed.
    virtual void form_changed(Form&) {}
    virtual void repaint_form(Form&) {}
    // The command bars changed. A front end rebuilds its bars after the click that caused
    // this has returned (the clicked control may be gone by then).
    virtual void command_bars_changed() {}
    // Only the controls' enabled states changed (a cell edit started or ended and locked or
    // freed the buttons): a front end may update its widgets in place. By default, as above.
    virtual void command_bar_states_changed() { command_bars_changed(); }
    virtual void clipboard_changed(const Clipboard&) {}
    // The text on the system clipboard, when there is a system clipboard (the workbench); the
    // host clipboard then reads text from it, so text copied in other programs pastes.
    virtual std::optional<std::string> system_clipboard_text() const { return std::nullopt; }
    // The host's context menu "cell" or "Row", after a right click no handler cancelled.
    virtual void show_context_menu(const std::string& /*bar*/) {}
    // The add-in changed the in-cell editor's text, caret, selection or runs.
    virtual void editor_changed() {}
    // Whether show_form(form, true) returns only when the form is hidden again (a real
    // window's modal loop), or at once (a recording backend).
    virtual bool modal_forms_block() const { return false; }

    // The program has been checked to exist; start it without waiting.
    virtual void start_program(const LaunchRequest& request) = 0;
    // A web address for the default browser.
    virtual void open_address(const std::string& address) = 0;
    // The help viewer on a help file, at a topic (0: its start page).
    virtual void show_help(const std::string& help_file, int topic) = 0;
    // Keystrokes for the focused window, in the add-in language's notation ("{F1}").
    virtual void send_keys(const std::string& keys) = 0;
};

}  // namespace host::ui
