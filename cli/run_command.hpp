// `quvero run SCRIPT`: the host without a display, with the add-in connected, driven by an
// automation script that does what a user does (docs/scripts.md describes the language).
// Message boxes and forms are printed on standard output as they come, with what the print
// commands show; errors name the script's line and go to standard error.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace quvero::cli {

struct RunOptions {
    std::filesystem::path script{};  // "-": standard input
    // Print each command before it runs ("> type F11 3.6*2").
    bool echo = false;
    // Load this add-in library instead of the registered add-ins.
    std::optional<std::filesystem::path> addin{};
};

// Exit codes, as `quvero recalc` has them.
namespace run_exit {
inline constexpr int kOk = 0;
// A step could not be carried out (a control that is not there or disabled, a form that is not
// shown, an answer no box asked for); the script stops there.
inline constexpr int kStepFailed = 1;
// A bad script line (reported before anything runs) or bad arguments.
inline constexpr int kUsage = 2;
// The script, a workbook or the add-in cannot be read, or a workbook cannot be written.
inline constexpr int kFileError = 3;
}  // namespace run_exit

int run_script(const RunOptions& options, std::ostream& out, std::ostream& err);

// The commands, one per line, for the command's help.
std::string run_commands_help();

}  // namespace quvero::cli
