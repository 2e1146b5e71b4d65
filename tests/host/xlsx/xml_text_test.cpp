// The text-level writers of big parts: escapes that read back to the same text, references and
// numbers as the tree writer's helpers give them, the shared string table as a whole part, and
// cells of a sheet in row and column order when content and formatted empty cells share rows.
#include "host/xlsx/detail/xml_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <random>

#include "host/model/model.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/model_io.hpp"

using namespace host::xlsx;

namespace {

// `<t>` + text + `</t>` parsed as the reader parses parts, and the text taken back.
std::string read_back_text(const std::string& escaped) {
    const std::string xml = "<t>" + escaped + "</t>";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        << xml;
    return detail::unescape_xstring(doc.first_child().text().get());
}

}  // namespace

TEST(XlsxXmlText, StringsReadBackUnchanged) {
    struct Case {
        std::string text;
        const char* written;
    };
    const Case cases[] = {
        {"<V1>*0.24+&1&", "&lt;V1&gt;*0.24+&amp;1&amp;"},
        {"a\rb", "a_x000D_b"},
        {std::string("nul\0end", 7), "nul_x0000_end"},
        {"\x7f", "_x007F_"},
        {"x_x0041_y", "x_x005F_x0041_y"},
        {"_x12_ and _x123G_", "_x12_ and _x123G_"},
        {"tab\tline\n√管道 𠀀", "tab\tline\n√管道 𠀀"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out = "kept";
        detail::append_xstring(out, c.text);
        EXPECT_EQ(out, std::string("kept") + c.written);
        EXPECT_EQ(read_back_text(out.substr(4)), c.text) << c.written;
    }
}

TEST(XlsxXmlText, AttributeValuesReadBackUnchanged) {
    for (const std::string value :
         {"宋体", "a\"b'c", "<&>", "tab\there", "", "runs <between> & \"around\"\nspecial bytes"}) {
        std::string xml = "<e";
        detail::append_attr(xml, "val", value);
        xml += "/>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        EXPECT_EQ(std::string(doc.first_child().attribute("val").value()), value) << xml;
    }
}

TEST(XlsxXmlText, ReferencesAndNumbersMatchTheirTreeWriterForms) {
    const std::pair<std::uint32_t, std::uint32_t> refs[] = {
        {1, 1}, {9, 26}, {10, 27}, {65536, 256}, {1048576, 16384}, {123, 702}, {124, 703}};
    for (const auto& [row, col] : refs) {
        std::string out;
        detail::append_cell_ref(out, row, col);
        EXPECT_EQ(out, detail::cell_ref(row, col));
    }
    const double numbers[] = {
        0.1, -0.0, 7.2, 1e21, -1234.5678e-3, 5e-324, std::numeric_limits<double>::max()};
    for (const double n : numbers) {
        std::string out;
        detail::append_number(out, n);
        EXPECT_EQ(out, detail::format_number(n));
        EXPECT_EQ(detail::parse_number(out), n == 0 ? 0.0 : n);
    }
}

// Plain decimals are read by a quicker way than other numbers: both give what from_chars gives,
// and texts that are no number are refused alike.
TEST(XlsxXmlText, NumberTextsReadAsFromCharsReadsThem) {
    const auto reference = [](std::string_view text) -> std::optional<double> {
        while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "7.2",
                                      "1.73",
                                      " 2e3 ",
                                      "+5",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "-",
                                      "--1",
                                      "1.2.3",
                                      "1e400",
                                      "0.1",
                                      "00012",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "9007199254740993",
                                      "2.675",
                                      "1x",
                                      "",
                                      "+",
                                      "22.799999999999997"};
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int length = 1 + static_cast<int>(random() % 18);
        const int point = static_cast<int>(random() % (length + 2));
        for (int k = 0; k < length; ++k) {
            if (k == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const auto expected = reference(text);
        // Twice: a text right after itself is read from the value kept of the last one.
        for (int time = 0; time < 2; ++time) {
            const auto read = detail::parse_number(text);
            ASSERT_EQ(read.has_value(), expected.has_value()) << text;
            if (read) {
                ASSERT_EQ(std::signbit(*read), std::signbit(*expected)) << text;
                ASSERT_EQ(*read, *expected) << text;
            }
        }
    }
}

// Whole numbers and short decimals take a quicker way than other numbers: both give the text
// of to_chars, the shortest that reads back, exponent form included where it is shorter.
TEST(XlsxXmlText, NumbersOfEveryKindAreWrittenAsTheShortestTextThatReadsBack) {
    const auto reference = [](double n) {
        char buffer[32];
        const std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
        return text == "-0" ? std::string("0") : text;
    };
    std::vector<double> numbers = {
        0,        -0.0,    1,          -1,           7.2,          1.73,   0.1,
        0.0001,   0.00012, 0.001,      0.0105,       100000,       120000, 1200000,
        12345678, 1e9,     1e10,       8589934591.0, 8589934592.0, 0.3,    2.675,
        1.005,    -0.045,  99999.9999, 0.00009,      123.45678,    1e-5,   4503599627370497.0};
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        // Short decimals of every size, whole numbers, and doubles of any bit pattern.
        const double whole = static_cast<double>(random() % 20000000000ULL);
        numbers.push_back(whole / std::pow(10.0, static_cast<double>(random() % 9)));
        numbers.push_back(-whole);
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) numbers.push_back(any);
    }
    for (const double n : numbers) {
        // Twice: a number right after itself is written from the text kept of the last one.
        std::string out;
        detail::append_number(out, n);
        ASSERT_EQ(out, reference(n)) << std::hexfloat << n;
        detail::append_number(out, n);
        ASSERT_EQ(out, reference(n) + reference(n)) << std::hexfloat << n;
    }
}

