// One running workbench: the Qt backend, the host session with its .xlsx file module, the
// connected add-ins and the main window, created and torn down in that order.
#pragma once

#include <QStringList>
#include <memory>

#include "host/ui/session.hpp"
#include "workbench/addins.hpp"
#include "workbench/qt_backend.hpp"

namespace quvero::workbench {

class WorkbenchWindow;

class Workbench {
  public:
    Workbench();
    ~Workbench();

    host::ui::Session& session() { return session_; }
    QtBackend& backend() { return backend_; }
    WorkbenchWindow& window() { return *window_; }
    // Opens the books given on the command line; with none, a new empty workbook.
    void open(const QStringList& files);

  private:
    QtBackend backend_;
    host::ui::Session session_{backend_};
    ConnectedAddins addins_;
    std::unique_ptr<WorkbenchWindow> window_;
};

// The application-wide set-up every window relies on: the icon theme, the fonts that stand
// for the Chinese font names workbooks use, and the workbench's translation.
void set_up_application();

}  // namespace quvero::workbench
