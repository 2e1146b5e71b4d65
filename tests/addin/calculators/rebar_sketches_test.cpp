// Rebar sketches on a rebar sheet: inserted centred on column g of rows of different heights,
// one replacing another, the remark written only into an empty column n; custom sketches added
// and deleted with the menu rebuilt.
#include "addin/calculators/rebar_sketches.hpp"

#include "addin/calculators/painting_calculator.hpp"
#include "addin/calculators/zhaofuwufei.hpp"
#include "tests/addin/engine_fixture.hpp"

namespace calcbridge::testing {
namespace {

using host::model::Shape;
using host::ui::CommandBarControl;

Shape Sketch(std::string name, double width, double height) {
    Shape s;
    s.name = std::move(name);
    s.width = width;
    s.height = height;
    s.picture = {0x89, 'P', 'N', 'G', static_cast<std::uint8_t>(width)};
    s.picture_format = "png";
    return s;
}

class RebarSketchesTest : public EngineTest {
  protected:
    void SetUp() override {
        Workbook& book = app.add_workbook();
        library = book.active_sheet();
        library->set_name("钢筋库");
        library->add_shape(Sketch("直筋", 60, 8));
        library->add_shape(Sketch("弯钩筋", 70, 14));
        library->add_shape(Sketch("箍筋", 20, 20));
        OpenRebarSheet();
        BuildBar();
        sketches.RebuildSketchMenu(0);
    }
    // The popup as the command bar builds it: the two fixed items with their faces.
    void BuildBar() {
        host::ui::CommandBar& bar = ui.command_bars().add("Quvero");
        menu = &bar.controls().add(host::ui::ControlType::Popup);
        menu->set_caption("钢筋草图");
        for (auto [caption, face] : {std::pair{"添加自定义草图", 2985}, {"删除自定义草图", 4100}}) {
            CommandBarControl& item =
                menu->controls().add(host::ui::ControlType::Button, 2950, {}, 1);
            item.set_caption(caption);
            item.set_face_id(face);
        }
    }
    std::vector<std::string> MenuCaptions() const {
        std::vector<std::string> captions;
        for (CommandBarControl* c : menu->controls().all()) captions.push_back(c->caption());
        return captions;
    }
    // The drawings on the quantity sheet: name and centre.
    struct Placed {
        std::string name;
        double centre_x, centre_y;
    };
    std::vector<Placed> Drawings() const {
        std::vector<Placed> placed;
        for (int i = 1; i <= sheet->shape_count(); ++i) {
            const Shape& s = sheet->shape(i);
            placed.push_back({s.name, s.left + s.width / 2, s.top + s.height / 2});
        }
        return placed;
    }
    void Insert(const std::string& address, const std::string& name) {
        session.select(At(address));
        sketches.InsertSketch(name);
    }

    Worksheet* library = nullptr;
    CommandBarControl* menu = nullptr;
    RebarSketches sketches{app, ui, [this] { return library; }};
};

TEST_F(RebarSketchesTest, SketchesAreCentredOnColumnGOfRowsOfAnyHeight) {
    sheet->set_row_height(8, 30);
    sheet->set_row_height(9, 12);
    sheet->set_row_height(10, 50);
    Put("n9", "已有备注");
    const struct {
        const char* cell;
        const char* sketch;
        int row;
        const char* remark;
    } cases[] = {
        {"c8", "直筋", 8, "直筋"}, {"j9", "弯钩筋", 9, "已有备注"}, {"g10", "箍筋", 10, "箍筋"}};
    for (const auto& c : cases) Insert(c.cell, c.sketch);

    auto placed = Drawings();
    ASSERT_EQ(placed.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.sketch);
        const Range g = sheet->cells(c.row, col::g);
        EXPECT_EQ(placed[i].name, c.sketch);  // the copy keeps its name
        EXPECT_DOUBLE_EQ(placed[i].centre_x, g.left() + g.width() / 2);
        EXPECT_DOUBLE_EQ(placed[i].centre_y, g.top() + g.height() / 2);
        EXPECT_EQ(TextAt("n" + std::to_string(c.row)), c.remark);
    }
    EXPECT_EQ(app.active_cell()->address(false), "G10");  // the cell selected before
    EXPECT_TRUE(Messages().empty());
    ExpectAtRest();
}

TEST_F(RebarSketchesTest, ASketchReplacesTheOneInsideItsRowButNotAnOverhangingOne) {
    sheet->set_row_height(8, 30);
    Insert("c8", "箍筋");  // 20 high in a 30-point row: inside
    Insert("c8", "直筋");
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0].name, "直筋");
    EXPECT_EQ(TextAt("n8"), "箍筋");  // the first remark stays

    sheet->set_row_height(9, 12);
    Insert("c9", "箍筋");  // 20 high in a 12-point row: overhangs, so it stays
    Insert("c9", "直筋");
    EXPECT_EQ(Drawings().size(), 3u);

    // Copies sharing one name: only the one in the row goes.
    Insert("c11", "直筋");
    Insert("c8", "弯钩筋");
    std::vector<std::string> names;
    for (const auto& p : Drawings()) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"箍筋", "直筋", "直筋", "弯钩筋"}));
}

