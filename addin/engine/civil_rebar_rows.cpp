// 土建计算 — civil-works and rebar rows: the group summaries of "$" (项目小计) and "$$"
// (项目合计) rows, the count, length and weight columns of rebar rows, and the commands that
// insert a new summary row.
#include <cmath>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"
#include "host/text/conversion.hpp"
#include "host/text/format.hpp"
#include "host/text/number_text.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

using host::model::LookAt;
using host::model::LookIn;

constexpr std::string_view kLineFeed = "\n";

// The running sums of one item name in a group. Each addition is rounded to the format's
// decimals, as the summary text has always shown it; the weight is kept single-precision.
struct NameSums {
    std::string quantity = "0";  // "###0.00", or "###0.0" for rebar lengths
    float weight = 0;
};

std::string SummaryLine(const std::string& name, const NameSums& sums, bool rebar,
                        const std::string& unit) {
    if (rebar) {
        return name + "=" + sums.quantity + "m=" + host::text::single_to_text(sums.weight) + "kg";
    }
    return name + "=" + sums.quantity + unit;
}

}  // namespace

void Engine::UpdateGroupSummary(Worksheet& sheet, const Range& target, std::string_view marker) {
    const int t = target.row();
    const int last = LastDataRow(sheet);
    Range markers = detail::ColumnSpan(sheet, col::a, kHeaderRow, last);
    const auto options = detail::FindOptions(LookIn::Values, LookAt::Whole, false);
    const Value what{std::string(marker)};
    auto first = markers.find(what, std::nullopt, options);
    int header = 0, end = 0;
    for (auto r = first; r;) {
        if (t < r->row()) {
            end = r->row();
            break;
        }
        header = r->row();
        r = markers.find(what, r, options);
        if (!r || r->row() == first->row()) {
            end = last + 1;
            break;
        }
    }
    if (header > kHeaderRow) WriteGroupSummary(sheet, target, header, end, marker);
    // An edited header row also closes the group above it.
    if (first && detail::CellTextIs(sheet, t, col::a, marker) && t > kFirstDataRow) {
        UpdateGroupSummary(sheet, sheet.cells(t - 1, col::a), marker);
    }
    // The "$$" group around the row, whether or not a "$" group holds it.
    if (marker == kSubtotalMarker) UpdateGroupSummary(sheet, target, kTotalMarker);
}

void Engine::ClearFormerSummary(Worksheet& sheet, std::int32_t row) {
    const std::string marker = detail::CellText(sheet, row, col::a);
    if (marker == kSubtotalMarker || marker == kTotalMarker) return;
    const std::string caption = detail::CellText(sheet, row, col::c);
    if (caption != kSubtotalCaption && caption != kTotalCaption) return;
    if (!IsGroupRangeText(detail::CellText(sheet, row, col::g))) return;
    // Caption and range together are the summary's own writing: an item is never both.
    EventsOff events(app_);
    for (int column : {col::c, col::f, col::g}) sheet.cells(row, column).set_value(Value());
}

void Engine::WriteGroupSummary(Worksheet& sheet, const Range& /*target*/, std::int32_t header,
                               std::int32_t end, std::string_view marker) {
    const bool rebar = state_.SheetKind == kKindRebar;
    const auto options = detail::FindOptions(LookIn::Values, LookAt::Whole, false);
    std::string text;
    for (int i = header + 1; i <= end - 1; ++i) {
        if (!detail::CellEmpty(sheet, i, col::ad) || detail::CellEmpty(sheet, i, col::e)) continue;
        const std::string name = detail::CellText(sheet, i, col::c);
        NameSums sums;
        auto add_row = [&](int r) {
            if (!detail::CellEmpty(sheet, r, col::e)) {
                if (rebar) {
                    double length = host::text::val(sums.quantity) +
                                    detail::AsNumber(sheet.cells(r, col::k).value());
                    sums.quantity = host::text::format_number(length, "###0.0");
                    double weight = static_cast<double>(sums.weight) +
                                    detail::AsNumber(sheet.cells(r, col::l).value());
                    sums.weight = static_cast<float>(
                        host::text::val(host::text::format_number(weight, "###0.0")));
                } else {
                    double sum = host::text::val(sums.quantity) +
                                 detail::AsNumber(sheet.cells(r, col::e).value());
                    sums.quantity = host::text::format_number(sum, "###0.00");
                }
            }
            sheet.cells(r, col::ad).set_value(Value(std::string(kSummaryScratchFlag)));
        };
        if (name.empty()) {
            // Nothing to search for: the rows without a name form one line of their own.
            for (int r = header + 1; r <= end - 1; ++r) {
                if (detail::CellEmpty(sheet, r, col::c)) add_row(r);
            }
        } else {
            Range names = detail::ColumnSpan(sheet, col::c, header, end - 1);
            auto first = names.find(Value(name), std::nullopt, options);
            for (auto found = first; found;) {
                add_row(found->row());
                found = names.find(Value(name), found, options);
                if (found && found->row() == first->row()) break;
            }
        }
        if (!text.empty()) text += kLineFeed;
        text += SummaryLine(name, sums, rebar, detail::CellText(sheet, i, col::d));
    }
    Range summary = sheet.cells(header, col::f);
    if (text.starts_with('=')) {
        // A first line of unnamed items begins with "=": it is text, never a formula.
        summary.set_value(Value());
        summary.characters(1, -1).set_text(text);
    } else {
        summary.set_value(Value(text));
    }
    sheet.cells(header, col::c)
        .set_value(Value(std::string(marker == kTotalMarker ? kTotalCaption : kSubtotalCaption)));
    sheet.cells(header, col::g)
        .set_value(Value("第" + std::to_string(header + 1) + "-" + std::to_string(end - 1) + "行"));
    detail::ColumnSpan(sheet, col::ad, header - 1, end - 1).clear_contents();
}

