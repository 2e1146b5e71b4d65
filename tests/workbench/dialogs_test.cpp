// The add-in's dialogs in the workbench, each opened from the bar "Quvero" as the user opens
// it: the main path of each driven with the mouse and keys (a new project from a template, a
// library category listed and a row taken, the totals run and cancelled, a painting row
// written from typed lengths, a fee computed and the rate table opened, the symbol palette's
// characters, the sketch list, F1 opening the help at the dialog's topic); the progress window
// painted while the sheet is recalculated. Every dialog is worked from the keyboard alone (Tab
// reaches each control on screen the user acts on; its 帮助 button or F1 opens its help topic)
// and comes to the front when a cell is selected. Every dialog, as it opens and in its widest
// state, is measured for overlapping, protruding and cut-off controls (forms::layout_faults).
// With QUVERO_DIALOG_SHOTS set to a folder, each dialog as it opens is saved there as a
// picture (scripts/dialog-screenshots.sh makes the gallery docs/dialogs.md from them).
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/form.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/forms/control_view.hpp"
#include "workbench/forms/form_window.hpp"
#include "workbench/forms/layout_check.hpp"
#include "workbench/help/help_viewer.hpp"
#include "workbench/qt_backend.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

using forms::FormWindow;

// The add-in's message boxes are modal: each one that comes up is answered with its default
// button and its text kept for the test to look at.
class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(box->defaultButton() ? box->standardButton(box->defaultButton())
                                               : QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    QStringList texts;

  private:
    QTimer timer_;
};

QAction* FindAction(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* found = FindAction(a->menu()->actions(), text)) return found;
    }
    return nullptr;
}

class DialogsTest : public WorkbenchTest {
  protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        OpenExample();
        QApplication::processEvents();
    }

    // Chooses a command of the bar "Quvero" as the user does: its button, or the item of a
    // menu button.
    void Choose(const QString& caption) {
        QApplication::processEvents();
        auto* bar = bench->window().findChild<QToolBar*>(QStringLiteral("Quvero"));
        ASSERT_NE(bar, nullptr);
        QAction* action = FindAction(bar->actions(), caption);
        for (auto* button : bar->findChildren<QToolButton*>())
            if (!action && button->menu()) action = FindAction(button->menu()->actions(), caption);
        ASSERT_NE(action, nullptr) << caption.toStdString();
        action->trigger();
    }
    FormWindow* Open(const QString& caption, const std::string& form) {
        Choose(caption);
        FormWindow* window = bench->backend().window_of(form);
        EXPECT_NE(window, nullptr) << form;
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    QWidget* W(FormWindow* window, const std::string& control) {
        QWidget* w = window->widget_of(control);
        EXPECT_NE(w, nullptr) << control;
        return w;
    }
    void Click(FormWindow* window, const std::string& control) {
        QWidget* w = W(window, control);
        const bool box = w->inherits("QCheckBox") || w->inherits("QRadioButton");
        QTest::mouseClick(w, Qt::LeftButton, {},
                          box ? QPoint(8, w->height() / 2) : w->rect().center());
    }
    void PickRow(FormWindow* window, const std::string& control, int row) {
        auto* list = static_cast<QAbstractItemView*>(W(window, control));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    void Type(FormWindow* window, const std::string& control, const QString& text) {
        QWidget* w = W(window, control);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(w, c.toLatin1());
            } else {  // Chinese comes through the input method, a committed character each
                QInputMethodEvent typed;
                typed.setCommitString(QString(c));
                QApplication::sendEvent(w->focusProxy() ? w->focusProxy() : w, &typed);
            }
        }
    }
    host::model::Worksheet& Sheet() { return *bench->session().application().active_sheet(); }
    std::string Text(const char* address) { return Sheet().range(address).text(); }

    BoxAnswerer boxes;
};

