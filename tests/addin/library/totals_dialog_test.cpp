// UserForm11 driven as an estimator drives it: open it from the toolbar command, set its
// controls, click 计算; the totals it writes are then kept right by the engine's total lines.
#include "addin/library/totals_dialog.hpp"

#include "addin/engine/cells.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::model::PhoneticRun;

class TotalsDialog : public EngineTest {
  protected:
    UserForm11 dialog{engine};
    host::ui::Form& form = dialog.form();

    void SetUp() override { OpenInstallationSheet(); }

    // An item row as the estimator types it: label, name, formula.
    void Item(int row, const std::string& label, const std::string& name,
              const std::string& formula) {
        const std::string r = std::to_string(row);
        Put("a" + r, label);
        Put("c" + r, name);
        if (!formula.empty()) Type("f" + r, formula);
    }
    void Open() {
        session.select(At("c4"));
        dialog.安装项目汇总();
    }
    // One total for a name (automatic mode off).
    void TotalOf(const std::string& name, const std::string& word = "小计") {
        if (form["全自动合"].checked()) form.user_click("全自动合");
        form.user_type("TextBox1", word);
        form.user_type("查找内容", name);
        form.user_click("合计");
    }
    std::vector<PhoneticRun> Guides(std::string_view address) const {
        return At(address).phonetics();
    }
};

TEST_F(TotalsDialog, OpensWithTheInitialStatesAndLists) {
    Item(4, "1", "钢管", "5");
    Item(5, "2", "", "1");
    Item(6, "3", "阀门", "2");
    Open();
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(form.caption(), "《Quvero》项目自动汇总");
    EXPECT_EQ(form["开始行"].text(), "4");
    EXPECT_EQ(form["开始行1"].value(), 4);
    EXPECT_EQ(form["结束行"].text(), "0");
    EXPECT_EQ(form["TextBox1"].text(), "小计");
    EXPECT_EQ(form["合项单位"].text(), "m");
    EXPECT_EQ(form["合项单位"].list_count(), 8);
    EXPECT_EQ(form["加标记"].list_count(), 17);
    EXPECT_EQ(form["TextBox1"].list_count(), 4);
    ASSERT_EQ(form["查找内容"].list_count(), 3);
    EXPECT_EQ(form["查找内容"].list(1), "");
    EXPECT_EQ(form["查找内容"].list(2), "阀门");
    EXPECT_FALSE(form["查找内容"].enabled());
    EXPECT_TRUE(form["全自动合"].checked());
    EXPECT_FALSE(form["对"].enabled());
    EXPECT_EQ(form["删"].tooltip(), "选中此选项可删除指定项前的“√”");
    EXPECT_EQ(app.active_cell()->address(false), "C4");
    session.select(At("f9"));  // modeless: the sheet stays usable, the dialog comes to the front
    EXPECT_EQ(backend.form_notices().back(),
              (host::ui::FormNotice{host::ui::FormNotice::Front, "UserForm11"}));
    form.user_click("帮助");
    ASSERT_EQ(backend.help_requests().size(), 1u);
    EXPECT_EQ(backend.help_requests()[0].second, UserForm11::kHelpTopic);
    ExpectAtRest();
}

