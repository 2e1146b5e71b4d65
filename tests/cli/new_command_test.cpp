// quvero new: projects from each built-in template and from a custom template file, blank or
// not, with and without an organisation, refused over an existing file, computed afterwards by
// quvero recalc.
#include "cli/new_command.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/recalc_command.hpp"
#include "tests/cli/workbook_files.hpp"

namespace quvero::testing {
namespace {

using cli::NewOptions;

// Three small template workbooks: a sample row 4 and a sketch on each sheet.
class NewCommandTest : public WorkbookFiles {
  protected:
    void SetUp() override {
        WorkbookFiles::SetUp();
        const auto sample = [](Worksheet& sheet) {
            Fill(sheet, {{"b4", "砖墙"}, {"d4", "m3"}, {"f4", "2.4*3.6"}});
            host::model::Shape sketch;
            sketch.name = "简图1";
            sketch.top = 60;
            sketch.width = 40;
            sketch.height = 10;
            sheet.add_shape(sketch);
        };
        WriteBook("azmuban.xla", {{"安装算量表", "tzq_suandk", sample}});
        WriteBook("tjmuban.xla", {{"土建算量表", "tzq_suantj", sample}});
        WriteBook("gjmuban.xla", {{"钢筋算量表", "tzq_suangj", sample}});
    }

    int Run(NewOptions options) {
        if (options.addin_folder.empty()) options.addin_folder = Path("");
        out.str({});
        err.str({});
        return cli::run_new(options, out, err);
    }

    std::ostringstream out, err;
};

TEST_F(NewCommandTest, EachTemplateNameMakesItsKindOfSheet) {
    struct Case {
        std::string name, sheet, code;
    };
    for (const Case& c : std::vector<Case>{{"installation", "安装算量表", "tzq_suandk"},
                                           {"civil", "土建算量表", "tzq_suantj"},
                                           {"rebar", "钢筋算量表", "tzq_suangj"},
                                           {"1、安装算量表", "安装算量表", "tzq_suandk"},
                                           {"3、钢筋算量表", "钢筋算量表", "tzq_suangj"},
                                           {"土建算量表", "土建算量表", "tzq_suantj"}}) {
        SCOPED_TRACE(c.name);
        const auto file = Path(c.code + ".xlsx");
        ASSERT_EQ(Run({.output = file, .template_name = c.name, .force = true}), 0) << err.str();
        Workbook& book = ReadBook(file);
        ASSERT_EQ(book.sheet_count(), 1);
        EXPECT_EQ(book.sheet(1).name(), c.sheet);
        EXPECT_TRUE(book.sheet(1).code_name().starts_with(c.code));
        EXPECT_FALSE(book.is_addin());
        EXPECT_EQ(book.sheet(1).range("f4").text(), "2.4*3.6");  // sample rows kept
        EXPECT_EQ(book.sheet(1).page_setup().left_footer, "&10编制单位：");
        EXPECT_NE(out.str().find(c.sheet), std::string::npos) << out.str();
    }
}

TEST_F(NewCommandTest, BlankEmptiesSampleRowsAndSketchesAndTheFooterNamesTheOrganisation) {
    const auto file = Path("blank.xlsx");
    ASSERT_EQ(Run({.output = file,
                   .template_name = "civil",
                   .blank = true,
                   .organisation = "华东建筑设计院"}),
              0)
        << err.str();
    Workbook& book = ReadBook(file);
    Worksheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.range("f4").text(), "");
    EXPECT_EQ(sheet.range("b4").text(), "");
    EXPECT_EQ(sheet.shape_count(), 0);
    EXPECT_EQ(sheet.page_setup().left_footer, "&10编制单位：华东建筑设计院");
    EXPECT_NE(out.str().find("blank"), std::string::npos);
}

TEST_F(NewCommandTest, ProjectIsComputedByRecalc) {
    const auto file = Path("project.xlsx");
    ASSERT_EQ(Run({.output = file, .template_name = "installation"}), 0) << err.str();
    std::ostringstream rout, rerr;
    ASSERT_EQ(cli::run_recalc({.book = file}, rout, rerr), 0) << rerr.str();
    EXPECT_EQ(ReadBook(file).sheet(1).range("e4").value().number(), 8.64);
}

TEST_F(NewCommandTest, CustomTemplateFileKeepsItsRowsAndItsSheet) {
    const auto custom = WriteBook("我的模板.xla", {{"给排水", "tzq_suandk", [](Worksheet& s) {
                                                        Fill(s, {{"f4", "1.5*2"}});
                                                    }}});
    const auto file = Path("custom.xlsx");
    ASSERT_EQ(Run({.output = file, .template_name = custom.string(), .blank = true}), 0)
        << err.str();
    Worksheet& sheet = ReadBook(file).sheet(1);
    EXPECT_EQ(sheet.name(), "给排水");
    EXPECT_EQ(sheet.range("f4").text(), "1.5*2");  // --blank leaves custom templates alone
    EXPECT_NE(err.str().find("--blank"), std::string::npos);
}

TEST_F(NewCommandTest, RefusesWhatItCannotDoWithoutWritingAnything) {
    const auto existing = WriteBook("existing.xlsx", {{"我的表", "", nullptr}});
    const std::string before = FileBytes(existing);
    EXPECT_EQ(Run({.output = existing, .template_name = "rebar"}), 2);
    EXPECT_NE(err.str().find("--force"), std::string::npos);
    EXPECT_EQ(FileBytes(existing), before);
    EXPECT_EQ(Run({.output = existing, .template_name = "rebar", .force = true}), 0);
    EXPECT_EQ(ReadBook(existing).sheet(1).name(), "钢筋算量表");

    EXPECT_EQ(Run({.output = Path("x.xlsx"), .template_name = "plumbing"}), 2);
    EXPECT_NE(err.str().find("installation, civil, rebar"), std::string::npos);
    EXPECT_EQ(Run({.output = Path("x.xls"), .template_name = "civil"}), 2);
    std::filesystem::remove(Path("azmuban.xla"));
    EXPECT_EQ(Run({.output = Path("x.xlsx"), .template_name = "installation"}), 3);
    EXPECT_NE(err.str().find("azmuban.xla"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("x.xlsx")));
}

}  // namespace
}  // namespace quvero::testing
