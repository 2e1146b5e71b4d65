// The form renderer: the shared table of control behaviours driven with mouse and keys through
// the widgets (the same events as the headless backend), live updates from the add-in, the
// close box, modal show and the progress window painted while the engine runs.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "host/ui/services.hpp"
#include "tests/host/ui/control_behaviours.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/forms/control_view.hpp"
#include "workbench/forms/form_window.hpp"
#include "workbench/forms/layout_check.hpp"
#include "workbench/qt_backend.hpp"

namespace quvero::workbench::testing {
namespace {

namespace behaviours = host::ui::behaviours;
using forms::FormWindow;

// The user at the screen: mouse clicks on the widgets, keys typed into them.
class WidgetDriver : public behaviours::Driver {
  public:
    // Holds a reference to the shown window, so every control lookup goes through that window's
    // widget_of.
    explicit WidgetDriver(FormWindow& window) : window_(window) {}

    // Sends a real press and release through QTest, so the widget's own mouse handling decides
    // what the form sees.
    void click(const std::string& c) override {
        QWidget* w = widget(c);
        // Check boxes and option buttons take the click on their box.
        const bool box = qobject_cast<QCheckBox*>(w) ||
                         (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPushButton*>(w));
        // Eight pixels in and halfway down lands on the indicator whatever the caption's width,
        // e.g. (8, 10) for a box 20 pixels high; other controls are clicked at their centre.
        const QPoint at = box ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    // Treats the control as an item view; mouse events go to its viewport, because that is where
    // item views take their mouse input.
    void double_click_row(const std::string& c, int row) override {
        auto* list = static_cast<QAbstractItemView*>(widget(c));
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        // The single click comes first on the same point, so the row is selected before the double
        // click arrives, as with a user's first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Focus is set before the keystrokes, as a user clicks into a box before typing.
    void type(const std::string& c, const std::string& text) override {
        QWidget* w = widget(c);
        w->setFocus();
        QTest::keyClicks(w, QString::fromStdString(text));
    }
    // A combo box is picked through its open popup, clicking the row in the popup's view; any
    // other control is taken as an item view and its row is clicked directly.
    void pick(const std::string& c, int row) override {
        if (auto* combo = qobject_cast<QComboBox*>(widget(c))) {
            combo->showPopup();
            QAbstractItemView* view = combo->view();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(row, 0)).center());
            return;
        }
        auto* list = static_cast<QAbstractItemView*>(widget(c));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // Only the sign of steps counts: 3 sends one Up key, while 0 or -2 sends one Down key.
    void spin(const std::string& c, int steps) override {
        QWidget* w = widget(c);
        w->setFocus();
        QTest::keyClick(w, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    // Clicks the centre of the tab's rectangle on the bar, so the page changes through the tab
    // widget's own handling.
    void select_page(const std::string& c, int index) override {
        QTabBar* bar = static_cast<QTabWidget*>(widget(c))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Enter and Esc typed in a text box go on to the dialog.
    void enter() override { key_in_text_box(Qt::Key_Return); }
    void escape() override { key_in_text_box(Qt::Key_Escape); }
    // QWidget::close sends a close event, the same path the title bar's close box takes.
    void close() override { window_.close(); }

  private:
    // A name the window does not know fails the expectation, with the name in the message.
    QWidget* widget(const std::string& c) {
        QWidget* w = window_.widget_of(c);
        EXPECT_NE(w, nullptr) << c;
        return w;
    }
    // Both keys always go to the behaviour form's "Text1".
    void key_in_text_box(Qt::Key key) {
        QWidget* text = widget("Text1");
        text->setFocus();
        QTest::keyClick(text, key);
    }
    FormWindow& window_;
};

// The backend is declared before the services, so it is built first and torn down last.
class FormRenderer : public ::testing::Test {
  protected:
    QtBackend backend;
    host::ui::Services ui{backend};

    // Shows the form non-modally and waits until the window is exposed, so geometry and mouse
    // positions are real; a form without a window records a failure and returns null.
    FormWindow* Show(host::ui::Form& form) {
        form.show();
        FormWindow* window = backend.window_of(form);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
};

// Runs every case of the shared table on its own form and compares the event log with the case's
// expected events.
TEST_F(FormRenderer, TheWidgetsRaiseTheSameEventsAsTheHeadlessBackend) {
    int n = 0;
    for (const behaviours::Case& c : behaviours::cases()) {
        auto spec = behaviours::behaviour_form();
        // The counter suffix gives each case's form its own name, e.g. "…0", "…1".
        spec.name += std::to_string(n++);
        host::ui::Form& form = ui.add_form(spec);
        std::vector<std::string> log;
        behaviours::log_events(form, log);
        behaviours::fill_lists(form);
        FormWindow* window = Show(form);
        ASSERT_NE(window, nullptr);
        // Drops the events raised while loading, filling and showing, so only the steps' events
        // are compared.
        log.clear();
        WidgetDriver user(*window);
        // A step that unloads the form deletes its window with the events processed below.
        const QPointer<FormWindow> shown(window);
        for (const behaviours::Step& step : c.steps) behaviours::run_step(step, form, user);
        // Delivers what the steps queued before the log and the window are checked.
        QApplication::processEvents();
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(form.loaded(), c.form_stays) << c.name;
        // A null pointer means the window was deleted, which counts as not shown and must match a
        // case where the form goes away.
        EXPECT_EQ(!shown.isNull() && shown->isVisible(), c.form_stays) << c.name;
        // Unloads the form so the next case starts with a fresh one.
        form.unload();
    }
}

// The checks follow the setters with no event processing in between, so each change must reach its
// widget at once.
TEST_F(FormRenderer, TheWidgetsFollowTheAddinsChangesAsTheyCome) {
    host::ui::Form& form = ui.add_form(behaviours::behaviour_form());
    behaviours::fill_lists(form);
    FormWindow* window = Show(form);
    ASSERT_NE(window, nullptr);
    form["Label1"].set_caption("合计名称");
    // The colour is in 0xBBGGRR order, so 0x0000FF is pure red, checked below as QColor(255, 0,
    // 0).
    form["Label1"].set_fore_color(0x0000FF);  // red
    form["Check1"].set_checked(true);
    form["Ok"].set_enabled(false);
    form["Cancel"].set_visible(false);
    form["Text1"].set_tooltip("最多四个字");
    form["List1"].add_item("浴盆");
    // Index 3 is the fourth row, the one just added, since the list holds four rows after
    // add_item.
    form["List1"].set_list_index(3);
    form["Multi1"].set_selected(1, true);
    form["Pages"].set_value(1);
    form["Page2"].set_caption("铸铁管");
    // The bar is checked below at 2500, so a value of 25 is held at a hundred times its scale.
    form["Bar1"].set_value(25);
    form.set_caption("控件行为（已改）");
    form.set_width(360);

    auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(label->text(), QStringLiteral("合计名称"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(window->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
    EXPECT_FALSE(window->widget_of("Ok")->isEnabled());
    EXPECT_FALSE(window->widget_of("Cancel")->isVisible());
    EXPECT_EQ(window->widget_of("Text1")->toolTip(), QStringLiteral("最多四个字"));
    auto* list = static_cast<QTreeView*>(window->widget_of("List1"));
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(3, {}));
    EXPECT_TRUE(list->isColumnHidden(1));  // "70;1": the key column is hidden
    // The first column's width of 70 points is compared after converting it with the same function
    // the renderer's check uses.
    EXPECT_EQ(list->columnWidth(0), forms::points_to_pixels(list, 70));
    auto* multi = static_cast<QTreeView*>(window->widget_of("Multi1"));
    EXPECT_TRUE(multi->selectionModel()->isRowSelected(1, {}));
    auto* pages = static_cast<QTabWidget*>(window->widget_of("Pages"));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("铸铁管"));
    EXPECT_EQ(static_cast<QProgressBar*>(window->widget_of("Bar1"))->value(), 2500);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("控件行为（已改）"));
    EXPECT_EQ(window->width(), forms::points_to_pixels(window, 360));
    // An empty fault list means the changed captions and width still fit.
    EXPECT_EQ(forms::layout_faults(*window), std::vector<std::string>{});
}

// The handler reads keep on each close: while it is true, cancel keeps the window and the form;
// once it is false, the form unloads and the backend no longer knows a window for it.
TEST_F(FormRenderer, QueryCloseMayKeepTheWindowOpen) {
    host::ui::Form& form = ui.add_form(behaviours::behaviour_form());
    bool keep = true;
    form.on(host::ui::Event::QueryClose, [&](host::ui::EventArgs& e) { e.cancel = keep; });
    FormWindow* window = Show(form);
    ASSERT_NE(window, nullptr);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form.loaded());
    keep = false;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(backend.window_of(form), nullptr);
}

// The timer is started before show(true), so it fires inside the modal loop; it checks the window
// is modal, then clicks Cancel, whose handler unloads the form and ends the show.
TEST_F(FormRenderer, AModalShowReturnsWhenTheFormIsUnloaded) {
    host::ui::Form& form = ui.add_form(behaviours::behaviour_form());
    form.on("Cancel", host::ui::Event::Click, [&] { form.unload(); });
    bool seen_modal = false;
    QTimer::singleShot(0, [&] {
        FormWindow* window = backend.window_of(form);
        ASSERT_NE(window, nullptr);
        seen_modal = window->isModal() && window->isVisible();
        // With no position given, QTest clicks the button's centre.
        QTest::mouseClick(window->widget_of("Cancel"), Qt::LeftButton);
    });
    form.show(true);
    EXPECT_TRUE(seen_modal);
    EXPECT_FALSE(form.loaded());
}

// Neither control has a position or size, so the renderer stacks them down the form.
TEST_F(FormRenderer, ControlsWithoutASizeFlowDownTheirParent) {
    host::ui::FormSpec spec{.name = "Flow", .caption = "进度", .width = 300, .height = 90};
    spec.controls = {
        {.name = "Bar", .kind = host::ui::ControlKind::ProgressBar},
        {.name = "Text", .kind = host::ui::ControlKind::Label, .caption = "正在计算中，请稍候>>>"}};
    host::ui::Form& form = ui.add_form(spec);
    FormWindow* window = Show(form);
    ASSERT_NE(window, nullptr);
    const QRect bar = window->widget_of("Bar")->geometry();
    const QRect text = window->widget_of("Text")->geometry();
    // Wider than 300 pixels means the bar takes the form's width rather than a small default size.
    EXPECT_GT(bar.width(), 300);
    // The label starts at or below the bar's bottom, so they do not overlap.
    EXPECT_GE(text.top(), bar.bottom());
    EXPECT_EQ(forms::layout_faults(*window), std::vector<std::string>{});
}

// Faults as the user sees them: buttons on top of each other, a caption running out of its box
// or cut by the line below, a label outside the window, an option across a frame's caption.
// A Chinese line a little taller than its label, a caption in full-width brackets and controls
// just inside a frame without a caption are no faults.
TEST_F(FormRenderer, TheLayoutCheckFindsOverlapsAndCutText) {
    // The declared height counts the title bar, as the designed forms do.
    host::ui::FormSpec spec{.name = "Cramped", .caption = "挤", .width = 300, .height = 192.5};
    using K = host::ui::ControlKind;
    // Builds one control with its geometry in points; an empty parent places it directly on the
    // form.
    const auto control = [](const char* name, K kind, const char* caption, double left, double top,
                            double width, double height, const char* parent = "") {
        return host::ui::ControlSpec{.name = name,
                                     .kind = kind,
                                     .parent = parent,
                                     .caption = caption,
                                     .left = left,
                                     .top = top,
                                     .width = width,
                                     .height = height};
    };
    // A spans 6 to 66 and B starts at 40, so they overlap; D runs from 280 to 320 on a form 300
    // wide; G1 sits 6 points down in a captioned frame, and H1 sits just as low in a frame without
    // a caption.
    spec.controls = {
        control("A", K::CommandButton, "确定", 6, 6, 60, 22),
        control("B", K::CommandButton, "取消", 40, 6, 60, 22),
        control("C", K::CheckBox, "名称同内容名称同内容", 6, 40, 40, 18),
        control("D", K::Label, "右边", 280, 40, 40, 14),
        control("E", K::Label, "保温厚度mm", 110, 6, 60, 12),
        control("F", K::Label, "光标定位到列表尾行添加项目，请按确定退出", 110, 24, 60, 24),
        control("G", K::Frame, "结果位置", 6, 62, 140, 40),
        control("G1", K::OptionButton, "最后行", 6, 6, 60, 15, "G"),
        control("H", K::Frame, "", 150, 62, 140, 30),
        control("H1", K::OptionButton, "外表面积", 6, 6, 70, 15, "H"),
        control("I", K::Frame, "《自定义收费标准》", 6, 110, 140, 40),
    };
    FormWindow* window = Show(ui.add_form(spec));
    ASSERT_NE(window, nullptr);
    // The vector comparison is ordered: the single-control faults come in control order and the
    // overlap last.
    const std::vector<std::string> expected{"C: text cut off", "D sticks out of Cramped",
                                            "F: text cut off", "G1 sticks out of G",
                                            "A overlaps B"};
    EXPECT_EQ(forms::layout_faults(*window), expected);
}

}  // namespace
}  // namespace quvero::workbench::testing
