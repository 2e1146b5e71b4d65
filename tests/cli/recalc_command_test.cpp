// `quvero recalc`: quantities written and saved, the output option, sheet selection, formula
// failures that leave the file alone, usage and file errors, and the printed listing.
#include "cli/recalc_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/model/range.hpp"
#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

using cli::RecalcOptions;
using ::testing::HasSubstr;
using ::testing::Not;

// clang-format off
void Installation(Worksheet& s) {
    Fill(s, {{"c3", "名        称"},
             {"c4", "镀锌钢管DN25"}, {"d4", "m"}, {"f4", "3.6[轴线长]*2"}, {"o4", "<L1>"},
             {"c5", "管道保温"}, {"d5", "m"}, {"f5", "<L1>*1.5"}, {"e5", 99},  // stale
             {"c6", "截止阀"}, {"d6", "个"}, {"f6", "(2.4*3.6+1.2)*2"}});
}

void Civil(Worksheet& s) {
    Fill(s, {{"a4", "$$"}, {"a5", "$"},
             {"c6", "混凝土"}, {"d6", "m3"}, {"f6", "2.5"},
             {"c7", "模板"}, {"d7", "m2"}, {"f7", "8"},
             {"c8", "混凝土"}, {"d8", "m3"}, {"f8", "1.25"},
             {"a9", "$"},
             {"c10", "混凝土"}, {"d10", "m3"}, {"f10", "1"}});
}
// clang-format on

void Rebar(Worksheet& s) {
    Fill(s, {{"c6", "Φ12"}, {"d6", 0.888}, {"h6", 2}, {"i6", "10/0.2+1"}, {"f6", "6.5"}});
}

class RecalcCommand : public WorkbookFiles {
  protected:
    struct Run {
        int code;
        std::string out, err;
    };
    Run Recalc(RecalcOptions options) {
        std::ostringstream out, err;
        int code = cli::run_recalc(options, out, err);
        return {code, out.str(), err.str()};
    }
    std::filesystem::path ProjectBook() {
        return WriteBook("project.xlsx", {{"安装", "tzq_suandk", Installation},
                                          {"说明", "Sheet2", nullptr},
                                          {"土建", "tzq_suantj", Civil},
                                          {"钢筋", "tzq_suangj", Rebar}});
    }
    static std::string Text(Workbook& book, const char* sheet, const char* address) {
        return book.sheet(sheet).range(address).text();
    }
};

TEST_F(RecalcCommand, ComputesEveryQuantitySheetAndSavesInPlace) {
    const auto file = ProjectBook();
    Run run = Recalc({.book = file});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "安装: installation sheet, 3 rows computed, 0 summaries rebuilt\n"
              "土建: civil works sheet, 4 rows computed, 3 summaries rebuilt\n"
              "钢筋: rebar sheet, 1 row computed, 0 summaries rebuilt\n"
              "saved " +
                  file.string() + "\n");
    EXPECT_EQ(run.err, "");

    Workbook& saved = ReadBook(file);
    EXPECT_EQ(Text(saved, "安装", "e4"), "7.2");
    EXPECT_EQ(Text(saved, "安装", "e5"), "10.8");  // the stale 99 replaced through the variable
    EXPECT_EQ(Text(saved, "安装", "e6"), "19.68");
    EXPECT_EQ(Text(saved, "安装", "o3"), "变量");  // set up on first sight
    EXPECT_TRUE(saved.sheet("安装").column_hidden(8));
    EXPECT_EQ(Text(saved, "土建", "f5"), "混凝土=3.75m3\n模板=8.00m2");
    EXPECT_EQ(Text(saved, "土建", "g5"), "第6-8行");
    EXPECT_EQ(Text(saved, "土建", "f4"), "混凝土=4.75m3\n模板=8.00m2");
    EXPECT_EQ(Text(saved, "钢筋", "i6"), "10/0.2+1=51");
    EXPECT_EQ(Text(saved, "钢筋", "l6"), "588.7");
    // What the engine draws survives the file: the variable's value over its reference, the
    // green fill of quantities, the rows' font.
    Worksheet& installation = saved.sheet("安装");
    EXPECT_EQ(installation.range("f5").phonetics(),
              (std::vector<host::model::PhoneticRun>{{1, 4, "7.2"}}));
    auto fills = installation.range("e5").format_conditions();
    ASSERT_EQ(fills.count(), 1);
    EXPECT_EQ(fills.interior_color_index(1), 4);
    EXPECT_EQ(installation.range("a4").font().name(), "宋体");
    EXPECT_EQ(saved.sheet("说明").range("o3").text(), "");  // plain sheets are left alone
    EXPECT_EQ(saved.active_sheet()->name(), "安装");        // as it was when opened
}

