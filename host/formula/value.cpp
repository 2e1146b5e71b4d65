// Spelling of the error values.
#include "host/formula/value.hpp"

#include <array>

#include "host/text/compare.hpp"

namespace host {

namespace {
constexpr std::array<std::string_view, 7> kErrorTexts = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                         "#NAME?", "#NUM!",   "#N/A"};

}  // namespace

std::string_view error_text(ErrorValue e) { return kErrorTexts[static_cast<size_t>(e)]; }

std::optional<ErrorValue> error_from_text(std::string_view text) {
    for (size_t i = 0; i < kErrorTexts.size(); ++i)
        if (text::equals_ascii_ci(text, kErrorTexts[i])) return static_cast<ErrorValue>(i);
    return std::nullopt;
}

}  // namespace host
