// `quvero run`: bad scripts and steps that cannot be done, as a table of scripts with the exit
// code and the message each must give; how control paths find command bar controls; and that a
// script with a bad line touches nothing. Scripts run with a copy of the built add-in's folder
// (so that what the add-in saves there stays in the test) loaded through --addin.
#include "cli/run_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/addin_command.hpp"
#include "cli/detail/control_path.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/services.hpp"
#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

using ::testing::HasSubstr;

class RunCommand : public WorkbookFiles {
  protected:
    struct Result {
        int code;
        std::string out, err;
    };
    // Runs the script text; "BOOK" in it stands for a small project workbook's path.
    Result Run(std::string text) {
        const std::string book = Book().string();
        for (std::size_t at; (at = text.find("BOOK")) != std::string::npos;)
            text.replace(at, 4, book);
        std::ofstream(Path("s.qvs"), std::ios::binary) << text;
        std::ostringstream out, err;
        const int code = cli::run_script({Path("s.qvs"), false, Addin()}, out, err);
        return {code, out.str(), err.str()};
    }
    // The built add-in library, in a copy of its folder.
    std::filesystem::path Addin() {
        const std::filesystem::path built = cli::default_addin_library();
        const std::filesystem::path folder = Path("addin");
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directories(folder);
            for (const auto& entry : std::filesystem::directory_iterator(built.parent_path())) {
                // Hidden files are other programs' saves in progress, not part of the add-in.
                if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.'))
                    std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
            }
        }
        return folder / built.filename();
    }
    std::filesystem::path Book() {
        if (!std::filesystem::exists(Path("book.xlsx"))) {
            WriteBook("book.xlsx", {{"安装", "tzq_suandk", [](Worksheet& s) {
                                         Fill(s, {{"c4", "镀锌钢管DN25"}, {"f4", "3.6*2"}});
                                     }}});
        }
        return Path("book.xlsx");
    }
};

struct ErrorCase {
    const char* script;
    int code;
    const char* message;  // after "quvero run: .../s.qvs:"
};

TEST_F(RunCommand, BadLinesAndFailedStepsNameTheLine) {
    const ErrorCase cases[] = {
        // Bad lines: found before anything runs.
        {"open BOOK\ntpye F4 1\n", 2, "2: unknown command \"tpye\""},
        {"# a comment\n\n  type XFE5 1\n", 2,
         "3: \"XFE5\" is not a cell address (for example F11 or 安装工程!F11); usage: type CELL "
         "TEXT"},
        {"type F4:F5 1\n", 2, "1: \"F4:F5\" is a range; one cell is needed here"},
        {"type F4 3.6 * 2\n", 2,
         "1: too many words (quote texts with blanks); usage: type CELL TEXT"},
        {"type F4 \"3.6\n", 2, "1: a quoted text is not closed"},
        {"type F4 \"a\\q\"\n", 2, "1: unknown escape \\q in a quoted text"},
        {"answer Maybe\n", 2, "1: \"Maybe\" is not a button"},
        {"form UserForm11 press 合计\n", 2, "1: unknown form action \"press\""},
        {"editor home\n", 2, "1: unknown editor action \"home\""},
        {"editor caret -1\n", 2, "1: \"-1\" is not a caret position"},
        {"form UserForm11 tick 选中 maybe\n", 2, "1: \"maybe\" is neither on nor off"},
        {"click\n", 2, "1: too few words; usage: click CONTROL-PATH"},
        // Steps that cannot be done: the script stops there.
        {"type F4 1\n", 1, "1: no workbook is open (use open PATH or new)"},
        {"open BOOK\nsheet 土建\n", 1,
         "2: book.xlsx has no sheet named \"土建\" (its sheets: \"安装\")"},
        {"open BOOK\nprint 土建!F4\n", 1, "2: book.xlsx has no sheet named \"土建\""},
        {"open BOOK\nclick 算量工具/插入小计\n", 1,
         "2: no command bar control \"算量工具/插入小计\" (\"算量工具\" holds \"插入项目合计\", "
         "\"插入项目小计\", "},
        // Subtotal rows belong to civil works and rebar sheets.
        {"open BOOK\nclick 算量工具/插入项目小计\n", 1, "2: \"算量工具/插入项目小计\" is disabled"},
        {"open BOOK\nclick 算量工具\n", 1, "2: \"算量工具\" is a menu; click one of its items"},
        {"open BOOK\npick 名称 不存在的名称\n", 1, "2: \"名称\" has no entry \"不存在的名称\""},
        {"open BOOK\nclick cell/删除(&X)\n", 1,
         "2: no command bar control \"cell/删除(&X)\" (\"cell\" holds \"剪切(&T)\""},
        {"click \"Worksheet Menu Bar/编辑\"\n", 1, "1: \"Worksheet Menu Bar/编辑\" is a menu"},
        {"form UserForm11 click 合计\n", 1, "1: form UserForm11 is not shown"},
        {"open BOOK\neditor type 1\n", 1, "2: the in-cell editor is not open"},
        {"open BOOK\nedit F4\neditor caret 9\n", 1,
         "3: the caret cannot go after character 9 of 5"},
        {"open BOOK\nedit F4\neditor select 4 2\n", 1,
         "3: characters 4+2 go beyond the 5 characters of the text"},
        {"answer OK\nopen BOOK\n", 1, "1: answer OK was never used: nothing asked for it"},
        {"open BOOK\nanswer Yes\ntype F5 <L9>\n", 1,
         "3: the answer Yes of line 2 is not a button of this message box (OK)"},
        {"open BOOK\nnew\nsave\n", 1, "3: Book1 has no file yet; use save PATH"},
        // Files.
        {"open missing.xlsx\n", 3, "1: cannot open missing.xlsx: "},
        {"open BOOK\nsave no/such/folder/x.xlsx\n", 3, "2: cannot save no/such/folder/x.xlsx: "},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const Result result = Run(c.script);
        EXPECT_EQ(result.code, c.code);
        EXPECT_THAT(result.err,
                    HasSubstr("quvero run: " + Path("s.qvs").string() + ":" + c.message));
    }
}

