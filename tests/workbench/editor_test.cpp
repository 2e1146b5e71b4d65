// The in-cell editor and the formula bar: typing starts editing, Enter commits through the
// host (so the add-in computes the row), Esc cancels, Tab moves right, the application's move
// direction is followed, and a cancelled double click opens no editor.
#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "host/model/application.hpp"
#include "host/model/events.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/in_cell_editor.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

using host::model::Direction;

// Fixture that drives the sheet view as the user does; View, Sheet and Active all go through the
// window's current view, so after new_workbook or ShowSheet they reach the new sheet without being
// fetched again.
class EditorTest : public WorkbenchTest {
  protected:
    SheetView& View() { return *bench->window().view(); }
    host::model::Worksheet& Sheet() { return *View().sheet(); }
    host::model::Range Active() { return Sheet().active_cell(); }
    // Clicks the middle of the cell at the 1-based row and column as cell_rect places it in the
    // viewport; Click(11, 6) selects F11.
    void Click(int row, int column) {
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {},
                          View().cell_rect(row, column).center());
    }
    // Keys for ASCII; Chinese arrives as an input method's committed text, as it does from
    // estimators' input methods.
    void Type(const QString& text) {
        // The target is chosen again for each character: the first character typed on the grid
        // opens the editor, and every character after it must reach that editor, not the view.
        for (const QChar ch : text) {
            QWidget* target = View().editing() ? static_cast<QWidget*>(View().editor())
                                               : static_cast<QWidget*>(View().viewport());
            if (ch.unicode() < 128) {
                // Keys and input-method text aimed at the grid go to the view widget itself, not
                // to the viewport that mouse clicks land on.
                QTest::keyClick(target == View().viewport() ? &View() : target, ch.toLatin1());
            } else {
                // Each non-ASCII character is its own one-character commit, so 轴线长 arrives as
                // three events.
                QInputMethodEvent event;
                event.setCommitString(QString(ch));
                QApplication::sendEvent(target == View().viewport() ? &View() : target, &event);
            }
        }
    }
    // Return, Escape, Tab and F2 go to the editor while a cell is being edited, otherwise to the
    // view; unlike Type, nothing here is sent to the viewport.
    void Key(Qt::Key key) {
        QWidget* target = View().editing() ? static_cast<QWidget*>(View().editor())
                                           : static_cast<QWidget*>(&View());
        QTest::keyClick(target, key);
    }
};

