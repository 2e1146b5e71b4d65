// The quantity sheet model: which kind a sheet is, its first-time set-up (columns, header,
// grid), the last data row, the fills that a row's markers call for, and the visibility of
// the phonetic guides over a row's formula.
#include <algorithm>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

// The kind a sheet's code name gives, or "" when it names no quantity sheet.
std::string_view KindOfCodeName(const std::string& code_name) {
    std::string prefix = host::text::left(code_name, 10);
    if (prefix == kCodeInstallation) return kKindInstallation;
    if (prefix == kCodeCivil) return kKindCivil;
    if (prefix == kCodeRebar) return kKindRebar;
    return {};
}

// Fills cells first..last of the row, unless every one has that fill already: a
// recalculation colours every row, and most rows' marks have not changed since the last one.
void FillRow(Worksheet& sheet, int row, int first, int last, int fill) {
    for (int column = first; column <= last; ++column) {
        if (sheet.cells(row, column).interior_color_index() != fill) {
            detail::RowSpan(sheet, row, first, last).set_interior_color_index(fill);
            return;
        }
    }
}

void DrawGrid(const Range& grid) {
    using host::model::BorderEdge;
    using host::model::BorderWeight;
    using host::model::LineStyle;
    auto draw = [&](BorderEdge edge, BorderWeight weight) {
        auto border = grid.borders(edge);
        border.set_line_style(LineStyle::Continuous);
        border.set_weight(weight);
        border.set_color_index(colour::automatic);
    };
    draw(BorderEdge::Left, BorderWeight::Thin);
    draw(BorderEdge::Top, BorderWeight::Thin);
    draw(BorderEdge::Right, BorderWeight::Thin);
    draw(BorderEdge::Bottom, BorderWeight::Hairline);
    draw(BorderEdge::InsideVertical, BorderWeight::Hairline);
    draw(BorderEdge::InsideHorizontal, BorderWeight::Hairline);
}

}  // namespace

void Engine::DetectSheetKind() {
    try {
        Worksheet* sheet = app_.active_sheet();
        if (sheet == nullptr) {
            state_.SheetKind = kKindNone;
            return;
        }
        std::string_view kind = KindOfCodeName(sheet->code_name());
        if (kind.empty()) {
            // A plain sheet marked by an embedded object "标记" is an installation sheet.
            const auto& marker = sheet->member(kInstallationMarkObject);
            kind = marker.name == kInstallationMarkObject ? kKindInstallation : kKindNone;
        }
        state_.SheetKind = kind;
    } catch (...) {
        state_.SheetKind = kKindNone;
    }
}

void Engine::SetUpQuantitySheet(Worksheet& sheet) {
    try {
        std::string_view kind = KindOfCodeName(sheet.code_name());
        if (kind.empty()) return;
        if (!detail::CellEmpty(sheet, kHeaderRow, col::o)) return;  // already set up
        // The sheet's own kind decides the hidden columns: when a workbook opens, the kind of
        // the previously active sheet may still be in SheetKind.
        if (kind == kKindRebar) {
            sheet.range("n:iv").set_hidden(true);
        } else {
            sheet.range("h:iv").set_hidden(true);
        }
        sheet.range("o:p").set_hidden(false);
        sheet.range("o:o").set_column_width(4);
        sheet.range("p:p").set_column_width(0.1);
        Range title = sheet.cells(kHeaderRow, col::o);
        title.set_value(std::string(kVariableTitle));
        title.font().set_size(11);
        Range header = sheet.range("A3:o3");
        header.font().set_color_index(colour::white);
        header.set_interior_color_index(colour::dark_blue);
        sheet.range("A1:o1").merge();
        sheet.range("a2:o2").merge();
        int grid_bottom = LastDataRow(sheet) + 50;
        DrawGrid(sheet.range(sheet.cells(kHeaderRow, col::a), sheet.cells(grid_bottom, col::o)));
    } catch (...) {
        // Set-up stops silently at the first error and keeps what it has done.
    }
}

std::int32_t Engine::LastDataRow(Worksheet& sheet) {
    std::int32_t last = 1;
    for (int column = col::a; column <= col::g; ++column) {
        last = std::max(last, sheet.cells(kLastRow, column).end_up().row());
    }
    return last;
}

void Engine::ColourRowByMarks(std::int32_t row) {
    Worksheet& sheet = RequireCurrentSheet();
    const Value& remark = sheet.cells(row, col::g).peek_value();
    if (detail::ValueTextStartsWith(remark, kTotalRowRemarkMark)) {
        FillRow(sheet, row, col::c, col::c, colour::total_row_name);
        return;
    }
    if (detail::ValueTextStartsWith(remark, kCalculatorRemarkMark)) {
        FillRow(sheet, row, col::c, col::c, colour::yellow);
        return;
    }
    const Value& marker = sheet.cells(row, col::a).peek_value();
    int fill = detail::ValueTextIs(marker, kSubtotalMarker) ? colour::subtotal_row
               : detail::ValueTextIs(marker, kTotalMarker)  ? colour::total_row
                                                            : colour::automatic;
    FillRow(sheet, row, col::b, col::o, fill);
}

void Engine::SyncPhoneticsVisibility(std::int32_t row) {
    Worksheet& sheet = RequireCurrentSheet();
    const Value& marker = sheet.cells(row, col::a).peek_value();
    bool summary_row =
        detail::ValueTextIs(marker, kSubtotalMarker) || detail::ValueTextIs(marker, kTotalMarker);
    Range formula = sheet.cells(row, col::f);
    if (summary_row) {
        if (formula.phonetics_visible()) formula.set_phonetics_visible(false);
    } else if (!formula.phonetics_visible()) {
        formula.set_phonetics_visible(true);
    }
}

}  // namespace calcbridge
