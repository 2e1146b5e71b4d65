// String comparison with the add-in language's binary and text modes. The texts are compared in
// UTF-16 because that is what the add-in language compares and counts in.
#include "host/text/compare.hpp"

#include <algorithm>

#include "host/text/text_error.hpp"
#include "host/text/utf.hpp"

namespace host::text {

namespace {

std::u16string prepared(std::string_view text, compare_mode mode) {
    std::u16string units = utf8_to_utf16(text);
    return mode == compare_mode::text ? fold_for_text_compare(units) : units;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char fold_ascii(char c, compare_mode mode) {
    return mode == compare_mode::text && c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A'))
                                                                : c;
}

// ASCII text is its own UTF-16 unit by unit and only A-Z fold, so the bytes compare in place;
// this spares the two conversions for the references and names the engine looks up all the time.
int compare_ascii(std::string_view a, std::string_view b, compare_mode mode) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = fold_ascii(a[i], mode), y = fold_ascii(b[i], mode);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

char16_t fold_for_text_compare(char16_t unit) {
    if (unit >= 0xFF01 && unit <= 0xFF5E) unit = static_cast<char16_t>(unit - 0xFEE0);
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    return unit;
}

std::u16string fold_for_text_compare(std::u16string_view text) {
    std::u16string folded(text);
    for (auto& unit : folded) unit = fold_for_text_compare(unit);
    return folded;
}

int compare(std::string_view a, std::string_view b, compare_mode mode) {
    if (is_ascii(a) && is_ascii(b)) return compare_ascii(a, b, mode);
    int c = prepared(a, mode).compare(prepared(b, mode));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool equals(std::string_view a, std::string_view b, compare_mode mode) {
    return a == b || compare(a, b, mode) == 0;
}

bool same_name(std::string_view a, std::string_view b) { return equals(a, b, compare_mode::text); }

long long instr(long long start, std::string_view haystack, std::string_view needle,
                compare_mode mode) {
    if (start < 1) throw invalid_call();
    std::u16string h = prepared(haystack, mode);
    std::size_t from = static_cast<std::size_t>(start - 1);
    if (h.empty() || from > h.size()) return 0;
    if (needle.empty()) return start;
    std::size_t found = h.find(prepared(needle, mode), from);
    return found == std::u16string::npos ? 0 : static_cast<long long>(found) + 1;
}

std::string replace(std::string_view expression, std::string_view find,
                    std::string_view replacement, long long start, long long count,
                    compare_mode mode) {
    if (start < 1 || count < -1) throw invalid_call();
    std::u16string original = utf8_to_utf16(expression);
    std::size_t from = static_cast<std::size_t>(start - 1);
    if (from >= original.size()) return "";
    original.erase(0, from);
    if (find.empty() || count == 0) return utf16_to_utf8(original);

    std::u16string searched =
        mode == compare_mode::text ? fold_for_text_compare(original) : original;
    std::u16string pattern = prepared(find, mode);
    std::u16string with = utf8_to_utf16(replacement);
    std::u16string out;
    std::size_t pos = 0;
    for (long long done = 0; count < 0 || done < count; ++done) {
        std::size_t hit = searched.find(pattern, pos);
        if (hit == std::u16string::npos) break;
        out.append(original, pos, hit - pos).append(with);
        pos = hit + pattern.size();
    }
    out.append(original, pos);
    return utf16_to_utf8(out);
}

}  // namespace host::text
