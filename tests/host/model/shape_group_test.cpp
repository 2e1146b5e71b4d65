// Group shapes: grouping keeps every item where it showed, a group moves, copies, pastes and
// goes with its rows as one shape, ungrouping puts the items back where the group showed
// them, and grouping, ungrouping and moving are undone as steps.
#include <functional>
#include <sstream>

#include "fixture.hpp"

namespace host::model::testing {
namespace {

// Where each shape of the sheet shows, items of groups listed inside their group's brackets.
std::string Layout(const Shape& s) {
    std::ostringstream out;
    out << s.name << "@" << s.left << "," << s.top << " " << s.width << "x" << s.height;
    if (s.is_group()) {
        out << "[";
        for (const Shape& item : s.group_items) out << Layout(placed_item(s, item)) << ";";
        out << "]";
    }
    return out.str();
}

std::string Layout(Worksheet& ws) {
    std::string out;
    for (int i = 1; i <= ws.shape_count(); ++i) out += Layout(ws.shape(i)) + "|";
    return out;
}

class ShapeGroupTest : public SheetTest {
  protected:
    ShapeGroupTest() {
        ws.add_shape(Drawing("bar", 100, 40, 60, 10, {1, 2, 3}));
        ws.add_shape(Drawing("hook", 150, 30, 10, 30));
        ws.add_shape(Drawing("note", 300, 200, 20, 20));
    }
};

TEST_F(ShapeGroupTest, AGroupHoldsItsItemsWhereTheyShowedAndTakesTheTopmostPlace) {
    Shape& group = ws.group_shapes({2, 1});
    EXPECT_EQ(group.name, "Group 1");
    EXPECT_EQ(ws.selected_shape(), &group);
    ASSERT_EQ(ws.shape_count(), 2);
    EXPECT_EQ(&ws.shape(1), &group);  // the topmost item was second; "note" stays above it
    EXPECT_EQ(ws.shape(2).name, "note");
    EXPECT_EQ(Layout(ws),
              "Group 1@100,30 60x30[bar@100,40 60x10;hook@150,30 10x30;]|note@300,200 20x20|");
    EXPECT_EQ(group.group_items[0].left, 0);  // the items lie in the group's own frame
    EXPECT_EQ(group.group_items[1].top, 0);
}

TEST_F(ShapeGroupTest, MovingOrStretchingAGroupCarriesItsItems) {
    Shape& group = ws.group_shapes({1, 2});
    ws.move_shape(group, 10, 20);
    group.width = 120;  // twice as wide
    EXPECT_EQ(Layout(group), "Group 1@10,20 120x30[bar@10,30 120x10;hook@110,20 20x30;]");
}

TEST_F(ShapeGroupTest, GroupsNestAndUngroupingPutsTheItemsBackWhereTheGroupShowedThem) {
    ws.group_shapes({1, 2});
    Shape& outer = ws.group_shapes({1, 2});
    EXPECT_EQ(outer.name, "Group 2");
    ws.move_shape(outer, 0, 0);
    const std::string moved = Layout(ws);
    EXPECT_EQ(ws.ungroup_shape(1), 2);
    EXPECT_EQ(ws.shape_count(), 2);
    EXPECT_EQ(ws.shape(1).name, "Group 1");
    EXPECT_EQ(Layout(ws), "Group 1@0,0 60x30[bar@0,10 60x10;hook@50,0 10x30;]|note@200,170 20x20|");
    EXPECT_EQ(ws.ungroup_shape(1), 2);
    EXPECT_EQ(Layout(ws), "bar@0,10 60x10|hook@50,0 10x30|note@200,170 20x20|");
    EXPECT_NE(moved, Layout(ws));
}

TEST_F(ShapeGroupTest, WhatCannotBeGroupedOrUngroupedIsRefused) {
    struct Refusal {
        const char* what;
        std::function<void()> call;
        int number;
    };
    const std::vector<Refusal> refusals = {
        {"one shape", [&] { ws.group_shapes({1}); }, 1004},
        {"the same shape twice",
         [&] {
             ws.group_shapes({2, 2});
         },
         1004},
        {"a position past the last",
         [&] {
             ws.group_shapes({1, 4});
         },
         9},
        {"ungrouping no group", [&] { ws.ungroup_shape(1); }, 1004},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            r.call();
            ADD_FAILURE() << "not refused";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), r.number);
        }
        EXPECT_EQ(ws.shape_count(), 3);
    }
}

TEST_F(ShapeGroupTest, AGroupIsCopiedPastedAndDeletedWithItsRowsAsOne) {
    ws.group_shapes({1, 2});
    ws.copy_shape("Group 1");
    ws.range("D10").select();
    Shape& pasted = ws.paste();
    ASSERT_TRUE(pasted.is_group());
    EXPECT_EQ(pasted.group_items.size(), 2u);
    EXPECT_EQ(pasted.top, ws.row_top(10));
    EXPECT_EQ(pasted.left, ws.column_left(4));
    EXPECT_EQ(placed_item(pasted, pasted.group_items[1]).top, ws.row_top(10));

    const double below = ws.shape("note").top;
    ws.range("A10").entire_row().insert_entire_row();
    EXPECT_EQ(ws.shape(3).top, ws.row_top(11));  // the pasted group moved down whole
    ws.range("A11").entire_row().delete_entire_row();
    EXPECT_EQ(ws.shape_count(), 2);  // its top lay in the deleted row: the whole group went
    EXPECT_EQ(ws.shape("note").top, below);
}

TEST_F(ShapeGroupTest, GroupingUngroupingAndMovingAreUndoneAndRedone) {
    UndoHistory& history = app.undo_history();
    history.set_enabled(true);
    const std::string before = Layout(ws);
    {
        UndoStep step(history, "组合");
        ws.group_shapes({1, 2});
    }
    const std::string grouped = Layout(ws);
    {
        UndoStep step(history, "移动");
        ws.move_shape(ws.shape(1), 5, 5);
    }
    const std::string moved = Layout(ws);
    {
        UndoStep step(history, "取消组合");
        ws.ungroup_shape(1);
    }
    const std::string ungrouped = Layout(ws);
    for (const std::string& expected : {moved, grouped, before}) {
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(Layout(ws), expected);
    }
    for (const std::string& expected : {grouped, moved, ungrouped}) {
        ASSERT_TRUE(history.redo());
        EXPECT_EQ(Layout(ws), expected);
    }
}

}  // namespace
}  // namespace host::model::testing
