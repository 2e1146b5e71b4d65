// The main window's commands beyond the grid: printing, print preview and PDF export of the
// active sheet, "Insert picture", the list of recent files and the "Add-ins" dialog.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

#include "host/model/application.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/session.hpp"
#include "workbench/addins_dialog.hpp"
#include "workbench/sheet_printer.hpp"
#include "workbench/sheet_view.hpp"
#include "workbench/workbench_window.hpp"

namespace quvero::workbench {

namespace {

constexpr int kRecentFiles = 9;

// The user's settings of the workbench, $XDG_CONFIG_HOME/quvero/workbench.conf, looked up at
// each use so that the folder follows the environment (the tests give each run its own).
QString settings_file() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quvero/workbench.conf");
}

QStringList stored_recent_files() {
    return QSettings(settings_file(), QSettings::IniFormat)
        .value(QStringLiteral("recent_files"))
        .toStringList();
}

void store_recent_files(const QStringList& files) {
    QSettings(settings_file(), QSettings::IniFormat)
        .setValue(QStringLiteral("recent_files"), files);
}

}  // namespace

void WorkbenchWindow::build_extra_actions() {
    auto add = [this](QList<QAction*>& list, const QString& text, QKeySequence keys, auto slot) {
        auto* action = new QAction(text, this);
        if (!keys.isEmpty()) action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        list << action;
        return action;
    };
    file_actions_ << nullptr;
    add(file_actions_, tr("Print Pre&view..."), {}, [this] { print_preview(); });
    add(file_actions_, tr("&Print..."), QKeySequence::Print, [this] { print(); });
    add(file_actions_, tr("Export to P&DF..."), {}, [this] { export_pdf(); });
    file_actions_ << nullptr;
    recent_menu_ = new QMenu(tr("Recent &Files"), this);
    connect(recent_menu_, &QMenu::aboutToShow, this, [this] { fill_recent_menu(); });
    fill_recent_menu();
    file_actions_ << recent_menu_->menuAction();
    add(insert_actions_, tr("&Picture from File..."), {}, [this] { insert_picture(); });
    add(tools_actions_, tr("&Add-ins..."), {}, [this] { show_addins_dialog(); });
}

// --- Printing

// The active sheet's pages and a printer laid out for them.
struct PrintJob {
    explicit PrintJob(host::model::Worksheet& sheet)
        : sheet(sheet), pages(sheet), printer(QPrinter::HighResolution) {
        printer.setPageLayout(pages.layout());
        printer.setFullPage(true);
    }
    host::model::Worksheet& sheet;
    const SheetPrinter pages;
    QPrinter printer;
};

// Printing starts from the cells as the user sees them: an edit in progress is committed
// first, and a refused commit or no sheet prints nothing.
std::unique_ptr<PrintJob> WorkbenchWindow::print_job() {
    host::model::Worksheet* sheet = session_.application().active_sheet();
    if (sheet == nullptr || (view_->editing() && !view_->commit_edit())) return nullptr;
    return std::make_unique<PrintJob>(*sheet);
}

void WorkbenchWindow::print_preview() {
    const std::unique_ptr<PrintJob> job = print_job();
    if (!job) return;
    QPrintPreviewDialog preview(&job->printer, this);
    preview.setWindowTitle(tr("Print Preview - %1").arg(QString::fromStdString(job->sheet.name())));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&job](QPrinter* device) { job->pages.print(*device); });
    preview.resize(900, 760);
    preview.exec();
}

void WorkbenchWindow::print() {
    const std::unique_ptr<PrintJob> job = print_job();
    if (!job) return;
    QPrintDialog dialog(&job->printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    job->pages.print(job->printer);
}

bool WorkbenchWindow::export_pdf(const QString& path) {
    host::model::Worksheet* sheet = session_.application().active_sheet();
    if (sheet == nullptr || (view_->editing() && !view_->commit_edit())) return false;
    QString file = path;
    if (file.isEmpty()) {
        const QFileInfo book(QString::fromStdString(sheet->workbook().full_name()));
        const QString suggested =
            QDir(book.absolutePath())
                .filePath(book.completeBaseName() + QLatin1Char('-') +
                          QString::fromStdString(sheet->name()) + QStringLiteral(".pdf"));
        file = QFileDialog::getSaveFileName(this, tr("Export to PDF"), suggested,
                                            tr("PDF files (*.pdf)"));
        if (file.isEmpty()) return false;
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
    }
    QString error;
    if (!quvero::workbench::export_pdf(*sheet, file, &error)) {
        QMessageBox::critical(
            this, QString::fromStdString(session_.application().caption()),
            tr("Cannot export \"%1\":\n%2").arg(QDir::toNativeSeparators(file), error));
        return false;
    }
    statusBar()->showMessage(tr("Exported to %1").arg(QDir::toNativeSeparators(file)), 5000);
    return true;
}

// --- Pictures

bool WorkbenchWindow::insert_picture(const QString& path) {
    if (view_->sheet() == nullptr || (view_->editing() && !view_->commit_edit())) return false;
    QString file = path;
    if (file.isEmpty())
        file = QFileDialog::getOpenFileName(
            this, tr("Insert Picture"), {},
            tr("Pictures (*.png *.bmp *.jpg *.jpeg *.svg);;All files (*)"));
    if (file.isEmpty()) return false;
    const bool inserted = view_->insert_picture(file);
    refresh_all();
    return inserted;
}

// --- Recent files

QStringList WorkbenchWindow::recent_files() { return stored_recent_files(); }

void WorkbenchWindow::remember_file(const QString& path) {
    QStringList files = recent_files();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles) files.removeLast();
    store_recent_files(files);
    fill_recent_menu();
}

void WorkbenchWindow::fill_recent_menu() {
    recent_menu_->clear();
    const QStringList files = recent_files();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        QAction* action = recent_menu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
        connect(action, &QAction::triggered, this, [this, file] {
            if (QFileInfo::exists(file)) {
                open_file(file);
                return;
            }
            // A file that has gone is said so and taken off the list.
            QMessageBox::warning(this, QString::fromStdString(session_.application().caption()),
                                 tr("\"%1\" no longer exists; it is taken off the list.")
                                     .arg(QDir::toNativeSeparators(file)));
            QStringList kept = recent_files();
            kept.removeAll(file);
            store_recent_files(kept);
        });
    }
    recent_menu_->menuAction()->setEnabled(!files.isEmpty());
}

// --- Add-ins

void WorkbenchWindow::show_addins_dialog() {
    if (addin_manager_ == nullptr) {
        QMessageBox::information(this, QString::fromStdString(session_.application().caption()),
                                 tr("The add-in loader is not available."));
        return;
    }
    if (view_->editing() && !view_->commit_edit()) return;
    AddinsDialog dialog(*addin_manager_, this);
    connect(&dialog, &AddinsDialog::addins_changed, this, [this] {
        rebuild_bars();
        refresh_all();
    });
    dialog.exec();
}

}  // namespace quvero::workbench
