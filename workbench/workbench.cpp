#include "workbench/workbench.hpp"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include "host/xlsx/workbook_io.hpp"
#include "workbench/workbench_window.hpp"

namespace quvero::workbench {

Workbench::Workbench() {
    host::xlsx::install_xlsx_io(session_.application());
    window_ = std::make_unique<WorkbenchWindow>(session_, backend_);
    addins_ = connect_addins(session_);
    for (const std::string& failure : addins_.failures)
        QMessageBox::warning(window_.get(), QStringLiteral("Quvero"),
                             QObject::tr("An add-in could not be connected:\n%1")
                                 .arg(QString::fromStdString(failure)));
    if (addins_.connection) window_->set_addin_manager(&addins_.connection->manager());
    window_->rebuild_bars();
}

Workbench::~Workbench() {
    // The window goes first: it shows the session's sheets.
    window_.reset();
    addins_.connection.reset();
}

void Workbench::open(const QStringList& files) {
    bool any = false;
    for (const QString& file : files) any = window_->open_file(file) || any;
    if (!any) window_->new_workbook();
}

void set_up_application() {
    // Workbooks name their fonts as estimators' systems know them; these stand in for them.
    const QStringList serif{QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("Noto Sans CJK SC")};
    const QStringList sans{QStringLiteral("Noto Sans CJK SC")};
    for (const char* name :
         {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "楷体", "楷体_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
    for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "Arial", "Calibri"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    // Without a desktop session (and on the offscreen platform) Qt looks for icon themes only
    // in its resources: the system's icon folders are added, and Debian's Adwaita theme is
    // the one the face table was made for.
    QStringList icon_paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!icon_paths.contains(folder)) icon_paths << folder;
    QIcon::setThemeSearchPaths(icon_paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(), QStringLiteral("quvero-workbench"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QApplication::installTranslator(translator);
    auto* qt_translator = new QTranslator(qApp);
    if (qt_translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt_translator);
}

}  // namespace quvero::workbench
