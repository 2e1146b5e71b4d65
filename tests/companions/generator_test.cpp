// The generator refuses tables the add-in's lists could not show, naming the file and line, and
// writes no library then.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kGenerator =
    fs::path(QUVERO_BINARY_DIR) / "companions" / "workbooks" / "companion_workbooks";
const fs::path kTables = fs::path(QUVERO_SOURCE_DIR) / "companions" / "workbooks" / "library";

struct GeneratorRun {
    int exit_code;
    std::string errors;
};

GeneratorRun build_library(const fs::path& tables, const fs::path& out) {
    const fs::path log = out.parent_path() / "errors.txt";
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + kGenerator.string() +
                                "' library '" + tables.string() + "' '" +
                                (fs::path(QUVERO_BINARY_DIR) / "addin" / "gjmuban.xla").string() +
                                "' '" + out.string() + "' 2> '" + log.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream errors;
    errors << in.rdbuf();
    return {WEXITSTATUS(status), errors.str()};
}

struct BadTable {
    const char* name;
    const char* file;
    const char* appended;  // added at the end of the table
    const char* message;
};

const BadTable kBadTables[] = {
    {"a repeated name", "电照.tsv", "照明配电箱\t台\n", "\"照明配电箱\" is listed twice"},
    {"a name without its unit", "管道.tsv", "镀锌钢管DN125\t\n", "\"镀锌钢管DN125\" has no unit"},
    {"a name list line with one field", "通风.tsv", "风管\n", "expected a name and a unit"},
    {"an annotation line with a unit", "标注_安装.tsv", "轴距\tm\n", "expected one entry"},
};

TEST(CompanionGenerator, RefusesTablesTheListsCannotShow) {
    for (const BadTable& bad : kBadTables) {
        SCOPED_TRACE(bad.name);
        const fs::path dir =
            fs::temp_directory_path() / ("companions_gen_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(kTables, dir / "library");
        const fs::path table = dir / "library" / fs::u8path(bad.file);
        std::ifstream original(table);
        int lines = 0;
        for (std::string line; std::getline(original, line);) ++lines;
        original.close();
        std::ofstream(table, std::ios::app) << bad.appended;
        const GeneratorRun run = build_library(dir / "library", dir / "sujuku.xla");
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.errors.find(std::string(bad.file) + ":" + std::to_string(lines + 1) + ": " +
                                  bad.message),
                  std::string::npos)
            << run.errors;
        EXPECT_FALSE(fs::exists(dir / "sujuku.xla"));
        fs::remove_all(dir);
    }
}

TEST(CompanionGenerator, BuildsTheLibraryFromGoodTables) {
    const fs::path dir =
        fs::temp_directory_path() / ("companions_ok_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const GeneratorRun run = build_library(kTables, dir / "sujuku.xla");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(fs::exists(dir / "sujuku.xla"));
    fs::remove_all(dir);
}

}  // namespace
