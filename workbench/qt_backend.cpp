#include "workbench/qt_backend.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "host/ui/clipboard.hpp"
#include "host/ui/form.hpp"
#include "workbench/forms/form_window.hpp"
#include "workbench/help/help_viewer.hpp"

namespace quvero::workbench {

namespace {

using host::ui::Answer;
using host::ui::Icon;

QMessageBox::Icon qt_icon(Icon icon) {
    switch (icon) {
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qt_button(Answer answer) {
    switch (answer) {
        case Answer::OK:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Abort:
            return QMessageBox::Abort;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Ignore:
            return QMessageBox::Ignore;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The add-in's prompts break lines with CR LF.
QString prompt_text(const std::string& prompt) {
    return QString::fromStdString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QtBackend::QtBackend(QObject* parent) : QObject(parent) {}

Answer QtBackend::message_box(const host::ui::Message& message) {
    QMessageBox box(window_);
    box.setWindowTitle(message.title.empty() ? default_title_
                                             : QString::fromStdString(message.title));
    box.setText(prompt_text(message.prompt));
    box.setIcon(qt_icon(message.icon));
    const std::vector<Answer> answers = host::ui::answers_of(message.buttons);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        QPushButton* button = box.addButton(qt_button(answers[i]));
        if (static_cast<int>(i) + 1 == message.default_button) box.setDefaultButton(button);
    }
    // Closing the box with Esc or the title bar gives Cancel where there is one, else the
    // default answer.
    const bool has_cancel =
        std::find(answers.begin(), answers.end(), Answer::Cancel) != answers.end();
    box.exec();
    auto* clicked = box.clickedButton();
    for (Answer answer : answers)
        if (clicked == box.button(qt_button(answer))) return answer;
    return has_cancel ? Answer::Cancel : message.default_answer();
}

std::optional<std::string> QtBackend::input_box(const host::ui::InputRequest& request) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        window_, request.title.empty() ? default_title_ : QString::fromStdString(request.title),
        prompt_text(request.prompt), QLineEdit::Normal,
        QString::fromStdString(request.default_text), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

QString qt_file_filter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char(','));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses, separated by spaces: the description's
        // own "(*.xla)" is replaced by the pattern part.
        QString description = parts[i];
        if (const int open = description.indexOf(QLatin1Char('(')); open >= 0)
            description.truncate(open);
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description.simplified() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::string QtBackend::file_dialog(const host::ui::FileDialogRequest& request) {
    const QString title = QString::fromStdString(request.title);
    const QString start = QString::fromStdString(request.initial_name);
    const QString filter = qt_file_filter(request.filter);
    const QString chosen = request.kind == host::ui::FileDialogKind::SaveAs
                               ? QFileDialog::getSaveFileName(window_, title, start, filter)
                               : QFileDialog::getOpenFileName(window_, title, start, filter);
    if (chosen.isEmpty()) return host::ui::kCancelledPath;
    return chosen.toStdString();
}

// Each shown form has a window over the workbench's; it is made when the form is first shown
// after loading and deleted when the form is unloaded.
forms::FormWindow* QtBackend::window_of(const host::ui::Form& form) const {
    const auto it = form_windows_.find(&form);
    return it == form_windows_.end() ? nullptr : it->second.data();
}

forms::FormWindow* QtBackend::window_of(const std::string& form_name) const {
    for (const auto& [form, window] : form_windows_)
        if (window && !window->detached() && form->name() == form_name) return window;
    return nullptr;
}

void QtBackend::show_form(host::ui::Form& form, bool modal) {
    forms::FormWindow* window = window_of(form);
    if (window == nullptr) {
        window = new forms::FormWindow(form, window_);
        form_windows_[&form] = window;
    }
    if (!modal) {
        window->show();
        return;
    }
    // As the add-in language's modal Show: back when the form is hidden or unloaded.
    window->exec();
}

void QtBackend::hide_form(host::ui::Form& form) {
    if (forms::FormWindow* window = window_of(form)) window->hide();
}

void QtBackend::unload_form(host::ui::Form& form) {
    const auto it = form_windows_.find(&form);
    if (it == form_windows_.end()) return;
    if (forms::FormWindow* window = it->second) {
        window->detach();
        window->hide();
        // The unload may come from a handler of one of the window's own widgets.
        window->deleteLater();
    }
    form_windows_.erase(it);
}

// The form comes over the workbench's windows without taking the focus from the sheet.
void QtBackend::bring_to_front(host::ui::Form& form) {
    if (forms::FormWindow* window = window_of(form)) {
        window->raise();
        emit form_raised(QString::fromStdString(form.name()));
    }
}

void QtBackend::control_changed(host::ui::Form& form, host::ui::Control& control) {
    if (forms::FormWindow* window = window_of(form)) window->control_changed(control);
}

void QtBackend::form_changed(host::ui::Form& form) {
    if (forms::FormWindow* window = window_of(form)) window->form_changed();
}

void QtBackend::repaint_form(host::ui::Form& form) {
    if (forms::FormWindow* window = window_of(form)) window->paint_now();
}

void QtBackend::command_bars_changed() {
    if (bars_change_pending_) return;
    bars_change_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        bars_change_pending_ = false;
        emit bars_changed();
    });
}

void QtBackend::command_bar_states_changed() { emit bar_states_changed(); }

void QtBackend::clipboard_changed(const host::ui::Clipboard& clipboard) {
    // The system clipboard holds the host's text; an object or nothing clears it, so its old
    // text does not read as the host's.
    if (clipboard.object() || !clipboard.own_text()) {
        QApplication::clipboard()->clear();
        return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(*clipboard.own_text()));
}

std::optional<std::string> QtBackend::system_clipboard_text() const {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

void QtBackend::show_context_menu(const std::string& bar) {
    emit context_menu(QString::fromStdString(bar));
}

void QtBackend::editor_changed() { emit editor_changed_by_host(); }

void QtBackend::start_program(const host::ui::LaunchRequest& request) {
    QStringList arguments;
    for (const std::string& a : request.arguments) arguments << QString::fromStdString(a);
    const QString program = QString::fromStdString(request.program);
    if (!QProcess::startDetached(program, arguments))
        emit notice(tr("Cannot start %1").arg(program));
}

void QtBackend::open_address(const std::string& address) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
        emit notice(tr("Cannot open %1").arg(QString::fromStdString(address)));
}

// The workbench's own help viewer; a file it cannot read is reported in the viewer.
void QtBackend::show_help(const std::string& help_file, int topic) {
    help::show_help(window_, QString::fromStdString(help_file), topic);
}

// Keystrokes are only meaningful to a window that takes them; the workbench's windows get
// their input from the user.
void QtBackend::send_keys(const std::string&) {}

}  // namespace quvero::workbench
