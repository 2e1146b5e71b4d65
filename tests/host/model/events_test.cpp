// Events: synchronous and re-entrant SheetChange, events off, several sinks, cancel flags,
// activation, open, save and close through a WorkbookIO.
#include <map>

#include "fixture.hpp"
#include "host/model/internal/application_internals.hpp"

namespace host::model::testing {
namespace {

// Writes the doubled value of column A into column B, as an add-in's change handler does.
struct Doubler : AppEvents {
    // One entry per event, in the order the events arrive; tests compare whole sequences.
    std::vector<std::string> log;
    // The value the double-click handler puts into the cancel flag.
    bool cancel_double_click = false;
    // Writing into column B raises a further change, but that target fails the column-1 test
    // below, so the cascade stops after one level.
    void sheet_change(Worksheet& sheet, const Range& t) override {
        log.push_back("change " + t.address(false));
        if (t.column() == 1 && t.value().is_number())
            sheet.cells(t.row(), 2).set_value(t.value().number() * 2);
    }
    void sheet_before_double_click(Worksheet&, const Range& t, bool& cancel) override {
        log.push_back("dblclick " + t.address(false));
        // The flag is set from this sink's field every time.
        cancel = cancel_double_click;
    }
    void sheet_selection_change(Worksheet&, const Range& t) override {
        log.push_back("select " + t.address(false));
    }
    void sheet_activate(Worksheet& s) override { log.push_back("activate " + s.name()); }
    void workbook_activate(Workbook& w) override { log.push_back("wbactivate " + w.name()); }
    void workbook_open(Workbook& w) override { log.push_back("open " + w.name()); }
    void workbook_before_save(Workbook& w, bool, bool&) override {
        log.push_back("save " + w.name());
    }
    void workbook_before_close(Workbook& w, bool& cancel) override {
        log.push_back("close " + w.name());
        // Vetoes closing only the workbook named keep.xlsx.
        cancel = w.name() == "keep.xlsx";
    }
};

using Log = std::vector<std::string>;

TEST_F(SheetTest, ChangeIsRaisedBeforeTheWriteReturnsAndHandlersMayWriteAgain) {
    Doubler sink;
    app.add_event_sink(&sink);
    // Writing 4 into A5 raises a change whose handler writes 8 into B5; that write raises its own
    // change before this call returns.
    at("A5").set_value(4);
    // The handler's own write raised a nested change before the outer write returned.
    EXPECT_EQ(sink.log, (Log{"change A5", "change B5"}));
    EXPECT_EQ(at("B5").value(), Value(8.0));
    // The sink is a local passed by address, so it is removed before the test body ends.
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, EventsOffMeansNoEventsAtAll) {
    Doubler sink;
    app.add_event_sink(&sink);
    // With events off, value writes, formulas, character edits and the double-click all stay
    // silent.
    app.set_enable_events(false);
    at("A5").set_value(4);
    at("A6").set_formula("=1");
    at("A7").characters(1, 0).set_text("x");
    // A double-click with events off reports that it was not cancelled.
    EXPECT_FALSE(internals(app).before_double_click(at("A5")));
    EXPECT_TRUE(sink.log.empty());
    // B5 stays empty, which shows the change handler never ran.
    EXPECT_TRUE(at("B5").value().is_empty());
    app.set_enable_events(true);
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, AHandlerThatSwitchesEventsOffStopsTheCascade) {
    struct Quiet : AppEvents {
        int calls = 0;
        void sheet_change(Worksheet& s, const Range& t) override {
            ++calls;
            // Turning events off around its own write keeps the write to D3 from calling the
            // handler again, so calls stays at 1; turning them back on lets later writes raise
            // events.
            s.application().set_enable_events(false);
            s.cells(t.row(), t.column() + 1).set_value("done");
            s.application().set_enable_events(true);
        }
    } sink;
    app.add_event_sink(&sink);
    at("C3").set_value(1);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(at("D3").value(), Value("done"));
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, WritesRaiseChangeAndFormatsDoNot) {
    Doubler sink;
    app.add_event_sink(&sink);
    // A write to several cells raises one change carrying the whole address.
    at("C1:C2").set_value("x");
    at("C3").set_formula_r1c1("=1+1");
    at("C1:C3").clear_contents();
    at("D1").set_value("abc");
    // The character edit raises a change, the second "change D1"; the font, interior and border
    // calls after it raise none.
    at("D1").characters(2, 1).set_text("X");
    at("D1").font().set_color_index(3);
    at("D1").set_interior_color_index(6);
    at("D1").borders(BorderEdge::Left).set_line_style(LineStyle::Continuous);
    EXPECT_EQ(sink.log,
              (Log{"change C1:C2", "change C3", "change C1:C3", "change D1", "change D1"}));
    // characters(2, 1) replaces one character starting at the second, so "abc" becomes "aXc".
    EXPECT_EQ(at("D1").value(), Value("aXc"));
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, EverySinkIsCalledAndCancelComesBack) {
    Doubler first, second;
    app.add_event_sink(&first);
    app.add_event_sink(&second);
    second.cancel_double_click = true;
    // Both sinks see the double-click, and the cancel set by the second sink is returned.
    EXPECT_TRUE(internals(app).before_double_click(at("F9")));
    EXPECT_EQ(first.log, Log{"dblclick F9"});
    EXPECT_EQ(second.log, Log{"dblclick F9"});
    app.remove_event_sink(&second);
    // With the cancelling sink removed, the same double-click is no longer cancelled.
    EXPECT_FALSE(internals(app).before_double_click(at("F9")));
    app.remove_event_sink(&first);
}

TEST_F(SheetTest, SelectionAndActivationEvents) {
    Doubler sink;
    app.add_event_sink(&sink);
    // The new sheet becomes active, so selecting on Sheet1 throws.
    Worksheet& other = book.add_sheet("工程量");
    EXPECT_THROW(at("B2:C3").select(), HostError);  // Sheet1 is no longer the active sheet
    // The log is cleared so that events raised by adding the sheet are not compared.
    sink.log.clear();
    ws.activate();
    at("B2:C3").select();
    // The expected log has no second select entry for this.
    at("C3").activate();  // inside the selection: no new selection
    EXPECT_EQ(app.active_cell()->address(false), "C3");
    EXPECT_EQ(app.selection()->address(false), "B2:C3");
    Workbook& second = app.add_workbook();
    book.activate();
    // Adding a workbook activates it, and activating the first book raises a second workbook
    // activation.
    EXPECT_EQ(sink.log, (Log{"activate Sheet1", "select B2:C3", "wbactivate " + second.name(),
                             "wbactivate " + book.name()}));
    (void)other;
    app.remove_event_sink(&sink);
}

// Keeps workbooks in memory as the values of their first sheet's A1.
struct MemoryIO : WorkbookIO {
    // Keyed by path string; each value is the text of A1 in the first sheet.
    std::map<std::string, std::string> files;
    void read(const std::filesystem::path& file, Workbook& into) override {
        auto it = files.find(file.string());
        // A missing file throws error 1004, which the open test expects.
        if (it == files.end()) throw HostError(1004, "'" + file.string() + "' could not be found");
        into.add_sheet("Sheet1").range("A1").set_value(it->second);
    }
    void write(const Workbook& wb, const std::filesystem::path& file) override {
        files[file.string()] = const_cast<Workbook&>(wb).sheet(1).range("A1").text();
    }
};

// Save, a vetoed close, reopening an open book, opening and closing another book, and a failed
// open, all compared against one event log.
TEST_F(SheetTest, OpenSaveAndCloseGoThroughTheFileModuleAndRaiseTheirEvents) {
    auto io = std::make_shared<MemoryIO>();
    app.set_workbook_io(io);
    Doubler sink;
    app.add_event_sink(&sink);
    ws.range("A1").set_value("hello");
    sink.log.clear();
    // The save event logs "Book1", so it is raised before the workbook takes the new file name.
    ASSERT_TRUE(book.save_as("/tmp/q/keep.xlsx"));
    EXPECT_EQ(io->files["/tmp/q/keep.xlsx"], "hello");
    EXPECT_EQ(book.name(), "keep.xlsx");
    EXPECT_TRUE(book.saved());
    // Doubler's close handler vetoes keep.xlsx, so the close fails and the workbook stays open.
    EXPECT_FALSE(book.close());  // the handler cancels
    Workbook& opened = app.open_workbook("/tmp/q/keep.xlsx");
    // Opening a path that is already open returns that workbook and raises no open event, as the
    // log shows.
    EXPECT_EQ(&opened, &book);  // already open
    io->files["/tmp/q/other.xlsx"] = "x";
    Workbook& other = app.open_workbook("/tmp/q/other.xlsx");
    EXPECT_EQ(other.sheet(1).range("A1").value(), Value("x"));
    // The opened workbook is activated before its open event, per the log.
    EXPECT_EQ(app.active_workbook(), &other);
    EXPECT_TRUE(other.close());
    EXPECT_EQ(app.find_workbook("other.xlsx"), nullptr);
    EXPECT_EQ(sink.log, (Log{"save Book1", "close keep.xlsx", "wbactivate other.xlsx",
                             "open other.xlsx", "close other.xlsx", "wbactivate keep.xlsx"}));
    // After the failed open, only keep.xlsx remains open.
    EXPECT_THROW(app.open_workbook("/tmp/q/missing.xlsx"), HostError);
    EXPECT_EQ(app.workbook_count(), 1);
    app.remove_event_sink(&sink);
}

TEST_F(SheetTest, ABookOpenedByARelativeNameSavesInPlace) {
    auto io = std::make_shared<MemoryIO>();
    app.set_workbook_io(io);
    const std::filesystem::path here = std::filesystem::current_path();
    // The map is keyed by the bare name, so read receives the path as it was given.
    io->files["relative.xlsx"] = "before";
    Workbook& opened = app.open_workbook("relative.xlsx");
    // The workbook's path is the current directory at open time.
    EXPECT_EQ(opened.path(), here);
    opened.sheet(1).range("A1").set_value("after");
    ASSERT_TRUE(opened.save());
    // The save writes to the absolute path, the current directory joined with the file name.
    EXPECT_EQ(io->files[(here / "relative.xlsx").string()], "after");
}

}  // namespace
}  // namespace host::model::testing
