// The undo history: each kind of write is taken back exactly by one undo and replayed by
// redo (contents, formulas and their results, formats, runs, rows, sizes, merges, conditional
// formats, shapes); steps, limits and what clears the history.
#include "host/model/undo.hpp"

#include <functional>
#include <sstream>
#include <utility>

#include "fixture.hpp"

namespace host::model::testing {
namespace {

// Everything a sheet shows, as text, to compare before and after.
std::string dump(Worksheet& ws) {
    // Builds a text of each cell that for_each_cell visits, followed by sheet-wide state, so two
    // dumps are equal only when an undo restored everything this text covers.
    std::ostringstream out;
    ws.for_each_cell([&](const CellView& c) {
        // formula() gives a formula's text and a constant's own text, so both kinds of cell are
        // compared by what was entered; text() adds what the cell shows.
        out << c.row << "," << c.column << "="
            << Range(ws, {c.row, c.column, c.row, c.column}).formula() << "|"
            << Range(ws, {c.row, c.column, c.row, c.column}).text();
        // Font runs and phonetic runs are reached through pointers that are checked before use,
        // since a cell may have neither.
        if (c.font_runs)
            for (const FontRun& r : *c.font_runs)
                out << " f" << r.start << "+" << r.length << r.font.bold;
        if (c.phonetics)
            for (const PhoneticRun& p : *c.phonetics)
                out << " p" << p.start << "+" << p.length << p.text;
        out << ";";
    });
    // The first columns, and columns far right that have no storage until written.
    for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 300, 16384}) {
        // Each style band is a row range of one column that shares a style. The style is printed
        // by its number format, bold flag and fill, so equal formats compare equal whatever style
        // id they carry. Column 300 is KN, the right edge of a clear in the cases below, and 16384
        // is XFD.
        for (const StyleBand& b : ws.style_bands(c)) {
            const CellStyle& s = ws.workbook().styles().get(b.style);
            out << "s" << c << ":" << b.first_row << "-" << b.last_row << s.number_format
                << s.font.bold << s.fill_color_index << ";";
        }
        out << "w" << ws.column_width(c) << ws.column_hidden(c) << ";";
    }
    // Row heights and hidden flags come next, then merges, conditional-format areas with their
    // rule counts, and shapes in index order with their position and item count, so grouping shows
    // up as fewer shapes.
    for (const auto& r : ws.row_infos()) out << "r" << r.row << ":" << r.height << r.hidden << ";";
    for (const Area& m : ws.merged_areas()) out << "m" << a1_address(m, false) << ";";
    for (const auto& cf : ws.conditional_formats())
        for (const Area& a : cf.areas)
            out << "cf" << a1_address(a, false) << cf.rules.size() << ";";
    for (int i = 1; i <= ws.shape_count(); ++i)
        out << "sh" << ws.shape(i).name << "@" << ws.shape(i).left << "," << ws.shape(i).top << "+"
            << ws.shape(i).group_items.size() << ";";
    return out.str();
}

class UndoTest : public SheetTest {
  protected:
    UndoTest() {
        // The history is on while the table is built and is cleared at the end, so the setup
        // writes cannot be undone and each test starts with an empty history.
        history().set_enabled(true);
        // A small table with a formula reading it, a total below, an annotated text cell.
        at("A1").set_value("数量");
        at("A2").set_value(2.0);
        at("A3").set_value(3.0);
        // A4 sums A2 and A3 to 5 and B2 doubles A2 to 4; the tests below check that these results
        // come back after an undo.
        at("A4").set_formula("=SUM(A2:A3)");
        at("B2").set_formula("=A2*2");
        at("C2").set_value("3.6*2");
        // Characters 1 to 3 of "3.6*2" are "3.6", which carries the phonetic run.
        at("C2").characters(1, 3).set_phonetic_characters("轴线长");
        at("A1:C1").font().set_bold(true);
        // One shape sits at row 6's top and one at row 2's, so the row inserts and deletes in the
        // cases have shapes to move.
        ws.add_shape(Drawing("图1", 0, ws.row_top(6), 10, 10));
        ws.add_shape(Drawing("图2", 0, ws.row_top(2), 10, 10));
        history().clear();
    }
    UndoHistory& history() { return app.undo_history(); }
    // Runs the change as one step.
    void step(const std::function<void()>& change) {
        // Writes made while this UndoStep exists are kept as one step labelled 测试, which closes
        // when the scope ends.
        UndoStep s(history(), "测试");
        change();
    }
};