// Items are written byte for byte as expected, in the forms of a big table (text, markup to
// escape, guides in order, properties) and in the forms a step away from them.
TEST(XlsxXmlText, StringItemsAreWrittenExactly) {
    const PhoneticProperties props{1, "noConversion", "left"};
    const auto guided = [&](std::string text, std::vector<PhoneticRun> guides, bool with_props) {
        RichString r;
        r.text = std::move(text);
        r.phonetics = std::move(guides);
        if (with_props) r.phonetic_properties = props;
        return r;
    };
    Font red;
    red.color = Color{Color::Kind::Indexed, 10, 0};
    RichString runs;
    runs.text = "√a";
    runs.runs = {{red, "√"}, {std::nullopt, "a"}};
    const std::string pr = "<phoneticPr fontId=\"1\" type=\"noConversion\" alignment=\"left\"/>";
    struct Case {
        std::string text;
        std::optional<RichString> rich;
        std::string xml;
    };
    const Case cases[] = {
        {"管道", std::nullopt, "<si><t>管道</t></si>"},
        {"", std::nullopt, "<si><t></t></si>"},
        {"a<b>&c\td\ne", std::nullopt, "<si><t>a&lt;b&gt;&amp;c\td\ne</t></si>"},
        {" 两端 ", std::nullopt, "<si><t xml:space=\"preserve\"> 两端 </t></si>"},
        {"a_x0041_b", std::nullopt, "<si><t>a_x005F_x0041_b</t></si>"},
        {"a\rb\x7F", std::nullopt, "<si><t>a_x000D_b_x007F_</t></si>"},
        {"<V0>*0.24", guided("<V0>*0.24", {{0, 4, "7.2"}}, true),
         "<si><t>&lt;V0&gt;*0.24</t><rPh sb=\"0\" eb=\"4\"><t>7.2</t></rPh>" + pr + "</si>"},
        {"<A>+<B>", guided("<A>+<B>", {{0, 3, "1"}, {4, 7, " 2"}}, false),
         "<si><t>&lt;A&gt;+&lt;B&gt;</t><rPh sb=\"0\" eb=\"3\"><t>1</t></rPh><rPh sb=\"4\" "
         "eb=\"7\"><t xml:space=\"preserve\"> 2</t></rPh></si>"},
        // Out of order and outside the text: sorted, the one outside left out.
        {"abcd", guided("abcd", {{2, 4, "y"}, {0, 1, "x"}, {3, 9, "z"}}, false),
         "<si><t>abcd</t><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh><rPh sb=\"2\" eb=\"4\"><t>y</t>"
         "</rPh></si>"},
        {"ab", guided("ab", {{0, 2, "_x0030_"}}, true),
         "<si><t>ab</t><rPh sb=\"0\" eb=\"2\"><t>_x005F_x0030_</t></rPh>" + pr + "</si>"},
        {"ab", guided("ab", {}, true), "<si><t>ab</t>" + pr + "</si>"},
        {runs.text, runs,
         "<si><r><rPr><color indexed=\"10\"/></rPr><t>√</t></r><r><t>a</t></r></si>"},
        {std::string(3000, 'x'), std::nullopt, "<si><t>" + std::string(3000, 'x') + "</t></si>"},
    };
    for (const Case& c : cases) {
        std::string out = "before";
        detail::StringItemWriter().append(out, "si", c.text, c.rich ? &*c.rich : nullptr);
        EXPECT_EQ(out, "before" + c.xml) << c.text;
    }
}

