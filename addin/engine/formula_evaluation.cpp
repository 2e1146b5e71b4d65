// Calculation formula evaluation: the estimator's text (dimensions, bracketed remarks,
// variable references in angle brackets) becomes a spreadsheet formula that the host
// evaluates in column e; the result is rounded and kept as a plain number.
#include <cstring>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "host/text/compare.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

using host::text::compare_mode;

constexpr std::string_view kVariableNotFoundBefore = "变量";
constexpr std::string_view kVariableNotFoundAfter = "未找到!!";
constexpr std::string_view kReferenceNotAbove = "只能引用当前行上方变量，从上向下引用。";

// Whether the text is valid UTF-8 without a three-byte sequence led by 0xEF, the lead of the
// full-width forms that text compare folds to ASCII. Such a text is its UTF-16 form unit for
// unit, and text compare folds only its bytes A-Z.
bool FoldsBytewise(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (byte < 0xC2 || byte > 0xF4 || byte == 0xEF || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
        if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0) ||
            (byte == 0xF0 && second < 0x90) || (byte == 0xF4 && second >= 0x90))
            return false;
        i += length;
    }
    return true;
}

std::string FoldAsciiLetters(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return folded;
}

// Replaces the first occurrence of `find` in `text` (text compare) by `replacement`.
void ReplaceFirst(std::string& text, std::string_view find, std::string_view replacement) {
    // Every row resolves its references this way: where all three fold byte for byte, the
    // match is found in the bytes, without the UTF-16 round trip, at the same place (a byte
    // match of valid UTF-8 starts on a character).
    if (FoldsBytewise(text) && FoldsBytewise(find) && FoldsBytewise(replacement)) {
        if (find.empty()) return;
        const std::size_t at = FoldAsciiLetters(text).find(FoldAsciiLetters(find));
        if (at != std::string::npos) text.replace(at, find.size(), replacement);
        return;
    }
    if (host::text::instr(1, text, find, compare_mode::text) == 0) return;
    text = host::text::replace(text, find, replacement, 1, 1, compare_mode::text);
}

// The characters from `open` to `close` inclusive (1-based); an opening position of 0 means
// the bracket closed before it opened, which the language refuses as an invalid call.
// `units` is the text in UTF-16, as the scan reads it.
std::string Bracketed(const std::u16string& units, int open, int close) {
    if (open < 1) throw invalid_call_error();
    return host::text::utf16_to_utf8(std::u16string_view(units).substr(
        static_cast<std::size_t>(open - 1), static_cast<std::size_t>(close - open + 1)));
}

// ROUND of the formula's result as the worksheet function gives it: a logical result counts
// as 1 or 0, a result that is no number becomes #VALUE!, an error stays that error.
Value RoundedQuantity(Application& app, const Value& result, int digits) {
    if (result.is_error()) return result;
    if (result.is_bool()) return Value(result.boolean() ? 1.0 : 0.0);
    try {
        return Value(app.round(detail::AsNumber(result), digits));
    } catch (const EngineError&) {
        return Value(host::ErrorValue::Value);
    }
}

// Whether the cell holds exactly this constant and nothing else a write would clear: no
// formula, no character runs or guides. A number must match bit for bit (0 and -0 differ).
bool HoldsExactly(const Range& cell, const Value& value) {
    const Value held = cell.value();
    if (held.is_number() != value.is_number()) return false;
    if (held.is_number()) {
        const double a = held.number(), b = value.number();
        if (std::memcmp(&a, &b, sizeof a) != 0) return false;
    } else if (!(held.is_empty() && value.is_empty()) &&
               !(held.is_text() && value.is_text() && held.text() == value.text())) {
        return false;
    }
    return !cell.has_formula() && cell.font_runs().empty() && cell.phonetics().empty();
}

// Stores a row's quantity. With events off nobody can see a write that changes nothing, and a
// sheet recalculated again holds the same quantities almost everywhere: those are left as they
// are instead of being written again with all of a write's bookkeeping.
void StoreQuantity(Application& app, const Range& quantity, const Value& value) {
    if (!app.enable_events() && HoldsExactly(quantity, value)) return;
    quantity.set_value(value);
}

bool IsRowOrColumnLetter(char16_t unit) {
    return unit == u'R' || unit == u'r' || unit == u'C' || unit == u'c';
}

