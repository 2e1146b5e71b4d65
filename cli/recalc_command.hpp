// `quvero recalc`: a project workbook opened in the host with Calcbridge connected, its
// quantity sheets recalculated as the toolbar's "recalculate all" does, and the workbook saved.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quvero::cli {

// When the progress bar is mirrored on standard error.
enum class ProgressMode {
    Auto,    // long sheets only
    Always,  // every sheet
    Never,
};

struct RecalcOptions {
    std::filesystem::path book{};
    // Where to save; the book itself when not given. Must name an .xlsx file.
    std::optional<std::filesystem::path> output{};
    // Only these sheets (by name, case ignored); every quantity sheet when empty.
    std::vector<std::string> sheets{};
    // List each computed row with its formula and quantity.
    bool print = false;
    ProgressMode progress = ProgressMode::Auto;
    // The process ends as soon as the command returns: the host, the add-in and the workbook
    // are left to the operating system rather than taken apart cell by cell (a tenth of a
    // big workbook's run). Callers that go on afterwards leave it off.
    bool leave_for_exit = false;
};

// Exit codes.
inline constexpr int kExitOk = 0;
// A formula failed: the engine's row-numbered message is printed and nothing is saved, so the
// file on disk stays exactly as it was (and -o writes no file).
inline constexpr int kExitFormulaFailed = 1;
// Bad arguments: a missing book, an output that is not .xlsx, a --sheet that is missing, hidden
// or not a quantity sheet.
inline constexpr int kExitUsage = 2;
// The book cannot be read, or the result cannot be written (the message names the file).
inline constexpr int kExitFileError = 3;

// Runs the command. One line per recalculated sheet goes to `out` (and the listing with
// --print); the engine's messages, the progress bar and errors go to `err`.
// `err_is_terminal` chooses the in-place progress bar.
int run_recalc(const RecalcOptions& options, std::ostream& out, std::ostream& err,
               bool err_is_terminal = false);

}  // namespace quvero::cli
