// The generated companion workbooks as the add-in and an estimator meet them: the names library
// (every list from its table, in place, the category memory, the sketch sheet), the three
// templates (sheet, code name, headings, print setup, sample rows whose quantities the engine
// gives again on a fresh recalculation) and the rebar sketches as named pictures in their rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/recalc_command.hpp"
#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace {

namespace fs = std::filesystem;
using host::Value;
using host::model::Worksheet;

const fs::path kAddinDir = fs::path(QUVERO_BINARY_DIR) / "addin";
const fs::path kSources = fs::path(QUVERO_SOURCE_DIR) / "companions" / "workbooks";

std::string text(const host::model::Range& cell) {
    const Value v = cell.value();
    if (v.is_text()) return v.text();
    if (v.is_number()) {
        std::ostringstream out;
        out << v.number();
        return out.str();
    }
    return {};
}

class CompanionWorkbooks : public ::testing::Test {
  protected:
    CompanionWorkbooks() { host::xlsx::install_xlsx_io(app); }
    host::model::Workbook& open(const char* name) {
        return app.open_workbook(kAddinDir / fs::u8path(name));
    }
    host::model::Application app;
};

std::vector<std::vector<std::string>> table_rows(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

struct List {
    const char* table;
    const char* column;
    const char* unit_column;  // empty for annotations and remarks
    int at_least;
};

const List kLists[] = {
    {"电照", "a", "b", 40},      {"管道", "d", "e", 40},      {"通风", "g", "h", 40},
    {"土建", "j", "k", 40},      {"装饰", "m", "n", 40},      {"钢筋", "p", "q", 40},
    {"市政", "v", "w", 40},      {"弱电", "y", "z", 40},      {"标注_安装", "s", "", 10},
    {"标注_土建", "t", "", 10},  {"标注_钢筋", "u", "", 10},  {"备注_安装", "ab", "", 10},
    {"备注_土建", "ac", "", 10}, {"备注_钢筋", "ad", "", 10},
};

// Each list stands in its column exactly as its table gives it: heading in row 6, entries from
// row 7 without gaps (the toolbar lists end at the last non-empty cell), units beside names.
TEST_F(CompanionWorkbooks, NamesLibraryHoldsEveryListOfItsTables) {
    host::model::Workbook& book = open("sujuku.xla");
    EXPECT_TRUE(book.is_addin());
    Worksheet& sheet = book.sheet("名称库");
    for (const List& list : kLists) {
        SCOPED_TRACE(list.table);
        const auto rows =
            table_rows(kSources / "library" / fs::u8path(std::string(list.table) + ".tsv"));
        const int column = host::model::column_from_letters(list.column);
        ASSERT_EQ(sheet.last_used_row(column), 5 + static_cast<int>(rows.size()));
        EXPECT_GE(static_cast<int>(rows.size()) - 1, list.at_least);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = 6 + static_cast<int>(i);
            EXPECT_EQ(text(sheet.cells(row, column)), rows[i][0]) << "row " << row;
            if (*list.unit_column) {
                const auto unit = sheet.range(list.unit_column + std::to_string(row));
                if (unit.value().is_number()) {
                    EXPECT_EQ(unit.value().number(), std::stod(rows[i][1])) << "row " << row;
                } else {
                    EXPECT_EQ(text(unit), rows[i][1]) << "row " << row;
                }
                EXPECT_FALSE(unit.value().is_empty()) << "row " << row;
            }
        }
    }
    for (const char* column : {"s", "t", "u"}) {
        const int c = host::model::column_from_letters(column);
        EXPECT_EQ(text(sheet.cells(sheet.last_used_row(c), c)), "自定义") << column;
    }
}

TEST_F(CompanionWorkbooks, NamesLibraryKeepsItsCategoryMemoryAndNoCustomTemplates) {
    Worksheet& sheet = open("sujuku.xla").sheet("名称库");
    EXPECT_EQ(sheet.range("aa3").value(), Value(1));
    EXPECT_EQ(sheet.range("aa4").value(), Value(1));
    EXPECT_EQ(sheet.range("aa5").value(), Value(4));
    EXPECT_TRUE(sheet.range("ca1").value().is_empty());
    // Rebar names carry their weight per metre, which the name box writes into column d.
    bool found = false;
    for (int row = 7; row <= sheet.last_used_row(16); ++row)
        if (text(sheet.cells(row, 16)) == "C12") {
            EXPECT_EQ(sheet.cells(row, 17).value(), Value(0.888));
            found = true;
        }
    EXPECT_TRUE(found);
}

struct Template {
    const char* file;
    const char* sheet;
    const char* code_name;
    const char* heading_c;
};

const Template kTemplates[] = {
    {"azmuban.xla", "安装算量表", "tzq_suandk", "名        称"},
    {"tjmuban.xla", "土建算量表", "tzq_suantj", "名        称"},
    {"gjmuban.xla", "钢筋算量表", "tzq_suangj", "钢筋规格"},
};

