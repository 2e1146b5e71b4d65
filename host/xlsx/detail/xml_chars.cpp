// Character checks over whole parts. Nearly all bytes of a workbook are ASCII markup, so the
// check reads eight bytes at a time and looks at single bytes only in words that hold
// something other than printable ASCII; a 20 MB sheet costs a few milliseconds.
#include "host/xlsx/detail/xml_chars.hpp"

#include <cstdint>
#include <cstring>

namespace host::xlsx::detail {

namespace {

std::string at(const char* what, std::size_t offset) {
    return std::string(what) + " at byte " + std::to_string(offset);
}

bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// True when all eight bytes are in 0x20..0x7F.
bool printable_ascii(std::uint64_t w) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kSpace = 0x2020202020202020ull;
    return ((w | (w - kSpace)) & kHigh) == 0;
}

// The length of the well-formed UTF-8 sequence at `p` (Unicode's table of well-formed byte
// sequences), or 0.
std::size_t sequence_length(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

std::optional<std::string> encoding_fault(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (printable_ascii(w)) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b >= 0x20 && b < 0x80) {
            ++i;
        } else if (b < 0x20) {
            if (b != '\t' && b != '\n' && b != '\r') return at("a control character", i);
            ++i;
        } else {
            const std::size_t len = sequence_length(p + i, n - i);
            if (len == 0) return at("invalid UTF-8", i);
            // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
            if (len == 3 && b == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE)
                return at("a character not allowed in XML", i);
            i += len;
        }
    }
    return std::nullopt;
}

// &#NNN; and &#xHHH; standing for something that is not an XML character. (Text in comments
// and CDATA sections that only looks like a reference is checked too; workbooks have none.)
std::optional<std::string> reference_fault(std::string_view bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p))));
         ++p) {
        if (end - p < 3 || p[1] != '#') continue;
        const bool hex = p[2] == 'x';
        const char* q = p + (hex ? 3 : 2);
        std::uint32_t c = 0;
        bool any = false, big = false;
        for (; q < end && *q != ';'; ++q) {
            int d = -1;
            if (*q >= '0' && *q <= '9')
                d = *q - '0';
            else if (hex && *q >= 'a' && *q <= 'f')
                d = *q - 'a' + 10;
            else if (hex && *q >= 'A' && *q <= 'F')
                d = *q - 'A' + 10;
            if (d < 0) break;
            any = true;
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            big = big || c > 0x10FFFF;
        }
        // A malformed reference is the XML parser's to report.
        if (!any || q == end || *q != ';') continue;
        if (big || !is_xml_char(c))
            return at("a character reference to a character not allowed in XML",
                      static_cast<std::size_t>(p - begin));
    }
    return std::nullopt;
}

std::optional<std::string> utf16_fault(std::string_view bytes, bool little_endian) {
    bool high_pending = false;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = little_endian ? (b << 8 | a) : (a << 8 | b);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != high_pending || (high && high_pending))
            return at("an unpaired UTF-16 surrogate", i);
        high_pending = high;
    }
    if (high_pending || bytes.size() % 2) return at("truncated UTF-16", bytes.size());
    return std::nullopt;
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> xml_character_fault(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto a = static_cast<unsigned char>(bytes[0]);
        const auto b = static_cast<unsigned char>(bytes[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))
            return utf16_fault(bytes, a == 0xFF);
    }
    if (auto fault = encoding_fault(bytes)) return fault;
    return reference_fault(bytes);
}

bool is_xml_part(std::string_view name, std::string_view content_type) {
    return ends_with_ci(name, ".xml") || ends_with_ci(name, ".rels") ||
           ends_with_ci(content_type, "+xml") || ends_with_ci(content_type, "/xml");
}

}  // namespace host::xlsx::detail
