// Rules of the estimator's notation that need no sheet.
#include "addin/engine/notation.hpp"

#include <cmath>

#include "addin/engine/engine_error.hpp"
#include "host/text/number_text.hpp"

namespace calcbridge {

std::string NormaliseVariableName(std::string_view name) {
    std::string result = name.starts_with('<') ? std::string(name) : "<" + std::string(name);
    // The closing bracket is judged on the name as typed: a lone ">" gets its "<" only.
    if (!name.ends_with('>')) result += '>';
    if (CharacterCount(result) <= 2) return {};
    return result;
}

std::string StripCountResult(std::string_view text) {
    auto equals = text.find('=');
    if (equals == std::string_view::npos || equals + 1 == text.size()) return std::string(text);
    return std::string(text.substr(0, equals));
}

double RoundUpCount(double value) { return std::ceil(host::text::round_to_15_digits(value)); }

std::vector<std::string> ComponentReferences(std::string_view list) {
    std::vector<std::string> references;
    std::size_t start = 0;
    while (true) {
        auto plus = list.find('+', start);
        std::string_view piece = list.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        // Dropping the closing "&" of an empty piece is the language's invalid call.
        if (piece.empty()) throw invalid_call_error();
        references.emplace_back(piece.substr(0, piece.size() - 1));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return references;
}

SumText BuildSumText(const std::vector<std::string>& quantity_texts) {
    SumText sum;
    for (std::size_t n = 0; n < quantity_texts.size(); ++n) {
        std::string addend = quantity_texts[n];
        int width = CharacterCount(addend);
        if (width == 1 || width == 2) {
            addend.append(3 - width, ' ');
            width = 3;
        }
        if (n > 0) sum.text += '+';
        sum.text += addend;
        sum.widths.push_back(width);
    }
    return sum;
}

bool IsGroupRangeText(std::string_view text) {
    constexpr std::string_view kBefore = "第", kAfter = "行";
    if (!text.starts_with(kBefore) || !text.ends_with(kAfter)) return false;
    text = text.substr(kBefore.size(), text.size() - kBefore.size() - kAfter.size());
    auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const auto dash = text.find('-');
    return dash != std::string_view::npos && digits(text.substr(0, dash)) &&
           digits(text.substr(dash + 1));
}

int CharacterCount(std::string_view text) {
    int units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
        if (byte >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
    }
    return units;
}

}  // namespace calcbridge