// Typing 3.6[轴线长]*2 into F11 and pressing Return gives 3.6 * 2 = 7.2 in E11, so the bracketed text
// is left out of the number, while F11 keeps the text as typed.
TEST_F(EditorTest, FormulaTypedIntoANewRowOfTheInstallationSheetIsComputed) {
    OpenExample();
    ShowSheet("安装工程");
    // Row 11 is the first row below the example's items: column f takes the formula.
    Click(11, 6);
    ASSERT_EQ(Active().address(false), "F11");
    // The status text before typing, so the test can see it change once editing begins.
    const QString ready = bench->window().status_mode()->text();
    Type(QStringLiteral("3.6[轴线长]*2"));
    EXPECT_TRUE(View().editing());
    EXPECT_NE(bench->window().status_mode()->text(), ready);
    EXPECT_EQ(bench->window().formula_bar()->text(), QStringLiteral("3.6[轴线长]*2"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(View().editing());
    EXPECT_DOUBLE_EQ(Sheet().range("E11").value().number(), 7.2);
    EXPECT_EQ(Sheet().range("F11").text(), "3.6[轴线长]*2");
    // The new row's item number, and the spare row below the table: the item rows' style
    // reaches row 13 now.
    EXPECT_EQ(Active().address(false), "F12");
    // The screenshot is only checked for having been produced.
    const QImage image = Screenshot(QStringLiteral("typed_formula"));
    EXPECT_FALSE(image.isNull());
}

TEST_F(EditorTest, CtrlZTakesTheTypedRowBackInOneStepAndCtrlYReplaysIt) {
    OpenExample();
    ShowSheet("安装工程");
    auto& window = bench->window();
    // A marker below the table: after the entry it is read from H31, one row lower, which shows
    // the spare row the engine inserts.
    Sheet().range("H30").set_value("标记");  // shows the spare row inserted below the table
    // The number of style bands in column 6 (F), which the engine's formatting of the new row
    // raises.
    const std::size_t bands_before = Sheet().style_bands(6).size();
    Click(11, 6);
    Type(QStringLiteral("3.6[轴线长]*2"));
    Key(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(Sheet().range("E11").value().number(), 7.2);
    const std::size_t bands_after = Sheet().style_bands(6).size();
    ASSERT_GT(bands_after, bands_before);  // the engine formatted the entry
    ASSERT_EQ(Sheet().range("H31").text(), "标记");
    EXPECT_TRUE(window.undo_action()->isEnabled());
    EXPECT_FALSE(window.redo_action()->isEnabled());
    EXPECT_EQ(window.undo_action()->shortcut(), QKeySequence(QKeySequence::Undo));

    // One undo must bring back the empty cells, the band count and the marker's row together, so
    // the engine's writes count as a single step.
    window.undo_action()->trigger();
    EXPECT_TRUE(Sheet().range("E11").value().is_empty());
    EXPECT_TRUE(Sheet().range("F11").value().is_empty());
    EXPECT_EQ(Sheet().style_bands(6).size(), bands_before);
    EXPECT_EQ(Sheet().range("H30").text(), "标记");
    EXPECT_EQ(Active().address(false), "F11");
    EXPECT_FALSE(window.undo_action()->isEnabled());
    EXPECT_TRUE(window.redo_action()->isEnabled());

    window.redo_action()->trigger();
    EXPECT_DOUBLE_EQ(Sheet().range("E11").value().number(), 7.2);
    EXPECT_EQ(Sheet().style_bands(6).size(), bands_after);
}

TEST_F(EditorTest, CtrlZWhileEditingTakesBackTheTypingThenTheEditThenTheLastStep) {
    bench->window().new_workbook();
    Click(2, 2);
    Type(QStringLiteral("7"));
    Key(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(Sheet().range("B2").value().number(), 7);
    ASSERT_EQ(Active().address(false), "B3");
    Type(QStringLiteral("12"));
    ASSERT_TRUE(View().editing());
    // The editor's own undo first, then the edit is left: at most a few presses, and the
    // step before the edit stays done meanwhile.
    for (int press = 0; press < 4 && View().editing(); ++press) {
        // Each press goes to the editor; the loop ends as soon as editing stops, after at most
        // four presses.
        QTest::keyClick(View().editor(), Qt::Key_Z, Qt::ControlModifier);
        // The 7 already committed to B2 must survive every press made inside the editor.
        EXPECT_DOUBLE_EQ(Sheet().range("B2").value().number(), 7);
    }
    EXPECT_FALSE(View().editing());
    EXPECT_TRUE(Sheet().range("B3").value().is_empty());
    EXPECT_EQ(Active().address(false), "B3");
    // Out of the editor, Ctrl+Z is the window's undo again.
    ASSERT_TRUE(bench->window().undo_action()->isEnabled());
    // The window's undo now takes back the earlier commit of 7 in B2.
    bench->window().undo_action()->trigger();
    EXPECT_TRUE(Sheet().range("B2").value().is_empty());
}

TEST_F(EditorTest, WritesWithEventsOffReachTheWindowAtOnce) {
    bench->window().new_workbook();
    Click(2, 2);
    auto& app = bench->session().application();
    // As the engine writes: events off, nobody refreshes the window afterwards.
    app.set_enable_events(false);
    Sheet().range("B2").set_formula("=6*7");
    app.set_enable_events(true);
    QApplication::processEvents();
    EXPECT_EQ(bench->window().formula_bar()->text(), QStringLiteral("=6*7"));
    // Held back while screen updating is off, shown when it is back on.
    app.set_screen_updating(false);
    // While screen updating is off the bar keeps showing =6*7; the new value 1 appears only once
    // updating is turned back on.
    Sheet().range("B2").set_value(1.0);
    QApplication::processEvents();
    EXPECT_EQ(bench->window().formula_bar()->text(), QStringLiteral("=6*7"));
    app.set_screen_updating(true);
    QApplication::processEvents();
    EXPECT_EQ(bench->window().formula_bar()->text(), QStringLiteral("1"));
}

// Escape leaves B2 empty and the active cell where it was; Tab then commits 12 and moves from B2
// to C2.
TEST_F(EditorTest, EscapeCancelsAndTabMovesRight) {
    bench->window().new_workbook();
    Click(2, 2);
    Type(QStringLiteral("12"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(View().editing());
    EXPECT_TRUE(Sheet().range("B2").value().is_empty());
    EXPECT_EQ(Active().address(false), "B2");
    Type(QStringLiteral("12"));
    Key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(Sheet().range("B2").value().number(), 12);
    EXPECT_EQ(Active().address(false), "C2");
}

// Each case clicks C3 again and enters =1+2, so the expected cell is a neighbour of C3 (down C4,
// up C2, right D3, left B3), and C3 reads 3 every time.
TEST_F(EditorTest, EnterMovesAsTheApplicationSays) {
    const struct {
        Direction direction;
        const char* next;
    } cases[] = {{Direction::Down, "C4"},
                 {Direction::Up, "C2"},
                 {Direction::ToRight, "D3"},
                 {Direction::ToLeft, "B3"}};
    bench->window().new_workbook();
    for (const auto& c : cases) {
        bench->session().application().set_move_after_return_direction(c.direction);
        Click(3, 3);
        Type(QStringLiteral("=1+2"));
        Key(Qt::Key_Return);
        EXPECT_EQ(Active().address(false), c.next);
        EXPECT_EQ(Sheet().range("C3").text(), "3");
    }
}

TEST_F(EditorTest, F2EditsTheContentAndTheFormulaBarEditsTheSameCell) {
    bench->window().new_workbook();
    // The formula goes in through the session rather than the view, so F2 must load it from the
    // cell.
    bench->session().type_into_cell(Sheet().range("A1"), "=2*3");
    Click(1, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(View().editing());
    EXPECT_EQ(View().editor()->text(), QStringLiteral("=2*3"));
    Type(QStringLiteral("+1"));
    // The host's cell editor holds the same text as the view's editor: =2*3 followed by the typed
    // +1.
    EXPECT_EQ(bench->session().ui().cell_editor().text(), "=2*3+1");
    Key(Qt::Key_Return);
    // Return computes 2*3+1 = 7.
    EXPECT_EQ(Sheet().range("A1").text(), "7");

    Click(1, 1);
    QLineEdit* bar = bench->window().formula_bar();
    // Typing in the formula bar counts as editing the cell too: the view reports editing, and
    // Return there puts 5*5 = 25 in A1.
    bar->setFocus();
    bar->selectAll();
    QTest::keyClicks(bar, QStringLiteral("=5*5"));
    EXPECT_TRUE(View().editing());
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(Sheet().range("A1").text(), "25");
}

// Cancels every double click, as the add-in does on its summary rows.
class CancelDoubleClick : public host::model::AppEvents {
  public:
    // How many times the handler ran; one double click is expected while the sink is registered.
    int calls = 0;
    void sheet_before_double_click(host::model::Worksheet&, const host::model::Range&,
                                   bool& cancel) override {
        ++calls;
        // Setting cancel is what keeps the view from opening its editor.
        cancel = true;
    }
};

TEST_F(EditorTest, ACancelledDoubleClickOpensNoEditor) {
    bench->window().new_workbook();
    bench->session().type_into_cell(Sheet().range("B2"), "text");
    CancelDoubleClick sink;
    bench->session().application().add_event_sink(&sink);
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, View().cell_rect(2, 2).center());
    EXPECT_EQ(sink.calls, 1);
    EXPECT_FALSE(View().editing());
    // Once the sink is removed, the same double click opens the editor with the cell's text.
    bench->session().application().remove_event_sink(&sink);
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, View().cell_rect(2, 2).center());
    EXPECT_TRUE(View().editing());
    EXPECT_EQ(View().editor()->text(), QStringLiteral("text"));
}

TEST_F(EditorTest, PhoneticRunsSurviveTypingAroundThem) {
    bench->window().new_workbook();
    Click(1, 1);
    Type(QStringLiteral("3.6"));
    auto& editor = bench->session().ui().cell_editor();
    // Marks the span {0, 3}, the characters of 3.6, with the annotation 轴线长 directly in the host's
    // editor; pull_editor_from_host then brings the view's editor in line with it before typing
    // goes on.
    editor.set_phonetic({0, 3}, "轴线长");
    View().pull_editor_from_host();
    Type(QStringLiteral("*2"));
    // Typing *2 after the span must leave exactly one run, still at {0, 3}, neither shifted nor
    // widened.
    ASSERT_EQ(editor.phonetic_runs().size(), 1u);
    EXPECT_EQ(editor.phonetic_runs()[0].span, (host::ui::TextSpan{0, 3}));
    Key(Qt::Key_Return);
    // After Return the run is kept on A1 with its text, and A1 shows 3.6*2 as typed rather than a
    // computed value.
    const auto runs = Sheet().range("A1").phonetics();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "轴线长");
    EXPECT_EQ(Sheet().range("A1").text(), "3.6*2");
}

}  // namespace
}  // namespace quvero::workbench::testing
