// The host's UI services shown with Qt: message and input boxes, file dialogs, the system
// clipboard, started programs and opened addresses. Command bar changes are passed on as a
// signal, queued, so the bars are rebuilt after the click that changed them has returned.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>

#include "host/ui/backend.hpp"

namespace quvero::workbench {

namespace forms {
class FormWindow;
}

class QtBackend : public QObject, public host::ui::Backend {
    Q_OBJECT
  public:
    explicit QtBackend(QObject* parent = nullptr);

    // The window the boxes are shown over.
    void set_window(QWidget* window) { window_ = window; }
    // The title of boxes that give none (the application's caption).
    void set_default_title(QString title) { default_title_ = std::move(title); }

    host::ui::Answer message_box(const host::ui::Message& message) override;
    std::optional<std::string> input_box(const host::ui::InputRequest& request) override;
    std::string file_dialog(const host::ui::FileDialogRequest& request) override;
    void show_form(host::ui::Form& form, bool modal) override;
    bool modal_forms_block() const override { return true; }
    void hide_form(host::ui::Form& form) override;
    void unload_form(host::ui::Form& form) override;
    void bring_to_front(host::ui::Form& form) override;
    void control_changed(host::ui::Form& form, host::ui::Control& control) override;
    void form_changed(host::ui::Form& form) override;
    void repaint_form(host::ui::Form& form) override;
    void command_bars_changed() override;
    void command_bar_states_changed() override;
    void clipboard_changed(const host::ui::Clipboard& clipboard) override;
    std::optional<std::string> system_clipboard_text() const override;
    void show_context_menu(const std::string& bar) override;
    void editor_changed() override;
    void start_program(const host::ui::LaunchRequest& request) override;
    void open_address(const std::string& address) override;
    void show_help(const std::string& help_file, int topic) override;
    void send_keys(const std::string& keys) override;

    // The window showing a form, while it is loaded and has been shown.
    forms::FormWindow* window_of(const host::ui::Form& form) const;
    forms::FormWindow* window_of(const std::string& form_name) const;

  signals:
    // Queued: the host's command bars changed (rebuild the tool bars and menus).
    void bars_changed();
    // Only enabled states changed: the bars are updated in place, at once.
    void bar_states_changed();
    // A form was brought over the workbench's windows (on a selection change, for one).
    void form_raised(const QString& form);
    // A line for the status bar (what happened that has no window of its own yet).
    void notice(const QString& text);
    // A right click asks for the host's menu of that name at the pointer.
    void context_menu(const QString& bar);
    // The add-in changed the in-cell editor.
    void editor_changed_by_host();

  private:
    QPointer<QWidget> window_;
    QString default_title_ = QStringLiteral("Quvero");
    bool bars_change_pending_ = false;
    std::map<const host::ui::Form*, QPointer<forms::FormWindow>> form_windows_;
};

// "Ecexl files  (*.xla), *.xla, All (*.*), *.*" as a Qt file-dialog filter.
QString qt_file_filter(const std::string& filter);

}  // namespace quvero::workbench
