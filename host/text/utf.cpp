// UTF-16 unit arithmetic over UTF-8 text, with ICU's converters and its UTF-8 iteration macros.
#include "host/text/utf.hpp"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

#include "host/text/text_error.hpp"

namespace host::text {

namespace {

constexpr UChar32 replacement_character = 0xFFFD;

// Calls f(first_byte, end_byte, utf16_units) for each character; stops when f returns true.
template <typename F>
void for_each_character(std::string_view text, F f) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (f(static_cast<std::size_t>(start), static_cast<std::size_t>(i), c > 0xFFFF ? 2u : 1u))
            return;
    }
}

}  // namespace

// Plain ASCII (most formula texts, references and names) converts unit for unit: the engine
// converts every row's formula and each bracket in it, and ICU's calls cost more than that.
std::u16string utf8_to_utf16(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
        return std::u16string(text.begin(), text.end());
    std::u16string out(text.size(), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), replacement_character, nullptr,
                         &status);
    if (U_FAILURE(status)) throw std::runtime_error("UTF-8 to UTF-16 conversion failed");
    out.resize(length);
    return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; })) {
        std::string ascii(text.size(), '\0');
        std::transform(text.begin(), text.end(), ascii.begin(),
                       [](char16_t u) { return static_cast<char>(u); });
        return ascii;
    }
    std::string out(text.size() * 3, '\0');  // at most 3 bytes per UTF-16 unit
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), replacement_character, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("UTF-16 to UTF-8 conversion failed");
    out.resize(length);
    return out;
}

std::size_t utf16_length(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
        return text.size();  // plain ASCII, one unit a byte
    std::size_t units = 0;
    for_each_character(text, [&](std::size_t, std::size_t, unsigned n) {
        units += n;
        return false;
    });
    return units;
}

std::string mid(std::string_view text, long long start, std::optional<long long> length) {
    if (start < 1 || (length && *length < 0)) throw invalid_call();
    std::u16string units = utf8_to_utf16(text);
    if (static_cast<unsigned long long>(start) > units.size()) return "";
    std::size_t first = static_cast<std::size_t>(start - 1);
    std::size_t count = length ? static_cast<std::size_t>(*length) : std::u16string::npos;
    return utf16_to_utf8(std::u16string_view(units).substr(first, count));
}

std::string left(std::string_view text, long long count) {
    if (count < 0) throw invalid_call();
    std::u16string units = utf8_to_utf16(text);
    return utf16_to_utf8(std::u16string_view(units).substr(0, static_cast<std::size_t>(count)));
}

std::string right(std::string_view text, long long count) {
    if (count < 0) throw invalid_call();
    std::u16string units = utf8_to_utf16(text);
    std::size_t n = std::min(units.size(), static_cast<std::size_t>(count));
    return utf16_to_utf8(std::u16string_view(units).substr(units.size() - n));
}

std::size_t utf16_offset_to_byte(std::string_view text, std::size_t offset) {
    std::size_t units = 0, result = text.size();
    bool found = false;
    for_each_character(text, [&](std::size_t byte, std::size_t, unsigned n) {
        if (offset < units + n) {
            result = byte;
            found = true;
            return true;
        }
        units += n;
        return false;
    });
    if (!found && offset > units) throw std::out_of_range("UTF-16 offset beyond the text");
    return result;
}

std::size_t byte_to_utf16_offset(std::string_view text, std::size_t byte) {
    if (byte > text.size()) throw std::out_of_range("byte offset beyond the text");
    std::size_t units = 0;
    bool inside = false;
    for_each_character(text, [&](std::size_t, std::size_t end, unsigned n) {
        inside = byte < end;
        if (!inside) units += n;
        return inside;
    });
    return units;
}

}  // namespace host::text
