// The painting, insulation and radiator calculator on an installation sheet: lengths typed
// into the dialog's pages become one item row whose formula the engine computes, placed after
// the last row or at the cursor; bad entries leave the sheet as it was.
#include "addin/calculators/painting_calculator.hpp"

#include <set>

#include "addin/calculators/painting_tables.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::model::PhoneticRun;

class PaintingCalculatorTest : public EngineTest {
  protected:
    void SetUp() override {
        OpenInstallationSheet();
        Put("c4", "管道安装");
        Put("c5", "阀门");
        Put("f5", "2");
        Put("e5", 2);
        Put("h9", "sentinel");  // hidden column: moves with inserted and deleted rows only
        ShowPaintingCalculator(engine);
    }

    host::ui::Form& form = UserForm13(engine);

    // Types the entries on a page and presses 计算.
    void Compute(int page, std::vector<std::pair<std::string, std::string>> entries,
                 const char* option = "面积", const char* thickness = "30") {
        form.user_select_page("MultiPage1", page);
        if (page != 2) {
            form.user_click(option);
            form.user_type("保温厚度", thickness);
        }
        for (auto& [box, text] : entries) form.user_type(box, text);
        form.user_click("计算");
    }
    // Empties every box of every page, as a user clearing the dialog does.
    void ClearEntries() {
        for (int page = 0; page < 3; ++page)
            for (const PaintingSize& size : PaintingSizes(static_cast<PaintingPage>(page)))
                form.user_type(size.box, "");
    }
};

struct RowCase {
    const char* what;
    int page;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* option;
    const char* thickness;
    const char* formula;
    const char* name;
    const char* unit;
    double quantity;
    std::vector<PhoneticRun> guides;
};

TEST_F(PaintingCalculatorTest, EachPageAndQuantityWritesOneComputedRow) {
    const RowCase cases[] = {
        {"welded painting",
         0,
         {{"TextBox1", "10"}, {"TextBox6", "5"}},
         "面积",
         "30",
         "(6.68*10+18.85*5)/100",
         "焊接钢管刷油(除锈)面积",
         "㎡",
         1.61,
         {{2, 7, "DN15"}, {10, 7, "DN50"}}},
        {"welded insulation",
         0,
         {{"TextBox6", "1"}},
         "保温",
         "30",
         "(0.89*1)/100",
         "焊接钢管保温体积厚30mm",
         "立方",
         0.01,
         {{2, 6, "DN50"}}},
        {"welded protective layer",
         0,
         {{"TextBox6", "1"}},
         "保护层",
         "30",
         "(41.20*1)/100",
         "焊接钢管保温厚30mm保护层面积",
         "㎡",
         0.41,
         {{2, 7, "DN50"}}},
        {"welded, typed 10.50 and a thickness off the list",
         0,
         {{"TextBox11", "10.50"}, {"TextBox7", "100"}},
         "保温",
         "42",
         "(1.62*100+2.84*10.5)/100",
         "焊接钢管保温体积厚42mm",
         "立方",
         1.92,
         {{2, 8, "DN70"}, {11, 9, "DN150"}}},
        {"seamless painting",
         1,
         {{"TextBox12", "3"}, {"TextBox22", "12"}, {"TextBox34", "2"}},
         "面积",
         "30",
         "(4.40*3+33.93*12+289.03*2)/100",
         "无缝钢管刷油(除锈)面积",
         "㎡",
         9.98,
         {{2, 6, "dn14"}, {9, 8, "dn108"}, {18, 8, "dn920"}}},
        {"seamless protective layer, thickness 50",
         1,
         {{"TextBox25", "20"}},
         "保护层",
         "50",
         "(121.27*20)/100",
         "无缝钢管保温厚50mm保护层面积",
         "㎡",
         24.25,
         {{2, 9, "dn273"}}},
        {"radiators",
         2,
         {{"TextBox35", "10"}, {"TextBox37", "20"}},
         nullptr,
         nullptr,
         "(1.17*10+0.28*20)",
         "铸铁散热器刷油",
         "㎡",
         17.3,
         {{2, 7, "长翼:大60"}, {10, 7, "四柱:813"}}},
        {"radiators, last type",
         2,
         {{"TextBox42", "4"}},
         nullptr,
         nullptr,
         "(1.80*4)",
         "铸铁散热器刷油",
         "㎡",
         7.2,
         {{2, 6, "圆翼:70"}}},
    };
    int row = 6;  // below the last name (row 5); each result row is the next last name
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearEntries();
        Compute(c.page, c.entries, c.option ? c.option : "面积", c.thickness ? c.thickness : "30");
        const std::string r = std::to_string(row);
        EXPECT_EQ(TextAt("f" + r), c.formula);
        EXPECT_EQ(TextAt("c" + r), c.name);
        EXPECT_EQ(TextAt("d" + r), c.unit);
        EXPECT_EQ(TextAt("g" + r), "$绝热刷油");
        EXPECT_DOUBLE_EQ(NumberAt("e" + r), c.quantity);  // computed by the engine
        EXPECT_EQ(Fill("c" + r), 8);                      // tinted as a calculator row
        EXPECT_EQ(At("f" + r).phonetics(), c.guides);
        EXPECT_TRUE(At("f" + r).phonetics_visible());
        // Labelling the terms selects the result cell again.
        EXPECT_EQ(app.active_cell()->address(false), "F" + r);
        ++row;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(form.visible());  // stays open for the next row
    ExpectAtRest();
}

