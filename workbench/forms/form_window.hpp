// The window of one host form: a dialog of the form's client size with a widget per control,
// placed where the declaration puts it (controls without a size flow down their parent). The
// close box asks the form (QueryClose), Enter and Esc click its default and cancel buttons,
// and the window follows the host's changes to controls, caption and size as they come.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::ui {
class Form;
class Control;
}  // namespace host::ui

namespace quvero::workbench::forms {

class ControlView;

class FormWindow : public QDialog {
  public:
    FormWindow(host::ui::Form& form, QWidget* parent);
    ~FormWindow() override;

    host::ui::Form& form() const { return *form_; }
    // The host changed a control, or the form's caption or size.
    void control_changed(const host::ui::Control& control);
    void form_changed();
    // The form was unloaded: its controls are gone, the window only waits to be deleted.
    void detach();
    bool detached() const { return detached_; }
    // Paints the window and its controls now, while the caller keeps the event loop busy.
    void paint_now();

    // The widget of a control (for tests and the layout check); nothing for unknown names.
    QWidget* widget_of(const std::string& control) const;
    const std::vector<std::unique_ptr<ControlView>>& views() const { return views_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void place(QWidget& widget, const host::ui::Control& control, int& flow_top);
    void sync_all();
    void run_gesture(const std::function<void(host::ui::Form&)>& action);
    void apply_form_size();

    host::ui::Form* form_;
    std::vector<std::unique_ptr<ControlView>> views_;
    bool detached_ = false;
    int gesture_depth_ = 0;
};

}  // namespace quvero::workbench::forms
