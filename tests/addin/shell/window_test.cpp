// Window caption and icon by sheet kind, the ".xls" title rule, the help file path and the
// message of a failing refresh.
#include "addin/shell/window.hpp"

#include <fstream>

#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

TEST_F(ShellTest, QuantitySheetsMakeTheProductWindowAndPlainSheetsGiveItBack) {
    std::ofstream(folder / "myicon.ICO") << "icon";
    ConnectAddin();
    Worksheet& civil = OpenSheet("tzq_suantj");
    EXPECT_EQ(ProductCaption(), "《Quvero》(安装，土建，钢筋)->V3.54");
    EXPECT_EQ(app.caption(), ProductCaption());
    EXPECT_EQ(app.icon(), (folder / "myicon.ICO").string());
    EXPECT_EQ(civil.workbook().window().icon(), (folder / "myicon.ICO").string());

    session.activate(civil.workbook().sheet("other"));
    EXPECT_EQ(app.caption(), "Quvero");
    EXPECT_EQ(app.icon(), "");
    EXPECT_EQ(civil.workbook().window().icon(), "");
}

TEST_F(ShellTest, WithoutTheIconFileTheCaptionStillChanges) {
    ConnectAddin();
    Worksheet& rebar = OpenSheet("tzq_suangj");
    EXPECT_EQ(app.caption(), ProductCaption());
    EXPECT_EQ(app.icon(), "");
    EXPECT_EQ(rebar.workbook().window().icon(), "");
}

TEST_F(ShellTest, WorkbookWindowTitlesLoseTheirXlsEnding) {
    ConnectAddin();
    const std::vector<std::pair<std::string, std::string>> titles{{"预算表.xls", "预算表"},
                                                                  {"a.xls", "a.xls"},
                                                                  {"ab.xls", "ab"},
                                                                  {"data.xlsx", "data.xlsx"},
                                                                  {"工程.XLS", "工程.XLS"}};
    for (const auto& [title, shown] : titles) {
        Worksheet& sheet = OpenSheet("");
        sheet.workbook().window().set_caption(title);
        session.activate(sheet.workbook().sheet("other"));
        EXPECT_EQ(sheet.workbook().window().caption(), shown) << title;
    }
}

TEST_F(ShellTest, TheHelpFileHasOneSlashWhateverTheFolderEndsWith) {
    ConnectAddin();
    addin.AddinFolder = "/opt/quvero/";
    SetHelpFile(addin);
    EXPECT_EQ(ui.help_file(), "/opt/quvero/帮助.chm");
    addin.AddinFolder = "/opt/quvero";
    SetHelpFile(addin);
    EXPECT_EQ(ui.help_file(), "/opt/quvero/帮助.chm");
}

TEST_F(ShellTest, ABarWithoutOneOfItsControlsShowsMessageAAndEndsTheRefresh) {
    ConnectAddin();
    Worksheet& plain = OpenSheet("");
    Control("变量").remove();
    backend.forget();
    session.activate(plain.workbook().add_sheet("civil"));
    plain.workbook().sheet("civil").set_code_name("tzq_suantj");
    session.activate(plain);  // SheetActivate runs the refresh once
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(Messages()[1].starts_with("9\r\n")) << Messages()[1];
    EXPECT_TRUE(Messages()[1].ends_with("\r\n图标设置>>> 程序名称")) << Messages()[1];
    EXPECT_EQ(app.caption(), "Quvero");  // the refresh ended before the caption
}

TEST_F(ShellTest, ALibraryFailureFallsBackToTheHostCaptionSilently) {
    ConnectAddin();
    Worksheet& sheet = OpenSheet("tzq_suantj");
    EXPECT_EQ(app.caption(), ProductCaption());
    addin.LibrarySheet = nullptr;  // the library is gone
    sheet.workbook().window().set_caption("预算.xls");
    backend.forget();
    session.activate(sheet.workbook().sheet("other"));
    session.activate(sheet);
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(app.caption(), "Quvero");
    EXPECT_EQ(sheet.workbook().window().caption(), "预算");
}

}  // namespace
}  // namespace calcbridge::testing
