#include "workbench/workbench_window.hpp"

#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/number_text.hpp"
#include "host/ui/session.hpp"
#include "workbench/command_bar_view.hpp"
#include "workbench/in_cell_editor.hpp"
#include "workbench/qt_backend.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench {

namespace {

using host::model::Workbook;
using host::model::Worksheet;

// The host's built-in bars drawn elsewhere: the menu bar and the two context menus.
bool is_menu_bar(const host::ui::CommandBar& bar) {
    return bar.name() == "Worksheet Menu Bar" || bar.name() == "cell" || bar.name() == "Row";
}

Qt::ToolBarArea area_of(host::ui::BarPosition position) {
    switch (position) {
        case host::ui::BarPosition::Bottom:
            return Qt::BottomToolBarArea;
        case host::ui::BarPosition::Left:
            return Qt::LeftToolBarArea;
        case host::ui::BarPosition::Right:
            return Qt::RightToolBarArea;
        default:
            return Qt::TopToolBarArea;
    }
}

QString describe(const std::exception& e) {
    if (const auto* host_error = dynamic_cast<const host::model::HostError*>(&e))
        return QString::fromStdString(host_error->description());
    return QString::fromUtf8(e.what());
}

// The sum as the host shows a General number.
QString number_text(double value) {
    return QString::fromStdString(host::text::number_to_text(value));
}

}  // namespace

WorkbenchWindow::WorkbenchWindow(host::ui::Session& session, QtBackend& backend, QWidget* parent)
    : QMainWindow(parent), session_(session), backend_(backend) {
    backend_.set_window(this);
    build_central();
    build_menus();
    build_status_bar();
    connect(&backend_, &QtBackend::bars_changed, this, &WorkbenchWindow::rebuild_bars);
    connect(&backend_, &QtBackend::bar_states_changed, this, [this] { refresh_enabled(*this); });
    connect(&backend_, &QtBackend::notice, this,
            [this](const QString& text) { statusBar()->showMessage(text, 5000); });
    connect(&backend_, &QtBackend::context_menu, this,
            [this](const QString& bar) { show_context_menu(bar, QCursor::pos()); });
    connect(&backend_, &QtBackend::editor_changed_by_host, view_,
            &SheetView::pull_editor_from_host);
    rebuild_bars();
    resize(1200, 800);
    refresh_all();
}

void WorkbenchWindow::build_central() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    name_box_ = new QLineEdit(central);
    name_box_->setFixedWidth(90);
    name_box_->setReadOnly(true);
    name_box_->setToolTip(tr("Name box"));
    formula_bar_ = new QLineEdit(central);
    formula_bar_->setObjectName(QStringLiteral("formula_bar"));
    formula_bar_->setToolTip(tr("Formula bar"));
    bar->addWidget(name_box_);
    bar->addWidget(new QLabel(QStringLiteral("fx"), central));
    bar->addWidget(formula_bar_, 1);
    layout->addLayout(bar);
    view_ = new SheetView(session_, central);
    layout->addWidget(view_, 1);
    tabs_ = new QTabBar(central);
    tabs_->setShape(QTabBar::TriangularSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    layout->addWidget(tabs_);
    setCentralWidget(central);

    connect(tabs_, &QTabBar::currentChanged, this, &WorkbenchWindow::activate_tab);
    connect(view_, &SheetView::selection_changed, this, [this] {
        refresh_formula_bar();
        refresh_status();
        refresh_undo_actions();
    });
    connect(view_, &SheetView::edit_mode_changed, this, &WorkbenchWindow::set_edit_mode);
    connect(view_, &SheetView::editor_text_changed, this, [this](const QString& text) {
        if (formula_bar_->text() != text) formula_bar_->setText(text);
    });
    connect(view_, &SheetView::structure_changed, this, &WorkbenchWindow::refresh_all);
    connect(view_, &SheetView::zoom_changed, this, [this] { refresh_status(); });
    // The formula bar edits the active cell through the same host editor as the grid.
    connect(formula_bar_, &QLineEdit::textEdited, view_, &SheetView::set_editor_text);
    connect(formula_bar_, &QLineEdit::returnPressed, this, [this] {
        if (view_->editing()) view_->commit_edit();
        view_->setFocus();
    });
}

