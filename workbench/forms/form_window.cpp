// Building a form's window from its controls and handing the user's gestures to the host form.
#include "workbench/forms/form_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <map>

#include "host/ui/form.hpp"
#include "workbench/forms/control_view.hpp"

namespace quvero::workbench::forms {

namespace {

using host::ui::Control;
using host::ui::ControlKind;

constexpr int kFlowMargin = 8;  // pixels around controls that the declaration does not place

// The dialogs' text: the add-in's forms are designed for 9-point text, and their Chinese is
// drawn in the simplified Chinese face whatever the user's locale (fontconfig's fallback for
// Han characters outside a Chinese locale takes the Japanese forms of the same font).
constexpr double kFormFontPoints = 9;
constexpr const char* kFormFontFamily = "Noto Sans CJK SC";

}  // namespace

FormWindow::FormWindow(host::ui::Form& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint),
      form_(&form) {
    setObjectName(QString::fromStdString(form.name()));
    QFont font = this->font();
    font.setFamilies({QString::fromLatin1(kFormFontFamily), font.family()});
    font.setPointSizeF(kFormFontPoints);
    setFont(font);
    build();
}

FormWindow::~FormWindow() = default;

QWidget* FormWindow::widget_of(const std::string& control) const {
    for (const auto& view : views_)
        if (view->name() == control) return view->widget();
    return nullptr;
}

void FormWindow::build() {
    apply_form_size();
    std::map<const QWidget*, int> flow;  // the next free top of each parent, for unplaced controls
    for (Control* control : form_->controls()) {
        QWidget* parent = this;
        for (const auto& view : views_) {
            if (control->parent().empty() || view->name() != control->parent()) continue;
            parent = control->kind() == ControlKind::Page ? view->widget() : view->container();
        }
        if (parent == nullptr) parent = this;  // a parent that holds no controls
        auto view = make_control_view(*control, parent,
                                      [this](const auto& action) { run_gesture(action); });
        if (!view) continue;
        view->widget()->setObjectName(QString::fromStdString(control->name()));
        view->sync(*control);
        if (control->kind() != ControlKind::Page) {
            int& top = flow[parent];
            if (top == 0)
                top = kFlowMargin + (qobject_cast<QGroupBox*>(parent) ? fontMetrics().height() : 0);
            place(*view->widget(), *control, top);
            view->sync(*control);  // lists plan their columns for the final width
        }
        views_.push_back(std::move(view));
    }
}

// At the declared place and size; a control without a size goes below the last such control
// of its parent, as wide as the parent allows and as high as its content asks.
void FormWindow::place(QWidget& w, const Control& control, int& flow_top) {
    const int x = points_to_pixels(this, control.left());
    const int y = points_to_pixels(this, control.top());
    if (control.width() > 0 && control.height() > 0) {
        w.setGeometry(x, y, points_to_pixels(this, control.width()),
                      points_to_pixels(this, control.height()));
        return;
    }
    const int left = x > 0 ? x : kFlowMargin;
    const int width = control.width() > 0
                          ? points_to_pixels(this, control.width())
                          : std::max(20, w.parentWidget()->width() - left - kFlowMargin);
    int height =
        control.height() > 0 ? points_to_pixels(this, control.height()) : w.sizeHint().height();
    if (control.height() <= 0) {
        if (w.hasHeightForWidth()) height = std::max(height, w.heightForWidth(width));
        if (control.kind() == ControlKind::ListBox) height = 120;
        if (control.kind() == ControlKind::MultiPage) height = 160;
    }
    const int top = std::max(y, flow_top);
    w.setGeometry(left, top, width, height);
    flow_top = top + height + kFlowMargin / 2;
}

void FormWindow::apply_form_size() {
    setWindowTitle(QString::fromStdString(form_->caption()));
    // The design's height counts the title bar, which the window system adds around the client
    // area.
    setFixedSize(points_to_pixels(this, form_->width()),
                 points_to_pixels(this, form_->inside_height()));
}

void FormWindow::sync_all() {
    if (detached_) return;
    for (const auto& view : views_) {
        if (form_->has_control(view->name())) view->sync(form_->control(view->name()));
    }
}

void FormWindow::control_changed(const Control& control) {
    if (detached_) return;
    for (const auto& view : views_)
        if (view->name() == control.name()) view->sync(control);
}

void FormWindow::form_changed() {
    if (!detached_) apply_form_size();
}

void FormWindow::detach() { detached_ = true; }

// The user's gesture goes to the host form; afterwards every widget shows the host's state
// again, which also takes back what a widget did on its own that the host refused (an option
// button clicked while checked, a selection the list does not allow).
void FormWindow::run_gesture(const std::function<void(host::ui::Form&)>& action) {
    if (detached_ || gesture_depth_ > 0) return;
    QPointer<FormWindow> self(this);
    ++gesture_depth_;
    try {
        action(*form_);
    } catch (const std::exception& e) {
        // Handlers report their own failures; what still escapes is shown, not lost.
        QMessageBox::critical(self ? this : nullptr, QString::fromStdString(form_->caption()),
                              QString::fromStdString(e.what()));
    }
    if (!self) return;
    --gesture_depth_;
    sync_all();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (detached_ || !form_->visible()) {
        event->accept();
        return;
    }
    // The form decides: QueryClose may keep it open; otherwise the host unloads it, which
    // hides this window.
    event->ignore();
    run_gesture([](host::ui::Form& form) { form.user_close(); });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A button with the focus takes Enter itself; otherwise the default button.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            } else {
                run_gesture([](host::ui::Form& form) { form.user_enter(); });
            }
            return;
        case Qt::Key_Escape:
            run_gesture([](host::ui::Form& form) { form.user_escape(); });
            return;
        case Qt::Key_F1:
            // The help file at this dialog's own topic; nothing in the sheet changes.
            if (!detached_) form_->user_help();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void FormWindow::paint_now() {
    if (!isVisible()) return;
    // A window just shown is drawn only once the window system has exposed it: wait for that
    // briefly, taking no input from the user meanwhile.
    if (QWindow* handle = windowHandle(); handle && !handle->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        while (!handle->isExposed() && waited.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    repaint();
}

}  // namespace quvero::workbench::forms
