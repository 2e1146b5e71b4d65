// Text-level XML output. Control characters never reach the text escapes: SpreadsheetML
// strings carry them as `_xHHHH_`, and attribute values get character references.
#include "host/xlsx/detail/xml_text.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "host/text/number_text.hpp"

namespace host::xlsx::detail {

using namespace std::string_view_literals;

namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x" + four hex digits + "_" at `i`: text that would read back as an escape.
bool escape_at(std::string_view text, size_t i) {
    if (i + 7 > text.size() || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    for (size_t k = 2; k < 6; ++k)
        if (!is_hex(text[i + k])) return false;
    return true;
}

// The entity of a markup character ("&", "<", ">"); nullptr for any other.
const char* markup_entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

// Appends `text` with "&", "<" and ">" escaped, copying the runs between them whole.
void append_plain_run(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = markup_entity(text[i]);
        if (!entity) continue;
        out.append(text.data() + start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

}  // namespace

void append_text(std::string& out, std::string_view text) { append_plain_run(out, text); }

namespace {

// Bytes append_xstring must look at: markup characters, control characters other than tab and
// line feed, DEL, and "_" (which may start text that reads back as an escape).
constexpr std::array<bool, 256> kXstringSpecial = [] {
    std::array<bool, 256> special{};
    for (int ch = 0; ch < 0x20; ++ch) special[ch] = ch != '\t' && ch != '\n';
    special[0x7F] = true;
    special['&'] = special['<'] = special['>'] = special['_'] = true;
    return special;
}();

}  // namespace

// One pass: the runs between special bytes are copied whole, which is nearly all of any text.
void append_xstring(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (!kXstringSpecial[ch]) continue;
        if (ch == '_' && !escape_at(text, i)) continue;
        out.append(text.data() + start, i - start);
        start = i + 1;
        if (const char* entity = markup_entity(text[i])) {
            out += entity;
        } else if (ch == '_') {
            out += "_x005F_"sv;
        } else {  // a control character
            out += "_x00"sv;
            out += kHex[ch >> 4];
            out += kHex[ch & 0xF];
            out += '_';
        }
    }
    out.append(text.data() + start, text.size() - start);
}

namespace {

// Bytes an attribute value cannot hold as they are: markup characters, the quote and control
// characters.
constexpr std::array<bool, 256> kAttributeSpecial = [] {
    std::array<bool, 256> special{};
    for (int ch = 0; ch < 0x20; ++ch) special[ch] = true;
    special['&'] = special['<'] = special['>'] = special['"'] = true;
    return special;
}();

}  // namespace

// The runs between special bytes are copied whole, as in append_xstring.
void append_attr(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\""sv;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto ch = static_cast<unsigned char>(c);
        if (!kAttributeSpecial[ch]) continue;
        out.append(value.data() + start, i - start);
        start = i + 1;
        if (const char* entity = markup_entity(c)) {
            out += entity;
        } else if (c == '"') {
            out += "&quot;"sv;
        } else {
            out += "&#"sv;
            append_int(out, ch);
            out += ';';
        }
    }
    out.append(value.data() + start, value.size() - start);
    out += '"';
}

void append_attr(std::string& out, std::string_view name, std::int64_t value) {
    out += ' ';
    out += name;
    out += "=\""sv;
    append_int(out, value);
    out += '"';
}

void append_int(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

namespace {

int digit_count(unsigned long long n) {
    int digits = 1;
    while (n >= 10) n /= 10, ++digits;
    return digits;
}

// Quantities are mostly whole numbers and short decimals, and to_chars spends most of a big
// sheet's number output proving that "1.73" is the shortest text of 1.73: such a number's
// digits come from short_decimal. It is written the way to_chars writes it: fixed, unless the
// exponent form is shorter (100000 is "1e+05"). Anything else goes to to_chars.
bool append_short_decimal(std::string& out, double value) {
    const auto number = text::short_decimal(value);
    if (!number) return false;
    const int digits = digit_count(number->digits);
    unsigned long long significant = number->digits;
    int trailing_zeros = 0;
    while (significant % 10 == 0) significant /= 10, ++trailing_zeros;
    const int mantissa = digits - trailing_zeros;
    const int exponent_form = mantissa + (mantissa > 1 ? 1 : 0) + 4;  // d.ddde+XX
    // Fixed: the digits with a point `places` from the end, and "0." and zeros below 1.
    const int k = number->places;
    const int fixed = k == 0 ? digits : (digits > k ? digits + 1 : k + 2);
    if (fixed > exponent_form) return false;
    text::append_plain(out, *number);
    return true;
}

}  // namespace

void append_number(std::string& out, double value) {
    if (append_short_decimal(out, value)) return;
    // The other numbers of a sheet repeat one after another (every row's height, a quantity
    // copied down): the last one's text is kept, by bit pattern, per thread.
    thread_local std::uint64_t last_bits = 0;
    thread_local char last_text[32];
    thread_local std::size_t last_size = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (last_size != 0 && bits == last_bits) {
        out.append(last_text, last_size);
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, ec == std::errc() ? static_cast<size_t>(end - buffer) : 0);
    if (text.empty() || text == "-0") text = "0";
    out += text;
    std::memcpy(last_text, text.data(), text.size());
    last_size = text.size();
    last_bits = bits;
}

// Made in a buffer and appended once: every cell written has its reference.
void append_cell_ref(std::string& out, std::uint32_t row, std::uint32_t col) {
    char letters[8];
    int n = 0;
    while (col > 0 && n < 8) {
        letters[n++] = static_cast<char>('A' + (col - 1) % 26);
        col = (col - 1) / 26;
    }
    char ref[32];
    char* at = ref;
    while (n > 0) *at++ = letters[--n];
    at = std::to_chars(at, ref + sizeof ref, row).ptr;
    out.append(ref, static_cast<std::size_t>(at - ref));
}

}  // namespace host::xlsx::detail