TEST_F(RebarSketchesTest, UnknownSketchGivesTheErrorReport) {
    Insert("c8", "不存在");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].ends_with("\r\n此草图不存在或有其它错误"));
    EXPECT_TRUE(Messages()[0].starts_with("-2147024809\r\n"));
    EXPECT_EQ(sheet->shape_count(), 0);
    EXPECT_EQ(TextAt("n8"), "");
}

TEST_F(RebarSketchesTest, MenuListsSketchesLastFirstAboveTheFixedItems) {
    EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"箍筋", "弯钩筋", "直筋", "删除自定义草图",
                                                        "添加自定义草图"}));
    CommandBarControl& button = *menu->controls().find("弯钩筋");
    EXPECT_EQ(button.face_id(), 0);  // how the router tells a sketch button
    EXPECT_EQ(button.id(), 2950);
    EXPECT_EQ(button.style(), host::ui::button_style::kIconAndCaption);
    ASSERT_TRUE(button.face_picture());
    EXPECT_EQ(button.face_picture()->data, library->shape("弯钩筋").picture);
    sketches.RebuildSketchMenu(0);  // rebuilding does not repeat buttons
    EXPECT_EQ(MenuCaptions().size(), 5u);
}

TEST_F(RebarSketchesTest, CustomSketchIsAddedFromTheSelectedDrawing) {
    Shape drawn = Sketch("我的拉筋", 40, 10);
    sheet->add_shape(drawn);
    sheet->copy_shape("我的拉筋");
    session.select(At("a20"));
    sheet->paste();  // leaves the drawing selected, as clicking it does
    sketches.AddCustomSketch();
    EXPECT_TRUE(Messages().empty());
    ASSERT_NE(library->find_shape("我的拉筋"), nullptr);
    EXPECT_EQ(MenuCaptions().front(), "我的拉筋");
}

// A sketch drawn as several shapes and grouped is one sketch: stored, shown on its button (a
// drawing of its items), inserted centred and replaced in its row as one drawing.
TEST_F(RebarSketchesTest, AGroupedDrawingIsOneSketch) {
    sheet->add_shape(Sketch("直段", 40, 4));
    Shape hook = Sketch("弯钩", 4, 12);
    hook.left = 40;
    sheet->add_shape(hook);
    Shape& group = sheet->group_shapes({1, 2});
    group.name = "我的弯钩";
    sheet->select_shape(group);  // as clicking the group does
    sketches.AddCustomSketch();
    EXPECT_TRUE(Messages().empty());
    const Shape* stored = library->find_shape("我的弯钩");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->group_items.size(), 2u);
    EXPECT_EQ(MenuCaptions().front(), "我的弯钩");
    const auto& face = menu->controls().find("我的弯钩")->face_picture();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->format, "svg");
    const std::string svg(face->data.begin(), face->data.end());
    EXPECT_NE(svg.find("viewBox=\"0 0 44 12\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("x=\"40\" y=\"0\" width=\"4\" height=\"12\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("data:image/png;base64,iVBORyg="), std::string::npos) << svg;

    sheet->delete_shape("我的弯钩");
    sheet->set_row_height(8, 30);
    Insert("c8", "我的弯钩");
    Insert("c8", "我的弯钩");  // 12 high in a 30-point row: the first goes
    ASSERT_EQ(Drawings().size(), 1u);
    const Range g = sheet->cells(8, col::g);
    EXPECT_DOUBLE_EQ(Drawings()[0].centre_x, g.left() + g.width() / 2);
    EXPECT_DOUBLE_EQ(Drawings()[0].centre_y, g.top() + g.height() / 2);
    EXPECT_TRUE(sheet->shape(1).is_group());
    EXPECT_EQ(TextAt("n8"), "我的弯钩");
}

TEST_F(RebarSketchesTest, AddingWithACellSelectedShowsTheSteps) {
    session.select(At("c8"));
    sketches.AddCustomSketch();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "438\r\nObject doesn't support this property or method\r\n" +
                                 std::string(kAddSketchInstructions));
    EXPECT_EQ(library->shape_count(), 3);
    EXPECT_EQ(MenuCaptions().size(), 5u);
}

