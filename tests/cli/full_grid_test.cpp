// A project workbook whose second sheet reaches XFD1 and A1048576 (written by another
// application) comes out of `quvero recalc` computed and with both cells, as openpyxl and
// LibreOffice read it.
#include <gtest/gtest.h>

#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

class FullGrid : public WorkbookFiles {
  protected:
    std::string Script() const { return PythonScript("full_grid.py"); }
};

TEST_F(FullGrid, EdgeCellsSurviveRecalcAsOpenpyxlAndLibreOfficeReadThem) {
    if (!Have("/usr/bin/python3 -c 'import openpyxl'"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string project = std::string(QUVERO_SOURCE_DIR) + "/examples/project.xlsx";
    auto [made, made_out] = Shell(Script() + " make '" + project + "' book.xlsx");
    ASSERT_EQ(made, 0) << made_out;

    auto [code, out] = Shell(std::string(QUVERO_EXE) + " recalc book.xlsx");
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("installation sheet, 7 rows computed"), std::string::npos) << out;
    EXPECT_NE(out.find("saved book.xlsx"), std::string::npos) << out;

    Workbook& book = ReadBook(Path("book.xlsx"));
    EXPECT_EQ(book.sheet("价格表").range("XFD1").value(), Value("最右列"));
    EXPECT_EQ(book.sheet("价格表").range("A1048576").value(), Value(12.5));
    EXPECT_EQ(book.sheet("价格表").range("B1").value(), Value(25.0));
    auto [after, after_out] = Shell(Script() + " check book.xlsx");
    EXPECT_EQ(after, 0) << after_out;

    if (!Have("command -v soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    auto [converted, convert_out] = ConvertWithLibreOffice("book.xlsx", "lo");
    ASSERT_EQ(converted, 0) << convert_out;
    auto [lo, lo_out] = Shell(Script() + " check lo/book.xlsx");
    EXPECT_EQ(lo, 0) << lo_out;
}

}  // namespace
}  // namespace quvero::testing
