// The bundled example project: the committed workbook is what its generator builds, and the
// README's run command recalculates it without a failure.
#include "examples/example_project.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/recalc_command.hpp"
#include "host/model/range.hpp"
#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kCommitted =
    std::filesystem::path(QUVERO_SOURCE_DIR) / "examples" / "project.xlsx";

using ExampleProject = WorkbookFiles;

TEST_F(ExampleProject, CommittedFileIsWhatTheGeneratorBuilds) {
    host::model::Application app;
    Workbook& built = examples::build_example_project(app);
    Workbook& committed = ReadBook(kCommitted);
    ASSERT_EQ(committed.sheet_count(), built.sheet_count());
    for (int i = 1; i <= built.sheet_count(); ++i) {
        Worksheet& want = built.sheet(i);
        Worksheet& have = committed.sheet(i);
        EXPECT_EQ(have.name(), want.name());
        EXPECT_EQ(have.code_name(), want.code_name());
        host::model::Range used = want.used_range();
        EXPECT_EQ(have.used_range().address(false), used.address(false)) << want.name();
        for (int r = 1; r <= used.row() + used.row_count() - 1; ++r)
            for (int c = 1; c <= used.column() + used.column_count() - 1; ++c)
                EXPECT_EQ(have.cells(r, c).value(), want.cells(r, c).value())
                    << want.name() << " " << want.cells(r, c).address(false);
        EXPECT_EQ(have.range("o3").text(), "") << "not set up yet";
        EXPECT_EQ(have.range("e6").text(), "") << "not computed yet";
        // Printed as the templates set it: one page wide, titles on every page, the footer.
        EXPECT_TRUE(have.page_setup().fit_to_pages) << want.name();
        EXPECT_EQ(have.page_setup().print_title_rows, "$1:$3") << want.name();
        EXPECT_EQ(have.page_setup().left_footer, want.page_setup().left_footer) << want.name();
    }
}

TEST_F(ExampleProject, RecalculatesWithoutFailures) {
    const std::string before = FileBytes(kCommitted);
    const auto out = Path("project.xlsx");
    std::ostringstream printed, errors;
    const int code =
        cli::run_recalc({.book = kCommitted, .output = out, .print = true}, printed, errors);
    ASSERT_EQ(code, 0) << errors.str();
    EXPECT_EQ(errors.str(), "");  // no engine message at all
    EXPECT_THAT(printed.str(),
                HasSubstr("安装工程: installation sheet, 7 rows computed, 0 summaries rebuilt\n"));
    EXPECT_THAT(printed.str(),
                HasSubstr("土建工程: civil works sheet, 7 rows computed, 3 summaries rebuilt\n"));
    EXPECT_THAT(printed.str(),
                HasSubstr("钢筋工程: rebar sheet, 4 rows computed, 2 summaries rebuilt\n"));
    EXPECT_EQ(FileBytes(kCommitted), before);

    Workbook& book = ReadBook(out);
    auto text = [&](const char* sheet, const char* address) {
        return book.sheet(sheet).range(address).text();
    };
    EXPECT_EQ(text(examples::kInstallationSheet, "e7"), "8.09");   // through the variable <L1>
    EXPECT_EQ(text(examples::kInstallationSheet, "e10"), "20.4");  // the total by name
    EXPECT_EQ(text(examples::kCivilSheet, "f4"), "混凝土=15.17m3\n模板=68.64m2\n钢筋=1.61t");
    EXPECT_EQ(text(examples::kRebarSheet, "f5"), "Φ12=255.6m=227kg");
    EXPECT_EQ(text(examples::kRebarSheet, "h7"), "4");  // members taken from the row above
}

}  // namespace
}  // namespace quvero::testing