TEST_F(CompanionWorkbooks, TemplatesHoldOnePreparedQuantitySheetEach) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.file);
        host::model::Workbook& book = open(t.file);
        EXPECT_TRUE(book.is_addin());
        ASSERT_EQ(book.sheet_count(), 1);
        Worksheet& sheet = book.sheet(1);
        EXPECT_EQ(sheet.name(), t.sheet);
        EXPECT_EQ(sheet.code_name(), t.code_name);
        EXPECT_FALSE(text(sheet.range("a1")).empty());
        EXPECT_EQ(text(sheet.range("c3")), t.heading_c);
        EXPECT_EQ(text(sheet.range("f3")), "计算式");
        const host::model::PageSetup& page = sheet.page_setup();
        EXPECT_EQ(page.left_footer, "&10编制单位：");
        EXPECT_EQ(page.paper_size, 9);
        EXPECT_TRUE(page.fit_to_pages);
        EXPECT_EQ(page.fit_pages_wide, 1);
        EXPECT_EQ(page.fit_pages_tall, 0);
        EXPECT_EQ(page.print_title_rows, "$1:$3");
        // Sample rows stay within 4-30, which "空白工程" clears; every item row with a
        // formula has its quantity.
        for (int c = 1; c <= 7; ++c) EXPECT_LE(sheet.last_used_row(c), 30) << "column " << c;
        int items = 0;
        for (int row = 4; row <= 30; ++row) {
            const std::string marker = text(sheet.range("a" + std::to_string(row)));
            if (marker == "$" || marker == "$$" ||
                text(sheet.range("f" + std::to_string(row))).empty())
                continue;
            ++items;
            EXPECT_TRUE(sheet.range("e" + std::to_string(row)).value().is_number()) << row;
        }
        EXPECT_GE(items, 10);
    }
}

// A fresh recalculation of a copy by the command line gives every cell of the sample rows
// again: the shipped quantities, counts and summaries are the engine's own.
TEST_F(CompanionWorkbooks, RecalculatingATemplateCopyChangesNothing) {
    const fs::path dir =
        fs::temp_directory_path() / ("companions_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.file);
        host::model::Workbook& book = open(t.file);
        book.set_is_addin(false);
        const fs::path copy = dir / (std::string(t.code_name) + ".xlsx");
        ASSERT_TRUE(book.save_as(copy));
        std::ostringstream out, err;
        ASSERT_EQ(quvero::cli::run_recalc({copy, dir / "again.xlsx"}, out, err), 0) << err.str();
        Worksheet& before = book.sheet(1);
        Worksheet& after = app.open_workbook(dir / "again.xlsx").sheet(1);
        // e4 of a rebar sheet is the engine's scratch cell for count expressions.
        for (int row = 1; row <= 30; ++row)
            for (int column = 1; column <= 15; ++column)
                if (row != 4 || column != 5) {
                    EXPECT_EQ(before.cells(row, column).value(), after.cells(row, column).value())
                        << host::model::column_letters(column) << row;
                }
        after.workbook().close();
        book.close();
    }
    fs::remove_all(dir);
}

const std::vector<std::string> kSketches = {"直筋",   "L形筋",    "箍筋",  "拉筋",  "两端直钩",
                                            "弯起筋", "两端弯钩", "U形筋", "马凳筋"};

bool is_png(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
           bytes[3] == 'G';
}

// Each built-in sketch stands once on the rebar template, centred on column g of a sample row
// that is tall enough for it, and the library's sketch sheet holds the same pictures in the
// same order, as the connection's seeding would leave them.
TEST_F(CompanionWorkbooks, RebarSketchesAreNamedPicturesInTheirRowsAndInTheLibrary) {
    Worksheet& sheet = open("gjmuban.xla").sheet(1);
    ASSERT_EQ(sheet.shape_count(), static_cast<int>(kSketches.size()));
    const int g = host::model::column_from_letters("g");
    for (int i = 1; i <= sheet.shape_count(); ++i) {
        const host::model::Shape& s = sheet.shape(i);
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.name, kSketches[i - 1]);
        EXPECT_TRUE(is_png(s.picture));
        const double centre_x = s.left + s.width / 2, centre_y = s.top + s.height / 2;
        EXPECT_GE(centre_x, sheet.column_left(g));
        EXPECT_LE(centre_x, sheet.column_left(g + 1));
        int row = 5;
        while (row <= 30 && sheet.row_top(row + 1) <= centre_y) ++row;
        ASSERT_LE(row, 30);
        EXPECT_GE(sheet.row_top(row), 0);
        EXPECT_LE(sheet.row_top(row), s.top);
        EXPECT_GE(sheet.row_top(row + 1), s.top + s.height);
        EXPECT_EQ(text(sheet.range("n" + std::to_string(row))).empty(), false);
    }
    Worksheet& library = open("sujuku.xla").sheet("钢筋库");
    ASSERT_EQ(library.shape_count(), sheet.shape_count());
    for (int i = 1; i <= library.shape_count(); ++i) {
        EXPECT_EQ(library.shape(i).name, sheet.shape(i).name);
        EXPECT_EQ(library.shape(i).picture, sheet.shape(i).picture);
    }
}

// Rebar rows: the count column reads "expression=count" and the totals follow from it.
TEST_F(CompanionWorkbooks, RebarSampleRowsCarryCountsLengthsAndWeights) {
    Worksheet& sheet = open("gjmuban.xla").sheet(1);
    int rows = 0;
    for (int row = 5; row <= 30; ++row) {
        auto cell = [&](const char* c) { return sheet.range(c + std::to_string(row)); };
        const std::string marker = text(cell("a"));
        if (marker == "$" || marker == "$$" || text(cell("f")).empty()) continue;
        SCOPED_TRACE(row);
        ++rows;
        const std::string count_text = text(cell("i"));
        const auto eq = count_text.rfind('=');
        ASSERT_NE(eq, std::string::npos) << count_text;
        const double count = std::stod(count_text.substr(eq + 1));
        const double members = cell("h").value().number();
        EXPECT_EQ(cell("j").value().number(), count * members);
        const double length = cell("j").value().number() * cell("e").value().number();
        EXPECT_NEAR(cell("k").value().number(), length, 0.05 + 1e-9);
        EXPECT_NEAR(cell("l").value().number(), length * cell("d").value().number(), 0.06);
    }
    EXPECT_GE(rows, 9);
}

}  // namespace