TEST_F(DialogsTest, NewProjectFromATemplateWithTheOrganisationsName) {
    const int books = bench->session().application().workbook_count();
    FormWindow* window = Open(QStringLiteral("新建工程"), "UserForm12");
    ASSERT_NE(window, nullptr);
    PickRow(window, "ListBox1", 0);
    Click(window, "空白工程");
    Type(window, "单位名称", QStringLiteral("江南造价咨询有限公司"));
    Click(window, "CommandButton1");
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    EXPECT_EQ(bench->backend().window_of("UserForm12"), nullptr);
    EXPECT_EQ(bench->session().application().workbook_count(), books + 1);
}

TEST_F(DialogsTest, LibraryEditorListsACategoryAndTakesARow) {
    FormWindow* window = Open(QStringLiteral("名称、标注、备注内容编辑"), "userform15");
    ASSERT_NE(window, nullptr);
    Click(window, "OptionButton2");  // 管道
    auto* list = static_cast<QAbstractItemView*>(W(window, "ListBox1"));
    ASSERT_GT(list->model()->rowCount(), 1);
    PickRow(window, "ListBox1", 1);
    const QString picked = list->model()->index(1, 0).data().toString();
    EXPECT_EQ(static_cast<QLineEdit*>(W(window, "TextBox1"))->text(), picked);
    Click(window, "CommandButton1");
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("userform15"), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
}

TEST_F(DialogsTest, TotalsDialogTotalsEveryNameAndCancels) {
    FormWindow* window = Open(QStringLiteral("安装项目汇总"), "UserForm11");
    ASSERT_NE(window, nullptr);
    const int rows_before = Sheet().used_range().row_count();
    Click(window, "合计");
    QApplication::processEvents();
    EXPECT_GT(Sheet().used_range().row_count(), rows_before);
    QTest::keyClick(W(window, "开始行"), Qt::Key_Escape);  // 取消 is not the cancel button
    Click(window, "CommandButton1");
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("UserForm11"), nullptr);
}

TEST_F(DialogsTest, PaintingCalculatorWritesARowFromTypedLengths) {
    FormWindow* window = Open(QStringLiteral("刷油、保温"), "UserForm13");
    ASSERT_NE(window, nullptr);
    const int rows_before = Sheet().used_range().row_count();
    Type(window, "TextBox1", QStringLiteral("10"));
    Click(window, "计算");
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    EXPECT_GT(Sheet().used_range().row_count(), rows_before);
    auto* pages = static_cast<QTabWidget*>(W(window, "MultiPage1"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    EXPECT_FALSE(W(window, "保温厚度")->isVisible());  // radiators have no thickness
    Click(window, "取消");
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("UserForm13"), nullptr);
}

TEST_F(DialogsTest, F1InADialogOpensTheHelpAtItsTopic) {
    FormWindow* window = Open(QStringLiteral("刷油、保温"), "UserForm13");
    ASSERT_NE(window, nullptr);
    QTest::keyClick(W(window, "TextBox1"), Qt::Key_F1);
    help::HelpViewer* viewer = help::current_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->page_title(), QStringLiteral("刷油、保温、散热器面积计算"));
    delete viewer;
    Click(window, "取消");
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("UserForm13"), nullptr);
}