void WorkbenchWindow::build_menus() {
    auto add = [this](QList<QAction*>& list, const QString& text, QKeySequence keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);  // the shortcut works while the menu is closed
        list << action;
        return action;
    };
    add(file_actions_, tr("&New"), QKeySequence::New, [this] { new_workbook(); });
    add(file_actions_, tr("&Open..."), QKeySequence::Open, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Open workbook"), {},
                                                          tr("Workbooks (*.xlsx *.xla)"));
        if (!path.isEmpty()) open_file(path);
    });
    add(file_actions_, tr("&Save"), QKeySequence::Save, [this] { save(); });
    add(file_actions_, tr("Save &As..."), QKeySequence::SaveAs, [this] { save_as(); });
    build_extra_actions();
    file_actions_ << nullptr;  // a separator
    add(file_actions_, tr("E&xit"), QKeySequence::Quit, [this] { close(); });
    undo_action_ = add(edit_actions_, tr("&Undo"), QKeySequence::Undo, [this] { undo(); });
    redo_action_ =
        add(edit_actions_, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    edit_actions_ << nullptr;
    // Grouping works on the shapes picked on the grid (Ctrl+click picks several).
    add(edit_actions_, tr("&Group Shapes"), {}, [this] { view_->group_picked_shapes(); });
    add(edit_actions_, tr("U&ngroup Shapes"), {}, [this] { view_->ungroup_picked_shape(); });
    edit_actions_ << nullptr;
    add(view_actions_, tr("Zoom &In"), QKeySequence::ZoomIn,
        [this] { view_->set_zoom(std::round((view_->zoom() + 0.1) * 10) / 10); });
    add(view_actions_, tr("Zoom &Out"), QKeySequence::ZoomOut,
        [this] { view_->set_zoom(std::round((view_->zoom() - 0.1) * 10) / 10); });
    add(view_actions_, tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { view_->set_zoom(1.0); });
}

void WorkbenchWindow::build_status_bar() {
    mode_label_ = new QLabel(this);
    sum_label_ = new QLabel(this);
    zoom_label_ = new QLabel(this);
    statusBar()->addWidget(mode_label_);
    statusBar()->addPermanentWidget(sum_label_);
    statusBar()->addPermanentWidget(zoom_label_);
}

BarActions WorkbenchWindow::bar_actions() {
    BarActions actions;
    actions.click = [this](host::ui::CommandBarControl& control) { click(control); };
    actions.pick = [this](host::ui::CommandBarControl& combo, int position) {
        try {
            session_.ui().command_bars().user_pick(combo, position);
        } catch (const std::exception& e) {
            show_error(tr("Command failed"), {}, e);
        }
        view_->pull_editor_from_host();
        refresh_all();
    };
    actions.type = [this](host::ui::CommandBarControl& combo, const QString& text) {
        try {
            session_.ui().command_bars().user_type(combo, text.toStdString());
        } catch (const std::exception& e) {
            show_error(tr("Command failed"), {}, e);
        }
        view_->pull_editor_from_host();
        refresh_all();
    };
    return actions;
}

void WorkbenchWindow::click(host::ui::CommandBarControl& control) {
    try {
        session_.click(control);
    } catch (const std::exception& e) {
        show_error(tr("Command failed"), {}, e);
    }
    refresh_all();
}

