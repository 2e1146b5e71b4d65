// Reading scripts: words, the command table and the checks made before a script runs.
#include "cli/detail/script_parser.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <istream>

#include "host/model/address.hpp"
#include "host/model/error.hpp"

namespace quvero::cli::detail {

namespace {

enum class Kind {
    Text,      // any word: a text, a path, a name, a control path
    Cell,      // one cell: "F11", "安装工程!F11"
    Range,     // a cell or a range: "B4:B9"
    Button,    // a message box button: OK, Cancel, Yes, No, Abort, Retry, Ignore
    Count,     // a whole number from 0
    Position,  // a whole number from 0, or "end"
    Steps,     // a whole number, negative too
    Switch,    // on or off
};

struct Syntax {
    std::string_view name;
    std::string_view usage;
    std::vector<Kind> kinds;
    std::size_t optional = 0;  // how many of the last kinds may be left out
};

// Every command, as the documentation lists them.
const std::vector<Syntax>& Commands() {
    using enum Kind;
    static const std::vector<Syntax> commands{
        {"open", "open PATH", {Text}},
        {"new", "new", {}},
        {"save", "save [PATH]", {Text}, 1},
        {"close", "close [BOOK]", {Text}, 1},
        {"book", "book NAME", {Text}},
        {"sheet", "sheet NAME", {Text}},
        {"select", "select RANGE", {Range}},
        {"type", "type CELL TEXT", {Cell, Text}},
        {"clear", "clear RANGE", {Range}},
        {"doubleclick", "doubleclick CELL", {Cell}},
        {"edit", "edit CELL", {Cell}},
        {"editor type", "editor type TEXT", {Text}},
        {"editor caret", "editor caret POSITION|end", {Position}},
        {"editor select", "editor select FROM LENGTH", {Count, Count}},
        {"editor enter", "editor enter", {}},
        {"editor escape", "editor escape", {}},
        {"click", "click CONTROL-PATH", {Text}},
        {"pick", "pick COMBO-PATH ENTRY|#N", {Text, Text}},
        {"form click", "form FORM click CONTROL", {Text, Text}},
        {"form doubleclick", "form FORM doubleclick CONTROL", {Text, Text}},
        {"form type", "form FORM type CONTROL TEXT", {Text, Text, Text}},
        {"form tick", "form FORM tick CONTROL [on|off]", {Text, Text, Switch}, 1},
        {"form pick", "form FORM pick CONTROL ROW|#N", {Text, Text, Text}},
        {"form spin", "form FORM spin CONTROL STEPS", {Text, Text, Steps}},
        {"form page", "form FORM page MULTIPAGE #N", {Text, Text, Text}},
        {"form close", "form FORM close", {Text}},
        {"answer", "answer OK|Cancel|Yes|No|Abort|Retry|Ignore", {Button}},
        {"input", "input TEXT|cancel", {Text}},
        {"file", "file PATH|cancel", {Text}},
        {"print", "print RANGE", {Range}},
        {"print value", "print value RANGE", {Range}},
        {"print text", "print text RANGE", {Range}},
        {"print formula", "print formula RANGE", {Range}},
        {"print phonetics", "print phonetics CELL", {Cell}},
        {"print colours", "print colours CELL", {Cell}},
        {"print bar", "print bar [BAR-OR-CONTROL-PATH]", {Text}, 1},
        {"print form", "print form FORM", {Text}},
        {"print editor", "print editor", {}},
        {"print active", "print active", {}},
    };
    return commands;
}

const Syntax* FindSyntax(std::string_view name) {
    const auto& commands = Commands();
    auto it = std::find_if(commands.begin(), commands.end(),
                           [&](const Syntax& s) { return s.name == name; });
    return it == commands.end() ? nullptr : &*it;
}

std::string Lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<long> WholeNumber(std::string_view text) {
    long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

bool IsButton(std::string_view word) {
    static const std::vector<std::string_view> buttons{"ok",    "cancel", "yes",   "no",
                                                       "abort", "retry",  "ignore"};
    return std::find(buttons.begin(), buttons.end(), Lowercase(word)) != buttons.end();
}

// Why a word does not fit its kind, or nothing when it does.
std::optional<std::string> Misfit(Kind kind, const Word& word) {
    const std::string& w = word.text;
    switch (kind) {
        case Kind::Text:
            return std::nullopt;
        case Kind::Cell:
        case Kind::Range: {
            auto ref = parse_cell_reference(w);
            if (!ref)
                return "\"" + w + "\" is not a cell address (for example F11 or 安装工程!F11)";
            if (kind == Kind::Cell && ref->address.find(':') != std::string::npos)
                return "\"" + w + "\" is a range; one cell is needed here";
            return std::nullopt;
        }
        case Kind::Button:
            if (IsButton(w)) return std::nullopt;
            return "\"" + w + "\" is not a button (OK, Cancel, Yes, No, Abort, Retry or Ignore)";
        case Kind::Count:
            if (auto n = WholeNumber(w); n && *n >= 0) return std::nullopt;
            return "\"" + w + "\" is not a number of characters";
        case Kind::Position:
            if (Lowercase(w) == "end") return std::nullopt;
            if (auto n = WholeNumber(w); n && *n >= 0) return std::nullopt;
            return "\"" + w + "\" is not a caret position (a number of characters, or end)";
        case Kind::Steps:
            if (WholeNumber(w)) return std::nullopt;
            return "\"" + w + "\" is not a whole number";
        case Kind::Switch:
            if (Lowercase(w) == "on" || Lowercase(w) == "off") return std::nullopt;
            return "\"" + w + "\" is neither on nor off";
    }
    return std::nullopt;
}

// The command name a line's words make, and how many words it takes.
std::pair<std::string, std::size_t> CommandOf(const std::vector<Word>& words) {
    const std::string first = Lowercase(words[0].text);
    if ((first == "editor" || first == "print") && words.size() > 1 && !words[1].quoted) {
        const std::string sub = first + " " + Lowercase(words[1].text);
        if (FindSyntax(sub)) return {sub, 2};
        if (first == "editor") return {sub, 2};  // an unknown editor action
    }
    if (first == "form" && words.size() > 2 && !words[2].quoted) {
        // form FORM ACTION ...: the form's name stays the first argument.
        return {"form " + Lowercase(words[2].text), 3};
    }
    return {first, 1};
}

Step CheckLine(std::vector<Word> words, int line) {
    auto [name, taken] = CommandOf(words);
    const Syntax* syntax = FindSyntax(name);
    if (syntax == nullptr) {
        if (name.starts_with("form "))
            throw ScriptError(line, "unknown form action \"" + words[2].text + "\"");
        if (name == "form") throw ScriptError(line, "usage: form FORM ACTION CONTROL ...");
        if (name.starts_with("editor "))
            throw ScriptError(line, "unknown editor action \"" + words[1].text + "\"");
        throw ScriptError(line, "unknown command \"" + words[0].text + "\"");
    }
    Step step{line, name, {}, {}};
    if (name.starts_with("form ")) step.args.push_back(words[1]);
    step.args.insert(step.args.end(), words.begin() + static_cast<long>(taken), words.end());
    const std::size_t most = syntax->kinds.size();
    const std::size_t least = most - syntax->optional;
    if (step.args.size() < least || step.args.size() > most) {
        std::string problem = step.args.size() < least ? "too few words" : "too many words";
        if (step.args.size() > most && most > 0) problem += " (quote texts with blanks)";
        throw ScriptError(line, problem + "; usage: " + std::string(syntax->usage));
    }
    for (std::size_t i = 0; i < step.args.size(); ++i) {
        if (auto misfit = Misfit(syntax->kinds[i], step.args[i]))
            throw ScriptError(line, *misfit + "; usage: " + std::string(syntax->usage));
    }
    return step;
}

// A backslash escape inside quotes.
char Escaped(char c, int line) {
    switch (c) {
        case '"':
        case '\\':
            return c;
        case 'n':
            return '\n';
        case 't':
            return '\t';
        default:
            throw ScriptError(line, std::string("unknown escape \\") + c +
                                        " in a quoted text (\\\", \\\\, \\n and \\t are known)");
    }
}

}  // namespace

std::vector<Word> split_words(std::string_view line, int line_number) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i == line.size()) throw ScriptError(line_number, "a quoted text is not closed");
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word.text += Escaped(line[++i], line_number);
                } else {
                    word.text += line[i];
                }
            }
            ++i;
            if (i < line.size() && !IsBlank(line[i]))
                throw ScriptError(line_number, "a blank is needed after a quoted text");
        } else {
            while (i < line.size() && !IsBlank(line[i])) word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<Step> parse_script(std::istream& in) {
    std::vector<Step> steps;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a BOM
        std::vector<Word> words = split_words(line, number);
        if (words.empty() || (!words[0].quoted && words[0].text.starts_with("#"))) continue;
        Step step = CheckLine(std::move(words), number);
        const auto first = line.find_first_not_of(" \t");
        const auto last = line.find_last_not_of(" \t\r");
        step.source = line.substr(first, last - first + 1);
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<CellReference> parse_cell_reference(std::string_view text) {
    CellReference ref;
    if (auto bang = text.rfind('!'); bang != std::string_view::npos) {
        ref.sheet = std::string(text.substr(0, bang));
        // 'My sheet'!A1, as spreadsheets quote sheet names.
        if (ref.sheet.size() >= 2 && ref.sheet.front() == '\'' && ref.sheet.back() == '\'')
            ref.sheet = ref.sheet.substr(1, ref.sheet.size() - 2);
        if (ref.sheet.empty()) return std::nullopt;
        text.remove_prefix(bang + 1);
    }
    try {
        const host::model::Area area = host::model::parse_a1_area(text);
        ref.address = host::model::a1_address(area, false);
        return ref;
    } catch (const host::model::HostError&) {
        return std::nullopt;
    }
}

std::string script_commands_summary() {
    std::string out;
    for (const Syntax& s : Commands()) out += "  " + std::string(s.usage) + "\n";
    return out;
}

}  // namespace quvero::cli::detail