TEST_F(PaintingCalculatorTest, LastRowGoesBelowTheLastNameWithOneSpareRowBelow) {
    Put("c30", "最后一项");
    Put("f30", "1");
    Put("h32", "spare");
    Compute(0, {{"TextBox1", "1"}});
    EXPECT_EQ(TextAt("f31"), "(6.68*1)/100");
    EXPECT_DOUBLE_EQ(NumberAt("e31"), 0.07);
    EXPECT_EQ(TextAt("h33"), "spare");  // one row went in at row 32, none from the engine
    EXPECT_EQ(TextAt("h34"), "");
}

TEST_F(PaintingCalculatorTest, CursorRowInsertsAtTheActiveCell) {
    for (int r = 6; r <= 25; ++r) Put("c" + std::to_string(r), "项目" + std::to_string(r));
    session.select(At("d20"));
    form.user_click("当前光标行");
    Compute(0, {{"TextBox2", "4"}});
    EXPECT_EQ(TextAt("c21"), "项目20");  // the old row 20 moved down
    EXPECT_EQ(TextAt("c20"), "焊接钢管刷油(除锈)面积");
    EXPECT_EQ(TextAt("f20"), "(8.40*4)/100");
    EXPECT_DOUBLE_EQ(NumberAt("e20"), 0.34);
    EXPECT_EQ(TextAt("c26"), "项目25");
    EXPECT_EQ(app.active_cell()->address(false), "F20");
}

TEST_F(PaintingCalculatorTest, EntriesOnOtherPagesAreIgnored) {
    form.user_type("TextBox35", "10");  // radiators
    form.user_type("TextBox12", "7");   // seamless
    Compute(0, {{"TextBox3", "2"}});
    EXPECT_EQ(TextAt("f6"), "(10.52*2)/100");
}