TEST_F(DialogsTest, FeeCalculatorComputesTheFeeOfATypedAmountAndComesToTheFront) {
    FormWindow* window = Open(QStringLiteral("招标代理服务收费计算"), "zhaofuwufei");
    ASSERT_NE(window, nullptr);
    const int closed_height = window->height();
    // The window ends 6 points (8 pixels) below the upper frame: the height as designed counts
    // the title bar, which the window is drawn without.
    EXPECT_EQ(closed_height - (W(window, "Frame1")->geometry().bottom() + 1), 8);
    Type(window, "TextBox1", QStringLiteral("1000000"));
    Click(window, "CommandButton1");
    EXPECT_FALSE(static_cast<QLabel*>(W(window, "Label4"))->text().isEmpty());
    Click(window, "CheckBox1");  // the rate table opens below
    EXPECT_GT(window->height(), closed_height);
    EXPECT_TRUE(W(window, "Frame2")->isVisible());
    // A selection change in the sheet raises the dialog over the workbench.
    QStringList raised;
    QObject::connect(&bench->backend(), &QtBackend::form_raised, &bench->backend(),
                     [&](const QString& form) { raised << form; });
    QTest::keyClick(bench->window().view(), Qt::Key_Down);
    QTest::keyClick(bench->window().view(), Qt::Key_Right);
    EXPECT_EQ(raised, QStringList({QStringLiteral("zhaofuwufei"), QStringLiteral("zhaofuwufei")}));
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("zhaofuwufei"), nullptr);
}

TEST_F(DialogsTest, SymbolPaletteShowsItsCharacters) {
    FormWindow* window = Open(QStringLiteral("建筑特殊符号"), "特殊符号");
    ASSERT_NE(window, nullptr);
    QWidget* text = W(window, "Text1");
    const QString shown = text->inherits("QPlainTextEdit")
                              ? static_cast<QPlainTextEdit*>(text)->toPlainText()
                              : static_cast<QLineEdit*>(text)->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("㎡"))) << shown.toStdString();
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("特殊符号"), nullptr);
}

TEST_F(DialogsTest, SketchDeletionOffersTheLibrarysSketchesAndCloses) {
    FormWindow* window = Open(QStringLiteral("删除自定义草图"), "钢筋抽样");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(W(window, "ComboBox1")->isEnabled());
    Click(window, "Command2");
    QApplication::processEvents();
    EXPECT_EQ(bench->backend().window_of("钢筋抽样"), nullptr);
}

// The engine runs on the user-interface thread; the progress window is painted at each row all
// the same, and the user cannot act meanwhile.
TEST_F(DialogsTest, ProgressWindowIsPaintedWhileTheSheetIsRecalculated) {
    QList<int> painted;
    struct Watcher : QObject {
        QList<int>* painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("ProgressBar1"))
                if (auto* bar = qobject_cast<QProgressBar*>(o)) painted->append(bar->value());
            return false;
        }
    } watcher;
    watcher.painted = &painted;
    qApp->installEventFilter(&watcher);
    Choose(QStringLiteral("全部重算"));
    qApp->removeEventFilter(&watcher);
    QApplication::processEvents();
    QList<int> distinct = painted;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 5) << painted.size();
    EXPECT_EQ(bench->backend().window_of("进度条"), nullptr);  // unloaded at the end
}

// The control the focus is in (a combo box's line edit or a multipage's tab bar count as theirs).
std::string ControlWithFocus(const FormWindow& window) {
    for (const QWidget* w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget())
        for (const auto& view : window.views())
            if (view->widget() == w) return view->name();
    return {};
}

// The controls a user acts on that are on screen and enabled.
std::set<std::string> Workable(const FormWindow& window) {
    using K = host::ui::ControlKind;
    std::set<std::string> names;
    for (const auto& view : window.views()) {
        const K kind = window.form().control(view->name()).kind();
        const bool acted_on = kind != K::Label && kind != K::Frame && kind != K::Page &&
                              kind != K::Image && kind != K::ProgressBar;
        if (acted_on && view->widget()->isVisible() && view->widget()->isEnabled())
            names.insert(view->name());
    }
    return names;
}