// Whether the "[" at `open` (0-based) is the offset of a relative reference such as R[-1]C:
// it follows R or C directly and holds a whole number, signed or not. Returns the position of
// its "]", or 0 when the bracket opens a remark.
std::size_t ReferenceOffsetEnd(const std::u16string& units, std::size_t open) {
    if (open == 0 || !IsRowOrColumnLetter(units[open - 1])) return 0;
    std::size_t i = open + 1;
    if (i < units.size() && (units[i] == u'-' || units[i] == u'+')) ++i;
    const std::size_t digits = i;
    while (i < units.size() && units[i] >= u'0' && units[i] <= u'9') ++i;
    if (i == digits || i >= units.size() || units[i] != u']') return 0;
    return i;
}

}  // namespace

void Engine::ResolveFormulaInto(const std::string& text, Worksheet& sheet, std::int32_t row,
                                ResolvedFormula& resolved) {
    resolved = {text, {}};
    const std::u16string units = host::text::utf8_to_utf16(text);
    int open_square = 0, open_angle = 0;
    bool in_remark = false;
    for (int i = 1; i <= static_cast<int>(units.size()); ++i) {
        char16_t unit = units[static_cast<std::size_t>(i - 1)];
        if (unit == u'[') {
            std::size_t end =
                in_remark ? 0 : ReferenceOffsetEnd(units, static_cast<std::size_t>(i - 1));
            if (end != 0) {
                i = static_cast<int>(end) + 1;  // R[-1]C: part of the formula, not a remark
                continue;
            }
            open_square = i;
            in_remark = true;
        } else if (unit == u']') {
            ReplaceFirst(resolved.text, Bracketed(units, open_square, i), "");
            in_remark = false;
        }
        // Inside a remark angle brackets are its text ("[间距<200]"), never a reference.
        if (in_remark) continue;
        if (unit == u'<') {
            open_angle = i;
        } else if (unit == u'>') {
            std::string reference = Bracketed(units, open_angle, i);
            Range names = detail::ColumnSpan(sheet, col::o, kHeaderRow, kLastRow);
            auto defining = names.find(
                Value(reference), std::nullopt,
                detail::FindOptions(host::model::LookIn::Values, host::model::LookAt::Whole, true));
            if (!defining) {
                ShowInformation(std::string(kVariableNotFoundBefore) + reference +
                                std::string(kVariableNotFoundAfter));
                continue;
            }
            if (defining->row() >= row) {
                ShowInformation(std::string(kReferenceNotAbove));
                return;
            }
            std::string value = detail::CellText(sheet, defining->row(), col::e);
            ReplaceFirst(resolved.text, reference, value);
            resolved.annotations.push_back({open_angle, i - open_angle + 1, value});
        }
    }
}

ResolvedFormula Engine::ResolveFormulaText(const std::string& text, Worksheet& sheet,
                                           std::int32_t row) {
    ResolvedFormula resolved;
    ResolveFormulaInto(text, sheet, row, resolved);
    return resolved;
}

std::string Engine::ResolveFormula(const std::string& text, Worksheet& sheet, std::int32_t row) {
    ResolvedFormula resolved;
    Range formula = sheet.cells(row, col::f);
    auto annotate = [&] {
        for (const Annotation& a : resolved.annotations) {
            formula.characters(a.start, a.length).set_phonetic_characters(a.text);
        }
    };
    try {
        ResolveFormulaInto(text, sheet, row, resolved);
    } catch (...) {
        // The references resolved before the failing bracket keep their values shown.
        annotate();
        throw;
    }
    annotate();
    return resolved.text;
}

bool Engine::EvaluateQuantity() {
    Worksheet& sheet = RequireCurrentSheet();
    const std::int32_t row = state_.CurrentRow;
    Range quantity = sheet.cells(row, col::e);
    std::string text = detail::CellText(sheet, row, col::f);
    const Value& marker = sheet.cells(row, col::a).peek_value();
    if (text.empty() || text.starts_with('$') || detail::ValueTextIs(marker, kSubtotalMarker) ||
        detail::ValueTextIs(marker, kTotalMarker)) {
        StoreQuantity(app_, quantity, Value());
        return true;
    }
    std::string expression = "=" + ResolveFormula(text, sheet, row);
    sheet.select();
    // A formula of numbers only is computed without entering it; the cell then gets the
    // rounded value just as after entering it, and no event could tell the difference.
    std::optional<Value> result;
    if (!app_.enable_events()) result = quantity.formula_r1c1_result(expression);
    if (!result) {
        quantity.set_formula_r1c1(expression);
        result = quantity.value();
    }
    int digits = state_.SheetKind == kKindRebar ? 3 : 2;
    Value rounded = RoundedQuantity(app_, *result, digits);
    StoreQuantity(app_, quantity, rounded);
    return !rounded.is_error();
}

void Engine::EvaluateRowFormula() {
    // The row shows the error value, and the caller marks the row as failed.
    if (!EvaluateQuantity()) throw type_mismatch_error();
}

}  // namespace calcbridge
