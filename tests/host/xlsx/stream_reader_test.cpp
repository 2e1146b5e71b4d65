// The cells of sheets and the shared strings read straight from a part's bytes against the
// same parts read through the tree: hand-written fragments with the tricky cases (references,
// CDATA, prefixes, attribute order, rich and phonetic runs, whitespace, missing references,
// formulas, errors, row attributes), generated fragments mixing them at random, and parts the
// stream must hand back to the tree (it never accepts what the tree rejects).
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <random>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_stream.hpp"

using namespace host::xlsx;
using namespace host::xlsx::detail;

namespace {

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<cols><col min=\"1\" max=\"2\" width=\"12\"/></cols>";
const char* const kTail = "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells></worksheet>";

std::string sheet_part(const std::string& sheet_data) { return kHead + sheet_data + kTail; }

bool parse(const std::string& text, pugi::xml_document& xml, std::string& bytes) {
    bytes = text;
    return xml.load_buffer_inplace(
        bytes.data(), bytes.size(),
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata,
        pugi::encoding_auto);
}

std::vector<SharedString> some_strings() {
    return {{"zero", nullptr}, {" one ", nullptr}, {"two", nullptr}};
}

// A sheet read through the tree; nullopt when the part does not parse or its cells are bad.
std::optional<Worksheet> tree_sheet(const std::string& part) {
    pugi::xml_document xml;
    std::string bytes;
    if (!parse(part, xml, bytes)) return std::nullopt;
    Worksheet sheet;
    try {
        read_worksheet(xml, some_strings(), sheet);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return sheet;
}

// The same sheet read the streaming way; nullopt when the stream hands the part back.
std::optional<Worksheet> stream_sheet(const std::string& part) {
    Worksheet sheet;
    std::string rest;
    if (!stream_sheet_data(part, some_strings(), sheet, rest)) {
        EXPECT_TRUE(sheet.cells.empty() && sheet.rows.empty());
        return std::nullopt;
    }
    pugi::xml_document xml;
    std::string bytes;
    EXPECT_TRUE(parse(rest, xml, bytes)) << rest;
    read_worksheet(xml, some_strings(), sheet, true);
    return sheet;
}

bool same_rich(const std::shared_ptr<const RichString>& a,
               const std::shared_ptr<const RichString>& b) {
    return (!a && !b) || (a && b && *a == *b);
}

void expect_same_sheet(const Worksheet& tree, const Worksheet& streamed, const std::string& what) {
    ASSERT_EQ(tree.cells.size(), streamed.cells.size()) << what;
    for (size_t i = 0; i < tree.cells.size(); ++i) {
        const Cell& a = tree.cells[i];
        const Cell& b = streamed.cells[i];
        EXPECT_EQ(a.row, b.row) << what << " cell " << i;
        EXPECT_EQ(a.col, b.col) << what << " cell " << i;
        EXPECT_EQ(a.style, b.style) << what << " cell " << i;
        EXPECT_EQ(a.shared_index, b.shared_index) << what << " cell " << i;
        EXPECT_EQ(a.show_phonetic, b.show_phonetic) << what << " cell " << i;
        EXPECT_TRUE(a.value == b.value) << what << " cell " << i;
        EXPECT_TRUE(same_rich(a.rich, b.rich)) << what << " cell " << i;
        EXPECT_EQ(a.formula, b.formula) << what << " cell " << i;
    }
    EXPECT_TRUE(tree.rows == streamed.rows) << what;
    EXPECT_TRUE(tree.columns == streamed.columns) << what;
    EXPECT_TRUE(tree.merges == streamed.merges) << what;
}

// Compares both readers on the part; returns whether the stream read it itself.
bool compare_sheets(const std::string& part) {
    const auto tree = tree_sheet(part);
    const auto streamed = stream_sheet(part);
    if (!tree) {
        EXPECT_FALSE(streamed) << "the stream accepted what the tree rejects: " << part;
        return false;
    }
    if (streamed) expect_same_sheet(*tree, *streamed, part);
    return streamed.has_value();
}

const char* const kStringItems[] = {
    "<t>plain</t>",
    "<t xml:space=\"preserve\">  spaced  </t>",
    "<t> </t>",
    "<t>\n  </t>",
    "<t><!-- note --> </t>",
    "<t>a<!-- split -->b</t>",
    "<t>&lt;&gt;&amp;&apos;&quot;&#65;&#x263A;&#x1F600;</t>",
    "<t><![CDATA[<raw> & ]]></t>",
    "<t> <![CDATA[after space]]></t>",
    "<t>line\r\nend\rx</t>",
    "<t>_x000D_ and _x005F_x0041_</t>",
    "<t/>",
    "<r><t>bold</t></r><r><rPr><b/><sz val=\"11\"/><rFont val=\"Arial\"/></rPr><t> run</t></r>",
    "<r><rPr><i/></rPr><rPr><b/></rPr><t>first rPr</t><t>second t</t></r>",
    "<x:r><x:rPr><x:b/></x:rPr><x:t>prefixed</x:t></x:r>",
    "<t>text</t><r><t>runs dropped</t></r>",
    "<t>\xE6\xBC\xA2\xE5\xAD\x97</t><rPh sb=\"0\" eb=\"2\"><t>\xE3\x81\x8B\xE3\x82\x93</t></rPh>"
    "<phoneticPr fontId=\"1\" type=\"Hiragana\"/>",
    "<t>x</t><rPh eb=\"1\" sb=\"0\"><t>y</t></rPh><phoneticPr alignment=\"center\" fontId=\"2\"/>",
    "<t>x</t><rPh sb=\"bad\" eb=\"1\"></rPh>",
    "<t>x</t><unknown><t>ignored</t></unknown>",
    // The plain forms a big table is written in, and forms a step away from them.
    "<t>&lt;V0&gt;*0.24+1</t><rPh sb=\"0\" eb=\"4\"><t>7.2</t></rPh><phoneticPr fontId=\"1\" "
    "type=\"noConversion\" alignment=\"left\"/>",
    "<t>a>b</t><rPh sb=\"0\" eb=\"1\"><t>_x0041_</t></rPh><rPh sb=\"2\" eb=\"3\"><t></t></rPh>",
    "<t>x</t><rPh sb=\"0\" eb=\"1\" ><t>y</t></rPh>",
    "<t>x</t><rPh sb=\"007\" eb=\"4294967297\"><t>y</t></rPh>",
    "<t>x</t><rPh sb=\"0\" eb=\"1\"><t>y</t><t>z</t></rPh>",
    "<t>x</t><phoneticPr fontId=\"3\"/>",
    "<t>x</t><phoneticPr type=\"Hiragana\" alignment=\"distributed\"/>",
    "<t>x</t><phoneticPr fontId=\"-1\" type=\"a&amp;b\"/>",
    "<t>x</t><phoneticPr fontId=\"1\"/><phoneticPr fontId=\"2\"/>",
    "<t>x</t><phoneticPr fontId=\"1\"/><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh>",
    "<t>a</t><t>b</t>",
    "<t xml:space=\"preserve\"> a </t><rPh sb=\"1\" eb=\"2\"><t xml:space=\"preserve\"> </t></rPh>",
    "<t>tab\there</t>",
    "<t>&amp;1 &quot;&apos;&lt;&gt;</t><rPh sb=\"0\" eb=\"1\"><t>&amp;lt;_x0041_</t></rPh>",
    "<t>&#60;</t>",
};

const char* const kCells[] = {
    "<c r=\"A1\"><v>1.5</v></c>",
    "<c s=\"3\" r=\"B1\" t=\"s\"><v>2</v></c>",
    "<c r=\"C1\" t=\"s\"><v>1</v></c>",
    "<c r=\"A2\" t=\"b\"><v>1</v></c>",
    "<c r=\"B2\" t=\"b\"><v>false</v></c>",
    "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c>",
    "<c r=\"D2\" t=\"e\"><v>#WHAT</v></c>",
    "<c r=\"E2\" t=\"str\"><f>A1&amp;\"x\"</f><v xml:space=\"preserve\"> text </v></c>",
    "<c r=\"F2\"><f>SUM(A1:A2)</f></c>",
    "<c r=\"G2\"><f>A1</f><v></v></c>",
    "<c r=\"H2\" t=\"str\"><f>\"\"</f><v></v></c>",
    "<c r=\"I2\"><f t=\"shared\" ref=\"I2:I4\" si=\"0\">A1*2</f><v>3</v></c>",
    "<c r=\"I3\"><f si=\"0\" t=\"shared\"/><v>4</v></c>",
    "<c r=\"J2\" t=\"d\"><v>2024-01-02T00:00:00</v></c>",
    "<c><v>7</v></c>",
    "<c s=\"2\"/>",
    "<c r=\"K2\" ph=\"1\" t=\"inlineStr\"><is><t>inline</t></is></c>",
    "<c r=\"L2\" t=\"inlineStr\"/>",
    "<c r=\"M2\" t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><u/></rPr><t>b</t></r></is></c>",
    "<c r=\"N2\" ph=\"true\" t=\"n\"><v> 2e3 </v></c>",
    "<c r=\"O2\"><v>1</v><v>2</v></c>",
    "<c r=\"P2\" t=\"s\" t=\"n\"><v>9</v></c>",
    "<x:c r=\"Q2\"><x:v>5</x:v></x:c>",
    "<c r=\"R2\"><v><![CDATA[6]]></v></c>",
    "<c r=\"S2\"><v>&#56;</v></c>",
    "<c\tr=\"T2\"\n s = '1' ><v>8</v ></c >",
    "<c r=\"U2\"><!-- c --><v>9</v><extLst><ext><v>99</v></ext></extLst></c>",
    // The plain forms most cells are written in, and forms a step away from them.
    "<c r=\"V2\" s=\"1\" t=\"s\" ph=\"1\"><v>0</v></c>",
    "<c r=\"W2\" s=\"1\"></c>",
    "<c r=\"X2\" t=\"n\"><v> 7 </v></c>",
    "<c r=\"Y2\" ph=\"0\"/>",
    "<c r=\"Z2\" s=\"1\" r=\"A9\"><v>1</v></c>",
    "<c r=\"AA2\" t=\"str\"><v>a&amp;b</v></c>",
    "<c r=\"AB2\" t=\"str\"><v>x\r\ny</v></c>",
    "<c rr=\"AC2\"><v>2</v></c>",
    "<c r=\"AD2\" spans=\"1\"/>",
    "<c r=\"AE2\" s=\"1\"><v>3</v></c><c r=\"AF2\" s=\"2\"/><c r=\"AG2\"><v>4</v></c>",
    "<c r=\"A&#66;2\"><v>5</v></c>",
};

}  // namespace

TEST(XlsxStreamReader, HandWrittenSheetDataReadsAsTheTreeReadsIt) {
    const std::string rows[] = {
        "<row r=\"1\" spans=\"1:3\">" + std::string(kCells[0]) + kCells[1] + kCells[2] + "</row>",
        "<row r=\"2\" ht=\"20.5\" customHeight=\"1\" hidden=\"true\" s=\"4\" customFormat=\"1\">",
        "<row>",
        "<row hidden=\"0\" customHeight=\"on\">",
        "<row r=\"5\"/>",
        "<row r=\"9\" hidden=\"1\"/>",
        "<x:row r=\"10\" x:hidden=\"1\">",
        "<row r=\"3\">",
        // The plain form rows are written in, and forms a step away from it.
        "<row r=\"4\" ht=\"22.799999999999997\" customHeight=\"1\">",
        "<row r=\"6\" x14ac:dyDescent=\"0.25\" customFormat=\"1\" s=\"2\">",
        "<row r=\"7\" customFormat=\"true\">",
        "<row r=\"8\" r=\"9\">",
        "<row r=\"11\" x:r=\"12\" x:ht=\"3\" ht=\"4\">",
        "<row r='13'>",
        "<row  r=\"14\">",
        "<row r=\"15\" ht=\"1&#48;\">",
        "<row r=\"16\" hidden=\"1\" x:hidden=\"0\">",
        "<row r=\"17\"\thidden=\"1\">",
        "<row r=\"18\" ht=\"x\" s=\"1\">",
        "<row r=\"21\" ht=\"6\" >",
    };
    for (const char* cell : kCells) {
        for (size_t i = 1; i < std::size(rows); ++i) {
            std::string row = rows[i];
            if (!row.ends_with("/>"))
                row += std::string(cell) + (row.starts_with("<x:") ? "</x:row>" : "</row>");
            const std::string part = sheet_part("<sheetData>" + rows[0] + row + "</sheetData>");
            EXPECT_TRUE(compare_sheets(part)) << part;
        }
    }
    for (const char* item : kStringItems) {
        const std::string part =
            sheet_part("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" +
                       std::string(item) + "</is></c></row></sheetData>");
        EXPECT_TRUE(compare_sheets(part)) << part;
    }
}

TEST(XlsxStreamReader, SheetDataOutsideTheUsualShapeReadsAsTheTreeReadsIt) {
    const std::string parts[] = {
        sheet_part("<sheetData/>"),
        sheet_part("<sheetData></sheetData>"),
        sheet_part("<sheetData>\n  <row r=\"2\"><c r=\"B2\"><v>1</v></c></row>\n</sheetData>"),
        // Cells out of order are sorted; a second sheetData is not read.
        sheet_part("<sheetData><row r=\"4\"><c r=\"B4\"><v>1</v></c><c r=\"A4\"><v>2</v></c></row>"
                   "<row r=\"3\"><c><v>3</v></c></row></sheetData><sheetData><row r=\"1\">"
                   "<c r=\"A1\"><v>9</v></c></row></sheetData>"),
        "\xEF\xBB\xBF<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
        "main\"><!-- c --><x:sheetData><x:row><x:c><x:v>1</x:v></x:c></x:row></x:sheetData>"
        "</x:worksheet><!-- after -->\n",
        sheet_part("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><other/></sheetData>"),
    };
    for (const std::string& part : parts) EXPECT_TRUE(compare_sheets(part)) << part;
}

TEST(XlsxStreamReader, PartsTheStreamDoesNotReadGoToTheTree) {
    const std::string parts[] = {
        // Not well-formed: the tree gives the error.
        sheet_part("<sheetData><row><c><v>1</v></row></sheetData>"),
        sheet_part("<sheetData><row><c r=\"A1\"a=\"1\"/></row></sheetData>"),
        sheet_part("<sheetData><row r=\"1\"ht=\"5\"><c r=\"A1\"/></row></sheetData>"),
        sheet_part("<sheetData><row r=\"1\" 1a=\"2\"><c r=\"A1\"/></row></sheetData>"),
        sheet_part("<sheetData><row r=\"1\"><c r=\"A1\"/></rows></sheetData>"),
        sheet_part("<sheetData><row><c r=\"A1\"><v>1</v></c></row>"),
        sheet_part("<sheetData><row><c r=\"A1></c></row></sheetData>"),
        [] {
            const std::string whole =
                sheet_part("<sheetData><row><c><v>1</v></c></row></sheetData>");
            return whole.substr(0, whole.size() - 80);
        }(),
        // Well-formed but left to the tree: unknown entities, instructions, document types,
        // other encodings, bad cells (reported after the parts before them).
        sheet_part("<sheetData><row><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row></sheetData>"),
        sheet_part("<sheetData><row><c r=\"A1\"><v>&#0;1</v></c></row></sheetData>"),
        sheet_part("<sheetData><?pi x?><row><c r=\"A1\"><v>1</v></c></row></sheetData>"),
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet><worksheet><sheetData/></worksheet>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row><c t=\"str\">"
        "<v>\xE9</v></c></row></sheetData></worksheet>",
        sheet_part("<sheetData><row><c r=\"A0\"><v>1</v></c></row></sheetData>"),
        sheet_part("<sheetData><row><c r=\"A1\"><v>1x</v></c></row></sheetData>"),
        sheet_part("<sheetData><row r=\"0\"/></sheetData>"),
        sheet_part("<sheetData><row><c r=\"A1\" t=\"s\"><v>3</v></c></row></sheetData>"),
        "<chartsheet><sheetData/></chartsheet>",
        std::string(kHead) + "<sheetData/></worksheet><worksheet/>",
        std::string(kHead) + "<sheetData/>" + std::string(kTail) + "text after",
    };
    for (const std::string& part : parts) EXPECT_FALSE(compare_sheets(part)) << part;
}

TEST(XlsxStreamReader, GeneratedSheetDataReadsAsTheTreeReadsIt) {
    std::mt19937 random(7);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const char* const noise[] = {"", " ", "\n", "<!-- n -->", "<x/>", "text"};
    int streamed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string data = "<sheetData>";
        const size_t rows = 1 + pick(5);
        for (size_t r = 0; r < rows; ++r) {
            data += pick(3) ? "<row r=\"" + std::to_string(1 + pick(8)) + "\"" : "<row";
            if (pick(3) == 0) data += " ht=\"" + std::to_string(10 + pick(10)) + "\"";
            if (pick(4) == 0) data += " hidden=\"1\"";
            if (pick(4) == 0) data += " customHeight=\"1\"";
            data += ">";
            const size_t cells = pick(5);
            for (size_t c = 0; c < cells; ++c) {
                data += noise[pick(std::size(noise))];
                std::string cell = kCells[pick(std::size(kCells))];
                // Another cell's reference, or none, so that the order of cells varies too.
                if (pick(3) == 0 && cell.find(" r=\"") != std::string::npos) {
                    const auto at = cell.find(" r=\"");
                    cell.erase(at, cell.find('"', at + 4) + 1 - at);
                }
                data += cell;
            }
            data += noise[pick(std::size(noise))];
            data += "</row>";
        }
        data += "</sheetData>";
        // Now and then a damaged copy: the stream must agree with the tree or hand it back.
        if (pick(5) == 0) data.erase(pick(data.size()), 1 + pick(3));
        if (compare_sheets(sheet_part(data))) ++streamed;
    }
    EXPECT_GT(streamed, 200);
}

