// One control of a host form drawn as a Qt widget: the widget is made for the control's kind,
// placed at the control's place in points, brought up to date from the host's control when
// the host says it changed, and what the user does in it is handed back to the host form as
// the user's gesture (user_click, user_type, ...), so the add-in gets the same events as with
// the headless backend. The host form keeps all state; a view only mirrors it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace host::ui {
class Form;
class Control;
}  // namespace host::ui

namespace quvero::workbench::forms {

// Runs a user gesture on the host form; the window catches what the add-in lets escape and
// keeps the widgets from echoing the host's answer back as new gestures.
using GestureRunner = std::function<void(const std::function<void(host::ui::Form&)>&)>;

class ControlView {
  public:
    virtual ~ControlView() = default;

    const std::string& name() const { return name_; }
    QWidget* widget() const { return widget_; }
    // Where the control's own controls go (frames, pages); nothing for the others.
    virtual QWidget* container() const { return nullptr; }
    // Brings the widget up to date with the host's control; never raises host events.
    void sync(const host::ui::Control& control);
    // Whether the control's text is shown whole at its size (labels, buttons, boxes).
    virtual bool text_fits() const;

  protected:
    ControlView(std::string name, QWidget* widget, GestureRunner run)
        : name_(std::move(name)), widget_(widget), run_(std::move(run)) {}
    virtual void sync_kind(const host::ui::Control& control) = 0;
    // Hands a gesture on to the host form.
    void gesture(const std::function<void(host::ui::Form&)>& action) const { run_(action); }

    std::string name_;
    QPointer<QWidget> widget_;
    GestureRunner run_;
};

// The view of a control: its widget is made as a child of parent.
std::unique_ptr<ControlView> make_control_view(const host::ui::Control& control, QWidget* parent,
                                               GestureRunner run);

// Points of the form designer to pixels of this screen.
int points_to_pixels(const QWidget* widget, double points);

}  // namespace quvero::workbench::forms
