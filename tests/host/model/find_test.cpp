// Find and FindNext: order, wrap, After, whole/part, case folding, values vs formulas.
#include "fixture.hpp"

namespace host::model::testing {
namespace {

// One row of the table below. The search is made on the range at `range` for `what` with
// `options`. The expected hit is given as the short address that `where` prints.
struct FindCase {
    const char* name;
    const char* range;
    const char* what;
    const char* after;  // "" for the default
    FindOptions options;
    const char* expected;  // address or "-"
};

// SetUp spreads several spellings of apple over columns B to D, so searching by columns and
// searching by rows visit them in different orders. A formula and a constant both show 6. E9 holds
// a literal star, for the escape case.
class FindTable : public SheetTest {
  protected:
    void SetUp() override {
        // B2 "apple", B5 "Apple pie", C1 "pineapple", C3 "APPLE", D2 "ＡＰＰＬＥ" (full-width),
        // E4 = 2*3 (formula showing 6), E6 "6", A1 "x", B7 12.5
        at("B2").set_value("apple");
        at("B5").set_value("Apple pie");
        at("C1").set_value("pineapple");
        at("C3").set_value("APPLE");
        at("D2").set_value("ＡＰＰＬＥ");
        // E4's formula text and its displayed result differ, so LookIn decides whether "=2" or "6"
        // finds it.
        at("E4").set_formula("=2*3");
        // E6 shows the same 6 as E4 as a plain constant, so a whole-cell search for "6" lands on
        // E4 under Values but on E6 under Formulas.
        at("E6").set_value("6");
        at("A1").set_value("x");
        // Stored from the text "12.50", yet the table expects a whole-cell search for "12.5" to
        // find it, so the stored value is read back as a number.
        at("B7").set_value("12.50");
        at("E9").set_value("a*b");
    }
};

// The aggregate order is look-in, look-at, search order, direction, then match case as the last
// bool. The names spell out order, look-at and, where set, case or previous.
constexpr FindOptions cols_whole{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns,
                                 SearchDirection::Next, false};
constexpr FindOptions cols_part{LookIn::Values, LookAt::Part, SearchOrder::ByColumns,
                                SearchDirection::Next, false};
constexpr FindOptions rows_whole{LookIn::Values, LookAt::Whole, SearchOrder::ByRows,
                                 SearchDirection::Next, false};
constexpr FindOptions rows_part{LookIn::Values, LookAt::Part, SearchOrder::ByRows,
                                SearchDirection::Next, false};
constexpr FindOptions cols_whole_case{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns,
                                      SearchDirection::Next, true};
// These two sets use SearchDirection::Previous, so the search walks backwards from After and wraps
// from the first cell to the last.
constexpr FindOptions cols_whole_prev{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns,
                                      SearchDirection::Previous, false};
constexpr FindOptions rows_part_prev{LookIn::Values, LookAt::Part, SearchOrder::ByRows,
                                     SearchDirection::Previous, false};
constexpr FindOptions formulas_part{LookIn::Formulas, LookAt::Part, SearchOrder::ByColumns,
                                    SearchDirection::Next, false};
constexpr FindOptions formulas_whole{LookIn::Formulas, LookAt::Whole, SearchOrder::ByColumns,
                                     SearchDirection::Next, false};

// Trace of the second case, searching by columns, whole cell, after B2: B5 "Apple pie" fails the
// whole-cell test, C1 "pineapple" fails too, and C3 "APPLE" matches once case is folded. The
// full-width case then continues from C3 down to D2. Every case passes its own options, so nothing
// carried over from the previous case affects the result.
TEST_F(FindTable, OrderWrapAndMatching) {
    const FindCase cases[] = {
        {"by columns, whole, case folded: first after A1 down column B", "A1:E10", "apple", "",
         cols_whole, "B2"},
        {"after B2 continues down, then the next column", "A1:E10", "apple", "B2", cols_whole,
         "C3"},
        {"full-width letters fold to ASCII", "A1:E10", "apple", "C3", cols_whole, "D2"},
        {"wraps from the end back to the start", "A1:E10", "apple", "D2", cols_whole, "B2"},
        {"part match takes pineapple in C1 before C3", "A1:E10", "apple", "B5", cols_part, "C1"},
        {"by rows: row 1 first", "A1:E10", "apple", "", rows_part, "C1"},
        {"by rows after C1: B2 comes next", "A1:E10", "apple", "C1", rows_part, "B2"},
        {"by rows, whole: row 2 left to right", "A1:E10", "apple", "B2", rows_whole, "D2"},
        {"match case: only the exact spelling", "A1:E10", "APPLE", "", cols_whole_case, "C3"},
        {"match case: full-width differs", "A1:E10", "ＡＰＰＬＥ", "C3", cols_whole_case, "D2"},
        {"previous, by columns: from B5 back up to B2", "A1:E10", "apple", "B5", cols_whole_prev,
         "B2"},
        {"previous wraps to the end", "A1:E10", "apple", "B2", cols_whole_prev, "D2"},
        {"previous by rows", "A1:E10", "apple", "C3", rows_part_prev, "D2"},
        {"the After cell itself is found last", "B2:B3", "apple", "B2", cols_whole, "B2"},
        {"default After is the first cell, visited last", "B2:B3", "apple", "", cols_whole, "B2"},
        {"absent", "A1:E10", "pear", "", cols_part, "-"},
        {"outside the range is not searched", "C1:E10", "apple pie", "", cols_whole, "-"},
        {"values: a formula shows its result", "A1:E10", "6", "", cols_whole, "E4"},
        {"formulas: the formula text", "A1:E10", "=2", "", formulas_part, "E4"},
        {"formulas: a constant's text", "A1:E10", "6", "", formulas_whole, "E6"},
        {"numbers as shown: 12.50 became 12.5", "A1:E10", "12.5", "", cols_whole, "B7"},
        {"wildcard ?", "A1:E10", "appl?", "", cols_whole, "B2"},
        {"wildcard * whole: any non-empty text", "B3:B10", "*", "", cols_whole, "B5"},
        {"~ makes a star literal", "A1:E10", "a~*b", "", cols_whole, "E9"},
        {"a single cell searches the whole sheet", "A1", "pineapple", "", cols_whole, "C1"},
    };
    // An empty `after` string leaves `after` unset, so find uses its default start, which is the
    // first cell, visited last. The `<< c.name` names the failing case.
    for (const FindCase& c : cases) {
        std::optional<Range> after;
        if (*c.after) after = at(c.after);
        EXPECT_EQ(where(at(c.range).find(c.what, after, c.options)), c.expected) << c.name;
    }
}

// Under a part match, A1:E10 holds five cells containing apple. One find plus five find_next calls
// visit B2, B5, C1, C3 and D2, then wrap to B2 again.
TEST_F(FindTable, FindNextCyclesThroughEveryMatchAndComesBack) {
    Range col = at("A1:E10");
    auto first = col.find("apple", std::nullopt, cols_part);
    std::vector<std::string> seen{where(first)};
    auto next = first;
    // Each call passes the previous result as the point to continue after.
    for (int i = 0; i < 5; ++i) {
        next = col.find_next(next);
        seen.push_back(where(next));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"B2", "B5", "C1", "C3", "D2", "B2"}));
    // Without After, find_next continues after the cell found last.
    EXPECT_EQ(where(col.find_next()), "B5");
}