TEST_F(TotalsDialog, OneTotalTakesInOnlyTheWholeName) {
    Item(4, "1", "钢管", "5");
    Item(5, "2", "镀锌钢管", "3");
    Item(6, "3", "钢管", "12");
    Item(7, "4", "钢管", "");  // no quantity
    Open();
    TotalOf("钢管");
    EXPECT_EQ(TextAt("c8"), "钢管小计");
    EXPECT_EQ(TextAt("f8"), "5  +12 ");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 17);
    EXPECT_EQ(TextAt("g8"), "*小计共2项");
    EXPECT_EQ(TextAt("ab8"), "&0&+&1&");
    EXPECT_EQ(TextAt("d8"), "m");
    EXPECT_EQ(Guides("f8"), (std::vector<PhoneticRun>{{1, 3, "1行"}, {5, 3, "3行"}}));
    EXPECT_EQ(Fill("c8"), 33);
    for (auto [row, aa] : {std::pair{"4", "&0"}, {"6", "&1"}}) {
        EXPECT_EQ(TextAt(std::string("c") + row), "√钢管");
        EXPECT_EQ(TextAt(std::string("b") + row), "小计");
        EXPECT_EQ(TextAt(std::string("aa") + row), aa);
        EXPECT_EQ(At(std::string("c") + row).characters(1, 1).font().color_index(), 3);
    }
    EXPECT_EQ(TextAt("c5"), "镀锌钢管");
    EXPECT_EQ(TextAt("c7"), "钢管");
    EXPECT_EQ(TextAt("aa3"), "2");
    EXPECT_EQ(TextAt("c3"), "名        称");
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(TotalsDialog, ATotalOfOneItemKeepsItsSumTextAndLabel) {
    Item(4, "7", "阀门", "2");
    Open();
    TotalOf("阀门");
    EXPECT_EQ(TextAt("f5"), "2  ");
    EXPECT_DOUBLE_EQ(NumberAt("e5"), 2);
    EXPECT_EQ(Guides("f5"), (std::vector<PhoneticRun>{{1, 3, "7行"}}));
}

TEST_F(TotalsDialog, SearchesThatTotalNothing) {
    struct Case {
        std::string search;
        std::string message;
    };
    for (const Case& c : {Case{"开关", "所选项目已有数据为零"}, Case{"", "查找项不能为空！！"}}) {
        SCOPED_TRACE(c.search);
        backend.forget();
        Item(4, "1", "开关", "");
        Item(5, "2", "钢管", "4");
        Open();
        const int last = engine.LastDataRow(*sheet);
        TotalOf(c.search);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(engine.LastDataRow(*sheet), last);
        EXPECT_EQ(TextAt("c4"), "开关");
        EXPECT_EQ(TextAt("c5"), "钢管");
        EXPECT_EQ(TextAt("c3"), "名        称");
        ExpectAtRest();
    }
}

TEST_F(TotalsDialog, StartAndEndRowsBoundTheSearch) {
    for (int row = 4; row <= 9; ++row) Item(row, std::to_string(row), "钢管", "1");
    Open();
    form.user_type("开始行", "6");
    form.user_type("结束行", "8");
    TotalOf("钢管");
    EXPECT_EQ(TextAt("ab10"), "&0&+&1&+&2&");
    EXPECT_EQ(TextAt("c5"), "钢管");
    EXPECT_EQ(TextAt("c6"), "√钢管");
    EXPECT_EQ(TextAt("c8"), "√钢管");
    EXPECT_EQ(TextAt("c9"), "钢管");
}

TEST_F(TotalsDialog, SpinAndTextPairsStayEqualAtTheirBounds) {
    struct Case {
        std::string typed;
        double spin;
        std::string text;
    };
    Open();
    for (std::string_view pair : {"开始行", "结束行"}) {
        const std::string box(pair);
        const std::string spin = box + "1";
        for (const Case& c :
             {Case{"25", 25, "25"}, Case{"70000", 70000, "70000"}, Case{"80000", 70000, "70000"},
              Case{"-3", 0, "0"}, Case{"12.6", 13, "13"}}) {
            SCOPED_TRACE(box + " " + c.typed);
            form.user_type(box, c.typed);
            EXPECT_EQ(form[spin].value(), c.spin);
            EXPECT_EQ(form[box].text(), c.text);
        }
        form.user_spin(spin, 5);
        EXPECT_EQ(form[box].text(), "18");
        form.user_type(box, "70000");
        form.user_spin(spin, 1);
        EXPECT_EQ(form[box].text(), "70000");
        form.user_type(box, "0");
        form.user_spin(spin, -1);
        EXPECT_EQ(form[box].text(), "0");
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TotalsDialog, CursorModeWritesTheTotalAtTheCursor) {
    Item(4, "1", "钢管", "5");
    Item(5, "2", "钢管", "6");
    Item(8, "3", "钢管", "7");  // below the cursor: beyond the end row
    Item(9, "4", "阀门", "1");
    Open();
    session.select(At("c7"));
    form.user_click("光标行");
    EXPECT_EQ(form["结束行"].text(), "6");
    TotalOf("钢管");
    EXPECT_EQ(TextAt("c7"), "钢管小计");
    EXPECT_EQ(TextAt("f7"), "5  +6  ");
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 11);
    EXPECT_EQ(TextAt("c9"), "钢管");  // moved down by the inserted row
    EXPECT_EQ(TextAt("c10"), "阀门");
    EXPECT_EQ(app.active_cell()->address(false), "F7");
    form.user_click("光标行");
    EXPECT_EQ(form["结束行"].text(), "0");
    ExpectAtRest();
}

