// The add-in language's string comparison: StrComp, "=" under a compare mode, InStr and Replace.
// All positions are 1-based and counted in UTF-16 units, as the add-in language counts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::text {

enum class compare_mode {
    binary,  // UTF-16 code unit by code unit
    text,    // after fold_for_text_compare, unit by unit
};

// The text-compare rule, applied to each UTF-16 unit:
//   1. a full-width ASCII variant U+FF01–U+FF5E becomes its ASCII counterpart U+0021–U+007E
//      (Ａ → A, ａ → a, １ → 1, ＋ → +), so text compare ignores width as it does on CJK systems;
//   2. then an ASCII capital A–Z becomes its small letter a–z.
// Every other unit (other scripts, U+3000, surrogates) is compared as it is. The rule maps one
// unit to one unit, so positions found in folded text are positions in the original.
// The object model's case-insensitive Find uses the same rule.
char16_t fold_for_text_compare(char16_t unit);
std::u16string fold_for_text_compare(std::u16string_view text);

// StrComp: -1, 0 or 1. Binary mode orders by UTF-16 code units (so a character beyond the
// Basic Multilingual Plane sorts before U+E000–U+FFFF); text mode orders the folded units,
// which makes punctuation such as "_" sort before letters. For sorting names for people use
// pinyin_collator instead.
int compare(std::string_view a, std::string_view b, compare_mode mode = compare_mode::binary);

bool equals(std::string_view a, std::string_view b, compare_mode mode = compare_mode::binary);

// The spreadsheet's own words (function names, TRUE and FALSE, error values, file prefixes) are
// ASCII, so they compare with only A-Z and a-z matched without case and every other byte as is.
constexpr bool equals_ascii_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - ('a' - 'A'));
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - ('a' - 'A'));
        if (x != y) return false;
    }
    return true;
}

// The one rule for names of workbooks, sheets, shapes and objects, wherever they are compared
// (the object model's look-ups, formulas moved with their rows, references kept in files): the
// text-compare rule above, so "Sheet1", "SHEET1" and "ＳＨＥＥＴ１" name the same sheet.
bool same_name(std::string_view a, std::string_view b);

// InStr(start, haystack, needle, mode): the 1-based UTF-16 position of the first occurrence of
// needle at or after start, 0 when there is none. An empty haystack gives 0, and so does a
// start beyond Len(haystack) + 1; otherwise an empty needle gives start.
// Throws text_error 5 for start < 1.
long long instr(long long start, std::string_view haystack, std::string_view needle,
                compare_mode mode = compare_mode::binary);

// Replace(expression, find, replacement, start, count, mode): the part of expression from
// start on (the text before start is dropped, as in the add-in language) with the first
// count non-overlapping occurrences of find replaced, left to right; count -1 means all.
// A start past the end gives ""; an empty find or a count of 0 returns the part unchanged.
// Throws text_error 5 for start < 1 or count < -1.
std::string replace(std::string_view expression, std::string_view find,
                    std::string_view replacement, long long start = 1, long long count = -1,
                    compare_mode mode = compare_mode::binary);

}  // namespace host::text
