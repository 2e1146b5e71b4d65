// quvero-workbench [BOOK.xlsx ...]: the desktop spreadsheet with Calcbridge connected.
#include <QApplication>

#include "workbench/workbench.hpp"
#include "workbench/workbench_window.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quvero-workbench"));
    QApplication::setOrganizationName(QStringLiteral("quvero"));
    quvero::workbench::set_up_application();
    quvero::workbench::Workbench workbench;
    workbench.open(QApplication::arguments().mid(1));
    workbench.window().show();
    return app.exec();
}
