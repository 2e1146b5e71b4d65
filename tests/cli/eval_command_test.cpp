// `quvero eval`: results as the host shows them, error values, and formulas that do not parse.
#include "cli/eval_command.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct EvalCase {
    const char* formula;
    const char* shown;
};

TEST(EvalCommand, PrintsResultAsTheHostShowsIt) {
    const EvalCase cases[] = {
        {"=(2.4*3.6+1.2)*2", "19.68"},
        {"0.1+0.2", "0.3"},
        {"-2^2", "4"},
        {"ROUND(2.675,2)", "2.68"},
        {"1/0", "#DIV/0!"},
        {"\"a\"&1.50", "a1.5"},
        {"1<2", "TRUE"},
        {"NOSUCH(1)", "#NAME?"},
        {"A1+1", "1"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(quvero::cli::run_eval(c.formula, out, err), 0) << c.formula;
        EXPECT_EQ(out.str(), std::string(c.shown) + "\n") << c.formula;
        EXPECT_TRUE(err.str().empty()) << c.formula;
    }
}

TEST(EvalCommand, RejectsFormulaThatDoesNotParse) {
    for (const char* bad : {"=1+", "(1", "", "=1)"}) {
        std::ostringstream out, err;
        EXPECT_EQ(quvero::cli::run_eval(bad, out, err), 1) << bad;
        EXPECT_TRUE(out.str().empty()) << bad;
        EXPECT_NE(err.str().find("does not parse"), std::string::npos) << bad;
    }
}

// The installed program: exit codes and output through a real process.
TEST(EvalCommand, ProgramExitCodes) {
    auto run = [](const std::string& args, std::string& output) {
        std::string cmd = std::string(QUVERO_EXE) + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[256];
        output.clear();
        while (fgets(buf, sizeof buf, p)) output += buf;
        return WEXITSTATUS(pclose(p));
    };
    std::string output;
    EXPECT_EQ(run("eval '3.6*2'", output), 0);
    EXPECT_EQ(output, "7.2\n");
    EXPECT_EQ(run("eval '=2*(3'", output), 1);
    EXPECT_NE(output.find("does not parse"), std::string::npos);
    EXPECT_NE(run("", output), 0);
}

}  // namespace
