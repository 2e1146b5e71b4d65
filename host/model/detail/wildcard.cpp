// Wildcard matching for Find, on UTF-16 units so that folding maps unit to unit.
#include "host/model/detail/wildcard.hpp"

#include <algorithm>
#include <vector>

#include "host/text/compare.hpp"
#include "host/text/utf.hpp"

namespace host::model::detail {

// The text is appended whole and folded in place: a full-width form becomes one byte, so the
// folded text is never longer. (Appending byte by byte cost Find's index more than its lookups.)
void FindPattern::fold_utf8(std::string_view t, std::string& out) {
    const std::size_t start = out.size();
    out.append(t);
    char* const text = out.data();
    const std::size_t end = out.size();
    std::size_t w = start;
    for (std::size_t i = start; i < end; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xEF && i + 2 < end) {
            auto b1 = static_cast<unsigned char>(text[i + 1]),
                 b2 = static_cast<unsigned char>(text[i + 2]);
            // U+FF01..U+FF3F is EF BC 81..BF, U+FF40..U+FF5E is EF BD 80..9E.
            int ascii = -1;
            if (b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) ascii = b2 - 0x81 + 0x21;
            if (b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) ascii = b2 - 0x80 + 0x60;
            if (ascii >= 0) {
                if (ascii >= 'A' && ascii <= 'Z') ascii += 'a' - 'A';
                text[w++] = static_cast<char>(ascii);
                i += 2;
                continue;
            }
        }
        text[w++] =
            (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
    }
    out.resize(w);
}

FindPattern::FindPattern(std::string_view what, bool whole, bool match_case)
    : match_case_(match_case), whole_(whole) {
    const auto wildcard = [](char c) { return c == '*' || c == '?' || c == '~'; };
    if (std::none_of(what.begin(), what.end(), wildcard)) {
        if (match_case)
            literal_text_.assign(what);
        else
            fold_utf8(what, literal_text_);
        could_match_number_ = number_like(literal_text_);
        return;
    }
    literal_ = false;
    std::u16string w = host::text::utf8_to_utf16(what);
    if (!match_case) w = host::text::fold_for_text_compare(w);
    std::vector<Unit>& units = units_;
    if (!whole) units.push_back({AnyRun, 0});
    for (std::size_t i = 0; i < w.size(); ++i) {
        char16_t c = w[i];
        if (c == u'~' && i + 1 < w.size() &&
            (w[i + 1] == u'*' || w[i + 1] == u'?' || w[i + 1] == u'~'))
            units.push_back({Literal, w[++i]});
        else if (c == u'*')
            units.push_back({AnyRun, 0});
        else if (c == u'?')
            units.push_back({AnyOne, 0});
        else
            units.push_back({Literal, c});
    }
    if (!whole) units.push_back({AnyRun, 0});
}

bool FindPattern::matches(std::string_view text) const {
    if (literal_) {
        std::string_view t = text;
        thread_local std::string folded;
        if (!match_case_) {
            folded.clear();
            fold_utf8(text, folded);
            t = folded;
        }
        return whole_ ? t == literal_text_ : t.find(literal_text_) != std::string_view::npos;
    }
    std::u16string t = host::text::utf8_to_utf16(text);
    if (!match_case_) t = host::text::fold_for_text_compare(t);
    return match_units(t);
}

// Greedy matching with one backtrack point per star: linear for the patterns Find sees.
bool FindPattern::match_units(const std::u16string& t) const {
    std::size_t p = 0, s = 0, star = std::u16string::npos, mark = 0;
    while (s < t.size()) {
        if (p < units_.size() && units_[p].kind == AnyRun) {
            star = p++;
            mark = s;
        } else if (p < units_.size() && (units_[p].kind == AnyOne ||
                                         (units_[p].kind == Literal && units_[p].ch == t[s]))) {
            ++p;
            ++s;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (p < units_.size() && units_[p].kind == AnyRun) ++p;
    return p == units_.size();
}

}  // namespace host::model::detail
