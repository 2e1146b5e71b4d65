// Whole-cell Find through the per-column text index against the walking search: random small
// sheets, random searches and random writes between them (so every way a cell's searched text
// can change must reach the index), every answer compared with the one the walk gives for the
// same search.
#include "host/model/detail/find_index.hpp"

#include <random>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "host/model/internal/application_internals.hpp"

namespace host::model::testing {
namespace {

// Texts that collide under the fold, numbers whose shown text depends on the format, and
// formulas whose result or formula text can be looked for.
const std::vector<Value> kContents = {
    Value("a"),    Value("A"),    Value("ａ"), Value("Ab"),   Value("ab"),  Value("1"),
    Value("1.50"), Value("=A1"),  Value(""),   Value(1.0),    Value(1.5),   Value(2.0),
    Value(-1.0),   Value(0.5),    Value(1e20), Value(true),   Value("x y"), Value("50%"),
    Value("ＡＢ"), Value("TRUE"), Value(12.0), Value("1E+20")};
// Formulas read cells of this sheet and of the other one, so that row inserts and deletes on
// either sheet rewrite them and writes change their results.
const std::vector<std::string> kFormulas = {"=1+1",        "=A1",           "=B2&\"b\"", "=\"A\"",
                                            "=C1*2",       "=A5+1",         "=other!A3", "=A$4",
                                            "=SUM(A1:A6)", "=other!B2&\"\""};
const std::vector<std::string> kFormats = {"General", "0.00", "0", "@", "0%", "#,##0.0"};
const std::vector<Value> kSearches = {
    Value("a"),     Value("A"),     Value("ab"),        Value("AB"),        Value("1"),
    Value("1.50"),  Value("2"),     Value("=1+1"),      Value("=A1"),       Value("x y"),
    Value("50%"),   Value("TRUE"),  Value(1.5),         Value("0.50"),      Value(""),
    Value("12.0"),  Value("1E+20"), Value("ａ"),        Value("-1"),        Value("absent"),
    Value("=A5+1"), Value("=A6+1"), Value("=other!A3"), Value("=other!A4"), Value("0"),
    Value("Ab"),    Value("=C1*2"), Value("3")};

constexpr int kRows = 14;
constexpr int kColumns = 6;

class FindIndexDifferential : public SheetTest {
  protected:
    Worksheet& other = book.add_sheet("other");
    std::mt19937 rng{20261215};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T>
    const T& any(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))];
    }
    Worksheet& any_sheet() { return pick(4) == 0 ? other : ws; }
    Range random_cell(Worksheet& sheet) { return sheet.cells(1 + pick(kRows), 1 + pick(kColumns)); }
    Range random_block(Worksheet& sheet) {
        return sheet.range(random_cell(sheet), random_cell(sheet));
    }
    Range random_rows(Worksheet& sheet) {
        int a = 1 + pick(kRows), b = a + pick(3);
        return sheet.rows(a, b);
    }

    // Every way a cell's searched text can change: values, formulas (whose results change
    // when the cells they read change), character edits, clearing, rows moved by inserts,
    // deletes and sorts, number formats.
    void random_write() {
        Worksheet& sheet = any_sheet();
        switch (pick(13)) {
            case 0:
            case 1:
            case 2:
            case 3:
                random_cell(sheet).set_value(any(kContents));
                break;
            case 4:
            case 5:
                random_cell(sheet).set_formula(any(kFormulas));
                break;
            case 6:
                random_cell(sheet).clear_contents();
                break;
            case 7:
                random_rows(sheet).insert_entire_row();
                break;
            case 8:
                random_rows(sheet).delete_entire_row();
                break;
            case 9:
                random_block(sheet).set_number_format(any(kFormats));
                break;
            case 10:
                if (Range cell = random_cell(sheet); cell.value().is_text())
                    cell.characters(1, 1).set_text(pick(2) ? "A" : "x");
                break;
            case 11:
                random_block(sheet).clear();
                break;
            default:
                sheet.range(sheet.cells(1 + pick(kRows), 1), sheet.cells(kRows, kColumns))
                    .sort_rows(1 + pick(kColumns), pick(2) == 0, false);
        }
    }

    FindOptions random_options() {
        return {pick(2) ? LookIn::Values : LookIn::Formulas, LookAt::Whole,
                pick(2) ? SearchOrder::ByColumns : SearchOrder::ByRows,
                pick(2) ? SearchDirection::Next : SearchDirection::Previous, pick(2) == 1};
    }

    // The answer of `search` with the index, after checking it against the walk's answer;
    // both start from the same find state, and the index's answer leaves the state behind.
    template <class F>
    std::string compare(const std::string& what, F&& search) {
        FindState before = internals(app).find_state();
        detail::set_find_index_enabled(false);
        std::string walked = where(search());
        internals(app).find_state() = before;
        detail::set_find_index_enabled(true);
        std::string indexed = where(search());
        EXPECT_EQ(indexed, walked) << what;
        return indexed;
    }

    static std::string describe(const Value& what, const Range& range,
                                const std::optional<Range>& after, const FindOptions& o) {
        std::string text = what.is_text() ? what.text() : std::to_string(what.number());
        return "\"" + text + "\" in " + range.worksheet().name() + "!" + range.address(false) +
               (after ? " after " + after->address(false) : "") +
               (o.look_in == LookIn::Values ? " values" : " formulas") +
               (o.search_order == SearchOrder::ByColumns ? " by columns" : " by rows") +
               (o.search_direction == SearchDirection::Next ? " next" : " previous") +
               (*o.match_case ? " case" : "");
    }

    // A search of a single cell (the whole sheet) or a block, then FindNext/FindPrevious.
    // Returns whether it found a cell.
    bool random_search(const std::string& label) {
        Worksheet& sheet = any_sheet();
        Range range = pick(3) == 0 ? random_cell(sheet) : random_block(sheet);
        FindOptions options = random_options();
        const Value& what = any(kSearches);
        std::optional<Range> after;
        if (pick(3) > 0) {
            Area a = range.count() == 1 ? Area{1, 1, kRows, kColumns} : range.area();
            after = sheet.cells(a.top + pick(a.bottom - a.top + 1),
                                a.left + pick(a.right - a.left + 1));
        }
        std::string text = label + " for " + describe(what, range, after, options);
        bool found = compare(text, [&] { return range.find(what, after, options); }) != "-";
        // Continuing searches take the last found cell as their start.
        for (int k = pick(3); k > 0; --k) {
            if (pick(2))
                compare(text + " then next", [&] { return range.find_next(std::nullopt); });
            else
                compare(text + " then previous", [&] { return range.find_previous(std::nullopt); });
        }
        return found;
    }

    void TearDown() override { detail::set_find_index_enabled(true); }
};

