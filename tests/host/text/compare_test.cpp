// Binary and text compare, InStr and Replace, with positions in UTF-16 units.
#include "host/text/compare.hpp"

#include <gtest/gtest.h>

#include "host/text/text_error.hpp"

namespace host::text {
namespace {

constexpr auto binary = compare_mode::binary;
constexpr auto text = compare_mode::text;

TEST(TextCompare, FoldsAsciiAndFullWidthCaseAndWidth) {
    struct Case {
        const char* a;
        const char* b;
        bool equal_as_text;
    } cases[] = {
        {"Abc", "aBC", true},
        {"ＡＢＣ", "abc", true},        // full-width capitals
        {"ａｂｃ", "ABC", true},        // full-width small letters
        {"ｌ１", "L1", true},           // full-width letter and digit
        {"（１＋２）", "(1+2)", true},  // full-width punctuation
        {"混凝土Ｃ20", "混凝土c20", true},
        {"Φ12", "φ12", false},  // only ASCII and full-width Latin letters fold
        {"Ä", "ä", false},
        {"\u3000", " ", false},  // the ideographic space is outside U+FF01–U+FF5E
        {"abc", "abd", false},
        {"abc", "abc ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equals(c.a, c.b, text), c.equal_as_text) << c.a << " / " << c.b;
        EXPECT_EQ(compare(c.a, c.b, text) == 0, c.equal_as_text) << c.a << " / " << c.b;
        EXPECT_EQ(equals(c.a, c.b, binary), std::string_view(c.a) == c.b) << c.a;
    }
}

TEST(TextCompare, OrdersLikeStrComp) {
    EXPECT_EQ(compare("a", "B", binary), 1);  // "a" (U+0061) is after "B" (U+0042)
    EXPECT_EQ(compare("a", "B", text), -1);
    EXPECT_EQ(compare("B", "a", text), 1);
    EXPECT_EQ(compare("_", "a", text), -1);  // folding to small letters keeps "_" first
    EXPECT_EQ(compare("abc", "ab", binary), 1);
    EXPECT_EQ(compare("", "", binary), 0);
    // Binary order is UTF-16 order: a surrogate pair sorts before U+FF21.
    EXPECT_EQ(compare("\U00020000", "Ａ", binary), -1);
}

// Plain ASCII and text with other characters must order the same way, whichever side has them.
TEST(TextCompare, OrdersAsciiAgainstWiderTextConsistently) {
    struct Case {
        const char* a;
        const char* b;
        int binary_order;
        int text_order;
    } cases[] = {
        {"_", "A", 1, -1},        {"Z", "[", -1, 1},       {"ab", "aB", 1, 0},
        {"~", "\x7f", -1, -1},    {"&12&", "&12&+", -1, -1}, {"&12&", "＆12&", -1, 0},
        {"z", "é", -1, -1},        {"Zz", "ｚZ", -1, 0},      {"a", "", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(c.a, c.b, binary), c.binary_order) << c.a << " / " << c.b;
        EXPECT_EQ(compare(c.b, c.a, binary), -c.binary_order) << c.b << " / " << c.a;
        EXPECT_EQ(compare(c.a, c.b, text), c.text_order) << c.a << " / " << c.b;
        EXPECT_EQ(compare(c.b, c.a, text), -c.text_order) << c.b << " / " << c.a;
    }
}

TEST(FoldForTextCompare, MapsOneUnitToOne) {
    EXPECT_EQ(fold_for_text_compare(u'Ｚ'), u'z');
    EXPECT_EQ(fold_for_text_compare(u'！'), u'!');
    EXPECT_EQ(fold_for_text_compare(u'～'), u'~');
    EXPECT_EQ(fold_for_text_compare(u'｟'), u'｟');  // U+FF5F is outside the range
    EXPECT_EQ(fold_for_text_compare(u'@'), u'@');
    EXPECT_EQ(fold_for_text_compare(u"ＡbＣ"), u"abc");
}

TEST(InStr, FindsUtf16PositionsInBothModes) {
    struct Case {
        long long start;
        const char* haystack;
        const char* needle;
        compare_mode mode;
        long long position;
    } cases[] = {
        {1, "abcabc", "c", binary, 3},
        {4, "abcabc", "c", binary, 6},
        {7, "abcabc", "c", binary, 0},
        {1, "abcabc", "C", binary, 0},
        {1, "abcabc", "C", text, 3},
        {1, "3.6[轴线长]*2", "[轴线长]", binary, 4},
        {1, "<L1>*2", "<ｌ1>", text, 1},
        {1, "𠀀ab", "a", binary, 3},  // U+20000 takes two UTF-16 units
        {1, "𠀀ab", "b", text, 4},
        {1, "a𠀀𠀀b", "𠀀b", binary, 4},
        {1, "abc", "", binary, 1},
        {3, "abc", "", binary, 3},
        {4, "abc", "", binary, 4},
        {5, "abc", "", binary, 0},
        {1, "", "", binary, 0},
        {1, "", "a", binary, 0},
        {1, "ab", "abc", binary, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(instr(c.start, c.haystack, c.needle, c.mode), c.position)
            << c.start << " " << c.haystack << " " << c.needle;
}

TEST(InStr, RejectsAStartBeforeTheText) {
    try {
        instr(0, "abc", "a");
        ADD_FAILURE();
    } catch (const text_error& e) {
        EXPECT_EQ(e.number(), invalid_call_error);
    }
}

TEST(Names, OneRuleForNamesAndOneForTheSpreadsheetsWords) {
    struct Case {
        const char* a;
        const char* b;
        bool same_name, ascii_ci;
    } cases[] = {
        {"Sheet1", "SHEET1", true, true},
        {"Sheet1", "ＳＨＥＥＴ１", true, false},  // names ignore width, the ASCII words do not
        {"工程量", "工程量", true, true},
        {"Sheet1", "Sheet2", false, false},
        {"Sheet", "Sheet1", false, false},
        {"#n/a", "#N/A", true, true},
        {"_xlfn.", "_XLFN.", true, true},
        {"[", "{", false, false},  // only letters fold, not the bytes 32 apart
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_name(c.a, c.b), c.same_name) << c.a << " " << c.b;
        EXPECT_EQ(equals_ascii_ci(c.a, c.b), c.ascii_ci) << c.a << " " << c.b;
    }
}

TEST(Replace, FollowsTheAddInLanguage) {
    struct Case {
        const char* expression;
        const char* find;
        const char* replacement;
        long long start;
        long long count;
        compare_mode mode;
        const char* result;
    } cases[] = {
        {"a+b+c", "+", "-", 1, -1, binary, "a-b-c"},
        {"a+b+c", "+", "-", 1, 1, binary, "a-b+c"},
        {"a+b+c", "+", "-", 3, -1, binary, "b-c"},  // text before start is dropped
        {"a+b+c", "+", "-", 6, -1, binary, ""},
        {"a+b+c", "+", "-", 1, 0, binary, "a+b+c"},
        {"a+b+c", "", "-", 2, -1, binary, "+b+c"},
        {"aaaa", "aa", "b", 1, -1, binary, "bb"},     // non-overlapping, left to right
        {"aaa", "a", "aa", 1, -1, binary, "aaaaaa"},  // replacements are not searched again
        {"Abc ABC abc", "abc", "x", 1, -1, binary, "Abc ABC x"},
        {"Abc ABC abc", "abc", "x", 1, -1, text, "x x x"},
        {"ＡＢＣ+abc", "abc", "x", 1, 1, text, "x+abc"},
        {"3.6[轴线长]*2", "[轴线长]", "", 1, 1, text, "3.6*2"},
        {"<L1>*<l1>", "<l1>", "3.5", 1, 1, text, "3.5*<l1>"},
        {"𠀀a𠀀a", "a", "b", 1, -1, binary, "𠀀b𠀀b"},
        {"𠀀a𠀀a", "a", "b", 4, -1, binary, "𠀀b"},  // start counts UTF-16 units
        {"", "a", "b", 1, -1, binary, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replace(c.expression, c.find, c.replacement, c.start, c.count, c.mode), c.result)
            << c.expression << " " << c.find << " " << c.start;
}

TEST(Replace, RejectsBadStartAndCount) {
    EXPECT_THROW(replace("abc", "a", "b", 0), text_error);
    EXPECT_THROW(replace("abc", "a", "b", 1, -2), text_error);
}

}  // namespace
}  // namespace host::text