TEST_F(RecalcCommand, OutputOptionLeavesTheBookUntouched) {
    const auto file = ProjectBook();
    const std::string before = FileBytes(file);
    const auto out = Path("out.xlsx");
    Run run = Recalc({.book = file, .output = out});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("saved " + out.string() + "\n"));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(Text(ReadBook(out), "安装", "e6"), "19.68");
}

TEST_F(RecalcCommand, NamedSheetsOnly) {
    const auto file = ProjectBook();
    Run run = Recalc({.book = file, .sheets = {"钢筋", "土建", "钢筋"}});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "钢筋: rebar sheet, 1 row computed, 0 summaries rebuilt\n"
              "土建: civil works sheet, 4 rows computed, 3 summaries rebuilt\n"
              "saved " +
                  file.string() + "\n");
    Workbook& saved = ReadBook(file);
    EXPECT_EQ(Text(saved, "安装", "e5"), "99");  // not named: not recalculated
    EXPECT_EQ(Text(saved, "土建", "e6"), "2.5");
}

TEST_F(RecalcCommand, NamedSheetThatIsMissingHiddenOrPlainIsAUsageError) {
    const auto file = WriteBook("b.xlsx", {{"安装", "tzq_suandk", Installation},
                                           {"说明", "Sheet2", nullptr},
                                           {"旧表", "tzq_suantj", [](Worksheet& s) {
                                                Civil(s);
                                                s.set_visible(false);
                                            }}});
    const std::string before = FileBytes(file);
    const struct {
        const char* sheet;
        const char* message;
    } cases[] = {
        {"无此表", "has no sheet named \"无此表\" (its sheets: \"安装\", \"说明\", \"旧表\")"},
        {"说明", "sheet \"说明\" is not a quantity sheet"},
        {"旧表", "sheet \"旧表\" is hidden"},
    };
    for (const auto& c : cases) {
        Run run = Recalc({.book = file, .sheets = {"安装", c.sheet}});
        EXPECT_EQ(run.code, cli::kExitUsage) << c.sheet;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.sheet;
        EXPECT_EQ(run.out, "") << c.sheet;
        EXPECT_EQ(FileBytes(file), before) << c.sheet;
    }
    // Without names, the hidden quantity sheet is skipped and said so.
    Run run = Recalc({.book = file});
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.err, HasSubstr("sheet \"旧表\" is hidden; skipped"));
    EXPECT_THAT(run.out, Not(HasSubstr("旧表")));
}

TEST_F(RecalcCommand, SheetNamesIgnoreCase) {
    const auto file = WriteBook("b.xlsx", {{"Pipes", "tzq_suandk", Installation}});
    Run run = Recalc({.book = file, .sheets = {"PIPES"}});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Pipes: installation sheet, 3 rows computed"));
}

// A failing formula: the engine's message with its row, every sheet still checked, and no
// file written, so the user's workbook stays exactly as it was.
TEST_F(RecalcCommand, FailingFormulaExitsOneAndSavesNothing) {
    const auto file = WriteBook("b.xlsx", {{"安装", "tzq_suandk",
                                            [](Worksheet& s) {
                                                Installation(s);
                                                Fill(s, {{"f8", "2*[外[内]墙]"}, {"f9", "5"}});
                                            }},
                                           {"土建", "tzq_suantj", Civil}});
    const std::string before = FileBytes(file);
    for (bool with_output : {false, true}) {
        RecalcOptions options{.book = file};
        if (with_output) options.output = Path("out.xlsx");
        Run run = Recalc(options);
        EXPECT_EQ(run.code, cli::kExitFormulaFailed);
        EXPECT_EQ(run.out,
                  "安装: installation sheet, stopped at row 8 (a formula failed) after 3 rows\n"
                  "土建: civil works sheet, 4 rows computed, 3 summaries rebuilt\n");
        EXPECT_THAT(run.err, HasSubstr("安装: 在<<第8行>>输入的公式有错，请重新输入。\n"));
        EXPECT_THAT(run.err, HasSubstr("is unchanged and nothing was saved"));
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(Path("out.xlsx")));
    }
    EXPECT_EQ(Text(ReadBook(file), "安装", "e5"), "99");
}

TEST_F(RecalcCommand, EngineMessagesArePrintedAsGiven) {
    const auto file =
        WriteBook("b.xlsx", {{"安装", "tzq_suandk", [](Worksheet& s) {
                                  Fill(s, {{"f4", "3"}, {"o4", "<L1>"}, {"f5", "<l1>*2"}});
                              }}});
    Run run = Recalc({.book = file});
    EXPECT_EQ(run.code, cli::kExitFormulaFailed);
    EXPECT_THAT(run.err, HasSubstr("安装: 变量<l1>未找到!!\n安装: 在<<第5行>>输入的公式有错"));
}