TEST_F(FindIndexDifferential, RandomWritesBetweenSearchesAnswerAsTheWalk) {
    int found = 0;
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        ws.cells().clear();
        other.cells().clear();
        for (int i = 5 + pick(40); i > 0; --i) random_write();
        for (int n = 0; n < 40; ++n) {
            // Mostly one write between searches, as an edit does; sometimes none or several.
            for (int w = pick(4) == 0 ? 0 : 1 + pick(2) * pick(4); w > 0; --w) random_write();
            if (random_search("round " + std::to_string(round) + " search " + std::to_string(n)))
                ++found;
        }
    }
    // The searches must also find things, or the comparison would prove little.
    EXPECT_GT(found, 1000);
}

// Fixed cases where a stale index would answer wrongly: a changed format, moved rows, a
// recalculated result, a formula rewritten by a row insert on another sheet, a sort.
TEST_F(FindIndexDifferential, IndexFollowsFormatsRowsResultsAndSorts) {
    FindOptions whole{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                      false};
    FindOptions formulas{LookIn::Formulas, LookAt::Whole, SearchOrder::ByColumns,
                         SearchDirection::Next, false};
    Range column = ws.range("B1:B20");
    auto find = [&](const char* what, const FindOptions& o = {}) {
        return where(column.find(what, std::nullopt, o.look_in ? o : whole));
    };
    at("B3").set_value(1.5);
    EXPECT_EQ(find("1.5"), "B3");
    at("B3").set_number_format("0.00");
    EXPECT_EQ(find("1.5"), "-");
    EXPECT_EQ(find("1.50"), "B3");
    ws.rows(1, 1).insert_entire_row();
    EXPECT_EQ(find("1.50"), "B4");
    at("B10").set_formula("=A1*2");
    at("A1").set_value(4);
    EXPECT_EQ(find("8"), "B10");
    at("A1").set_value(5);
    EXPECT_EQ(find("8"), "-");
    EXPECT_EQ(find("10"), "B10");
    ws.rows(2, 2).delete_entire_row();
    EXPECT_EQ(find("1.50"), "B3");
    EXPECT_EQ(find("=A1*2", formulas), "B9");

    at("B12").set_formula("=other!A5");
    EXPECT_EQ(find("=other!A5", formulas), "B12");
    other.rows(1, 1).insert_entire_row();
    EXPECT_EQ(find("=other!A5", formulas), "-");
    EXPECT_EQ(find("=other!A6", formulas), "B12");

    CellStyle percent = book.styles().get(ws.style_id(3, 2));
    percent.number_format = "0%";
    ws.set_style_id({3, 2, 3, 2}, book.styles().intern(percent));
    EXPECT_EQ(find("1.50"), "-");
    EXPECT_EQ(find("150%"), "B3");

    at("B1").set_value("z");
    at("B2").set_value("y");
    ws.range("B1:B2").sort_rows(2, true, false);
    EXPECT_EQ(find("y"), "B1");
    EXPECT_EQ(find("z"), "B2");
}

