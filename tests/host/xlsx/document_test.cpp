// The part readers and writers at the document level: every feature survives a write and a
// read, a second write gives the same parts, every written part passes the schemas, and
// strings keep their runs, phonetic guides and odd characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/writer.hpp"
#include "sample_document.hpp"
#include "xlsx_test_support.hpp"

using namespace host::xlsx;

namespace {

// Turns the ordered part list into a map keyed by part name, so two packages compare by name
// whatever order their parts were written in; if a name repeats, the range constructor keeps its
// first entry.
std::map<std::string, std::string> as_map(const PackageParts& parts) {
    return {parts.begin(), parts.end()};
}

// Finds the first part with this exact name by a linear scan and throws naming the part when none
// matches, so a missing part fails the test with a readable message; the reference points into
// parts and is valid only while parts lives.
const std::string& part(const PackageParts& parts, const std::string& name) {
    for (const auto& [n, bytes] : parts)
        if (n == name) return bytes;
    throw std::runtime_error("no part " + name);
}

}  // namespace

TEST(XlsxDocument, EveryFeatureSurvivesWriteAndRead) {
    xlsx_test::ScratchDir dir;
    const Document doc = xlsx_test::sample_document();
    // Writes the full sample to a file, reads it back, and compares the two models field by field
    // with the shared support check.
    write_document(doc, dir.file("book.xlsx"));
    const Document back = read_document(dir.file("book.xlsx"));
    xlsx_test::expect_same_document(doc, back);
}

// The written form must be a fixed point: the sample is written once, read back and written again,
// and both packages must hold the same part names with identical bytes.
TEST(XlsxDocument, SecondWriteGivesTheSameParts) {
    xlsx_test::ScratchDir dir;
    write_document(xlsx_test::sample_document(), dir.file("a.xlsx"));
    write_document(read_document(dir.file("a.xlsx")), dir.file("b.xlsx"));
    const auto first = as_map(xlsx_test::read_all_parts(dir.file("a.xlsx")));
    const auto second = as_map(xlsx_test::read_all_parts(dir.file("b.xlsx")));
    // Equal sizes, together with every name of the first package being found in the second, mean
    // both hold exactly the same set of names.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_EQ(bytes, second.at(name)) << name;
    }
}

TEST(XlsxDocument, EveryWrittenPartPassesTheSchemas) {
    XLSX_REQUIRE_SCHEMAS();
    xlsx_test::ScratchDir dir;
    Document addin = xlsx_test::sample_document();
    addin.is_addin = true;
    Document minimal;
    // emplace_back returns the new sheet, so its name is set in place on the element just added.
    minimal.sheets.emplace_back().name = "Sheet1";
    // Three documents cover the range: the full sample, the same sample flagged as an add-in, and
    // a bare document with one sheet named Sheet1 and nothing else; schema_errors gives an empty
    // string when every part validates, so a failure prints the errors.
    for (const Document& doc : {xlsx_test::sample_document(), addin, minimal})
        EXPECT_EQ("", xlsx_test::schema_errors(document_parts(doc), dir.path()));
}

// Negative control for the previous test: the mergeCells block of the first sheet is moved ahead
// of sheetData, where the schema does not allow it, and the checker must then report something.
TEST(XlsxDocument, SchemaCheckCatchesPartsOutOfOrder) {
    XLSX_REQUIRE_SCHEMAS();
    xlsx_test::ScratchDir dir;
    PackageParts parts = document_parts(xlsx_test::sample_document());
    for (auto& [name, bytes] : parts) {
        if (name != "xl/worksheets/sheet1.xml") continue;
        const auto merges = bytes.find("<mergeCells");
        // 13 is the length of "</mergeCells>", so the range ends just after the closing tag; the
        // sample sheet must contain merges for both searches to find them.
        const auto merges_end = bytes.find("</mergeCells>") + 13;
        const std::string block = bytes.substr(merges, merges_end - merges);
        bytes.erase(merges, block.size());
        // The insertion point is looked up after the erase; sheetData comes before the merges, so
        // its offset is the same either way.
        bytes.insert(bytes.find("<sheetData"), block);
    }
    EXPECT_NE("", xlsx_test::schema_errors(parts, dir.path()));
}

