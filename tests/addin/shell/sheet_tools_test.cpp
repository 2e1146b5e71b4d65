// The sheet tools as an estimator uses them on a quantity sheet: batch formula processing,
// annotations and variables picked while a formula is typed, and deleting rows tied to totals.
#include "addin/shell/annotation_input.hpp"
#include "addin/shell/delete_rows.hpp"
#include "addin/shell/extend_formulas.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::model::PhoneticRun;
using host::ui::Answer;

// ---------------------------------------------------------------- batch formula processing

class BatchFormulas : public EngineTest {
  protected:
    // Rows 5-9: a formula with an annotation over 3.6, an empty formula, a totals-dialog total
    // row, a "$" summary row and a bare number.
    void SetUp() override {
        OpenInstallationSheet();
        Type("f5", "2.4*3.6");
        At("f5").characters(5, 3).set_phonetic_characters("轴线");
        Put("g7", "*合计");
        Put("f7", "1+2");
        Put("a8", "$");
        Put("f8", "4+5");
        Type("f9", "3.6");
        session.select(At("a5:c9"));
        At("a5").activate();
    }
    void Run(std::optional<std::string> term, std::optional<std::string> annotation = "") {
        backend.input_next(std::move(term));
        backend.input_next(std::move(annotation));
        ExtendFormulas(engine, "f", "g");
    }
};

TEST_F(BatchFormulas, AppendsTheTermKeepsAnnotationsAndSkipsRowsThatAreNotItems) {
    Run("*3", "层");
    ASSERT_GE(backend.input_requests().size(), 2u);
    EXPECT_EQ(backend.input_requests()[0].prompt,
              "请输入要在原计算式里增加的部分\n如 *2.3/(2.5+3.6-1.5) 等\n\n"
              "经分析需处理的计算式共计5行，从第5行--第9行");
    EXPECT_EQ(TextAt("f5"), "(2.4*3.6)*3");
    EXPECT_DOUBLE_EQ(NumberAt("e5"), 25.92);
    EXPECT_EQ(At("f5").phonetics(), (std::vector<PhoneticRun>{{6, 3, "轴线"}, {11, 1, "层"}}));
    EXPECT_EQ(TextAt("f9"), "(3.6)*3");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 10.8);
    EXPECT_EQ(At("f9").phonetics(), (std::vector<PhoneticRun>{{7, 1, "层"}}));
    EXPECT_EQ(TextAt("f6"), "");
    EXPECT_EQ(TextAt("f7"), "1+2");
    EXPECT_EQ(TextAt("f8"), "4+5");
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(BatchFormulas, NoOperatorShowsTheMessageAndAnEmptyTermNothing) {
    Run("2");
    EXPECT_EQ(Messages(), std::vector<std::string>{"第一个字符必须为运算符 如：*，/，+，-，^；"});
    EXPECT_EQ(TextAt("f5"), "2.4*3.6");
    Run(std::nullopt);
    Run("");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(TextAt("f9"), "3.6");
    ExpectAtRest();
}

TEST_F(BatchFormulas, AnnotationLeftEmptyAndEveryOperatorAccepted) {
    for (const char* term : {"+1", "-1", "/2", "^1"}) {
        SCOPED_TRACE(term);
        Run(term);
    }
    EXPECT_EQ(TextAt("f9"), "((((3.6)+1)-1)/2)^1");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 1.8);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchFormulas, FailureIsReportedAndScreenUpdatingComesBack) {
    backend.input_next("*2");
    backend.input_next("");
    ExtendFormulas(engine, "f", "?");  // a column no sheet has
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("\r\n模块1>>> 公式处理"), std::string::npos) << Messages()[0];
    EXPECT_EQ(TextAt("f5"), "2.4*3.6");
    ExpectAtRest();
}

// ---------------------------------------------------------------- annotation and variables

class AnnotationInput : public EngineTest {
  protected:
    void SetUp() override {
        OpenInstallationSheet();
        box = &ui.command_bars().add("Quvero").controls().add(host::ui::ControlType::ComboBox);
        box->set_caption("标注");
        for (const char* entry : {"层", "户", "自定义"}) box->add_item(entry);
        ui.clipboard().set_text("用户复制的内容");
    }
    host::ui::CellEditor& Editor() { return ui.cell_editor(); }
    void Typing(std::string text) {
        session.edit(At("f5"));
        Editor().set_text(std::move(text));
    }
    void Pick(std::string entry) {
        box->set_text(std::move(entry));
        InsertAnnotation(ui, *box);
    }
    host::ui::CommandBarControl* box = nullptr;
};