TEST_F(TotalsDialog, AutomaticTotalsFoldCaseAndWidthAndSortByName) {
    Item(4, "1", "钢管DN20", "2");
    Item(5, "2", "阀门", "1");
    Item(6, "3", "钢管dn20", "3");
    Item(7, "4", "开关", "");  // a name without any quantity
    Item(8, "5", "钢管ＤＮ20", "4");
    Item(9, "6", "阀门", "1.5");
    Item(10, "7", "开关", "");
    Put("d4", "m");
    Put("d5", "个");
    Open();
    form.user_type("TextBox1", "合计");
    form.user_click("合计");
    EXPECT_EQ(Messages(), std::vector<std::string>{"所选分项已汇总为2个合项，请查阅。"});
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(TextAt("c11"), "工程项目合计");
    // Sorted by pinyin: 阀门 (fa) before 钢管 (gang).
    EXPECT_EQ(TextAt("c12"), "阀门合计");
    EXPECT_EQ(TextAt("d12"), "个");
    EXPECT_DOUBLE_EQ(NumberAt("e12"), 2.5);
    EXPECT_EQ(TextAt("ab12"), "&3&+&4&");
    EXPECT_EQ(Guides("f12"), (std::vector<PhoneticRun>{{1, 3, "2行"}, {5, 3, "6行"}}));
    EXPECT_EQ(TextAt("c13"), "钢管DN20合计");
    EXPECT_EQ(TextAt("d13"), "m");
    EXPECT_DOUBLE_EQ(NumberAt("e13"), 9);
    EXPECT_EQ(TextAt("ab13"), "&0&+&1&+&2&");
    EXPECT_EQ(Guides("f13"),
              (std::vector<PhoneticRun>{{1, 3, "1行"}, {5, 3, "3行"}, {9, 3, "5行"}}));
    EXPECT_TRUE(ValueAt("c14").is_empty());
    EXPECT_EQ(TextAt("c8"), "√钢管ＤＮ20");
    EXPECT_EQ(TextAt("c7"), "开关");
    EXPECT_EQ(TextAt("aa3"), "5");
    ExpectAtRest();
    // The totals stay live after the sort: an item edit reaches its total.
    Type("f6", "10");
    EXPECT_DOUBLE_EQ(NumberAt("e13"), 16);
    ExpectAtRest();
}

TEST_F(TotalsDialog, AutomaticTotalsAtTheCursorAreSortedThere) {
    Item(4, "1", "钢管", "5");
    Item(5, "2", "阀门", "1");
    Item(6, "3", "开关", "");
    Item(7, "4", "钢管", "6");
    Item(9, "5", "电缆", "30");  // below the cursor
    Open();
    session.select(At("c8"));
    form.user_click("光标行");
    form.user_click("合计");
    EXPECT_EQ(Messages(), std::vector<std::string>{"所选分项已汇总为2个合项，请查阅。"});
    EXPECT_EQ(TextAt("c8"), "阀门小计");
    EXPECT_DOUBLE_EQ(NumberAt("e8"), 1);
    EXPECT_EQ(TextAt("c9"), "钢管小计");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 11);
    EXPECT_EQ(TextAt("c11"), "电缆");  // moved down by the two totals
    EXPECT_EQ(TextAt("c6"), "开关");
    ExpectAtRest();
}