void WorkbenchWindow::rebuild_bars() {
    for (QToolBar* bar : tool_bars_) {
        // Deleted later: this may run inside one of the bar's own signals.
        removeToolBar(bar);
        bar->setObjectName(QString());
        bar->hide();
        bar->deleteLater();
    }
    tool_bars_.clear();
    for (QMenu* menu : host_menus_) {
        menuBar()->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    host_menus_.clear();
    const BarActions actions = bar_actions();
    auto& bars = session_.ui().command_bars();
    // The host's menu bar is the window's menu bar; the workbench's own commands join its
    // File, View and Window menus.
    menuBar()->clear();
    if (auto* menu_bar = bars.find("Worksheet Menu Bar")) {
        for (auto* control : menu_bar->controls().all())
            if (control->type() == host::ui::ControlType::Popup && control->visible())
                add_host_menu(*control, actions);
    }
    for (const auto& bar : bars.all()) {
        if (is_menu_bar(*bar) || !bar->visible()) continue;
        QToolBar* tool_bar = make_tool_bar(*bar, actions, this);
        addToolBar(area_of(bar->position()), tool_bar);
        // A bar made while the window is already on screen stays hidden until shown.
        tool_bar->show();
        tool_bars_ << tool_bar;
    }
}

namespace {

// Ids of the host's built-in menus that hold the workbench's own commands.
constexpr int kFileMenu = 30002, kEditMenu = 30003, kViewMenu = 30004, kInsertMenu = 30005,
              kToolsMenu = 30007, kWindowMenu = 30009;

}  // namespace

void WorkbenchWindow::add_host_menu(host::ui::CommandBarControl& popup, const BarActions& actions) {
    auto* menu = new QMenu(menu_caption(popup.caption()), menuBar());
    QList<QAction*> own;
    if (popup.id() == kFileMenu) own = file_actions_;
    if (popup.id() == kViewMenu) own = view_actions_;
    if (popup.id() == kEditMenu) own = edit_actions_;
    if (popup.id() == kInsertMenu) own = insert_actions_;
    if (popup.id() == kToolsMenu) own = tools_actions_;
    for (QAction* action : own) {
        if (action == nullptr)
            menu->addSeparator();
        else
            menu->addAction(action);
    }
    if (!own.isEmpty() && popup.controls().count() > 0) menu->addSeparator();
    fill_menu(*menu, popup.controls(), actions);
    if (popup.id() == kWindowMenu)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill_window_menu(*menu); });
    else if (menu->isEmpty())
        menu->menuAction()->setEnabled(false);
    menu->menuAction()->setEnabled(menu->menuAction()->isEnabled() && popup.enabled());
    menuBar()->addMenu(menu);
    host_menus_ << menu;
}

void WorkbenchWindow::show_context_menu(const QString& bar_name, const QPoint& position) {
    auto* bar = session_.ui().command_bars().find(bar_name.toStdString());
    if (bar == nullptr || !bar->enabled()) return;
    QMenu menu(this);
    fill_menu(menu, bar->controls(), bar_actions());
    if (!menu.isEmpty()) menu.exec(position);
}

// --- What the window shows

Workbook* WorkbenchWindow::active_book() const { return session_.application().active_workbook(); }

void WorkbenchWindow::refresh_all() {
    Worksheet* sheet = session_.application().active_sheet();
    if (view_->sheet() != sheet)
        view_->set_sheet(sheet);
    else
        view_->refresh();
    refresh_tabs();
    refresh_formula_bar();
    refresh_status();
    refresh_caption();
    refresh_undo_actions();
}

void WorkbenchWindow::refresh_undo_actions() {
    if (undo_action_ == nullptr) return;
    const auto& history = session_.undo_history();
    const bool editing = view_->editing();
    undo_action_->setEnabled(!editing && history.can_undo());
    redo_action_->setEnabled(!editing && history.can_redo());
    undo_action_->setText(history.can_undo()
                              ? tr("&Undo %1").arg(QString::fromStdString(history.undo_label()))
                              : tr("&Undo"));
    redo_action_->setText(history.can_redo()
                              ? tr("&Redo %1").arg(QString::fromStdString(history.redo_label()))
                              : tr("&Redo"));
}

void WorkbenchWindow::undo() {
    if (view_->editing()) return;  // the editor's own undo has the keys meanwhile
    const QString label = QString::fromStdString(session_.undo_history().undo_label());
    bool done = false;
    try {
        done = session_.undo();
    } catch (const std::exception& e) {
        show_error(tr("Cannot undo"), {}, e);
    }
    refresh_all();
    if (done) statusBar()->showMessage(tr("Undone: %1").arg(label), 5000);
}

void WorkbenchWindow::redo() {
    if (view_->editing()) return;
    const QString label = QString::fromStdString(session_.undo_history().redo_label());
    bool done = false;
    try {
        done = session_.redo();
    } catch (const std::exception& e) {
        show_error(tr("Cannot redo"), {}, e);
    }
    refresh_all();
    if (done) statusBar()->showMessage(tr("Redone: %1").arg(label), 5000);
}

