// The automatic totals on the bundled example project, saved as .xlsx and read back by
// LibreOffice Calc: every total row it shows adds up the quantities of the rows its references
// name, and the example's own total, taken into a higher total, keeps its components.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "addin/library/totals_dialog.hpp"
#include "examples/example_project.hpp"
#include "host/text/conversion.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace calcbridge::testing {
namespace {

namespace fs = std::filesystem;

// The fields of one CSV line (comma-separated, "" inside quotes).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

// The sheet `sheet_name` (the first of `book`) as LibreOffice shows it, one row of fields per
// sheet row.
std::vector<std::vector<std::string>> LibreOfficeRows(const fs::path& book,
                                                      const std::string& sheet_name) {
    const fs::path dir = book.parent_path();
    const std::string command =
        "cd '" + dir.string() +
        "' && LC_ALL=C.UTF-8 timeout 120 soffice -env:UserInstallation=file://" +
        (dir / "profile").string() +
        " --headless --norestore --convert-to "
        "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,1' "
        "--outdir out " +
        book.filename().string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(dir / "out" / (book.stem().string() + "-" + sheet_name + ".csv"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) rows.push_back(Fields(line));
    return rows;
}

TEST(ExampleTotals, AutomaticTotalsAddUpInLibreOffice) {
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    Application& app = session.application();
    host::xlsx::install_xlsx_io(app);
    Engine engine{app, session.ui()};
    EventClassModule sink{engine};
    sink.Bind();
    Workbook& book = quvero::examples::build_example_project(app);
    Worksheet& sheet = book.sheet(quvero::examples::kInstallationSheet);
    // The estimator comes to the installation sheet from another one.
    session.activate(book.sheet(quvero::examples::kCivilSheet));
    session.activate(sheet);
    UserForm11 dialog{engine};
    session.select(sheet.cells(4, col::c));
    dialog.安装项目汇总();
    dialog.form().user_type("TextBox1", "合计");
    dialog.form().user_click("合计");
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].message.prompt, "所选分项已汇总为5个合项，请查阅。");

    // Rows of each reference, and the total rows with their references.
    std::map<std::string, int> rows_of;
    std::vector<std::pair<int, std::vector<std::string>>> totals;
    const int last = engine.LastDataRow(sheet);
    for (int row = 4; row <= last; ++row) {
        const std::string reference = detail::CellText(sheet, row, col::aa);
        if (!reference.empty()) rows_of[reference] = row;
        const std::string list = detail::CellText(sheet, row, col::ab);
        if (!list.empty()) totals.emplace_back(row, ComponentReferences(list));
    }
    ASSERT_EQ(totals.size(), 6u);  // the example's own total and five new ones

    const fs::path dir =
        fs::temp_directory_path() / ("quvero-totals-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(sheet.index(), 1);  // the sheet LibreOffice exports
    book.save_as(dir / "totals.xlsx");
    if (std::system("command -v soffice >/dev/null") != 0) GTEST_SKIP() << "no soffice";
    const auto shown = LibreOfficeRows(dir / "totals.xlsx", sheet.name());
    fs::remove_all(dir);
    ASSERT_GE(static_cast<int>(shown.size()), last);
    const auto quantity = [&](int row) { return host::text::val(shown[row - 1].at(4)); };
    for (const auto& [row, references] : totals) {
        SCOPED_TRACE(row);
        double sum = 0;
        for (const std::string& reference : references) sum += quantity(rows_of.at(reference));
        EXPECT_NEAR(quantity(row), sum, 1e-9);
        EXPECT_NEAR(quantity(row), sheet.cells(row, col::e).value().number(), 1e-9);
    }
}

}  // namespace
}  // namespace calcbridge::testing
