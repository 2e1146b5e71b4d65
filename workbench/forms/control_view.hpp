// One control of a host form drawn as a Qt widget: the widget is made for the control's kind,
// placed at the control's place in points, brought up to date from the host's control when
// the host says it changed, and what the user does in it is handed back to the host form as
// the user's gesture (user_click, user_type, ...), so the add-in gets the same events as with
// the headless backend. The host form keeps all state; a view only mirrors it.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::ui {
class Form;
class Control;
}  // namespace host::ui

namespace quvero::workbench::forms {

// Runs a user gesture on the host form; the window catches what the add-in lets escape and
// keeps the widgets from echoing the host's answer back as new gestures.
using GestureRunner = std::function<void(const std::function<void(host::ui::Form&)>&)>;

// A text as the widget's style draws it: into `box` (widget coordinates), with the Qt
// alignment and wrapping `flags` the style passes to QPainter::drawText.
struct DrawnText {
    QRect box;
    int flags;
    QString text;
};

class ControlView {
  public:
    virtual ~ControlView() = default;

    const std::string& name() const { return name_; }
    QWidget* widget() const { return widget_; }
    // Where the control's own controls go (frames, pages); nothing for the others.
    virtual QWidget* container() const { return nullptr; }
    // Brings the widget up to date with the host's control; never raises host events.
    void sync(const host::ui::Control& control);
    // Where the control's own controls may lie without covering its border or caption, in its
    // widget's coordinates (frames, pages); empty for the others.
    virtual QRect child_area() const { return {}; }
    // The captions the widget draws and where, for the layout check.
    virtual std::vector<DrawnText> drawn_texts() const { return {}; }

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