TEST_F(TotalsDialog, AutomaticRunWithNothingToTotal) {
    Item(4, "1", "开关", "");
    Open();
    form.user_click("合计");
    EXPECT_EQ(Messages(), std::vector<std::string>{"所选项目已有数据为零"});
    EXPECT_TRUE(form.visible());
    EXPECT_TRUE(ValueAt("c5").is_empty());  // 小计 writes no 工程项目 row
    ExpectAtRest();
}

TEST_F(TotalsDialog, ComponentLimit) {
    struct Case {
        int items;
        bool made;
    };
    for (const Case& c : {Case{1000, true}, Case{1001, false}}) {
        SCOPED_TRACE(c.items);
        backend.forget();
        app.set_enable_events(false);
        sheet->range("a4:ab2000").clear_contents();
        for (int row = 4; row < 4 + c.items; ++row) {
            sheet->cells(row, col::c).set_value(Value("钢管"));
            sheet->cells(row, col::f).set_value(Value(1.0));  // opening computes it
        }
        app.set_enable_events(true);
        Open();
        TotalOf("钢管");
        const int total = 4 + c.items;
        if (c.made) {
            EXPECT_EQ(Messages(), std::vector<std::string>{});
            EXPECT_DOUBLE_EQ(sheet->cells(total, col::e).value().number(), 1000);
        } else {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(
                Messages()[0],
                "9\r\nSubscript out of range\r\n计算\r\n错误原因可能文件是有已前版本编制的。");
            EXPECT_TRUE(sheet->cells(total, col::c).value().is_empty());
            EXPECT_EQ(calcbridge::detail::CellText(*sheet, 4, col::c), "钢管");  // nothing ticked
            EXPECT_EQ(TextAt("c3"), "名        称");
        }
        ExpectAtRest();
    }
}

TEST_F(TotalsDialog, ATotalOfTotalsPassesAnItemEditThroughBoth) {
    Item(4, "1", "钢管", "5");
    Item(5, "2", "钢管", "12.5");
    Open();
    TotalOf("钢管", "小计");  // row 6: 钢管小计
    Put("a6", "3");
    TotalOf("钢管", "合计");  // takes in the 小计 row, whose name is 钢管 and its total word
    EXPECT_EQ(TextAt("c6"), "√钢管小计");
    EXPECT_EQ(TextAt("c7"), "钢管合计");
    EXPECT_EQ(TextAt("ab7"), "&2&");
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 17.5);
    Type("f4", "7");
    EXPECT_EQ(TextAt("f6"), "7  +12.5");
    EXPECT_DOUBLE_EQ(NumberAt("e6"), 19.5);
    EXPECT_DOUBLE_EQ(NumberAt("e7"), 19.5);
    ExpectAtRest();
}

class TickRemoval : public TotalsDialog {
  protected:
    // Two totals: 钢管 of rows 4, 5, 7 (&0 to &2) and 阀门 of rows 6 and 8 (&3, &4), in rows 9
    // and 10. A new sheet's AA3 is empty, so its references start at 0.
    void SetUp() override {
        TotalsDialog::SetUp();
        Item(4, "1", "钢管", "1");
        Item(5, "2", "钢管", "2");
        Item(6, "3", "阀门", "3");
        Item(7, "4", "钢管", "4");
        Item(8, "5", "阀门", "5");
        Open();
        TotalOf("钢管");
        TotalOf("阀门");
        ASSERT_EQ(TextAt("c9"), "钢管小计");
        ASSERT_EQ(TextAt("c10"), "阀门小计");
    }
    void Remove(const std::string& search, const std::string& word = "小计") {
        if (form["全自动合"].checked()) form.user_click("全自动合");
        form.user_type("TextBox1", word);
        form.user_type("查找内容", search);
        form.user_click("删");
        form.user_click("合计");
    }
};

