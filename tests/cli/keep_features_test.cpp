// A workbook another application wrote, with links, notes, names, validation, several kinds
// of conditional format, a frozen pane, a filter, protection and formulas the engine cannot
// take, comes out of `quvero recalc` with all of it, as openpyxl and LibreOffice read it.
#include <gtest/gtest.h>

#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

class KeepFeatures : public WorkbookFiles {
  protected:
    std::string Script() const { return PythonScript("keep_features.py"); }
};

TEST_F(KeepFeatures, SurviveRecalcInPlaceAsOpenpyxlAndLibreOfficeReadThem) {
    if (!Have("/usr/bin/python3 -c 'import openpyxl'"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string project = std::string(QUVERO_SOURCE_DIR) + "/examples/project.xlsx";
    auto [made, made_out] = Shell(Script() + " make '" + project + "' book.xlsx");
    ASSERT_EQ(made, 0) << made_out;
    auto [before, before_out] = Shell(Script() + " check book.xlsx");
    ASSERT_EQ(before, 0) << "the fixture itself lacks: " << before_out;

    auto [code, out] = Shell(std::string(QUVERO_EXE) + " recalc book.xlsx");
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("saved book.xlsx"), std::string::npos) << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;

    auto [after, after_out] = Shell(Script() + " check book.xlsx");
    EXPECT_EQ(after, 0) << after_out;

    if (!Have("command -v soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    auto [converted, convert_out] = ConvertWithLibreOffice("book.xlsx", "lo");
    ASSERT_EQ(converted, 0) << convert_out;
    auto [lo, lo_out] = Shell(Script() + " check lo/book.xlsx --libreoffice");
    EXPECT_EQ(lo, 0) << lo_out;
}

}  // namespace
}  // namespace quvero::testing