void Engine::ComputeRebarRow(std::int32_t row) {
    Worksheet* active = app_.active_sheet();
    if (active == nullptr) throw EngineError(errors::kObjectNotSet);
    Worksheet& sheet = *active;
    if (detail::CellEmpty(sheet, row, col::f)) {
        detail::RowSpan(sheet, row, col::h, col::l).clear_contents();
        return;
    }
    Range members = sheet.cells(row, col::h);
    if (row > kFirstRebarRow && !detail::CellEmpty(sheet, row - 1, col::h) &&
        members.value().is_empty()) {
        members.set_value(sheet.cells(row - 1, col::h).value());
    } else if (members.value().is_empty()) {
        members.set_value(Value(1));
    }
    const Value marker = sheet.cells(row, col::a).value();
    Range count_cell = sheet.cells(row, col::i);
    if (detail::ValueTextIs(marker, kSubtotalMarker) || detail::ValueTextIs(marker, kTotalMarker)) {
        count_cell.set_value(Value());
        members.set_value(Value());
        return;
    }
    if (count_cell.value().is_empty()) count_cell.set_value(Value(1));

    const std::string expression = StripCountResult(detail::ValueText(count_cell.value()));
    const int result_start = static_cast<int>(host::text::utf16_length(expression)) + 1;
    ResolvedFormula resolved = ResolveFormulaText(expression, sheet, row);
    Range scratch = sheet.cells(kRebarScratchRow, col::e);
    scratch.set_formula_r1c1("=" + resolved.text);
    const Value evaluated = scratch.value();
    if (!evaluated.is_number()) throw type_mismatch_error();
    const double count = RoundUpCount(evaluated.number());

    count_cell.set_value(Value(expression + "=" + host::text::number_to_text(count)));
    count_cell.characters(result_start, -1).font().set_color_index(colour::dark_blue);
    // The value annotations of variables go over the count expression in this same cell.
    for (const Annotation& a : resolved.annotations) {
        count_cell.characters(a.start, a.length).set_phonetic_characters(a.text);
    }

    const double bars = count * detail::AsNumber(members.value());
    if (bars != 0) sheet.cells(row, col::j).set_value(Value(bars));
    const double length = bars * detail::AsNumber(sheet.cells(row, col::e).value());
    if (length != 0) {
        sheet.cells(row, col::k).set_value(Value(host::text::format_number(length, "###0.0")));
    }
    const float weight =
        static_cast<float>(length * detail::AsNumber(sheet.cells(row, col::d).value()));
    if (weight != 0) {
        sheet.cells(row, col::l)
            .set_value(Value(host::text::format_number(static_cast<double>(weight), "###0.0")));
    }
}

void Engine::InsertMarkerRow(std::string_view marker) {
    if (state_.SheetKind != kKindCivil && state_.SheetKind != kKindRebar) return;
    auto active = app_.active_cell();
    if (!active) return;
    Worksheet& sheet = active->worksheet();
    const int row = active->row();
    sheet.rows(row, row).insert_entire_row();
    // Events are on: the write colours the row and computes its group through the dispatcher.
    sheet.cells(row, col::a).set_value(Value(std::string(marker)));
}

void Engine::InsertSubtotalRow() { InsertMarkerRow(kSubtotalMarker); }

void Engine::InsertTotalRow() { InsertMarkerRow(kTotalMarker); }

}  // namespace calcbridge