TEST(XlsxStreamReader, SharedStringsReadAsTheTreeReadsThem) {
    std::string items;
    for (const char* item : kStringItems) items += "<si>" + std::string(item) + "</si>";
    const std::string good[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\" count=\"40\" uniqueCount=\"20\">" +
            items + "</sst>",
        "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:si><x:t>a"
        "</x:t></x:si>\n<extLst/><x:si><x:r><x:t>b</x:t></x:r></x:si></x:sst>",
        "<sst/>",
    };
    for (const std::string& part : good) {
        pugi::xml_document xml;
        std::string bytes;
        ASSERT_TRUE(parse(part, xml, bytes));
        const std::vector<SharedString> tree = read_shared_strings(xml);
        std::vector<SharedString> streamed;
        ASSERT_TRUE(stream_shared_strings(part, streamed)) << part;
        ASSERT_EQ(tree.size(), streamed.size());
        for (size_t i = 0; i < tree.size(); ++i) {
            EXPECT_EQ(tree[i].text, streamed[i].text) << i;
            EXPECT_TRUE(same_rich(tree[i].rich, streamed[i].rich)) << i;
        }
    }
    const std::string handed_back[] = {
        "<sst><si><t>a</t></sst>",
        "<sst><si><t>&unknown;</t></si></sst>",
        "<sst><si><t>&amp</t></si></sst>",
        "<sst><si><t>a</t><rPh sb=\"0\" eb=\"1\"><t>&nbsp;</t></rPh></si></sst>",
        "<table><si><t>a</t></si></table>",
        "<sst><si><t>a</t></si></sst><sst/>",
    };
    for (const std::string& part : handed_back) {
        std::vector<SharedString> streamed;
        EXPECT_FALSE(stream_shared_strings(part, streamed)) << part;
        EXPECT_TRUE(streamed.empty());
    }
}
