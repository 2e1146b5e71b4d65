// Command bars drawn from the host's objects: the bar's place, menus, buttons with face icons,
// labelled combo boxes of the bar's width, tooltips and enabled states, rebuilt when the host
// says they changed; clicks and picks go back through the host's event rules.
#include "host/ui/command_bars.hpp"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "tests/workbench/qt_environment.hpp"
#include "workbench/command_bar_view.hpp"
#include "workbench/face_icons.hpp"
#include "workbench/qt_backend.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

using host::ui::BarPosition;
using host::ui::ControlType;

class CommandBarsTest : public WorkbenchTest {
  protected:
    host::ui::CommandBars& Bars() { return bench->session().ui().command_bars(); }
    // The host queues its change notice; the window rebuilds on the next turn of the loop.
    void Settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QToolBar* ToolBar(const QString& name) { return bench->window().findChild<QToolBar*>(name); }
    QAction* Action(QToolBar* bar, const QString& text) {
        for (QAction* a : bar->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    // A bar like the add-in's: a menu, a button with a face, a labelled combo box.
    host::ui::CommandBar& AddBar() {
        host::ui::CommandBar& bar = Bars().add("示例工具栏");
        bar.set_position(BarPosition::Bottom);
        bar.set_visible(true);
        auto& menu = bar.controls().add(ControlType::Popup);
        menu.set_caption("工程文件");
        menu.set_tooltip("文件的新建、表格的设置等");
        auto& item = menu.controls().add(ControlType::Button);
        item.set_caption("新建工程");
        item.set_face_id(2599);
        auto& recalc = bar.controls().add(ControlType::Button);
        recalc.set_caption("全部重算");
        recalc.set_tooltip("重新计算每一个计算式和恢复表格设置");
        recalc.set_face_id(50);
        recalc.set_style(host::ui::button_style::kIconAndCaption);
        recalc.set_begin_group(true);
        auto& names = bar.controls().add(ControlType::ComboBox);
        names.set_caption("名称");
        names.set_style(host::ui::combo_style::kLabel);
        names.set_width(120);
        names.set_drop_down_width(200);
        names.add_item("镀锌钢管DN25");
        names.add_item("截止阀DN25");
        return bar;
    }
};

// Calcbridge, registered for this user, is loaded at start: its bar "Quvero" is docked at the
// bottom with the add-in's own commands.
TEST_F(CommandBarsTest, TheRegisteredAddinsBarIsDrawnAtTheBottom) {
    Settle();
    QToolBar* bar = ToolBar(QStringLiteral("Quvero"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bench->window().toolBarArea(bar), Qt::BottomToolBarArea);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NE(Action(bar, QStringLiteral("全部重算")), nullptr);
}

TEST_F(CommandBarsTest, TheBarIsDrawnWhereItsPositionSaysWithItsControls) {
    AddBar();
    Settle();
    QToolBar* bar = ToolBar(QStringLiteral("示例工具栏"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bench->window().toolBarArea(bar), Qt::BottomToolBarArea);
    EXPECT_TRUE(bar->isVisible());
    QAction* recalc = Action(bar, QStringLiteral("全部重算"));
    ASSERT_NE(recalc, nullptr);
    EXPECT_FALSE(recalc->icon().isNull());
    EXPECT_EQ(recalc->toolTip(), QStringLiteral("重新计算每一个计算式和恢复表格设置"));
    QToolButton* menu_button = nullptr;
    for (auto* button : bar->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("工程文件")) menu_button = button;
    ASSERT_NE(menu_button, nullptr);
    ASSERT_NE(menu_button->menu(), nullptr);
    ASSERT_EQ(menu_button->menu()->actions().size(), 1);
    EXPECT_EQ(menu_button->menu()->actions()[0]->text(), QStringLiteral("新建工程"));
    auto* combo = bar->findChild<QComboBox*>(QStringLiteral("名称"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->width(), 120);
    EXPECT_EQ(combo->count(), 2);
    auto* label = combo->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("名称"));
}

TEST_F(CommandBarsTest, ClicksAndPicksReachTheHandlersAndChangesRebuildTheBar) {
    host::ui::CommandBar& host_bar = AddBar();
    std::vector<std::string> clicked;
    std::vector<int> picked;
    auto& recalc = host_bar.controls()["全部重算"];
    host::ui::Subscription click = recalc.on_click(
        [&](host::ui::CommandBarControl& c, bool&) { clicked.push_back(c.caption()); });
    auto& names = host_bar.controls()["名称"];
    host::ui::Subscription change =
        names.on_change([&](host::ui::CommandBarControl& c) { picked.push_back(c.list_index()); });
    Settle();
    Action(ToolBar(QStringLiteral("示例工具栏")), QStringLiteral("全部重算"))->trigger();
    EXPECT_EQ(clicked, std::vector<std::string>{"全部重算"});
    auto* combo =
        ToolBar(QStringLiteral("示例工具栏"))->findChild<QComboBox*>(QStringLiteral("名称"));
    emit combo->activated(1);
    EXPECT_EQ(picked, std::vector<int>{2});

    recalc.set_enabled(false);
    names.add_item("洗脸盆");
    Settle();
    QToolBar* rebuilt = ToolBar(QStringLiteral("示例工具栏"));
    EXPECT_FALSE(Action(rebuilt, QStringLiteral("全部重算"))->isEnabled());
    EXPECT_EQ(rebuilt->findChild<QComboBox*>(QStringLiteral("名称"))->count(), 3);
}

TEST_F(CommandBarsTest, ButtonsAreDisabledWhileACellIsEditedWithoutRebuildingTheBars) {
    host::ui::CommandBar& host_bar = AddBar();
    bench->window().new_workbook();
    Settle();
    QToolBar* bar = ToolBar(QStringLiteral("示例工具栏"));
    QToolButton* menu_button = nullptr;
    for (auto* button : bar->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("工程文件")) menu_button = button;
    ASSERT_NE(menu_button, nullptr);
    QTest::keyClicks(bench->window().view(), QStringLiteral("1"));
    Settle();
    // The same tool bar, its states updated in place: a keystroke must not rebuild the bars.
    ASSERT_EQ(ToolBar(QStringLiteral("示例工具栏")), bar);
    EXPECT_FALSE(Action(bar, QStringLiteral("全部重算"))->isEnabled());
    EXPECT_FALSE(menu_button->isEnabled());
    EXPECT_TRUE(bar->findChild<QComboBox*>(QStringLiteral("名称"))->parentWidget()->isEnabled());

    QTest::keyClick(bench->window().view()->focusWidget(), Qt::Key_Escape);
    Settle();
    ASSERT_EQ(ToolBar(QStringLiteral("示例工具栏")), bar);
    EXPECT_TRUE(Action(bar, QStringLiteral("全部重算"))->isEnabled());
    EXPECT_TRUE(menu_button->isEnabled());
    // A button the add-in disabled stays disabled when the edit ends.
    host_bar.controls()["全部重算"].set_enabled(false);
    Settle();
    QTest::keyClicks(bench->window().view(), QStringLiteral("2"));
    QTest::keyClick(bench->window().view()->focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(
        Action(ToolBar(QStringLiteral("示例工具栏")), QStringLiteral("全部重算"))->isEnabled());
}

TEST_F(CommandBarsTest, TheHostsCellMenuAndEditMenuAreDrawnFromItsBars) {
    QMenu menu;
    fill_menu(menu, Bars()["cell"].controls(), {});
    QStringList texts;
    for (QAction* a : menu.actions()) texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("删除(&D)..."))) << texts.join(',').toStdString();
    QStringList menus;
    for (QAction* a : bench->window().menuBar()->actions()) menus << a->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("编辑(&E)"))) << menus.join(',').toStdString();
}

TEST(FaceIcons, KnownFacesHaveThemeIconsAndOthersTheFallback) {
    const struct {
        int face;
        const char* name;
    } cases[] = {{50, "view-refresh"},
                 {2599, "document-new"},
                 {3278, "help-browser"},
                 {4100, "edit-delete"},
                 {1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(face_icon_name(c.face), QString::fromLatin1(c.name)) << c.face;
}

TEST(FileFilters, TheAddinsFiltersBecomeQtFilters) {
    const struct {
        const char* host;
        const char* qt;
    } cases[] = {
        {"Ecexl files  (*.xla), *.xla", "Ecexl files (*.xla)"},
        {"Excel 文件 (*.xls;*.xlsx), *.xls;*.xlsx, 所有文件, *.*",
         "Excel 文件 (*.xls *.xlsx);;所有文件 (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qt_file_filter(c.host).toStdString(), c.qt) << c.host;
}

}  // namespace
}  // namespace quvero::workbench::testing
