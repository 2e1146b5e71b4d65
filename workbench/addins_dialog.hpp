// The "Add-ins" dialog: every add-in registered for this user, ticked when it is loaded.
// Ticking one loads and connects it now and at every start; unticking disconnects it and
// keeps it from loading at start. A failure is reported by the host's loader, naming the
// add-in; the tick then shows what really happened.
#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QLabel;

namespace host::ui {
class AddinManager;
}

namespace quvero::workbench {

class AddinsDialog : public QDialog {
    Q_OBJECT
  public:
    AddinsDialog(host::ui::AddinManager& manager, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

  signals:
    // An add-in was loaded or unloaded: its bars and menus came or went.
    void addins_changed();

  private:
    void fill();
    void toggled(QListWidgetItem* item);
    void show_details(QListWidgetItem* item);

    host::ui::AddinManager& manager_;
    QListWidget* list_ = nullptr;
    QLabel* details_ = nullptr;
    bool filling_ = false;
};

}  // namespace quvero::workbench
