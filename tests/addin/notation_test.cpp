// The notation rules that need no sheet: variable names, count texts, rounding up counts and
// the layout of a total's sum text.
#include "addin/engine/notation.hpp"

#include <gtest/gtest.h>

namespace calcbridge {
namespace {

TEST(NormaliseVariableName, BracketsTheNameOrDropsAnEmptyOne) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"L1", "<L1>"}, {"<L1", "<L1>"}, {"L1>", "<L1>"}, {"<L1>", "<L1>"}, {"墙长", "<墙长>"},
        {"<", ""},      {">", ""},       {"<>", ""},      {"", ""},         {"a", "<a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseVariableName(c.typed), c.stored) << c.typed;
}

TEST(StripCountResult, DropsTheResultAfterTheFirstEquals) {
    EXPECT_EQ(StripCountResult("10/0.2+1=51"), "10/0.2+1");
    EXPECT_EQ(StripCountResult("10/0.2+1="), "10/0.2+1=");
    EXPECT_EQ(StripCountResult("10/0.2+1"), "10/0.2+1");
    EXPECT_EQ(StripCountResult("3=4=5"), "3");
}

TEST(RoundUpCount, RoundsUpTheValueAsTheHostShowsIt) {
    EXPECT_EQ(RoundUpCount(4.2 / 0.15), 28);  // 28.000000000000004 in binary
    EXPECT_EQ(RoundUpCount(50.2), 51);
    EXPECT_EQ(RoundUpCount(50), 50);
    EXPECT_EQ(RoundUpCount(10 / 0.2 + 1), 51);
    EXPECT_EQ(RoundUpCount(0.1 + 0.2 + 0.7), 1);
}

TEST(SumText, PadsShortQuantitiesToThreeCharacters) {
    SumText sum = BuildSumText({"5", "12.5"});
    EXPECT_EQ(sum.text, "5  +12.5");
    EXPECT_EQ(sum.widths, (std::vector<int>{3, 4}));
    sum = BuildSumText({"7", "12", "0.25"});
    EXPECT_EQ(sum.text, "7  +12 +0.25");
    EXPECT_EQ(sum.widths, (std::vector<int>{3, 3, 4}));
}

TEST(ComponentReferences, SplitsTheListAndDropsEachClosingMark) {
    EXPECT_EQ(ComponentReferences("&1&+&2&+&13&"), (std::vector<std::string>{"&1", "&2", "&13"}));
    EXPECT_EQ(ComponentReferences("&7&"), (std::vector<std::string>{"&7"}));
    EXPECT_ANY_THROW(ComponentReferences("&1&+"));
}

TEST(GroupRange, OnlyTheSummarysOwnRangeTextCounts) {
    const struct {
        const char* text;
        bool range;
    } cases[] = {{"第11-14行", true}, {"第5-5行", true},   {"第11行", false}, {"第-3行", false},
                 {"第a-3行", false},  {"第1-2行x", false}, {"1-2行", false},  {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsGroupRangeText(c.text), c.range) << c.text;
}

}  // namespace
}  // namespace calcbridge
