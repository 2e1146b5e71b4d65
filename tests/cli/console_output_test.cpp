// What the command line writes around the engine: aligned columns measured in terminal cells,
// and the progress bar mirrored in place on a terminal or as plain lines elsewhere.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/detail/progress_mirror.hpp"
#include "cli/detail/text_table.hpp"

namespace quvero::cli::detail {
namespace {

TEST(DisplayWidth, WideCharactersTakeTwoCells) {
    const struct {
        const char* text;
        std::size_t width;
    } cases[] = {{"", 0},    {"m3", 2},       {"混凝土", 6},    {"√镀锌钢管DN25", 13},
                 {"Φ12", 3}, {"（六层）", 8}, {"e\xCC\x81", 1},  // e + combining acute
                 {"\xFF", 1}};                                   // broken UTF-8
    for (const auto& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

TEST(TextTable, AlignsByDisplayWidthWithoutTrailingBlanks) {
    TextTable table({{"row", TextTable::Align::Right}, {"item"}, {"qty", TextTable::Align::Right}});
    table.add_row({"4", "混凝土", "8.64"});
    table.add_row({"12", "Pipe", "0.5"});
    table.add_row({"13", "", ""});
    std::ostringstream out;
    table.print(out, "> ");
    EXPECT_EQ(out.str(),
              "> row  item     qty\n"
              ">   4  混凝土  8.64\n"
              ">  12  Pipe     0.5\n"
              ">  13\n");
}

struct Step {
    double value, max;
};

std::string Mirror(bool terminal, ProgressMode mode, std::initializer_list<Step> steps) {
    std::ostringstream err;
    ProgressMirror mirror(err, terminal, mode);
    mirror.start("表");
    for (const Step& s : steps) mirror.update(s.value, s.max);
    mirror.finish();
    return err.str();
}

TEST(ProgressMirror, PlainLinesEveryTenthOffATerminal) {
    std::initializer_list<Step> steps = {{0, 2000},   {1, 2000},    {150, 2000}, {199, 2000},
                                         {200, 2000}, {1999, 2000}, {2000, 2000}};
    EXPECT_EQ(Mirror(false, ProgressMode::Auto, steps),
              "表: 0% (row 4 of 2003)\n"
              "表: 10% (row 203 of 2003)\n"
              "表: 99% (row 2002 of 2003)\n"
              "表: 100% (row 2003 of 2003)\n");
}

TEST(ProgressMirror, RedrawnInPlaceOnATerminalAndClearedAtTheEnd) {
    const std::string drawn = Mirror(true, ProgressMode::Always, {{0, 40}, {20, 40}, {40, 40}});
    EXPECT_EQ(drawn,
              "\r表 [###############...............] 50% row 23 of 43"
              "\r表 [##############################] 100% row 43 of 43"
              "\r" +
                  std::string(53, ' ') + "\r");  // the widest line drawn, in terminal cells
}

TEST(ProgressMirror, ShortSheetsOnlyWhenAskedFor) {
    std::initializer_list<Step> steps = {{0, 40}, {20, 40}, {40, 40}};
    EXPECT_EQ(Mirror(false, ProgressMode::Auto, steps), "");
    EXPECT_EQ(Mirror(true, ProgressMode::Auto, steps), "");
    EXPECT_EQ(Mirror(false, ProgressMode::Never, {{1, 5000}, {5000, 5000}}), "");
    EXPECT_EQ(Mirror(false, ProgressMode::Always, steps),
              "表: 50% (row 23 of 43)\n表: 100% (row 43 of 43)\n");
}

}  // namespace
}  // namespace quvero::cli::detail
