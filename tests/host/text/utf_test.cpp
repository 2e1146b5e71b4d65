// UTF-16 unit measurements over UTF-8 text.
#include "host/text/utf.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/text/text_error.hpp"

namespace host::text {
namespace {

// "a", "混" (3 bytes, 1 unit), "𠀀" U+20000 (4 bytes, 2 units), "b".
constexpr std::string_view mixed = "a混𠀀b";

TEST(Utf, LengthCountsUtf16Units) {
    EXPECT_EQ(utf16_length(""), 0u);
    EXPECT_EQ(utf16_length("abc"), 3u);
    EXPECT_EQ(utf16_length("混凝土"), 3u);
    EXPECT_EQ(utf16_length(mixed), 5u);
    EXPECT_EQ(utf16_length("\xFF"
                           "a"),
              2u);  // a bad byte counts as one U+FFFD
}

TEST(Utf, ConvertsBothWays) {
    EXPECT_EQ(utf8_to_utf16(mixed), u"a混𠀀b");
    EXPECT_EQ(utf16_to_utf8(u"a混𠀀b"), mixed);
    EXPECT_EQ(utf8_to_utf16("<V0>*0.24+\x7F"), u"<V0>*0.24+\x7F");  // plain ASCII
    EXPECT_EQ(utf16_to_utf8(u"<V0>*0.24+\x7F"), "<V0>*0.24+\x7F");
    EXPECT_EQ(utf8_to_utf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(utf16_to_utf8(u"\x80"), "\xC2\x80");  // the first unit past ASCII
    EXPECT_EQ(utf8_to_utf16("\xFF"), u"\uFFFD");
    EXPECT_EQ(utf16_to_utf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

TEST(Utf, MidLeftRightCutByUnits) {
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {mid(mixed, 1, 1), "a"},       {mid(mixed, 2, 1), "混"},     {mid(mixed, 3, 2), "𠀀"},
        {mid(mixed, 3), "𠀀b"},        {mid(mixed, 5, 10), "b"},     {mid(mixed, 6), ""},
        {mid(mixed, 2, 0), ""},        {mid(mixed, 3, 1), "\uFFFD"},  // half a surrogate pair
        {mid(mixed, 4, 2), "\uFFFDb"}, {left(mixed, 2), "a混"},      {left(mixed, 0), ""},
        {left(mixed, 99), "a混𠀀b"},   {right(mixed, 3), "𠀀b"},     {right(mixed, 99), "a混𠀀b"},
        {right("abc", 0), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Utf, MidLeftRightRejectBadArguments) {
    EXPECT_THROW(mid("abc", 0), text_error);
    EXPECT_THROW(mid("abc", 1, -1), text_error);
    EXPECT_THROW(left("abc", -1), text_error);
    EXPECT_THROW(right("abc", -1), text_error);
}

TEST(Utf, MapsUtf16OffsetsToBytesAndBack) {
    // Units:  a=0  混=1  𠀀=2,3  b=4  end=5
    // Bytes:  a=0  混=1  𠀀=4    b=8  end=9
    struct Case {
        std::size_t unit;
        std::size_t byte;
    } cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}};
    for (const auto& c : cases) EXPECT_EQ(utf16_offset_to_byte(mixed, c.unit), c.byte) << c.unit;
    EXPECT_THROW(utf16_offset_to_byte(mixed, 6), std::out_of_range);

    struct Back {
        std::size_t byte;
        std::size_t unit;
    } back[] = {{0, 0}, {1, 1}, {2, 1}, {4, 2}, {6, 2}, {8, 4}, {9, 5}};
    for (const auto& c : back) EXPECT_EQ(byte_to_utf16_offset(mixed, c.byte), c.unit) << c.byte;
    EXPECT_THROW(byte_to_utf16_offset(mixed, 10), std::out_of_range);
    EXPECT_EQ(utf16_offset_to_byte("", 0), 0u);
}

}  // namespace
}  // namespace host::text
