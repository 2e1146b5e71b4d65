// The window over the example project: its sheets as tabs, the grid painting what the model
// holds, and a screenshot for the eye.
#include <QTabBar>

#include "host/model/application.hpp"
#include "host/model/worksheet.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

using WindowTest = WorkbenchTest;

TEST_F(WindowTest, ShowsTheExampleProjectsSheets) {
    OpenExample(true);
    QTabBar* tabs = bench->window().sheet_tabs();
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
    EXPECT_TRUE(names.contains(QStringLiteral("安装工程"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("土建工程")));
    EXPECT_TRUE(names.contains(QStringLiteral("钢筋工程")));
    ShowSheet("安装工程");
    EXPECT_EQ(bench->window().view()->sheet()->name(), "安装工程");
    const QImage image = Screenshot(QStringLiteral("installation_sheet"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace
}  // namespace quvero::workbench::testing