TEST_F(RebarSketchesTest, DeleteDialogRemovesTheSketchItsButtonAndItsListEntry) {
    sketches.ShowDeleteSketchDialog();
    host::ui::Form& dialog = sketches.钢筋抽样();
    EXPECT_EQ(dialog.caption(), "钢筋抽样工具");
    EXPECT_EQ(dialog["Command2"].caption(), "退   出");
    EXPECT_EQ(dialog["ComboBox1"].text(), "请选择草图对应名称");
    ASSERT_EQ(dialog["ComboBox1"].list_count(), 3);
    EXPECT_EQ(dialog["ComboBox1"].list(0), "直筋");

    dialog.user_click("Command1");  // the prompt is still shown: nothing happens
    EXPECT_EQ(library->shape_count(), 3);

    dialog.user_pick("ComboBox1", 1);
    dialog.user_click("Command1");
    EXPECT_EQ(library->find_shape("弯钩筋"), nullptr);
    EXPECT_EQ(MenuCaptions(),
              (std::vector<std::string>{"箍筋", "直筋", "删除自定义草图", "添加自定义草图"}));
    EXPECT_EQ(dialog["ComboBox1"].list_count(), 2);
    EXPECT_EQ(dialog["ComboBox1"].text(), "请选择草图对应名称");

    // A name deleted elsewhere meanwhile gives the error report.
    dialog.user_pick("ComboBox1", 1);
    EXPECT_EQ(dialog["ComboBox1"].text(), "箍筋");
    library->delete_shape("箍筋");
    dialog.user_click("Command1");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].ends_with("此草图不存在或有其它错误"));

    // Opening again while open does not repeat the names.
    sketches.ShowDeleteSketchDialog();
    EXPECT_EQ(dialog["ComboBox1"].list_count(), 1);
    dialog.user_click("Command2");
    EXPECT_FALSE(dialog.visible());
}

}  // namespace
}  // namespace calcbridge::testing

namespace calcbridge::testing {
namespace {

TEST_F(RebarSketchesTest, DeleteDialogOutlivesTheObjectThatOpenedIt) {
    {
        RebarSketches once{app, ui, [this] { return library; }};
        once.ShowDeleteSketchDialog();
    }
    host::ui::Form& dialog = *ui.find_form("钢筋抽样");
    dialog.user_pick("ComboBox1", 0);
    dialog.user_click("Command1");
    EXPECT_EQ(library->find_shape("直筋"), nullptr);
    EXPECT_EQ(MenuCaptions().size(), 4u);
}

TEST_F(RebarSketchesTest, OpenCalculatorDialogsComeToTheFrontOnASelectionChange) {
    sketches.ShowDeleteSketchDialog();
    ShowFeeCalculator(ui);
    ShowPaintingCalculator(engine);
    backend.forget();
    session.select(At("c12"));
    std::vector<std::string> fronted;
    for (const auto& notice : backend.form_notices())
        if (notice.kind == host::ui::FormNotice::Front) fronted.push_back(notice.form);
    EXPECT_EQ(fronted, (std::vector<std::string>{"UserForm13", "钢筋抽样", "zhaofuwufei"}));
}

}  // namespace
}  // namespace calcbridge::testing