void WorkbenchWindow::refresh_tabs() {
    refreshing_tabs_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    if (Workbook* book = active_book()) {
        for (Worksheet* sheet : book->sheets()) {
            if (!sheet->visible()) continue;
            const int index = tabs_->addTab(QString::fromStdString(sheet->name()));
            tabs_->setTabData(index, QVariant::fromValue<void*>(sheet));
            if (sheet == book->active_sheet()) tabs_->setCurrentIndex(index);
        }
    }
    refreshing_tabs_ = false;
}

void WorkbenchWindow::activate_tab(int index) {
    if (refreshing_tabs_ || index < 0) return;
    auto* sheet = static_cast<Worksheet*>(tabs_->tabData(index).value<void*>());
    if (sheet == nullptr || sheet == session_.application().active_sheet()) return;
    if (view_->editing() && !view_->commit_edit()) {
        refresh_tabs();
        return;
    }
    try {
        session_.activate(*sheet);
    } catch (const std::exception& e) {
        show_error(tr("Cannot activate the sheet"), {}, e);
    }
    refresh_all();
}

void WorkbenchWindow::refresh_formula_bar() {
    Worksheet* sheet = session_.application().active_sheet();
    if (sheet == nullptr) {
        name_box_->clear();
        formula_bar_->clear();
        formula_bar_->setEnabled(false);
        return;
    }
    formula_bar_->setEnabled(true);
    const host::model::Range active = sheet->active_cell();
    name_box_->setText(QString::fromStdString(active.address(false)));
    if (!view_->editing()) formula_bar_->setText(QString::fromStdString(active.formula()));
}

void WorkbenchWindow::refresh_status() {
    mode_label_->setText(view_->editing() ? tr("Edit") : tr("Ready"));
    zoom_label_->setText(tr("%1%").arg(std::lround(view_->zoom() * 100)));
    sum_label_->clear();
    Worksheet* sheet = session_.application().active_sheet();
    if (sheet == nullptr) return;
    const host::model::Area selection = sheet->selection().area();
    if (selection.cell_count() < 2) return;
    // Only the used part of the selection can hold values.
    const host::model::Area used = sheet->used_range().area();
    const int bottom = std::min(selection.bottom, used.bottom);
    const int right = std::min(selection.right, used.right);
    double sum = 0;
    long long count = 0, numbers = 0;
    for (int column = selection.left; column <= right; ++column) {
        for (int row = selection.top; row <= bottom; ++row) {
            const host::Value value = sheet->cells(row, column).value();
            if (value.is_empty()) continue;
            ++count;
            if (value.is_number()) {
                sum += value.number();
                ++numbers;
            }
        }
    }
    if (count == 0) return;
    QString text = tr("Count: %1").arg(count);
    if (numbers > 0) text = tr("Sum: %1").arg(number_text(sum)) + QStringLiteral("    ") + text;
    sum_label_->setText(text);
}

void WorkbenchWindow::refresh_caption() {
    const QString application = QString::fromStdString(session_.application().caption());
    backend_.set_default_title(application);
    Workbook* book = active_book();
    if (book == nullptr) {
        setWindowTitle(application);
        return;
    }
    const std::string& window_caption = book->window().caption();
    QString name = QString::fromStdString(window_caption.empty() ? book->name() : window_caption);
    setWindowTitle(application + QStringLiteral(" - ") + name +
                   (book->saved() ? QString() : QStringLiteral(" *")));
}

// The open workbooks, the active one checked; picking one activates it.
void WorkbenchWindow::fill_window_menu(QMenu& menu) {
    menu.clear();
    for (Workbook* book : session_.application().workbooks()) {
        if (book->is_addin()) continue;
        QAction* action = menu.addAction(QString::fromStdString(book->name()));
        action->setCheckable(true);
        action->setChecked(book == active_book());
        connect(action, &QAction::triggered, this, [this, name = book->name()] {
            if (view_->editing() && !view_->commit_edit()) return;
            if (Workbook* target = session_.application().find_workbook(name)) {
                try {
                    session_.activate(*target);
                } catch (const std::exception& e) {
                    show_error(tr("Cannot activate the workbook"), {}, e);
                }
            }
            refresh_all();
        });
    }
}

