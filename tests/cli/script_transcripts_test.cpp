// End-to-end tests as automation scripts: every tests/cli/scripts/NAME.qvs is run by the real
// `quvero run --echo` in a folder of its own holding a copy of examples/ and of the built
// add-in's folder (addin/: the library and its companion files, so that what the add-in saves
// there stays in the test), with a configuration folder of its own. What it prints (standard
// output and standard error, then its exit code) must equal NAME.expected.
//
// Lines at the top of a script starting with "#$ " are commands run first, in the same folder;
// "quvero" in them is the program under test. They and their output go on the transcript:
//   #$ quvero addin register addin/libCalcbridge.so
//
// After a reviewed change of behaviour, rewrite the expectations and read the diff:
//   QUVERO_UPDATE_TRANSCRIPTS=1 ctest --test-dir build -R Transcript
//   git diff tests/cli/scripts
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quvero::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUVERO_SOURCE_DIR) / "tests" / "cli" / "scripts";

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScripts))
        if (entry.path().extension() == ".qvs") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `quvero ARGS` in the folder: standard output and standard error as one stream, in the
// order written, then the exit code.
std::string Quvero(const fs::path& folder, const std::string& args) {
    const std::string command = "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" +
                                (folder / "config").string() + "' " + QUVERO_EXE + " " + args +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    // The folder differs from run to run; the transcript names it ".".
    const std::string here = folder.string();
    for (std::size_t at; (at = out.find(here)) != std::string::npos;)
        out.replace(at, here.size(), ".");
    return out + "[exit " + std::to_string(WEXITSTATUS(status)) + "]\n";
}

// The script's set-up commands ("#$ quvero ..." lines before its first command), run first.
std::string SetUpCommands(const fs::path& folder, const std::string& script) {
    std::ifstream in(folder / script);
    std::string line, transcript;
    while (std::getline(in, line) && (line.empty() || line.starts_with("#"))) {
        if (!line.starts_with("#$ quvero ")) continue;
        transcript += "$" + line.substr(2) + "\n";
        transcript += Quvero(folder, line.substr(std::string("#$ quvero ").size()));
    }
    return transcript;
}

// The add-in's library and companion files as the build leaves them.
void CopyAddinFolder(const fs::path& to) {
    const fs::path from = fs::path(QUVERO_BINARY_DIR) / "addin";
    fs::create_directories(to);
    if (!fs::exists(from)) return;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

class Transcript : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quvero-script-" + std::to_string(::getpid()) + "-" + GetParam());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "config");
        fs::copy(fs::path(QUVERO_SOURCE_DIR) / "examples", folder_ / "examples",
                 fs::copy_options::recursive);
        CopyAddinFolder(folder_ / "addin");
        fs::copy_file(kScripts / (GetParam() + ".qvs"), folder_ / (GetParam() + ".qvs"));
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(Transcript, MatchesItsExpectation) {
    const std::string script = GetParam() + ".qvs";
    // The set-up runs first; the two calls are two statements so that their order is fixed.
    std::string actual = SetUpCommands(folder_, script);
    actual += Quvero(folder_, "run --echo " + script);
    const fs::path expected_file = kScripts / (GetParam() + ".expected");
    if (std::getenv("QUVERO_UPDATE_TRANSCRIPTS") != nullptr) {
        std::ofstream(expected_file, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << expected_file;
    }
    ASSERT_TRUE(fs::exists(expected_file))
        << expected_file << " is missing; run with QUVERO_UPDATE_TRANSCRIPTS=1 to write it";
    EXPECT_EQ(actual, FileText(expected_file));
}

// Test names are the scripts' names, so `ctest -R Transcript.*recalc` picks scripts by name.
INSTANTIATE_TEST_SUITE_P(Scripts, Transcript, ::testing::ValuesIn(ScriptNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quvero::testing
