// LibreOffice opens the generated add-in workbooks (told their filter, since it does not take
// the .xla name for an OOXML package) and saves them back with their sheets, values and named
// pictures, which our reader then finds. Code names are not compared: LibreOffice drops them
// when it saves a workbook without macros. Skipped where soffice is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kAddinDir = fs::path(QUVERO_BINARY_DIR) / "addin";

TEST(CompanionWorkbooksInLibreOffice, KeepSheetsValuesAndNamedPictures) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
    const fs::path dir =
        fs::temp_directory_path() / ("companions_lo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    const char* files[] = {"sujuku.xla", "azmuban.xla", "tjmuban.xla", "gjmuban.xla"};
    std::string names;
    for (const char* f : files) {
        fs::copy_file(kAddinDir / f, dir / f);
        names += std::string(" ") + f;
    }
    const std::string command =
        "cd '" + dir.string() +
        "' && LC_ALL=C.UTF-8 timeout 180 soffice -env:UserInstallation=file://" + dir.string() +
        "/profile --headless --norestore "
        "--infilter='Calc MS Excel 2007 XML' "
        "--convert-to xlsx:'Calc MS Excel 2007 XML' --outdir out" +
        names + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    host::model::Application app;
    host::xlsx::install_xlsx_io(app);
    for (const char* f : files) {
        SCOPED_TRACE(f);
        const fs::path ours = kAddinDir / f;
        const fs::path theirs = dir / "out" / fs::path(f).replace_extension(".xlsx");
        ASSERT_TRUE(fs::exists(theirs));
        host::model::Workbook& original = app.open_workbook(ours);
        host::model::Workbook& saved = app.open_workbook(theirs);
        ASSERT_EQ(saved.sheet_count(), original.sheet_count());
        for (int i = 1; i <= original.sheet_count(); ++i) {
            host::model::Worksheet& a = original.sheet(i);
            host::model::Worksheet& b = saved.sheet(i);
            EXPECT_EQ(b.name(), a.name());
            for (int row = 1; row <= 40; ++row)
                for (int column = 1; column <= 30; ++column)
                    EXPECT_EQ(b.cells(row, column).value(), a.cells(row, column).value())
                        << a.name() << " " << host::model::column_letters(column) << row;
            ASSERT_EQ(b.shape_count(), a.shape_count()) << a.name();
            for (int s = 1; s <= a.shape_count(); ++s) {
                EXPECT_EQ(b.shape(s).name, a.shape(s).name);
                EXPECT_FALSE(b.shape(s).picture.empty());
            }
        }
        saved.close();
        original.close();
    }
    fs::remove_all(dir);
}

}  // namespace