TEST(XlsxDocument, AddinPackageIsMarkedByTheMainPartsContentType) {
    xlsx_test::ScratchDir dir;
    Document doc = xlsx_test::sample_document();
    doc.is_addin = true;
    const PackageParts parts = document_parts(doc);
    // The content-types part is written first and names the add-in workbook type; reading the .xla
    // back gives is_addin true, and clearing the flag and writing again reads back false, so the
    // flag travels with the package.
    EXPECT_EQ(parts.front().first, "[Content_Types].xml");
    EXPECT_NE(parts.front().second.find(detail::ctype::kAddinWorkbook), std::string::npos);
    write_document(doc, dir.file("lib.xla"));
    EXPECT_TRUE(read_document(dir.file("lib.xla")).is_addin);
    doc.is_addin = false;
    write_document(doc, dir.file("book.xlsx"));
    EXPECT_FALSE(read_document(dir.file("book.xlsx")).is_addin);
}

TEST(XlsxDocument, VisibleGuidesAreMarkedOnTheCellAndReadingsFollowTheText) {
    const PackageParts parts = document_parts(xlsx_test::sample_document());
    const std::string& sheet = part(parts, "xl/worksheets/sheet1.xml");
    // The cell holding the string with a visible guide carries ph="1" after its style and
    // shared-string type.
    EXPECT_NE(sheet.find("<c r=\"F4\" s=\"1\" t=\"s\" ph=\"1\">"), std::string::npos) << sheet;
    const std::string& strings = part(parts, "xl/sharedStrings.xml");
    // Text, then the readings, then the properties that close the string.
    const auto text = strings.find("<t>𠀀3.6[轴线长]*&lt;L1&gt;+2 </t>");
    // With offsets in UTF-16 units, as the later tests count them, sb 11 and eb 15 cover "<L1>":
    // the leading supplementary character takes units 0 and 1, "3.6[" ends at 6, the three CJK
    // characters at 9, "]*" at 11, and the four characters "<L1>" end before 15.
    const auto guide = strings.find("<rPh sb=\"11\" eb=\"15\"><t>7.20</t></rPh>");
    const auto props =
        strings.find("<phoneticPr fontId=\"2\" type=\"noConversion\" alignment=\"left\"/>");
    // The text ends in a space, so the bare <t> form must not appear; the same text is expected
    // instead under xml:space="preserve", checked last.
    EXPECT_EQ(text, std::string::npos) << "trailing space needs xml:space=preserve";
    ASSERT_NE(guide, std::string::npos) << strings;
    // The reading must come before the phoneticPr element that closes the string item.
    EXPECT_LT(guide, props);
    EXPECT_NE(strings.find("xml:space=\"preserve\">𠀀3.6"), std::string::npos) << strings;
}

TEST(XlsxDocument, StringItemsTakeOnlyTheirOwnTextNotTheReadings) {
    struct Case {
        const char* xml;
        const char* text;
        size_t runs;
        size_t guides;
    };
    // Three items: a plain text followed by a reading; two runs, the first coloured, then a
    // reading; and a preserved text with escapes, where _x000D_ decodes to a carriage return and
    // _x005F_ stands for an underscore, so the _x0041_ after it stays as written; in each case the
    // reading's text is left out of the item's text.
    const Case cases[] = {
        {"<si><t>东方</t><rPh sb=\"0\" eb=\"2\"><t>とうほう</t></rPh>"
         "<phoneticPr fontId=\"1\"/></si>",
         "东方", 0, 1},
        {"<si><r><rPr><color indexed=\"10\"/></rPr><t>√</t></r><r><t>名</t></r>"
         "<rPh sb=\"1\" eb=\"2\"><t>míng</t></rPh></si>",
         "√名", 2, 1},
        {"<si><t xml:space=\"preserve\"> a_x000D_b_x005F_x0041_ </t></si>", " a\rb_x0041_ ", 0, 0},
    };
    for (const Case& c : cases) {
        pugi::xml_document xml;
        // parse_ws_pcdata_single keeps a text node that is only whitespace when it is an element's
        // sole child, which pugixml would otherwise drop.
        ASSERT_TRUE(xml.load_string(c.xml, pugi::parse_default | pugi::parse_ws_pcdata_single));
        const detail::SharedString s = detail::read_string_item(xml.first_child());
        EXPECT_EQ(s.text, c.text);
        // A string read without a rich part counts as zero runs and zero guides, so the plain
        // escaped case passes whether or not one is made.
        EXPECT_EQ(s.rich ? s.rich->runs.size() : 0u, c.runs) << c.xml;
        EXPECT_EQ(s.rich ? s.rich->phonetics.size() : 0u, c.guides) << c.xml;
    }
}

