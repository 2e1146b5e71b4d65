// The session: user gestures on sheets raise the model's events in the host's order, the
// in-cell editor writes through the model, and the built-in delete commands reach the sheet.
#include "host/ui/session.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/model.hpp"
#include "host/ui/headless.hpp"

namespace host::ui {
namespace {

// Records what the add-in's event sink would see.
struct Sink : model::AppEvents {
    std::vector<std::string> log;
    bool cancel_double_click = false;
    std::function<void(const model::Range&)> on_change;

    void sheet_change(model::Worksheet&, const model::Range& target) override {
        log.push_back("change " + target.address(false));
        if (on_change) on_change(target);
    }
    void sheet_before_double_click(model::Worksheet&, const model::Range& target,
                                   bool& cancel) override {
        log.push_back("dblclick " + target.address(false));
        cancel = cancel_double_click;
    }
    void sheet_selection_change(model::Worksheet&, const model::Range& target) override {
        log.push_back("select " + target.address(false));
    }
    void sheet_activate(model::Worksheet& sheet) override {
        log.push_back("activate " + sheet.name());
    }
};

class SessionTest : public ::testing::Test {
  protected:
    HeadlessBackend backend;
    Session session{backend};
    model::Application& app = session.application();
    model::Workbook& book = app.add_workbook();
    model::Worksheet& sheet = *app.active_sheet();
    Sink sink;

    void SetUp() override { app.add_event_sink(&sink); }
    void TearDown() override { app.remove_event_sink(&sink); }
};

TEST_F(SessionTest, TypingSelectsTheCellWritesThroughTheModelAndMovesDown) {
    sink.on_change = [&](const model::Range& target) {
        // The handler sees the value already written, and its own write raises again.
        if (target.column() == 6)
            sheet.cells(target.row(), 5).set_value(target.value().number() * 2);
    };
    EXPECT_TRUE(session.type_into_cell(sheet.range("F8"), "12.50"));
    EXPECT_EQ(sheet.range("F8").value(), Value(12.5));
    EXPECT_EQ(sheet.range("E8").value(), Value(25.0));
    EXPECT_EQ(sink.log,
              (std::vector<std::string>{"select F8", "change F8", "change E8", "select F9"}));
    EXPECT_EQ(app.active_cell()->address(false), "F9");
}

TEST_F(SessionTest, TypingWithEventsOffRaisesNothing) {
    app.set_enable_events(false);
    EXPECT_TRUE(session.type_into_cell(sheet.range("A1"), "=1+2"));
    EXPECT_EQ(sheet.range("A1").value(), Value(3.0));
    EXPECT_TRUE(sink.log.empty());
}

TEST_F(SessionTest, AFormulaThatDoesNotParseIsReportedAndChangesNothing) {
    sheet.range("B2").set_value("old");
    sink.log.clear();
    EXPECT_FALSE(session.type_into_cell(sheet.range("B2"), "=1+*"));
    EXPECT_EQ(sheet.range("B2").value(), Value("old"));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].message.icon, Icon::Critical);
    EXPECT_TRUE(session.ui().cell_editor().active());  // the user stays in the editor
    session.cancel_edit();
    EXPECT_EQ(sink.log, (std::vector<std::string>{"select B2"}));
}

TEST_F(SessionTest, CancelledDoubleClickOpensNoEditor) {
    sheet.range("C4").set_value("$");
    sink.log.clear();
    sink.cancel_double_click = true;
    EXPECT_FALSE(session.double_click(sheet.range("C4")));
    EXPECT_FALSE(session.ui().cell_editor().active());
    EXPECT_EQ(sink.log, (std::vector<std::string>{"select C4", "dblclick C4"}));
}

TEST_F(SessionTest, DoubleClickEditsTheCellTextAndConfirmWritesTextAndGuides) {
    sheet.range("F8").set_value("2.4*3.6");
    sink.log.clear();
    ASSERT_TRUE(session.double_click(sheet.range("F8")));
    CellEditor& editor = session.ui().cell_editor();
    EXPECT_EQ(editor.text(), "2.4*3.6");
    EXPECT_EQ(editor.caret(), 7);
    // An annotation over the operand left of the caret, then a variable name at the caret.
    const TextSpan operand = editor.span_left_of_caret(u"+-*/()");
    EXPECT_EQ(editor.text_of(operand), "3.6");
    editor.set_phonetic(operand, "层");
    editor.insert_at_caret("*<L1>");
    EXPECT_TRUE(session.confirm_edit());

    const model::Range f8 = sheet.range("F8");
    EXPECT_EQ(f8.value(), Value("2.4*3.6*<L1>"));
    ASSERT_EQ(f8.phonetics().size(), 1u);
    EXPECT_EQ(f8.phonetics()[0], (model::PhoneticRun{5, 3, "层"}));
    EXPECT_EQ(sink.log,
              (std::vector<std::string>{"select F8", "dblclick F8", "change F8", "select F9"}));
}