TEST_F(RecalcCommand, BookWithoutQuantitySheetsIsLeftAlone) {
    const auto file = WriteBook("b.xlsx", {{"说明", "Sheet1", [](Worksheet& s) {
                                                Fill(s, {{"a1", "notes"}});
                                            }}});
    const std::string before = FileBytes(file);
    Run run = Recalc({.book = file});
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.err, HasSubstr("has no quantity sheets; nothing to do"));
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(RecalcCommand, UsageErrorsExitTwo) {
    const auto file = ProjectBook();
    const struct {
        RecalcOptions options;
        const char* message;
    } cases[] = {
        {{}, "no workbook given"},
        {{.book = file, .output = Path("out.xls")}, "must be an .xlsx file"},
        {{.book = file, .output = Path("out.xla")}, "must be an .xlsx file"},
    };
    for (const auto& c : cases) {
        Run run = Recalc(c.options);
        EXPECT_EQ(run.code, cli::kExitUsage) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out.xls")));
    // A library package opens as a hidden add-in workbook: not a project to recalculate.
    const auto library = WriteBook("sujuku.xla", {{"名称库", "Sheet1", nullptr}});
    Run run = Recalc({.book = library});
    EXPECT_EQ(run.code, cli::kExitUsage);
    EXPECT_THAT(run.err, HasSubstr("is an add-in workbook, not a project"));
}

// Files that cannot be read or written: a message naming the file, and nothing changed.
TEST_F(RecalcCommand, UnreadableFilesAreNamed) {
    const auto good = ProjectBook();
    const std::string bytes = FileBytes(good);
    const auto text = Path("notes.xlsx");
    std::ofstream(text) << "not a workbook";
    const auto truncated = Path("truncated.xlsx");
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (const auto& file : {text, truncated, Path("missing.xlsx")}) {
        const bool existed = std::filesystem::exists(file);
        const std::string before = existed ? FileBytes(file) : "";
        Run run = Recalc({.book = file});
        EXPECT_EQ(run.code, cli::kExitFileError) << file;
        EXPECT_THAT(run.err, HasSubstr("quvero recalc: cannot open " + file.string() + ": "));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::filesystem::exists(file), existed);
        if (existed) {
            EXPECT_EQ(FileBytes(file), before);
        }
    }
    const auto nowhere = Path("no-such-folder") / "out.xlsx";
    Run run = Recalc({.book = good, .output = nowhere});
    EXPECT_EQ(run.code, cli::kExitFileError);
    EXPECT_THAT(run.err, HasSubstr("cannot save"));
    EXPECT_THAT(run.err, HasSubstr(nowhere.string()));
    EXPECT_EQ(FileBytes(good), bytes);
}

TEST_F(RecalcCommand, PrintListsEachComputedRow) {
    const auto file = WriteBook("b.xlsx", {{"安装", "tzq_suandk", Installation},
                                           {"土建", "tzq_suantj", Civil},
                                           {"钢筋", "tzq_suangj", Rebar}});
    Run run = Recalc({.book = file, .print = true});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out,
                HasSubstr("安装: installation sheet, 3 rows computed, 0 summaries rebuilt\n"
                          "  row  item          unit  formula          quantity\n"
                          "    4  镀锌钢管DN25  m     3.6[轴线长]*2         7.2\n"
                          "    5  管道保温      m     <L1>*1.5             10.8\n"
                          "    6  截止阀        个    (2.4*3.6+1.2)*2     19.68\n"));
    EXPECT_THAT(run.out, HasSubstr("    5  项目小计 第6-8行          混凝土=3.75m3\n"
                                   "                                 模板=8.00m2\n"
                                   "    6  混凝土              m3    2.5                 2.5\n"));
    EXPECT_THAT(run.out, HasSubstr("  row  bar   kg/m  formula  length        count  members  bars"
                                   "  total m  weight kg\n"
                                   "    6  Φ12  0.888  6.5         6.5  10/0.2+1=51        2   102"
                                   "      663      588.7\n"));
}

TEST_F(RecalcCommand, ProgressOfLongSheetsOnStandardError) {
    const auto file = WriteBook("b.xlsx", {{"长表", "tzq_suandk",
                                            [](Worksheet& s) {
                                                for (int row = 4; row <= 1100; ++row)
                                                    s.cells(row, 6).set_value("1.5*2");
                                            }},
                                           {"短表", "tzq_suantj", Civil}});
    Run run = Recalc({.book = file});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("长表: 0% (row 4 of 1120)\n"));
    EXPECT_THAT(run.err, HasSubstr("长表: 100% (row 1120 of 1120)\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("短表")));
    EXPECT_THAT(run.out, Not(HasSubstr("%")));

    run = Recalc({.book = file, .sheets = {"短表"}, .progress = cli::ProgressMode::Always});
    EXPECT_THAT(run.err, HasSubstr("短表: 100%"));
    run = Recalc({.book = file, .progress = cli::ProgressMode::Never});
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace quvero::testing