// The table shares an index only when the text and the rich content both match: plain, coloured
// runs and a guide over the same "√a" give three entries, while adding an identical one again
// returns the index it got the first time.
TEST(XlsxDocument, EqualTextWithDifferentRunsIsNotShared) {
    detail::SharedStringTable table;
    RichString red;
    red.text = "√a";
    Font f;
    f.color = Color{Color::Kind::Indexed, 10, 0};
    // The second run has no font of its own, unlike the first, coloured run.
    red.runs = {{f, "√"}, {std::nullopt, "a"}};
    RichString guided;
    guided.text = "√a";
    // One guide over units 1 to 2 reading "x"; the field order is start, end, text, as the .end
    // check in the next test shows for {2, 4, "last"}.
    guided.phonetics = {{1, 2, "x"}};
    const int plain = table.add("√a", nullptr);
    EXPECT_EQ(table.add("√a", nullptr), plain);
    const int with_runs = table.add("√a", &red);
    EXPECT_EQ(table.add("√a", &red), with_runs);
    const int with_guide = table.add("√a", &guided);
    EXPECT_NE(plain, with_runs);
    EXPECT_NE(with_runs, with_guide);
    EXPECT_NE(plain, with_guide);
    EXPECT_EQ(table.size(), 3u);
}

TEST(XlsxDocument, GuidesAreWrittenAscendingAndInsideTheText) {
    RichString r;
    r.text = "ab𠀀";  // four UTF-16 units
    // "ab𠀀" is four units: a is 0, b is 1, and the supplementary character takes 2 and 3. Of these
    // four guides only {0,1} and {2,4} come back, in ascending order: {0,2} overlaps {0,1}, and
    // {3,5} ends past unit 4.
    r.phonetics = {{2, 4, "last"}, {0, 1, "first"}, {0, 2, "overlaps"}, {3, 5, "outside"}};
    std::string item;
    // Appends one <si> element for the text and its rich part to item, which is then parsed back
    // with read_string_item.
    detail::StringItemWriter().append(item, "si", r.text, &r);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(item.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    const detail::SharedString back = detail::read_string_item(xml.first_child());
    ASSERT_TRUE(back.rich);
    ASSERT_EQ(back.rich->phonetics.size(), 2u);
    EXPECT_EQ(back.rich->phonetics[0].text, "first");
    EXPECT_EQ(back.rich->phonetics[1].text, "last");
    // The last guide keeps its end at 4, the length of the text, so an end equal to the length
    // counts as inside.
    EXPECT_EQ(back.rich->phonetics[1].end, 4u);
}

TEST(XlsxDocument, WorksheetChildrenFollowTheSchemaOrder) {
    const PackageParts parts = document_parts(xlsx_test::sample_document());
    const std::string& sheet = part(parts, "xl/worksheets/sheet1.xml");
    const char* order[] = {"<sheetPr codeName=\"tzq_suandk\"",
                           "<dimension",
                           "<sheetViews",
                           "<sheetFormatPr",
                           "<cols>",
                           "<sheetData>",
                           "<mergeCells",
                           "<phoneticPr",
                           "<conditionalFormatting",
                           "<pageMargins",
                           "<headerFooter",
                           "<drawing"};
    // Each tag must be found and must start after the previous one; last starts at 0, so the first
    // tag must also come after the start of the part.
    size_t last = 0;
    for (const char* tag : order) {
        const size_t at = sheet.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        EXPECT_GT(at, last) << tag;
        last = at;
    }
    // A hidden row without cells still has its element.
    EXPECT_NE(sheet.find("<row r=\"10\" hidden=\"1\"/>"), std::string::npos);
    // Every ampersand of the footer codes is escaped as &amp; in the XML, including the doubled
    // one.
    EXPECT_NE(sheet.find("<oddFooter>&amp;L&amp;10编制单位：某某 &amp;&amp; 公司</oddFooter>"),
              std::string::npos);
}