// Every dialog worked from the keyboard alone: Tab reaches each control on screen that the
// user acts on, and its 帮助 button (reached with Tab, pressed with Space) or F1 opens the help
// at the dialog's topic. Each comes over the workbench again when the user selects a cell.
TEST_F(DialogsTest, EveryDialogWorksFromTheKeyboardComesToTheFrontAndOpensItsHelp) {
    const struct {
        const char* caption;
        const char* form;
        const char* help_page;
    } dialogs[] = {
        {"新建工程", "UserForm12", "新建工程"},
        {"名称、标注、备注内容编辑", "userform15", "名称、标注、备注内容编辑"},
        {"安装项目汇总", "UserForm11", "安装项目汇总（项目自动汇总）"},
        {"刷油、保温", "UserForm13", "刷油、保温、散热器面积计算"},
        {"招标代理服务收费计算", "zhaofuwufei", "招标代理服务收费计算"},
        {"建筑特殊符号", "特殊符号", "建筑特殊符号"},
        {"删除自定义草图", "钢筋抽样", "钢筋草图"},
    };
    QStringList raised;
    QObject::connect(&bench->backend(), &QtBackend::form_raised, &bench->backend(),
                     [&](const QString& form) { raised << form; });
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.form);
        FormWindow* window = Open(QString::fromUtf8(d.caption), d.form);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const auto tab = [&] {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
            return ControlWithFocus(*window);
        };
        const std::set<std::string> workable = Workable(*window);
        std::set<std::string> reached;
        for (std::size_t i = 0; i < 2 * workable.size() + 4; ++i) reached.insert(tab());
        reached.erase(std::string());
        EXPECT_EQ(reached, workable);

        raised.clear();
        QTest::keyClick(bench->window().view(), Qt::Key_Down);
        EXPECT_TRUE(raised.contains(QString::fromUtf8(d.form))) << raised.join(',').toStdString();

        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (workable.count("帮助")) {
            for (std::size_t i = 0; i <= workable.size() && ControlWithFocus(*window) != "帮助";
                 ++i)
                tab();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window, Qt::Key_F1);
        }
        help::HelpViewer* viewer = help::current_viewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->page_title(), QString::fromUtf8(d.help_page));
        delete viewer;
        window->form().unload();
        QApplication::processEvents();
    }
}

// Each dialog as it opens, and again in its widest state where a click opens more of it:
// nothing overlaps, sticks out or is cut off at the dialogs' own font. The pictures of the
// gallery are taken here (with "-open" the widest state).
TEST_F(DialogsTest, EveryDialogIsLaidOutWithoutOverlapsOrCutText) {
    const struct {
        const char* caption;  // of the command on the bar
        const char* form;
        const char* picture;
        const char* then_click = nullptr;  // opens the rest of the dialog
    } dialogs[] = {
        {"新建工程", "UserForm12", "new-project"},
        {"名称、标注、备注内容编辑", "userform15", "library-editor"},
        {"安装项目汇总", "UserForm11", "totals"},
        {"刷油、保温", "UserForm13", "painting-insulation"},
        {"招标代理服务收费计算", "zhaofuwufei", "tender-agency-fee", "CheckBox1"},
        {"建筑特殊符号", "特殊符号", "symbol-palette"},
        {"删除自定义草图", "钢筋抽样", "sketch-deletion"},
        {nullptr, "进度条", "recalculation-progress"},  // shown by 全部重算 while it runs
    };
    const QString shots = qEnvironmentVariable("QUVERO_DIALOG_SHOTS");
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.form);
        if (d.caption == nullptr) {
            Choose(QStringLiteral("全部重算"));
            bench->session().ui().form(d.form).show();
        } else {
            Choose(QString::fromUtf8(d.caption));
        }
        FormWindow* window = bench->backend().window_of(d.form);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        EXPECT_EQ(forms::layout_faults(*window), std::vector<std::string>{});
        const auto save = [&](const QString& name) {
            if (shots.isEmpty()) return;
            QDir().mkpath(shots);
            window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        };
        save(QLatin1String(d.picture));
        if (d.then_click) {
            Click(window, d.then_click);
            QApplication::processEvents();
            EXPECT_EQ(forms::layout_faults(*window), std::vector<std::string>{}) << d.then_click;
            save(QLatin1String(d.picture) + QStringLiteral("-open"));
        }
        window->form().unload();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace quvero::workbench::testing
