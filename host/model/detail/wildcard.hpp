// Find's text matching: wildcards * (any run) and ? (any one unit), ~ escaping the next
// character; optionally after the add-in language's text-compare fold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::model::detail {

class FindPattern {
  public:
    FindPattern(std::string_view what, bool whole, bool match_case);
    bool matches(std::string_view text) const;
    // False when no number shown in General format can match (the pattern is literal and has
    // a character other than digits, sign, point and exponent).
    bool could_match_number() const { return could_match_number_; }
    // A whole-cell pattern without wildcards matches exactly the texts whose key (folded
    // unless case is matched) equals literal_text(): Find can look it up instead of walking.
    bool exact_text() const { return literal_ && whole_; }
    const std::string& literal_text() const { return literal_text_; }
    // True when a text holds only what a number shown in General format can hold.
    static bool number_like(std::string_view text) {
        // A loop of comparisons: find_first_not_of searches its set once per byte.
        for (const char c : text)
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                  c == 'E'))
                return false;
        return true;
    }

    // The add-in language's text-compare fold done on UTF-8 (full-width ASCII variants to
    // ASCII, then A-Z to a-z), appended to out. One unit maps to one unit, as on UTF-16.
    static void fold_utf8(std::string_view text, std::string& out);

  private:
    enum Kind : char16_t { Literal, AnyOne, AnyRun };
    struct Unit {
        Kind kind;
        char16_t ch;
    };
    bool match_units(const std::u16string& text) const;
    std::vector<Unit> units_;
    bool match_case_;
    // Most searches have no wildcard: they compare bytes of folded UTF-8, with no conversion.
    bool literal_ = true;
    bool whole_;
    std::string literal_text_;
    bool could_match_number_ = true;
};

}  // namespace host::model::detail