TEST_F(AnnotationInput, GoesOverTheOperandLeftOfTheCaretAndTheCaretEndsAtTheEnd) {
    struct Case {
        std::string typed;
        host::ui::TextSpan span;
    };
    for (const Case& c : std::vector<Case>{{"2.4*3.6", {4, 3}},
                                           {"3.6", {0, 3}},
                                           {"(2.4+1.2)", {9, 0}},
                                           {"(2.4+1.2", {5, 3}},
                                           {"2.4/3.6-1", {8, 1}}}) {
        SCOPED_TRACE(c.typed);
        Typing(c.typed);
        Pick("层");
        if (c.span.length > 0) {
            EXPECT_EQ(Editor().phonetic_runs(),
                      (std::vector<host::ui::PhoneticRun>{{c.span, "层"}}));
        } else {
            EXPECT_TRUE(Editor().phonetic_runs().empty());
        }
        EXPECT_EQ(Editor().caret(), Editor().length());
        session.cancel_edit();
    }
    EXPECT_EQ(ui.clipboard().text(), "用户复制的内容");
    EXPECT_TRUE(backend.keys_sent().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnnotationInput, HandSelectionIsTakenAsItIsAndConfirmedIntoTheCell) {
    Typing("2.4*3.6");
    Editor().select({0, 3});
    Pick("户");
    EXPECT_EQ(Editor().phonetic_runs(), (std::vector<host::ui::PhoneticRun>{{{0, 3}, "户"}}));
    EXPECT_EQ(Editor().caret(), 7);
    Editor().insert_at_caret("*2");
    ASSERT_TRUE(session.confirm_edit());
    EXPECT_EQ(TextAt("f5"), "2.4*3.6*2");
    EXPECT_EQ(At("f5").phonetics(), (std::vector<PhoneticRun>{{1, 3, "户"}}));
    EXPECT_DOUBLE_EQ(NumberAt("e5"), 17.28);
}

TEST_F(AnnotationInput, CustomEntryAsksAndAStarAddsItToTheList) {
    Typing("2.4*3.6");
    backend.input_next("*预留");
    Pick("自定义");
    EXPECT_EQ(backend.input_requests().back().prompt,
              "请输入标注内容\n如要内容加入标注列表内，请用：“*”开头。例：*预留");
    EXPECT_EQ(Editor().phonetic_runs(), (std::vector<host::ui::PhoneticRun>{{{4, 3}, "预留"}}));
    ASSERT_EQ(box->list_count(), 4);
    EXPECT_EQ(box->list(4), "预留");

    backend.input_next("余量");
    Pick("自定义");
    EXPECT_EQ(Editor().phonetic_runs(), (std::vector<host::ui::PhoneticRun>{{{4, 3}, "余量"}}));
    EXPECT_EQ(box->list_count(), 4);

    backend.input_next(std::nullopt);  // cancelled: nothing changes
    Pick("自定义");
    EXPECT_EQ(Editor().phonetic_runs(), (std::vector<host::ui::PhoneticRun>{{{4, 3}, "余量"}}));
    EXPECT_EQ(ui.clipboard().text(), "用户复制的内容");
}

TEST_F(AnnotationInput, NothingHappensWhileNoCellIsEdited) {
    Put("f5", "2.4*3.6");
    backend.input_next("*预留");
    Pick("自定义");
    Pick("层");
    InsertVariableName(ui, "<L1>");
    EXPECT_TRUE(backend.input_requests().empty());
    EXPECT_EQ(box->list_count(), 3);
    EXPECT_TRUE(At("f5").phonetics().empty());
    EXPECT_EQ(TextAt("f5"), "2.4*3.6");
    EXPECT_EQ(ui.clipboard().text(), "用户复制的内容");
}

TEST_F(AnnotationInput, VariableNameIsInsertedAtTheCaretWithItsBrackets) {
    Typing("2.4*");
    InsertVariableName(ui, "<L1>");
    EXPECT_EQ(Editor().text(), "2.4*<L1>");
    Editor().set_caret(0);
    InsertVariableName(ui, "<墙长>");
    EXPECT_EQ(Editor().text(), "<墙长>2.4*<L1>");
    EXPECT_EQ(Editor().caret(), 4);
    EXPECT_EQ(ui.clipboard().text(), "用户复制的内容");
}

// ---------------------------------------------------------------- delete rows

class DeleteRows : public EngineTest {
  protected:
    static host::model::Shape Sketch(std::string name, double top, double height) {
        host::model::Shape shape;
        shape.name = std::move(name);
        shape.top = top;
        shape.width = 30;
        shape.height = height;
        return shape;
    }
    // Items &1 (row 5) and &2 (row 6) counted into the total of row 8, a plain row 7.
    void MakeTotals() {
        Item(5, "&1", "5");
        Item(6, "&2", "12.5");
        Type("f7", "1");
        Put("c8", "管道");
        Put("g8", "*合计");
        Put("ab8", "&1&+&2&");
        Type("f8", "0");
    }
    void Item(int row, const std::string& reference, const std::string& formula) {
        const std::string r = std::to_string(row);
        Put("b" + r, "合计");
        Put("c" + r, "√管道");
        Put("aa" + r, reference);
        Type("f" + r, formula);
    }
    bool DeleteRowsOf(std::string_view range, Answer answer = Answer::OK) {
        session.select(At(range));
        backend.answer_next(answer);
        return DeleteSelectedRows(engine);
    }
};

TEST_F(DeleteRows, TotalRowFreesItsComponents) {
    OpenInstallationSheet();
    MakeTotals();
    ASSERT_DOUBLE_EQ(NumberAt("e8"), 17.5);
    EXPECT_TRUE(DeleteRowsOf("c8"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"此操作将删除选中范围内的整行内容。"});
    EXPECT_EQ(backend.messages()[0].message.icon, host::ui::Icon::Exclamation);
    for (const char* row : {"5", "6"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(TextAt(std::string("aa") + row), "");
        EXPECT_EQ(TextAt(std::string("b") + row), "");
        EXPECT_EQ(TextAt(std::string("c") + row), "管道");
    }
    EXPECT_EQ(TextAt("g8"), "");
    EXPECT_EQ(TextAt("ab8"), "");
    ExpectAtRest();
}

TEST_F(DeleteRows, TickedItemLeavesItsTotalBeforeItsRowGoes) {
    OpenInstallationSheet();
    MakeTotals();
    EXPECT_TRUE(DeleteRowsOf("f5"));
    // Rows moved up by one: the total is now row 7 and counts only &2.
    EXPECT_EQ(TextAt("aa5"), "&2");
    EXPECT_EQ(TextAt("ab7"), "&2&");
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 12.5);
    ExpectAtRest();
}

// The item is its total's only component: untying it deletes the total's row above it, and the
// deletion still takes the item's row, not the user's row below it.
TEST_F(DeleteRows, TotalRowGoneAboveLeavesTheUsersNextRowAlone) {
    OpenInstallationSheet();
    Put("c4", "管道");
    Put("g4", "*合计");
    Put("ab4", "&1&");
    Item(6, "&1", "5");
    Type("f4", "0");
    Type("f7", "77");
    EXPECT_TRUE(DeleteRowsOf("a6"));
    EXPECT_EQ(TextAt("f4"), "");
    EXPECT_EQ(TextAt("f5"), "77");
    EXPECT_EQ(TextAt("f6"), "");
    for (int i = 1; i <= At("a1").worksheet().shape_count(); ++i)
        EXPECT_FALSE(At("a1").worksheet().shape(i).name.starts_with("~")) << "marker left";
    ExpectAtRest();
}

TEST_F(DeleteRows, ThreeRowsGoWhateverColumnsWereSelected) {
    OpenInstallationSheet();
    for (int r = 4; r <= 9; ++r) Type("f" + std::to_string(r), std::to_string(r));
    EXPECT_TRUE(DeleteRowsOf("b5:d7"));
    EXPECT_EQ(TextAt("f4"), "4");
    EXPECT_EQ(TextAt("f5"), "8");
    EXPECT_EQ(TextAt("f6"), "9");
}

TEST_F(DeleteRows, CancelPlainSheetsAndBrokenTotalsLeaveItToTheHost) {
    OpenSheet("");
    Put("f5", "1");
    session.select(At("f5"));
    EXPECT_FALSE(DeleteSelectedRows(engine));
    EXPECT_TRUE(Messages().empty());  // no question on a sheet that is no quantity sheet

    OpenInstallationSheet();
    MakeTotals();
    EXPECT_FALSE(DeleteRowsOf("f8", Answer::Cancel));
    EXPECT_EQ(TextAt("ab8"), "&1&+&2&");
    EXPECT_EQ(TextAt("aa5"), "&1");

    Put("ab8", "&1&+&9&");  // a component that is nowhere
    EXPECT_FALSE(DeleteRowsOf("f8"));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[2].find("模块1>>> 删除指定行\r\n很有可能是你对表格进行了非法操作。"),
              std::string::npos)
        << Messages()[2];
    EXPECT_EQ(TextAt("aa5"), "");  // untied before the failure
    EXPECT_EQ(TextAt("ab8"), "&1&+&9&");
    ExpectAtRest();
}

