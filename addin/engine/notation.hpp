// The estimator's notation where it needs no sheet: variable names, rebar count texts and the
// layout of a total's sum text. Kept free of the host so each rule can be checked alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calcbridge {

// The bracketed variable name ("L1", "<L1", "L1>" and "<L1>" all give "<L1>"), or empty
// when nothing stands between the brackets.
std::string NormaliseVariableName(std::string_view name);

// The count expression of a rebar count cell without its "=" and result ("10/0.2+1=51" gives
// "10/0.2+1"); a text without "=", or ending in it, comes back unchanged.
std::string StripCountResult(std::string_view text);

// Bars per member for a count expression's value: the value rounded up to a whole number, as
// the host shows the value (15 significant digits), so 4.2/0.15 (28.000000000000004) counts
// 28 bars and 50.2 counts 51.
double RoundUpCount(double value);

// The references of a total's component list "&1&+&2&" in order: "&1", "&2".
std::vector<std::string> ComponentReferences(std::string_view list);

// The sum text of a total and the width of each addend, in characters: quantities joined by
// "+", each one padded with spaces to at least three characters, so "5" and "12.5" give
// "5  +12.5" with widths 3 and 4. The widths place the component labels over the addends.
struct SumText {
    std::string text;
    std::vector<int> widths;
};
SumText BuildSumText(const std::vector<std::string>& quantity_texts);

// Whether a remark is the row range a group summary writes: "第" + first row + "-" + last
// row + "行", as in 第11-14行.
bool IsGroupRangeText(std::string_view text);

// Length of a UTF-8 text in the host's character positions (UTF-16 code units).
int CharacterCount(std::string_view text);

}  // namespace calcbridge