void WorkbenchWindow::set_edit_mode(bool editing) {
    refresh_status();
    refresh_undo_actions();
    // Buttons read disabled while a cell is edited; the bars show it.
    refresh_enabled(*this);
    if (!editing) refresh_formula_bar();
}

// --- Files

void WorkbenchWindow::show_error(const QString& what, const QString& file,
                                 const std::exception& e) {
    QString text = what;
    if (!file.isEmpty()) text += QStringLiteral(" \"") + file + QStringLiteral("\"");
    QMessageBox::critical(this, QString::fromStdString(session_.application().caption()),
                          text + QStringLiteral(":\n") + describe(e));
}

bool WorkbenchWindow::open_file(const QString& path) {
    if (view_->editing() && !view_->commit_edit()) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    try {
        session_.application().open_workbook(absolute.toStdString());
    } catch (const std::exception& e) {
        show_error(tr("Cannot open"), absolute, e);
        refresh_all();
        return false;
    }
    remember_file(absolute);
    refresh_all();
    return true;
}

void WorkbenchWindow::new_workbook() {
    if (view_->editing() && !view_->commit_edit()) return;
    try {
        session_.application().add_workbook();
    } catch (const std::exception& e) {
        show_error(tr("Cannot create a workbook"), {}, e);
    }
    refresh_all();
}

bool WorkbenchWindow::save() {
    Workbook* book = active_book();
    if (book == nullptr) return false;
    if (view_->editing() && !view_->commit_edit()) return false;
    return save_workbook(*book, book->path().empty());
}

bool WorkbenchWindow::save_as() {
    Workbook* book = active_book();
    if (book == nullptr) return false;
    if (view_->editing() && !view_->commit_edit()) return false;
    return save_workbook(*book, true);
}

bool WorkbenchWindow::save_workbook(Workbook& book, bool ask_for_name) {
    QString file = QString::fromStdString(book.full_name());
    try {
        bool saved = false;
        if (ask_for_name) {
            file = QFileDialog::getSaveFileName(this, tr("Save workbook as"), file,
                                                tr("Workbooks (*.xlsx)"));
            if (file.isEmpty()) return false;
            if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
                file += QStringLiteral(".xlsx");
            saved = book.save_as(file.toStdString());
            if (saved) remember_file(QFileInfo(file).absoluteFilePath());
        } else {
            saved = book.save();
        }
        if (!saved) statusBar()->showMessage(tr("Saving was cancelled"), 5000);
        refresh_all();
        return saved;
    } catch (const std::exception& e) {
        show_error(tr("Cannot save"), file, e);
        refresh_all();
        return false;
    }
}

// Asks whether to keep the changes of a workbook: saved, discarded or the close cancelled.
bool WorkbenchWindow::confirm_close(Workbook& book) {
    if (book.saved() || book.is_addin()) return true;
    const auto answer = QMessageBox::question(
        this, QString::fromStdString(session_.application().caption()),
        tr("Do you want to save the changes you made to \"%1\"?")
            .arg(QString::fromStdString(book.name())),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Save) return save_workbook(book, book.path().empty());
    return true;
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    if (view_->editing() && !view_->commit_edit()) {
        event->ignore();
        return;
    }
    for (Workbook* book : session_.application().workbooks()) {
        if (book->is_addin()) continue;
        if (!confirm_close(*book)) {
            event->ignore();
            return;
        }
    }
    view_->set_sheet(nullptr);
    // Each workbook closes with its before-close event; a handler may keep it open.
    for (Workbook* book : session_.application().workbooks()) {
        if (book->is_addin()) continue;
        bool closed = false;
        try {
            closed = book->close(false);
        } catch (const std::exception& e) {
            show_error(tr("Cannot close"), QString::fromStdString(book->name()), e);
        }
        if (!closed) {
            event->ignore();
            refresh_all();
            return;
        }
    }
    event->accept();
}

}  // namespace quvero::workbench