TEST_F(RunCommand, ABadLineStopsTheScriptBeforeAnythingRuns) {
    const Result result = Run("open BOOK\ntype F4 1\nsave out.xlsx\nprint F4 F5\n");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("out.xlsx")));
}

TEST_F(RunCommand, AMissingScriptIsAFileError) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_script({Path("none.qvs"), false, Addin()}, out, err), 3);
    EXPECT_THAT(err.str(), HasSubstr("none.qvs: cannot read the script"));
}

TEST_F(RunCommand, AnAddinThatCannotBeLoadedIsAFileError) {
    std::ofstream(Path("s.qvs")) << "new\n";
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_script({Path("s.qvs"), false, Path("none.so")}, out, err), 3);
    EXPECT_THAT(err.str(),
                HasSubstr("s.qvs: the add-in " + Path("none.so").string() + " does not exist"));
    // A file that is no add-in: the host's message names it, and the run stops.
    std::ofstream(Path("fake.so")) << "not a library";
    out.str("");
    err.str("");
    EXPECT_EQ(cli::run_script({Path("s.qvs"), false, Path("fake.so")}, out, err), 3);
    EXPECT_THAT(out.str(), HasSubstr("message "));
    EXPECT_THAT(err.str(), HasSubstr("could not be connected"));
}

TEST_F(RunCommand, QuotedWordsAreTextsAndKeywordsAreNot) {
    // "cancel" quoted is typed into the input box; there is none here, so it is left over.
    Result result = Run("input \"cancel\"\n");
    EXPECT_THAT(result.err, HasSubstr(":1: input was never used"));
    // A quoted text keeps its blanks, quotes and escapes.
    result = Run("open BOOK\ntype C5 \"DN 25 \\\"热镀锌\\\"\"\nprint C5\nprint active\n");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("C5: \"DN 25 \\\"热镀锌\\\"\"\n"));
    // Enter moved the selection down, as a user's Enter does.
    EXPECT_THAT(result.out, HasSubstr("sheet 安装, cell C6\n"));
}

// Control paths against a bar whose captions hold slashes and accelerators.
TEST(ControlPath, FindsControlsByTheirCaptions) {
    host::ui::HeadlessBackend backend;
    host::ui::Services ui(backend);
    host::ui::CommandBars& bars = ui.command_bars();
    host::ui::CommandBar& bar = bars.add("Quvero");
    auto& files = bar.controls().add(host::ui::ControlType::Popup);
    files.set_caption("工程文件");
    files.controls().add(host::ui::ControlType::Button).set_caption("表头隐藏/显示");
    auto& hide = bar.controls().add(host::ui::ControlType::Popup);
    hide.set_caption("表头隐藏");  // a menu whose caption starts the slashed one
    hide.controls().add(host::ui::ControlType::Button).set_caption("显示");
    bar.controls().add(host::ui::ControlType::Button).set_caption("全部重算");
    bar.controls().add(host::ui::ControlType::Button).set_caption("删除(&D)...");

    struct Case {
        const char* path;
        const char* found;  // the caption found, or the start of the problem
    } const cases[] = {
        {"全部重算", "全部重算"},
        {"Quvero/全部重算", "全部重算"},
        {"工程文件/表头隐藏/显示", "表头隐藏/显示"},
        {"表头隐藏/显示", "显示"},
        {"删除(&D)...", "删除(&D)..."},
        {"删除...", "删除(&D)..."},
        {"删除", "删除(&D)..."},
        // The host's own bars, after the add-in's.
        {"Row/删除", "删除(&D)..."},
        {"编辑/删除", "删除(&D)..."},
        {"工程文件/新建工程",
         "no command bar control \"工程文件/新建工程\" (\"工程文件\" holds \"表头隐藏/显示\")"},
        {"合计",
         "no command bar control \"合计\" (the bar \"Quvero\" holds \"工程文件\", \"表头隐藏\", "
         "\"全部重算\", \"删除(&D)...\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto found = quvero::cli::detail::find_control_path(bars, c.path);
        if (auto* control = std::get_if<host::ui::CommandBarControl*>(&found)) {
            EXPECT_EQ((*control)->caption(), c.found);
            if (std::string_view(c.path).starts_with("Row")) {
                EXPECT_EQ(&(*control)->bar(), &bars["Row"]);
            }
        } else {
            EXPECT_EQ(std::get<std::string>(found), c.found);
        }
    }
}

}  // namespace
}  // namespace quvero::testing