TEST(XlsxXmlText, SharedStringTableIsAWholePartInIndexOrder) {
    detail::SharedStringTable table;
    RichString guided;
    guided.text = "<V0>*0.24";
    guided.phonetics = {{0, 4, "7.2"}};
    guided.phonetic_properties = PhoneticProperties{1, "noConversion", "left"};
    const int a = table.add("轴线 & 管道", nullptr);
    const int b = table.add(guided.text, &guided);
    const int c = table.add(" spaced ", nullptr);
    EXPECT_EQ(table.add("轴线 & 管道", nullptr), a);
    EXPECT_EQ(table.add(guided.text, &guided), b);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));

    const std::string part = table.take();
    EXPECT_NE(part.find("count=\"5\" uniqueCount=\"3\""), std::string::npos) << part;
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(part.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    const std::vector<detail::SharedString> strings = detail::read_shared_strings(xml);
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].text, "轴线 & 管道");
    EXPECT_FALSE(strings[0].rich);
    ASSERT_TRUE(strings[1].rich);
    EXPECT_EQ(*strings[1].rich, guided);
    EXPECT_EQ(strings[2].text, " spaced ");
}

// A big table keeps its items in pieces: equal strings are found across pieces, an item larger
// than a piece has one of its own, and the part has every item once, in index order.
TEST(XlsxXmlText, BigSharedStringTablesFindEqualStringsAcrossTheirPieces) {
    detail::SharedStringTable table;
    const auto text_of = [](int n) {
        return "<V" + std::to_string(n) + ">*0.24+" + std::string(40, 'x');
    };
    const std::string huge(3 << 20, 'h');
    std::vector<std::string> expected;
    for (int n = 0; n < 60000; ++n) {
        if (n == 30000) {
            ASSERT_EQ(table.add(huge, nullptr), static_cast<int>(expected.size()));
            expected.push_back(huge);
        }
        ASSERT_EQ(table.add(text_of(n), nullptr), static_cast<int>(expected.size()));
        expected.push_back(text_of(n));
        // Strings seen in earlier pieces, and the huge one, are found again.
        ASSERT_EQ(table.add(text_of(n / 2), nullptr), n / 2);
        if (n > 30000 && n % 1000 == 999) {
            ASSERT_EQ(table.add(huge, nullptr), 30000);
        }
    }
    EXPECT_GT(table.items().size(), 4u);
    const std::string part = table.take();
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(part.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    const std::vector<detail::SharedString> strings = detail::read_shared_strings(xml);
    ASSERT_EQ(strings.size(), expected.size());
    for (size_t i = 0; i < strings.size(); ++i) ASSERT_EQ(strings[i].text, expected[i]) << i;
}

TEST(XlsxXmlText, CellsOfASheetComeInRowThenColumnOrder) {
    host::model::Application app;
    host::model::Workbook& book = app.add_workbook();
    host::model::Worksheet& ws = book.sheet(1);
    // Formatted empty cells on both sides of content, in rows that have both and rows that
    // have only one kind; content far down and far right.
    ws.range("A1:D2").set_interior_color_index(6);
    ws.cells(1, 2).set_value("b1");
    ws.cells(2, 4).set_value(4.0);
    ws.cells(3, 1).set_value("a3");
    ws.cells(1, 200).set_value(1.0);
    ws.cells(60000, 3).set_value("far");
    const Document doc = document_from_workbook(book, "2026-12-15T03:00:00Z", false);
    const std::vector<Cell>& cells = doc.sheets[0].cells;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    for (const Cell& c : cells) order.emplace_back(c.row, c.col);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 200},  {2, 1},
        {2, 2}, {2, 3}, {2, 4}, {3, 1}, {60000, 3}};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(cells.size(), expected.size());
    EXPECT_EQ(cells[1].value, host::Value("b1"));
    EXPECT_EQ(cells[8].value, host::Value(4.0));
    EXPECT_NE(cells[0].style, 0);
    EXPECT_EQ(cells[0].style, cells[1].style);
    EXPECT_EQ(cells[9].style, 0);
}
