// The automation script language of `quvero run`: one command per line, words separated by
// blanks, texts with blanks in double quotes, comment lines starting with "#". The whole script
// is read and checked before anything runs, so a bad line is reported by its number and no
// workbook is touched.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quvero::cli::detail {

// A word of a script line. A quoted word is always a text: `input "cancel"` types the word
// cancel, `input cancel` cancels the box.
struct Word {
    std::string text;
    bool quoted = false;
};

// One checked command. `name` is the command with its sub-command ("type", "form click",
// "editor caret", "print phonetics"); `args` are the remaining words in their order (for form
// commands the form's name comes first).
struct Step {
    int line = 0;
    std::string name;
    std::vector<Word> args;
    std::string source;  // the line as written, without surrounding blanks

    const std::string& arg(std::size_t i) const { return args.at(i).text; }
    bool has(std::size_t i) const { return i < args.size(); }
    bool quoted(std::size_t i) const { return i < args.size() && args[i].quoted; }
};

// A bad script line, with its number.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// Splits one line into words; throws ScriptError for an unterminated quote or a bad escape.
std::vector<Word> split_words(std::string_view line, int line_number);

// Reads and checks a whole script; throws ScriptError at the first bad line.
std::vector<Step> parse_script(std::istream& in);

// A cell or range as a script names it: "F11", "b4:b9", "安装工程!F11".
struct CellReference {
    std::string sheet;  // empty: the active sheet
    std::string address;
};
// Nothing when the text is no cell or range address.
std::optional<CellReference> parse_cell_reference(std::string_view text);

// The command summary printed with usage errors and by `quvero run --help`.
std::string script_commands_summary();

}  // namespace quvero::cli::detail
