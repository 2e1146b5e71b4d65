// Workbook files for the command line's tests: small project workbooks written through the
// host's object model and .xlsx writer, read back in a fresh host, in a folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/model/application.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace quvero::testing {

using host::Value;
using host::model::Workbook;
using host::model::Worksheet;

// Cells by address.
using CellList = std::initializer_list<std::pair<const char*, Value>>;

inline void Fill(Worksheet& sheet, CellList cells) {
    for (const auto& [address, value] : cells) sheet.range(address).set_value(value);
}

inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, removed afterwards.
class WorkbookFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("quvero-cli-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    // Runs a shell command in the test's folder; its exit code and what it printed.
    std::pair<int, std::string> Shell(const std::string& command) const {
        FILE* pipe = popen(("cd '" + dir_.string() + "' && " + command + " 2>&1").c_str(), "r");
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        return {WEXITSTATUS(pclose(pipe)), out};
    }
    // Whether a shell check (a program being installed, a module importing) succeeds.
    bool Have(const std::string& check) const { return Shell(check + " >/dev/null").first == 0; }

    // The command that runs one of the Python scripts beside these tests (tests/cli/NAME).
    static std::string PythonScript(const std::string& name) {
        return "/usr/bin/python3 '" + std::string(QUVERO_SOURCE_DIR) + "/tests/cli/" + name + "'";
    }

    // LibreOffice headless, with a profile of the test's own, opens `file` of the test's
    // folder and saves it as .xlsx into folder `out_dir`; its exit code and what it printed.
    std::pair<int, std::string> ConvertWithLibreOffice(const std::string& file,
                                                       const std::string& out_dir) const {
        const std::string profile = "-env:UserInstallation=file://" + Path("profile").string();
        return Shell("soffice " + profile + " --headless --norestore" +
                     " --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir '" + out_dir + "' '" +
                     file + "'");
    }

    // A book whose sheets are named and code-named as given and filled by `fill`; the first
    // sheet is active when saved.
    struct SheetSpec {
        std::string name;
        std::string code_name;
        std::function<void(Worksheet&)> fill;
    };
    std::filesystem::path WriteBook(const std::string& file_name,
                                    const std::vector<SheetSpec>& sheets) {
        host::model::Application app;
        host::xlsx::install_xlsx_io(app);
        Workbook& book = app.add_workbook();
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            Worksheet& sheet = i == 0 ? book.sheet(1) : book.add_sheet(sheets[i].name);
            sheet.set_name(sheets[i].name);
            sheet.set_code_name(sheets[i].code_name);
            if (sheets[i].fill) sheets[i].fill(sheet);
        }
        book.sheet(1).activate();
        const std::filesystem::path file = Path(file_name);
        book.save_as(file);
        return file;
    }

    // The saved book, opened in a host of its own (no add-in connected).
    Workbook& ReadBook(const std::filesystem::path& file) {
        readers_.push_back(std::make_unique<host::model::Application>());
        host::xlsx::install_xlsx_io(*readers_.back());
        return readers_.back()->open_workbook(file);
    }

  private:
    std::filesystem::path dir_;
    std::vector<std::unique_ptr<host::model::Application>> readers_;
};

}  // namespace quvero::testing
