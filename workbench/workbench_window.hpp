// The workbench's main window: menus (the workbench's own File, View and Window menus around
// the host's Edit menu), the add-ins' command bars, the name box and formula bar, the grid of
// the active sheet, sheet tabs and the status bar. Every user action goes through the host's
// Session and ends with a refresh from the model, since add-ins write with events off.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace host::model {
class Workbook;
}
namespace host::ui {
class Session;
class CommandBarControl;
class AddinManager;
}  // namespace host::ui

class QLabel;
class QLineEdit;
class QTabBar;
class QMenu;
class QToolBar;

namespace quvero::workbench {

class QtBackend;
class SheetView;
struct BarActions;
struct PrintJob;

class WorkbenchWindow : public QMainWindow {
    Q_OBJECT
  public:
    WorkbenchWindow(host::ui::Session& session, QtBackend& backend, QWidget* parent = nullptr);

    // File commands; each reports its own errors, naming the file.
    bool open_file(const QString& path);
    void new_workbook();
    bool save();
    bool save_as();
    // Shows the active workbook and sheet as the model has them now.
    void refresh_all();
    // Rebuilds tool bars and host menus from the host's command bars.
    void rebuild_bars();

    SheetView* view() const { return view_; }
    QLineEdit* formula_bar() const { return formula_bar_; }
    QTabBar* sheet_tabs() const { return tabs_; }
    QLabel* status_mode() const { return mode_label_; }
    QLabel* status_sum() const { return sum_label_; }
    // Runs a click as the user's click on a command bar control.
    void click(host::ui::CommandBarControl& control);
    // Ctrl+Z and Ctrl+Y: the host's undo history, one user action a step.
    void undo();
    void redo();
    QAction* undo_action() const { return undo_action_; }
    QAction* redo_action() const { return redo_action_; }

    // Printing the active sheet: preview, printer and PDF (each reports its own errors).
    void print_preview();
    void print();
    bool export_pdf(const QString& path = {});
    // "Insert picture" at the active cell; asks for the file when none is given.
    bool insert_picture(const QString& path = {});
    // The workbooks opened or saved last, newest first (kept in the user's settings).
    static QStringList recent_files();
    QMenu* recent_menu() const { return recent_menu_; }
    // The loader of the connected add-ins, for the "Add-ins" dialog; none when loading failed.
    void set_addin_manager(host::ui::AddinManager* manager) { addin_manager_ = manager; }
    host::ui::AddinManager* addin_manager() const { return addin_manager_; }
    void show_addins_dialog();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<PrintJob> print_job();
    void build_menus();
    void build_extra_actions();
    void remember_file(const QString& path);
    void fill_recent_menu();
    void build_central();
    void build_status_bar();
    BarActions bar_actions();
    void refresh_tabs();
    void refresh_formula_bar();
    void refresh_status();
    void refresh_caption();
    void fill_window_menu(QMenu& menu);
    void add_host_menu(host::ui::CommandBarControl& popup, const BarActions& actions);
    void show_context_menu(const QString& bar_name, const QPoint& position);
    void activate_tab(int index);
    void set_edit_mode(bool editing);
    void refresh_undo_actions();
    bool confirm_close(host::model::Workbook& workbook);
    bool save_workbook(host::model::Workbook& workbook, bool ask_for_name);
    void show_error(const QString& what, const QString& file, const std::exception& e);
    host::model::Workbook* active_book() const;

    host::ui::Session& session_;
    QtBackend& backend_;
    SheetView* view_ = nullptr;
    QLineEdit* name_box_ = nullptr;
    QLineEdit* formula_bar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLabel* mode_label_ = nullptr;
    QLabel* sum_label_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    // The workbench's own commands, shown in the host's menus of those ids.
    QList<QAction*> file_actions_, view_actions_, edit_actions_, insert_actions_, tools_actions_;
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    host::ui::AddinManager* addin_manager_ = nullptr;
    QList<QMenu*> host_menus_;
    QList<QToolBar*> tool_bars_;
    bool refreshing_tabs_ = false;
};

}  // namespace quvero::workbench