TEST_F(DeleteRows, RebarSketchesInsideADeletedRowGoAndOthersStay) {
    Worksheet& sheet = OpenRebarSheet();
    Type("f6", "1");
    const double top6 = sheet.row_top(6), height6 = sheet.row_height(6);
    sheet.add_shape(Sketch("inside", top6 + 1, height6 - 2));
    sheet.add_shape(Sketch("edge", top6, height6));
    sheet.add_shape(Sketch("across", top6 + 1, height6 + 5));
    const double below_top = sheet.row_top(9);
    sheet.add_shape(Sketch("below", below_top, 2));
    EXPECT_TRUE(DeleteRowsOf("a6"));
    EXPECT_EQ(sheet.find_shape("inside"), nullptr);
    EXPECT_EQ(sheet.find_shape("edge"), nullptr);
    ASSERT_NE(sheet.find_shape("across"), nullptr);
    EXPECT_DOUBLE_EQ(sheet.find_shape("across")->top, top6);
    EXPECT_DOUBLE_EQ(sheet.find_shape("across")->height, 6);  // its part below row 6
    ASSERT_NE(sheet.find_shape("below"), nullptr);
    EXPECT_DOUBLE_EQ(sheet.find_shape("below")->top, below_top - height6);
}

}  // namespace
}  // namespace calcbridge::testing
