// The installed `quvero recalc`: argument parsing and exit codes through a real process, with
// standard output and standard error kept apart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class RecalcProgram : public WorkbookFiles {
  protected:
    struct Run {
        int code;
        std::string out, err;
    };
    // Arguments are quoted for the shell by the caller. The program runs in the test's folder.
    Run Quvero(const std::string& args) {
        const auto err_file = Path("stderr.txt");
        const std::string command = "cd '" + Path("").string() + "' && " + std::string(QUVERO_EXE) +
                                    " " + args + " 2>'" + err_file.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        Run run{};
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
        run.code = WEXITSTATUS(pclose(pipe));
        run.err = FileBytes(err_file);
        return run;
    }
    std::string Book() {
        return "'" +
               WriteBook("book.xlsx", {{"安装", "tzq_suandk",
                                        [](Worksheet& s) {
                                            Fill(s, {{"f4", "3.6*2"}});
                                        }},
                                       {"土建", "tzq_suantj",
                                        [](Worksheet& s) {
                                            Fill(s, {{"f4", "1.5"}});
                                        }}})
                   .string() +
               "'";
    }
};

TEST_F(RecalcProgram, RecalculatesAndSaves) {
    const std::string book = Book();
    Run run = Quvero("recalc " + book);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out,
                StartsWith("安装: installation sheet, 1 row computed, 0 summaries rebuilt\n"
                           "土建: civil works sheet, 1 row computed"));
    EXPECT_EQ(run.err, "");
    // One name per --sheet: the book after it stays the book.
    run = Quvero("recalc --sheet 土建 " + book + " --print");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, StartsWith("土建: civil works sheet, 1 row computed, 0 summaries rebuilt\n"
                                    "  row  item  unit  formula  quantity\n"
                                    "    4              1.5           1.5\n"));
}

TEST_F(RecalcProgram, RelativePathsAreTakenFromTheCurrentFolder) {
    Book();
    Run run = Quvero("recalc book.xlsx -o out.xlsx");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\nsaved out.xlsx\n"));
    EXPECT_EQ(ReadBook(Path("out.xlsx")).sheet("安装").range("e4").text(), "7.2");
    run = Quvero("recalc book.xlsx");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\nsaved book.xlsx\n"));
    EXPECT_EQ(ReadBook(Path("book.xlsx")).sheet("安装").range("e4").text(), "7.2");
}

TEST_F(RecalcProgram, ExitCodes) {
    const std::string book = Book();
    const auto failing = WriteBook("failing.xlsx", {{"安装", "tzq_suandk", [](Worksheet& s) {
                                                         Fill(s, {{"f5", "2*[外[内]墙]"}});
                                                     }}});
    const struct {
        std::string args;
        int code;
        const char* err;
    } cases[] = {
        {"recalc", 2, "BOOK is required"},
        {"recalc " + book + " --bogus", 2, "--bogus"},
        {"recalc " + book + " --progress --no-progress", 2, "excludes"},
        {"recalc " + book + " -o out.txt", 2, "must be an .xlsx file"},
        {"recalc " + book + " --sheet 无此表", 2, "has no sheet named \"无此表\""},
        {"recalc '" + Path("missing.xlsx").string() + "'", 3, "missing.xlsx: file not found"},
        {"recalc '" + failing.string() + "'", 1, "在<<第5行>>输入的公式有错，请重新输入。"},
    };
    for (const auto& c : cases) {
        Run run = Quvero(c.args);
        EXPECT_EQ(run.code, c.code) << c.args;
        EXPECT_THAT(run.err, HasSubstr(c.err)) << c.args;
    }
    Run help = Quvero("recalc --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("--sheet"));
}

// What must not be opened or overwritten ends the program with exit 3, the file named and left
// as it was: a package with two part names that differ only in case, and a read-only book.
TEST_F(RecalcProgram, HostileAndReadOnlyFilesExitThreeAndStayAsTheyWere) {
    Book();
    const std::string add_upper_case_twin =
        "/usr/bin/python3 -c \"import zipfile,shutil; shutil.copy('book.xlsx','twin.xlsx'); "
        "z=zipfile.ZipFile('twin.xlsx','a'); z.writestr('XL/WORKBOOK.XML','<workbook/>')\"";
    ASSERT_EQ(std::system(("cd '" + Path("").string() + "' && " + add_upper_case_twin).c_str()), 0);
    std::filesystem::copy_file(Path("book.xlsx"), Path("locked.xlsx"));
    std::filesystem::permissions(Path("locked.xlsx"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    const struct {
        std::string file;
        const char* err;
    } cases[] = {
        {"twin.xlsx", "twin.xlsx: corrupt workbook"},
        {"locked.xlsx", "locked.xlsx: cannot save: the file is read-only"},
    };
    for (const auto& c : cases) {
        const std::string before = FileBytes(Path(c.file));
        Run run = Quvero("recalc " + c.file);
        EXPECT_EQ(run.code, 3) << c.file << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.err));
        EXPECT_EQ(FileBytes(Path(c.file)), before) << c.file;
    }
}

}  // namespace
}  // namespace quvero::testing