struct Case {
    const char* name;
    std::function<void(Worksheet&)> change;
};

// Each case runs as one step against the fixture's sheet. The dump must change, one undo must
// bring back the exact earlier dump, redo the exact later one, and a second undo the earlier one
// again.
TEST_F(UndoTest, EachKindOfWriteIsUndoneAndRedoneExactly) {
    const std::vector<Case> cases = {
        {"value over a formula input", [](Worksheet& w) { w.range("A2").set_value(10.0); }},
        {"formula", [](Worksheet& w) { w.range("D2").set_formula("=A4+1"); }},
        {"clear contents", [](Worksheet& w) { w.range("A1:C4").clear_contents(); }},
        {"clear with formats", [](Worksheet& w) { w.range("A1:C4").clear(); }},
        {"text with runs", [](Worksheet& w) { w.range("C2").characters(1, 3).set_text("4.2"); }},
        {"phonetic run",
         [](Worksheet& w) { w.range("C2").characters(5, 1).set_phonetic_characters("数"); }},
        {"font of characters",
         [](Worksheet& w) { w.range("C2").characters(1, 1).font().set_bold(true); }},
        {"number format", [](Worksheet& w) { w.range("A2:A4").set_number_format("0.00"); }},
        {"fill of whole columns", [](Worksheet& w) { w.range("B:C").set_interior_color_index(6); }},
        {"fill of whole rows", [](Worksheet& w) { w.range("2:3").set_interior_color_index(6); }},
        {"bold row, then cleared past the used columns",
         [](Worksheet& w) {
             // A bold whole row is followed by a clear from B5 to KN5 (column 300), a column the
             // dump inspects, so the undo must restore the bold style across that stretch.
             w.range("5:5").font().set_bold(true);
             w.range("B5:KN5").clear();
         }},
        {"value in the grid's last cell",
         [](Worksheet& w) { w.range("XFD1048576").set_value(1.0); }},
        {"insert rows", [](Worksheet& w) { w.range("A3:A4").entire_row().insert_entire_row(); }},
        {"delete rows", [](Worksheet& w) { w.range("A2:A3").entire_row().delete_entire_row(); }},
        {"row height", [](Worksheet& w) { w.range("A2").entire_row().set_row_height(30); }},
        {"hidden rows", [](Worksheet& w) { w.range("A2:A3").entire_row().set_hidden(true); }},
        {"column width", [](Worksheet& w) { w.range("B1").entire_column().set_column_width(20); }},
        {"auto-fit",
         [](Worksheet& w) {
             // Showing the phonetics and auto-fitting the rows form one step and are undone
             // together.
             w.range("C2").set_phonetics_visible(true);
             w.range("A1:C4").autofit_rows();
         }},
        {"merge", [](Worksheet& w) { w.range("A2:B2").merge(); }},
        {"conditional format",
         [](Worksheet& w) {
             w.range("A2:A4").format_conditions().add_cell_value(CfOperator::Greater, "1");
         }},
        {"sort", [](Worksheet& w) { w.range("A2:A3").sort_rows(1, false); }},
        {"shape deleted", [](Worksheet& w) { w.delete_shape("图1"); }},
        {"shape moved", [](Worksheet& w) { w.move_shape(w.shape("图2"), 30, 40); }},
        {"shapes grouped, the group moved",
         [](Worksheet& w) {
             // group_shapes returns the new group, which is moved in the same step, so one undo
             // must both move it back and ungroup it.
             w.move_shape(w.group_shapes({1, 2}), 50, 60);
         }},

        {"many writes with rows between",
         [](Worksheet& w) {
             // Writes and row shifts interleave. The 1 put in A5 moves to A6 with the insert at
             // row 3 and is overwritten there by 7, then the delete of row 2 moves it up again, so
             // one undo has to take back all six writes in reverse order.
             w.range("A5").set_value(1.0);
             w.range("A3").entire_row().insert_entire_row();
             w.range("A6").set_value(7.0);
             w.range("A2").entire_row().delete_entire_row();
             w.range("A2").set_formula("=A5*3");
             w.range("A7").entire_row().insert_entire_row();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = dump(ws);
        step([&] { c.change(ws); });
        const std::string after = dump(ws);
        // A case that left the dump unchanged would pass every check below without testing
        // anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(history().can_undo());
        ASSERT_TRUE(history().undo());
        EXPECT_EQ(dump(ws), before);
        ASSERT_TRUE(history().redo());
        EXPECT_EQ(dump(ws), after);
        // The redo must leave a step that can be undone again.
        ASSERT_TRUE(history().undo());
        EXPECT_EQ(dump(ws), before);
        // The last undo returned the sheet to the fixture state; clearing drops the redo so the
        // next case starts with an empty history.
        history().clear();
    }
}

TEST_F(UndoTest, UndoneFormulasReadTheirOldResultsAndKeepWorking) {
    // The insert at row 3 moves A4's formula to A5 and grows its range to A2:A4.
    step([&] { at("A3").entire_row().insert_entire_row(); });
    EXPECT_EQ(at("A5").formula(), "=SUM(A2:A4)");
    history().undo();
    EXPECT_EQ(at("A4").formula(), "=SUM(A2:A3)");
    // 2 + 3 = 5, the result the formula had before the insert.
    EXPECT_EQ(at("A4").value(), Value(5.0));
    at("A3").set_value(10.0);  // recalculation still finds the restored formula
    // 2 + 10 = 12, so the restored formula still takes part in recalculation.
    EXPECT_EQ(at("A4").value(), Value(12.0));
}

TEST_F(UndoTest, StepsUndoInTurnAndANewStepDropsTheRedo) {
    step([&] { at("A2").set_value(5.0); });
    step([&] { at("A3").set_value(6.0); });
    // Two steps are kept, and the newest carries the label that step() gives every step.
    EXPECT_EQ(history().undo_count(), 2u);
    EXPECT_EQ(history().undo_label(), "测试");
    history().undo();
    // The first undo puts A3 back to 3, giving 5 + 3 = 8; the second puts A2 back to 2, giving 2 +
    // 3 = 5.
    EXPECT_EQ(at("A4").value(), Value(8.0));
    history().undo();
    EXPECT_EQ(at("A4").value(), Value(5.0));
    // Nothing is left to undo, so undo returns false.
    EXPECT_FALSE(history().undo());
    history().redo();
    // Of the two undone steps one is redone, which leaves one to redo.
    EXPECT_EQ(history().redo_count(), 1u);
    step([&] { at("A2").set_value(1.0); });
    // The new step drops the remaining redo.
    EXPECT_FALSE(history().can_redo());
}

TEST_F(UndoTest, WhatIsNotAStepIsNotKept) {
    step([] {});  // changes nothing
    EXPECT_FALSE(history().can_undo());
    step([&] { at("A2").set_value(5.0); });
    at("A3").set_value(1.0);  // outside any step: the history no longer fits the sheet
    EXPECT_FALSE(history().can_undo());
    step([&] { at("A2").set_value(6.0); });
    book.add_sheet("其他");  // a new sheet outside a step leaves the history alone
    book.sheet("其他").set_name("其他表");
    EXPECT_TRUE(history().can_undo());
    book.delete_sheet(ws);  // the sheet the step changed goes: so does the history
    EXPECT_FALSE(history().can_undo());
}

TEST_F(UndoTest, SheetNamesVisibilityAndPageSetupAreUndoneAndRedone) {
    Worksheet& other = book.add_sheet("汇总");
    ws.activate();
    history().clear();
    // Name, visibility and page setup in one text.
    auto state = [&] {
        // Reading goes through the const page_setup overload, while the writes in the step use the
        // non-const one.
        const PageSetup& p = std::as_const(other).page_setup();
        return other.name() + "|" + (other.visible() ? "shown" : "hidden") + "|" + p.left_footer +
               "|" + p.orientation + "|" + p.print_title_rows;
    };
    const std::string before = state();
    step([&] {
        other.set_name("汇总表");
        other.set_visible(false);
        other.page_setup().left_footer = "&10编制单位：某某造价咨询公司";
        other.page_setup().orientation = "landscape";
        other.page_setup().print_title_rows = "$1:$3";
        other.set_name("工程汇总");  // twice in one step: undone to the first name
    });
    const std::string after = state();
    // The name is the second one given in the step, the sheet is hidden, and the three page-setup
    // fields hold what was written.
    ASSERT_EQ(after, "工程汇总|hidden|&10编制单位：某某造价咨询公司|landscape|$1:$3");
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(state(), before);
    // Undoing the renames brings the old name back on the same object.
    EXPECT_EQ(&book.sheet("汇总"), &other);
    ASSERT_TRUE(history().redo());
    EXPECT_EQ(state(), after);
}

TEST_F(UndoTest, AnAddedSheetIsTakenOutAndPutBackAsTheSameSheet) {
    Worksheet& second = book.add_sheet("第二表");
    ws.activate();
    history().clear();
    Worksheet* added = nullptr;
    step([&] {
        // Passing ws places the new sheet at index 2, between ws and 第二表, and it is the active
        // sheet after the step; the write and the rename on it belong to the same step.
        added = &book.add_sheet("新表", &ws);
        added->range("B2").set_value("门窗");
        added->set_name("新表一");
    });
    ASSERT_EQ(book.sheet_count(), 3);
    ASSERT_EQ(added->index(), 2);
    ASSERT_EQ(book.active_sheet(), added);

    ASSERT_TRUE(history().undo());
    // Undo takes the sheet out under either name, makes ws the active sheet again and moves 第二表
    // back to index 2.
    EXPECT_EQ(book.sheet_count(), 2);
    EXPECT_EQ(book.find_sheet("新表一"), nullptr);
    EXPECT_EQ(book.find_sheet("新表"), nullptr);
    EXPECT_EQ(book.active_sheet(), &ws);
    EXPECT_EQ(second.index(), 2);

    ASSERT_TRUE(history().redo());
    ASSERT_EQ(book.sheet_count(), 3);
    EXPECT_EQ(&book.sheet(2), added);  // the same object: later steps' records still fit
    EXPECT_EQ(added->name(), "新表一");
    EXPECT_EQ(added->range("B2").text(), "门窗");
    EXPECT_EQ(book.active_sheet(), added);
    // A step on the sheet after it came back is undone too, then the add itself.
    step([&] { added->range("B2").set_value("楼梯"); });
    // Undo first takes back the later write, then the add itself.
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(added->range("B2").text(), "门窗");
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(book.sheet_count(), 2);
    // A new step drops the redo that held the sheet; the workbook goes on without it.
    step([&] { at("A2").set_value(8.0); });
    EXPECT_FALSE(history().can_redo());
    EXPECT_EQ(book.sheet_count(), 2);
}

TEST_F(UndoTest, TheLimitKeepsTheNewestSteps) {
    history().set_limit(3);
    // Five steps write 1 to 5 into E1; with a limit of 3, only the steps writing 3, 4 and 5 are
    // kept.
    for (int i = 1; i <= 5; ++i) step([&] { at("E1").set_value(double(i)); });
    EXPECT_EQ(history().undo_count(), 3u);
    while (history().undo()) {
    }
    // Undoing every kept step stops before the oldest of them, when E1 was 2.
    EXPECT_EQ(at("E1").value(), Value(2.0));
}

TEST_F(UndoTest, UndoRaisesNoEventsAndPutsTheSelectionBack) {
    struct Sink : AppEvents {
        int changes = 0;
        void sheet_change(Worksheet&, const Range&) override { ++changes; }
    } sink;
    app.add_event_sink(&sink);
    // B3 is selected before the step and F9 inside it, so undo and redo show whether the selection
    // is restored.
    at("B3").select();
    step([&] {
        at("A2").set_value(9.0);
        at("F9").select();
    });
    const int seen = sink.changes;
    history().undo();
    // Undo changes A2 back without any sheet_change event reaching the sink.
    EXPECT_EQ(sink.changes, seen);
    EXPECT_EQ(ws.active_cell().address(false), "B3");
    history().redo();
    EXPECT_EQ(ws.active_cell().address(false), "F9");
    app.remove_event_sink(&sink);
}

// --- The change channel

struct Recorder : ModelObserver {
    // Each call to model_changed is kept as one batch, so tests can count how many deliveries
    // there were.
    std::vector<std::vector<ModelChange>> batches;
    void model_changed(const std::vector<ModelChange>& changes) override {
        batches.push_back(changes);
    }
    std::vector<ModelChange> all() const {
        std::vector<ModelChange> out;
        for (const auto& b : batches) out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    // Whether a notice of that kind covers the area.
    bool has(ModelChange::Kind kind, const std::string& area = {}) const {
        // An empty area matches any notice of the kind. Otherwise the notice's area must contain
        // both corners of the parsed area, so a notice on B1:B5 covers "B2:B3".
        for (const ModelChange& c : all()) {
            if (c.kind != kind) continue;
            if (area.empty()) return true;
            const Area a = parse_a1_area(area);
            if (c.area.contains(a.top, a.left) && c.area.contains(a.bottom, a.right)) return true;
        }
        return false;
    }
};

TEST_F(UndoTest, ViewsHearOfEveryChangeWithEventsOff) {
    Recorder views;
    app.add_observer(&views);
    // With events off, the AppEvents sinks hear nothing, yet the observers must still get a notice
    // for each change below.
    app.set_enable_events(false);
    using K = ModelChange::Kind;
    struct Notice {
        const char* name;
        std::function<void()> change;
        K kind;
        std::string area;
    };
    // Each entry gives a change, the notice kind it must produce and the area that notice must
    // cover, or an empty string for any area. The dependent entry writes A2 and expects a notice
    // for A4, whose SUM result changed.
    const std::vector<Notice> table = {
        {"value", [&] { at("D5").set_value(1.0); }, K::Cells, "D5"},
        {"dependent result", [&] { at("A2").set_value(4.0); }, K::Cells, "A4"},
        {"format", [&] { at("B2:B3").font().set_bold(true); }, K::Cells, "B2:B3"},
        {"rows inserted", [&] { at("A3:A4").entire_row().insert_entire_row(); }, K::RowsInserted,
         "3:4"},
        {"rows deleted", [&] { at("A3").entire_row().delete_entire_row(); }, K::RowsDeleted, "3:3"},
        {"row height", [&] { at("A2").entire_row().set_row_height(20); }, K::Layout, ""},
        {"selection", [&] { at("C3").select(); }, K::Selection, "C3"},
        {"sheet activated",
         [&] {
             // Adding and activating another sheet, then going back to ws, produces sheet
             // activation notices.
             book.add_sheet("二").activate();
             ws.activate();
         },
         K::SheetActivated, ""},
        {"workbook activated",
         [&] {
             app.add_workbook();
             book.activate();
         },
         K::WorkbookActivated, ""},
        {"sheets", [&] { ws.set_name("安装"); }, K::Sheets, ""},
    };
    for (const Notice& n : table) {
        SCOPED_TRACE(n.name);
        // Batches are cleared for each entry so each check sees only that entry's notices.
        views.batches.clear();
        n.change();
        EXPECT_TRUE(views.has(n.kind, n.area));
    }
    app.remove_observer(&views);
}

TEST_F(UndoTest, NoticesWaitForScreenUpdatingAndComeInOneBatch) {
    Recorder views;
    app.add_observer(&views);
    // While screen updating is off, notices are held back; turning it on delivers them all in one
    // batch.
    app.set_screen_updating(false);
    at("D5").set_value(1.0);
    at("E9").set_value(2.0);
    at("A3").entire_row().insert_entire_row();
    EXPECT_TRUE(views.batches.empty());
    app.set_screen_updating(true);
    ASSERT_EQ(views.batches.size(), 1u);
    const auto& batch = views.batches.front();
    EXPECT_EQ(a1_address(batch.front().area, false), "D5:E9");  // merged into one area
    EXPECT_TRUE(views.has(ModelChange::Kind::RowsInserted, "3:3"));
    // The batch ends with the notice that screen updating came back on.
    EXPECT_EQ(batch.back().kind, ModelChange::Kind::ScreenUpdated);
    // An undo reaches the views in one batch too.
    step([&] { at("A2").set_value(7.0); });
    views.batches.clear();
    // The undo runs with screen updating on and still arrives as a single batch.
    history().undo();
    ASSERT_EQ(views.batches.size(), 1u);
    EXPECT_TRUE(views.has(ModelChange::Kind::Cells, "A2"));
    app.remove_observer(&views);
}

}  // namespace
}  // namespace host::model::testing