TEST_F(PaintingCalculatorTest, BadEntriesLeaveTheSheetAsItWas) {
    struct Case {
        const char* what;
        int page;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* option;
        const char* thickness;
        std::string message;
    };
    const Case cases[] = {
        {"length not a number",
         0,
         {{"TextBox1", "10"}, {"TextBox3", "十"}},
         "面积",
         "30",
         "在<DN25>内必须填数字！"},
        {"seamless size name", 1, {{"TextBox22", "1o"}}, "面积", "30", "在<dn108>内必须填数字！"},
        {"radiator size name",
         2,
         {{"TextBox39", "x"}},
         nullptr,
         nullptr,
         "在<三柱:610>内必须填数字！"},
        {"nothing entered", 0, {}, "面积", "30", "没有数据需要计算"},
        {"thickness not a number, insulation",
         0,
         {{"TextBox1", "3"}},
         "保温",
         "3O",
         "保温厚度必须填数字！"},
        {"thickness not a number, even for painting",
         1,
         {{"TextBox12", "3"}},
         "面积",
         "",
         "保温厚度必须填数字！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearEntries();
        backend.forget();
        Compute(c.page, c.entries, c.option ? c.option : "面积", c.thickness ? c.thickness : "30");
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(TextAt("h9"), "sentinel");  // the inserted row was deleted again
        EXPECT_EQ(TextAt("c6"), "");
        EXPECT_EQ(TextAt("f6"), "");
        EXPECT_EQ(TextAt("c5"), "阀门");
    }
    // At the cursor row too.
    ClearEntries();
    backend.forget();
    session.select(At("c5"));
    form.user_click("当前光标行");
    Compute(0, {{"TextBox4", "abc"}});
    EXPECT_EQ(Messages(), std::vector<std::string>{"在<DN32>内必须填数字！"});
    EXPECT_EQ(TextAt("c5"), "阀门");
    EXPECT_EQ(TextAt("h9"), "sentinel");
    ExpectAtRest();
}

TEST_F(PaintingCalculatorTest, DialogAsOpened) {
    EXPECT_EQ(form.caption(), "《Quvero》绝热、刷油工程量计算");
    EXPECT_EQ(form["MultiPage1"].value(), 0);
    EXPECT_TRUE(form["OptionButton1"].checked());
    EXPECT_TRUE(form["面积"].checked());
    EXPECT_EQ(form["保温厚度"].text(), "30");
    std::vector<std::string> thicknesses;
    for (int i = 0; i < form["保温厚度"].list_count(); ++i)
        thicknesses.push_back(form["保温厚度"].list(i));
    EXPECT_EQ(thicknesses,
              (std::vector<std::string>{"0", "20", "25", "30", "35", "40", "45", "50", "55", "60",
                                        "65", "70", "75", "80", "85", "90", "95", "100", "110"}));
    // Opening again while open keeps the entries and does not repeat the list.
    form.user_type("TextBox1", "5");
    ShowPaintingCalculator(engine);
    EXPECT_EQ(form["保温厚度"].list_count(), 19);
    EXPECT_EQ(form["TextBox1"].text(), "5");
    EXPECT_EQ(form["Label39"].caption(), "  三  柱：610");
    EXPECT_EQ(form["Label22"].caption(), "d108");
    EXPECT_EQ(form["Unit42"].caption(), "片");
}

TEST_F(PaintingCalculatorTest, RadiatorPageHidesTheQuantityChoiceAndThickness) {
    form.user_select_page("MultiPage1", 2);
    EXPECT_FALSE(form["Frame2"].visible());
    EXPECT_FALSE(form["保温厚度"].visible());
    form.user_select_page("MultiPage1", 1);
    EXPECT_TRUE(form["Frame2"].visible());
    EXPECT_TRUE(form["保温厚度"].visible());
}

TEST_F(PaintingCalculatorTest, HelpSendsF1AndCancelUnloads) {
    ui.set_help_file("/addin/帮助.chm");
    form.user_type("TextBox1", "5");
    form.user_click("帮助");
    EXPECT_EQ(backend.help_requests(),
              (std::vector<std::pair<std::string, int>>{{"/addin/帮助.chm", 130}}));
    form.user_click("取消");
    EXPECT_FALSE(form.visible());
    ShowPaintingCalculator(engine);
    EXPECT_EQ(form["TextBox1"].text(), "");
    EXPECT_EQ(form["保温厚度"].text(), "30");
}

}  // namespace
}  // namespace calcbridge::testing

namespace calcbridge::testing {
namespace {

// Every pipe's outside diameter is the number in its size name ("DN" names excepted), every
// box appears once, and the pages hold 11, 23 and 8 sizes.
TEST(PaintingTables, SizesMatchTheirNames) {
    const std::size_t counts[] = {11, 23, 8};
    std::set<std::string_view> boxes;
    for (int page = 0; page < 3; ++page) {
        auto sizes = PaintingSizes(static_cast<PaintingPage>(page));
        EXPECT_EQ(sizes.size(), counts[page]);
        for (const PaintingSize& size : sizes) {
            EXPECT_TRUE(boxes.insert(size.box).second) << size.box;
            if (page == 1) {
                EXPECT_EQ(std::stod(std::string(size.size_name.substr(2))), size.value);
            }
        }
    }
    EXPECT_EQ(boxes.size(), 42u);
}

}  // namespace
}  // namespace calcbridge::testing