TEST_F(FindTable, SettingsPersistFromOneFindToTheNext) {
    Range r = at("A1:E10");
    // ASSERT stops the test if this fails, because the option-less find below depends on what this
    // call leaves behind.
    ASSERT_EQ(where(r.find("apple", std::nullopt, cols_whole)), "B2");
    // No options: by columns and whole cell are remembered, so "appl" matches nothing.
    EXPECT_EQ(where(r.find("appl")), "-");
}

// D4 lies outside B1:B10, so find must throw HostError with number 1004. FAIL is reached only if
// nothing is thrown.
TEST_F(FindTable, AfterOutsideTheRangeIsAnError) {
    try {
        at("B1:B10").find("apple", at("D4"));
        FAIL() << "no error";
    } catch (const HostError& e) {
        EXPECT_EQ(e.number(), 1004);
    }
}

// Uses the plain fixture, so column O holds only the two values set here.
TEST_F(SheetTest, FindSkipsEmptyRowsOfAFullColumnAndFindsTheLastRow) {
    at("O65536").set_value("end");
    at("O4").set_value("start");
    Range col = at("o4:o65536");
    // Starting after O4, the search passes every empty row down to O65536.
    EXPECT_EQ(where(col.find("end", std::nullopt,
                             {LookIn::Values, LookAt::Whole, SearchOrder::ByColumns,
                              SearchDirection::Next, false})),
              "O65536");
    // No options are passed, so the whole-cell and by-columns settings of the previous find apply.
    // From the last cell the search wraps, and "*" matches O4's text.
    EXPECT_EQ(where(col.find("*", at("O65536"))), "O4");
}

}  // namespace
}  // namespace host::model::testing

#include "host/model/detail/wildcard.hpp"
#include "host/text/compare.hpp"
#include "host/text/utf.hpp"

namespace host::model::testing {
namespace {

// Find folds UTF-8 directly; it must agree with the add-in language's UTF-16 fold.
TEST(FindFold, AgreesWithTheTextCompareFold) {
    // Mixes ASCII letters with their neighbours @ [ ` {, a space, CJK text, and a character
    // outside the BMP that takes two UTF-16 units.
    std::u16string sample = u"AZaz@[`{ 钢筋𝟙";
    // Appends every code unit from U+FF00 through U+FF61, 98 units in all. The bound stops the
    // loop at 0xFF62, well within char16_t.
    for (char16_t u = 0xFF00; u <= 0xFF61; ++u) sample += u;
    std::string folded;
    // folded starts empty, so after the call it holds only the folded form of the sample.
    detail::FindPattern::fold_utf8(host::text::utf16_to_utf8(sample), folded);
    EXPECT_EQ(folded, host::text::utf16_to_utf8(host::text::fold_for_text_compare(sample)));
    // Appended to what the string holds, which stays; a lead byte cut off at the end is kept.
    std::string after = "KEPT";
    detail::FindPattern::fold_utf8(host::text::utf16_to_utf8(sample) + "\xEF\xBC", after);
    EXPECT_EQ(after, "KEPT" + folded + "\xEF\xBC");
}

}  // namespace
}  // namespace host::model::testing
