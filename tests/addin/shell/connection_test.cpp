// Connection and disconnection: the library opened hidden, the rebar sheet seeded once, the
// bar built once, events bound, Enter moving down; failures before any bar exists.
#include "host/model/error.hpp"
#include "host/xlsx/workbook_io.hpp"
#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

std::vector<std::string> ShapeNames(Worksheet& sheet) {
    std::vector<std::string> names;
    for (int i = 1; i <= sheet.shape_count(); ++i) names.push_back(sheet.shape(i).name);
    return names;
}

int BarsNamedQuvero(host::ui::Services& ui) {
    int n = 0;
    for (const auto& bar : ui.command_bars().all()) n += bar->name() == "Quvero";
    return n;
}

TEST_F(ShellTest, ConnectionOpensTheLibraryHiddenAndBuildsOneBar) {
    app.set_move_after_return_direction(host::model::Direction::ToRight);
    ui.command_bars().add("Quvero");  // left over from a crashed run
    ConnectAddin();

    Workbook* library = app.find_workbook("sujuku.xla");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->is_addin());
    EXPECT_EQ(app.active_workbook(), nullptr);
    EXPECT_EQ(addin.LibrarySheet, &library->sheet("名称库"));
    EXPECT_EQ(addin.AddinFolder, folder.string());
    EXPECT_EQ(BarsNamedQuvero(ui), 1);
    EXPECT_TRUE(Bar().visible());
    EXPECT_EQ(Bar().position(), host::ui::BarPosition::Bottom);
    EXPECT_EQ(app.move_after_return_direction(), host::model::Direction::Down);
    EXPECT_EQ(ui.help_file(), (folder / "帮助.chm").string());
    EXPECT_TRUE(addin.engine().state().at_rest());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(ShellTest, ALibraryWithoutRebarSheetIsSeededFromTheTemplateAndSavedAtDisconnection) {
    ConnectAddin();
    ASSERT_NE(addin.RebarLibrarySheet, nullptr);
    EXPECT_EQ(addin.RebarLibrarySheet->name(), "钢筋库");
    EXPECT_EQ(ShapeNames(*addin.RebarLibrarySheet), (std::vector<std::string>{"直筋", "两端弯钩"}));
    EXPECT_EQ(addin.RebarLibrarySheet->shape(1).picture, FakePicture());
    EXPECT_EQ(app.find_workbook("gjmuban.xla"), nullptr);
    EXPECT_EQ(app.find_workbook("sujuku.xla")->sheet_count(), 2);

    DisconnectAddin();
    EXPECT_EQ(app.find_workbook("sujuku.xla"), nullptr);
    EXPECT_EQ(ui.command_bars().find("Quvero"), nullptr);
    EXPECT_EQ(addin.LibrarySheet, nullptr);
    host::model::Application reader;
    host::xlsx::install_xlsx_io(reader);
    Workbook& saved = reader.open_workbook(folder / "sujuku.xla");
    ASSERT_NE(saved.find_sheet("钢筋库"), nullptr);
    EXPECT_EQ(ShapeNames(saved.sheet("钢筋库")), (std::vector<std::string>{"直筋", "两端弯钩"}));
}

TEST_F(ShellTest, ALibraryWithItsRebarSheetIsLeftAsItIsAndTheTemplateUntouched) {
    WriteNamesLibrary(folder, /*with_rebar_sheet=*/true);
    fs::remove(folder / "gjmuban.xla");  // not needed, so not missed
    ConnectAddin();
    EXPECT_EQ(ShapeNames(*addin.RebarLibrarySheet), (std::vector<std::string>{"自定义1"}));
    EXPECT_EQ(Control("钢筋草图").controls()[1].caption(), "自定义1");
}

TEST_F(ShellTest, DisconnectionSavesTheLibraryEvenWhenNothingChanged) {
    WriteNamesLibrary(folder, true);
    ConnectAddin();
    fs::remove(folder / "sujuku.xla");
    DisconnectAddin();
    EXPECT_TRUE(fs::exists(folder / "sujuku.xla"));
}

TEST_F(ShellTest, AMissingLibraryFailsTheConnectionBeforeAnyBarOrEvent) {
    fs::remove(folder / "sujuku.xla");
    EXPECT_THROW(ConnectAddin(), host::model::HostError);
    EXPECT_EQ(ui.command_bars().find("Quvero"), nullptr);
    Worksheet& sheet = OpenSheet("tzq_suantj");
    session.type_into_cell(sheet.range("f8"), "2*3");
    EXPECT_TRUE(sheet.range("e8").value().is_empty()) << "no event sink is bound";
}

TEST_F(ShellTest, AMissingRebarTemplateOrLibrarySheetFailsTheConnection) {
    fs::remove(folder / "gjmuban.xla");
    EXPECT_THROW(ConnectAddin(), host::model::HostError);
    EXPECT_EQ(ui.command_bars().find("Quvero"), nullptr);
}

TEST_F(ShellTest, AfterConnectionTheEngineComputesTypedRows) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    session.type_into_cell(sheet.range("f8"), "3.6[轴线长]*2");
    EXPECT_EQ(sheet.range("e8").value().number(), 7.2);
    EXPECT_EQ(app.active_cell()->row(), 9);  // Enter moved down
}

TEST_F(ShellTest, SavingAnyWorkbookSavesTheLibrary) {
    ConnectAddin();
    fs::remove(folder / "sujuku.xla");
    Workbook& book = app.add_workbook();
    book.save_as(folder / "project.xlsx");
    EXPECT_TRUE(fs::exists(folder / "sujuku.xla"));
}

}  // namespace
}  // namespace calcbridge::testing
