// Undo with Calcbridge connected: each user gesture on the example project's installation
// sheet, with everything the add-in's handlers did in response, is one step that one undo
// takes back whole and redo replays.
#include <functional>
#include <sstream>

#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

// What every sheet of the workbook shows: cells with their formulas, texts and guides, and
// the rows with a height or hidden state of their own.
std::string Dump(Workbook& book) {
    std::ostringstream out;
    for (Worksheet* sheet : book.sheets()) {
        out << "[" << sheet->name() << "]";
        sheet->for_each_cell([&](const host::model::CellView& c) {
            const auto cell = sheet->cells(c.row, c.column);
            out << cell.address(false) << "=" << cell.formula() << "|" << cell.text();
            for (const auto& p : cell.phonetics()) out << "^" << p.start << p.text;
            out << ";";
        });
        for (const auto& r : sheet->row_infos()) out << "r" << r.row << r.height << r.hidden << ";";
        for (int col = 1; col <= 10; ++col) out << "s" << sheet->style_bands(col).size() << ";";
    }
    return out.str();
}

class UndoShellTest : public ShellTest {
  protected:
    Worksheet& OpenExample() {
        host::xlsx::install_xlsx_io(app);
        ConnectAddin();
        const fs::path file = folder / "project.xlsx";
        fs::copy_file(fs::path(QUVERO_SOURCE_DIR) / "examples/project.xlsx", file);
        Workbook& book = app.open_workbook(file);
        Worksheet& sheet = book.sheet("安装工程");
        session.activate(sheet);
        return sheet;
    }
};

TEST_F(UndoShellTest, TypingAFormulaIntoANewRowIsUndoneInOneStep) {
    Worksheet& sheet = OpenExample();
    Workbook& book = sheet.workbook();
    // A mark far below the table shows the spare row the engine inserts.
    sheet.range("H30").set_value("标记");
    const std::string before = Dump(book);
    const std::size_t bands_before = sheet.style_bands(6).size();
    ASSERT_TRUE(session.type_into_cell(sheet.range("F11"), "3.6[轴线长]*2"));
    EXPECT_DOUBLE_EQ(sheet.range("E11").value().number(), 7.2);
    const std::string after = Dump(book);
    // The engine formats the entry it computed and inserts a spare row below the table.
    EXPECT_GT(sheet.style_bands(6).size(), bands_before);
    EXPECT_EQ(sheet.range("H31").text(), "标记");
    EXPECT_EQ(session.undo_history().undo_count(), 1u);
    EXPECT_EQ(session.undo_history().undo_label(), "键入");

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(Dump(book), before);
    EXPECT_TRUE(sheet.range("E11").value().is_empty());
    EXPECT_EQ(sheet.range("H30").text(), "标记");
    EXPECT_EQ(app.active_cell()->address(false), "F11");
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(Dump(book), after);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(UndoShellTest, EveryGestureIsOneStep) {
    Worksheet& sheet = OpenExample();
    Workbook& book = sheet.workbook();
    struct Gesture {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Gesture> gestures = {
        {"typing a quantity", [&] { session.type_into_cell(sheet.range("F9"), "2*3"); }},
        {"the Delete key", [&] { session.clear_contents(sheet.range("F8:F9")); }},
        {"the cell menu's delete, intercepted",
         [&] {
             session.select(sheet.range("A9"));
             session.click(ui.command_bars()["cell"].controls()["删除(&D)..."]);
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        const std::string before = Dump(book);
        const std::size_t steps = session.undo_history().undo_count();
        g.run();
        const std::string after = Dump(book);
        ASSERT_NE(after, before);
        EXPECT_EQ(session.undo_history().undo_count(), steps + 1);
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(Dump(book), before);
        ASSERT_TRUE(session.redo());
        EXPECT_EQ(Dump(book), after);
    }
}

}  // namespace
}  // namespace calcbridge::testing