TEST_F(SessionTest, F2EditsWithoutTheDoubleClickEventAndKeepsTheGuides) {
    sheet.range("F6").characters(1, 0).set_text("3.6*2");
    sheet.range("F6").characters(1, 3).set_phonetic_characters("轴线长");
    sink.cancel_double_click = true;  // would keep a double click out; F2 is no double click
    sink.log.clear();
    session.edit(sheet.range("F6"));
    CellEditor& editor = session.ui().cell_editor();
    ASSERT_TRUE(editor.active());
    EXPECT_EQ(editor.text(), "3.6*2");
    EXPECT_EQ(editor.phonetic_runs(), (std::vector<PhoneticRun>{{{0, 3}, "轴线长"}}));
    editor.set_caret(5);
    editor.insert_at_caret("+1");
    EXPECT_TRUE(session.confirm_edit());
    EXPECT_EQ(sheet.range("F6").value(), Value("3.6*2+1"));
    EXPECT_EQ(sink.log, (std::vector<std::string>{"select F6", "change F6", "select F7"}));
}

TEST_F(SessionTest, DeleteClearsTheContentsOfTheSelectionWithOneChange) {
    sheet.range("B2").set_value(1.5);
    sheet.range("C3").set_value("x");
    sheet.range("C3").font().set_bold(true);
    sink.log.clear();
    session.clear_contents(sheet.range("B2:C3"));
    EXPECT_TRUE(sheet.range("B2").value().is_empty());
    EXPECT_TRUE(sheet.range("C3").value().is_empty());
    EXPECT_TRUE(sheet.range("C3").font().bold());  // formats stay
    EXPECT_EQ(sink.log, (std::vector<std::string>{"select B2:C3", "change B2:C3"}));
}

TEST_F(SessionTest, AnAnnotatedNumberStaysText) {
    ASSERT_TRUE(session.double_click(sheet.range("F5")));
    CellEditor& editor = session.ui().cell_editor();
    editor.insert_at_caret("3.6");
    editor.set_phonetic(editor.span_left_of_caret(u"+-*/()"), "长");
    ASSERT_TRUE(session.confirm_edit());
    EXPECT_EQ(sheet.range("F5").value(), Value("3.6"));
    EXPECT_EQ(sheet.range("F5").characters(1, 3).phonetic_characters(), "长");
}

TEST_F(SessionTest, SelectAndActivateRaiseTheirEvents) {
    model::Worksheet& second = book.add_sheet("Sheet2");
    session.activate(sheet);
    sink.log.clear();
    session.activate(second);
    session.select(second.range("A2:C4"));
    session.select(second.range("A2:C4"));  // no move, no event
    EXPECT_EQ(sink.log, (std::vector<std::string>{"activate Sheet2", "select A2:C4"}));
}

TEST_F(SessionTest, BuiltInRowDeleteDeletesTheSelectedRowsUnlessCancelled) {
    for (int r = 1; r <= 5; ++r) sheet.cells(r, 1).set_value(r);
    session.select(sheet.range("B2:B3"));
    CommandBarControl& del = session.ui().command_bars()["Row"].controls()["删除(&D)..."];
    bool cancel = true;
    Subscription interceptor = del.on_click([&](CommandBarControl&, bool& c) { c = cancel; });
    EXPECT_FALSE(session.click(del).default_ran);
    EXPECT_EQ(sheet.range("A2").value(), Value(2.0));
    cancel = false;
    EXPECT_TRUE(session.click(del).default_ran);
    EXPECT_EQ(sheet.range("A2").value(), Value(4.0));
}

TEST_F(SessionTest, ButtonFacesPasteTheModelsCopiedShape) {
    model::Shape sketch;
    sketch.name = "箍筋";
    sketch.width = sketch.height = 20;
    sketch.picture = {7, 8};
    sketch.picture_format = "png";
    sheet.add_shape(sketch);
    sheet.copy_shape("箍筋");
    CommandBarControl& button =
        session.ui().command_bars().add("Quvero").controls().add(ControlType::Button, 2950);
    button.paste_face();
    EXPECT_EQ(button.face_id(), 0);
    EXPECT_EQ(button.face_picture(), (Picture{"png", {7, 8}}));
    session.ui().clipboard().set_text("<L1>");  // the latest copy wins
    EXPECT_FALSE(app.clipboard_shape().has_value());
}

}  // namespace
}  // namespace host::ui