// A column written and searched in turn, many times over, as the add-in does while it
// recomputes rows: every search sees the write before it.
TEST_F(FindIndexDifferential, EachSearchSeesTheWriteBeforeIt) {
    FindOptions whole{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                      true};
    Range column = ws.range("C1:C500");
    for (int r = 1; r <= 500; ++r) at("C" + std::to_string(r)).set_value("v" + std::to_string(r));
    EXPECT_EQ(where(column.find("v250", std::nullopt, whole)), "C250");
    for (int r = 1; r <= 500; ++r) {
        ws.cells(r, 3).set_value("w" + std::to_string(r));
        ASSERT_EQ(where(column.find("w" + std::to_string(r), std::nullopt, whole)),
                  "C" + std::to_string(r));
        ASSERT_EQ(where(column.find("v" + std::to_string(r), std::nullopt, whole)), "-");
    }
    ws.cells(7, 3).clear_contents();
    EXPECT_EQ(where(column.find("w7", std::nullopt, whole)), "-");
    // Many writes between two searches: the index is built again rather than updated.
    for (int r = 1; r <= 800; ++r) ws.cells(r, 3).set_value("x" + std::to_string(r));
    Range longer = ws.range("C1:C1000");
    EXPECT_EQ(where(longer.find("x321", std::nullopt, whole)), "C321");
    EXPECT_EQ(where(longer.find("x700", std::nullopt, whole)), "C700");
    EXPECT_EQ(where(longer.find("w321", std::nullopt, whole)), "-");
}

// Numbers shown in General format rewritten again and again while only texts are looked for
// wait unlooked; a number-like search then finds each where it now stands.
TEST_F(FindIndexDifferential, RewrittenNumbersAreFoundOnceANumberIsLookedFor) {
    FindOptions whole{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                      false};
    Range column = ws.range("D1:D300");
    at("D301").set_value("label");
    for (int round = 0; round < 5; ++round)
        for (int r = 1; r <= 300; ++r) {
            ws.cells(r, 4).set_value(r * 10 + round);
            if (r % 3 == 0) {
                ASSERT_EQ(where(column.find("label", std::nullopt, whole)), "-");
            }
        }
    EXPECT_EQ(where(column.find("1234", std::nullopt, whole)), "D123");
    EXPECT_EQ(where(column.find("1233", std::nullopt, whole)), "-");
    EXPECT_EQ(where(ws.range("D1:D400").find("label", std::nullopt, whole)), "D301");
}

// A column searched for a text none of its cells can show is only scanned; texts written into
// it afterwards, full-width ones and numbers that a format turns into such a text included,
// are found by the next search as the walk finds them.
TEST_F(FindIndexDifferential, ScannedColumnsSeeWhatIsWrittenLater) {
    FindOptions whole{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                      false};
    Range sheet = ws.cells();
    for (int r = 1; r <= 200; ++r) {
        ws.cells(r, 2).set_value(r * 1.5);
        ws.cells(r, 3).set_value("item" + std::to_string(r));
    }
    auto find = [&](const char* what) {
        auto indexed = where(sheet.find(what, ws.cells(3, 4), whole));
        detail::set_find_index_enabled(false);
        auto walked = where(sheet.find(what, ws.cells(3, 4), whole));
        detail::set_find_index_enabled(true);
        EXPECT_EQ(indexed, walked) << what;
        return indexed;
    };
    EXPECT_EQ(find("&1"), "-");
    at("C50").set_value("&1");
    EXPECT_EQ(find("&1"), "C50");
    at("B60").set_value("＆2");
    EXPECT_EQ(find("&2"), "B60");
    EXPECT_EQ(find("15"), "B10");
    at("B70").set_value(15);
    EXPECT_EQ(find("15"), "B10");
    at("B10").set_number_format("0.00");
    EXPECT_EQ(find("15"), "B70");
    EXPECT_EQ(find("15.00"), "B10");
    at("C50").clear_contents();
    EXPECT_EQ(find("&1"), "-");
}

}  // namespace
}  // namespace host::model::testing