TEST_F(TickRemoval, EveryTickOfTheWordLeavesAndBothTotalsGo) {
    form.user_type("查找内容", "");
    form.user_click("删");
    EXPECT_EQ(form["查找内容"].text(), "√");
    EXPECT_EQ(Messages(), std::vector<std::string>{"真的要删掉 “√” 前的“√”吗？，可要小心"});
    EXPECT_EQ(form["合计"].caption(), "删“√”");
    EXPECT_FALSE(form["全自动合"].checked());
    EXPECT_FALSE(form["全自动合"].enabled());
    form.user_click("合计");
    for (int row = 4; row <= 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(calcbridge::detail::CellText(*sheet, row, col::c).starts_with("√"));
        EXPECT_TRUE(sheet->cells(row, col::aa).value().is_empty());
        EXPECT_TRUE(sheet->cells(row, col::b).value().is_empty());
    }
    EXPECT_EQ(engine.LastDataRow(*sheet), 8);  // both totals deleted
    EXPECT_EQ(form["合计"].caption(), "计算");
    EXPECT_FALSE(form["删"].checked());
    EXPECT_TRUE(form["全自动合"].checked());
    EXPECT_TRUE(form["全自动合"].enabled());
    ExpectAtRest();
}

TEST_F(TickRemoval, OnlyTheNamedItemsOfTheWordLeave) {
    Remove("√钢管", "合计");  // the word of these ticks is 小计
    EXPECT_EQ(TextAt("c4"), "√钢管");
    Remove("钢管");  // the tick counts in the length: no match
    EXPECT_EQ(TextAt("c4"), "√钢管");
    Item(11, "6", "镀锌钢管", "1");
    Remove("√钢管");
    EXPECT_EQ(TextAt("c4"), "钢管");
    EXPECT_EQ(TextAt("c7"), "钢管");
    EXPECT_EQ(TextAt("c6"), "√阀门");
    EXPECT_EQ(TextAt("c9"), "阀门小计");  // the 钢管 total went, the rows below moved up
    EXPECT_EQ(TextAt("c10"), "镀锌钢管");
}

TEST_F(TickRemoval, OneItemOfEachTotalLeaves) {
    form.user_type("开始行", "7");
    Remove("√");
    // Rows 7 (钢管) and 8 (阀门) left; each total keeps its other items.
    EXPECT_EQ(TextAt("ab9"), "&0&+&1&");
    EXPECT_DOUBLE_EQ(NumberAt("e9"), 3);
    EXPECT_EQ(TextAt("ab10"), "&3&");
    EXPECT_DOUBLE_EQ(NumberAt("e10"), 3);
    ExpectAtRest();
}

TEST_F(TickRemoval, CancelledConfirmationRemovesNothing) {
    backend.answer_next(host::ui::Answer::Cancel);
    form.user_type("查找内容", "");
    form.user_click("删");
    EXPECT_FALSE(form["删"].checked());
    EXPECT_EQ(form["查找内容"].text(), "");
    EXPECT_TRUE(form["全自动合"].checked());
    EXPECT_TRUE(form["全自动合"].enabled());
    EXPECT_EQ(form["合计"].caption(), "计算");
    EXPECT_EQ(TextAt("c4"), "√钢管");
}

TEST_F(TotalsDialog, RemovedTickLimit) {
    app.set_enable_events(false);
    const int items = UserForm11::kMaxRemovedRows + 1;
    for (int row = 4; row < 4 + items; ++row) {
        sheet->cells(row, col::b).set_value(Value("小计"));
        sheet->cells(row, col::c).set_value(Value("√钢管"));
    }
    app.set_enable_events(true);
    Open();
    form.user_type("查找内容", "");
    form.user_click("删");
    backend.forget();
    form.user_click("合计");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "9\r\nSubscript out of range\r\n计算\r\n错误原因可能文件是有已前版本编制的。");
    EXPECT_EQ(TextAt("c4"), "√钢管");
    EXPECT_EQ(calcbridge::detail::CellText(*sheet, 3 + items, col::c), "√钢管");
    ExpectAtRest();
}

}  // namespace
}  // namespace calcbridge::testing
