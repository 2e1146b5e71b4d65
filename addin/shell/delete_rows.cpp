#include "addin/shell/delete_rows.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "addin/engine/engine_error.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "addin/engine/switches.hpp"
#include "addin/shell/detail/tool_messages.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kQuestion = "此操作将删除选中范围内的整行内容。";
constexpr std::string_view kLocation = "模块1>>> 删除指定行";
constexpr std::string_view kAdvice = "很有可能是你对表格进行了非法操作。";

EngineError ObjectNotSet() {
    return EngineError(errors::kObjectNotSet);
}

// The references of a component list "&1&+&2&": each piece without its trailing "&".
std::vector<std::string> ComponentReferences(const std::string& list) {
    std::vector<std::string> references;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find('+', start);
        if (end == std::string::npos) end = list.size();
        const std::string piece = list.substr(start, end - start);
        const auto length = static_cast<long long>(host::text::utf16_length(piece));
        references.push_back(length > 0 ? host::text::left(piece, length - 1) : std::string());
        start = end + 1;
    }
    return references;
}

// The component's row: the first cell after AA3, column by column, holding the reference as a
// whole. A reference found nowhere is a broken sheet and ends the deletion.
int ComponentRow(Worksheet& sheet, const std::string& reference) {
    using namespace host::model;
    FindOptions options{.look_in = LookIn::Formulas,
                        .look_at = LookAt::Whole,
                        .search_order = SearchOrder::ByColumns,
                        .match_case = false};
    const auto found =
        sheet.cells().find(Value(reference), sheet.cells(kHeaderRow, col::aa), options);
    if (!found) throw ObjectNotSet();
    return found->row();
}

void FreeComponents(Worksheet& sheet, const std::string& list) {
    for (const std::string& reference : ComponentReferences(list)) {
        const int row = ComponentRow(sheet, reference);
        sheet.cells(row, col::aa).set_value(Value());
        sheet.cells(row, col::b).set_value(Value());
        const Range name = sheet.cells(row, col::c);
        const std::string text = name.text();
        if (text.starts_with(kTick)) name.set_value(Value(text.substr(kTick.size())));
    }
}

// Untying an item can delete its total's row (when the item was its only component), which
// moves the selected rows. Each selected row carries an empty marker drawing at its top, which
// the host moves with the row, so the rows are found where they are now.
constexpr std::string_view kRowMarker = "~删除行标记";

bool IsRowMarker(const host::model::Shape& shape) { return shape.name.starts_with(kRowMarker); }

std::vector<std::string> MarkRows(Worksheet& sheet, int first, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        host::model::Shape marker;
        marker.name = std::string(kRowMarker) + std::to_string(i);
        marker.top = sheet.row_top(first + i);
        sheet.add_shape(marker);
        names.push_back(marker.name);
    }
    return names;
}

// The row a marker stands at now; 0 when its row has gone.
int MarkedRow(Worksheet& sheet, const std::string& name, int from) {
    const host::model::Shape* marker = sheet.find_shape(name);
    if (marker == nullptr) return 0;
    for (int row = std::max(from, 1); row <= kLastRow; ++row)
        if (!sheet.row_hidden(row) && sheet.row_top(row) >= marker->top) return row;
    return 0;
}

void RemoveMarkers(Worksheet& sheet, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (sheet.find_shape(name) != nullptr) sheet.delete_shape(name);
}

// Sketches lying wholly within the row, its edges included.
void DeleteSketchesInRow(Worksheet& sheet, int row) {
    const double top = sheet.row_top(row);
    const double bottom = top + sheet.row_height(row);
    std::vector<std::string> inside;
    for (int i = 1; i <= sheet.shape_count(); ++i) {
        const host::model::Shape& shape = sheet.shape(i);
        if (!IsRowMarker(shape) && shape.top >= top && shape.top + shape.height <= bottom)
            inside.push_back(shape.name);
    }
    for (const std::string& name : inside) sheet.delete_shape(name);
}

// The host drops every shape whose top lies in deleted rows. A drawing that reaches below them
// is kept instead: it moves up to where the rows were and keeps its part below them.
void DeleteRowsKeepingShapesBelow(Worksheet& sheet, const Range& rows) {
    const double band_top = sheet.row_top(rows.row());
    const double band_bottom = sheet.row_top(rows.row() + rows.row_count());
    std::vector<host::model::Shape> reaching;
    for (int i = 1; i <= sheet.shape_count(); ++i) {
        const host::model::Shape& shape = sheet.shape(i);
        if (shape.top >= band_top && shape.top < band_bottom &&
            shape.top + shape.height > band_bottom)
            reaching.push_back(shape);
    }
    for (const auto& shape : reaching) sheet.delete_shape(shape.name);
    rows.entire_row().delete_entire_row();
    for (auto& shape : reaching) {
        shape.height = shape.top + shape.height - band_bottom;
        shape.top = band_top;
        sheet.add_shape(std::move(shape));
    }
}

void UntieRow(Engine& engine, Worksheet& sheet, int row) {
    const std::string list = sheet.cells(row, col::ab).text();
    const std::string own = sheet.cells(row, col::aa).text();
    if (!list.empty() && sheet.cells(row, col::g).text().starts_with(kTotalRowRemarkMark))
        FreeComponents(sheet, list);
    if (!own.empty() && sheet.cells(row, col::c).text().starts_with(kTick))
        engine.UnlinkFromTotal(own, "aa", "ab", "b", "f", row, true);
    if (engine.state().SheetKind == kKindRebar) DeleteSketchesInRow(sheet, row);
}

}  // namespace

bool DeleteSelectedRows(Engine& engine) {
    if (engine.state().SheetKind == kKindNone) return false;
    UiServices& ui = engine.ui();
    if (!detail::AskOkCancel(ui, std::string(kQuestion))) return false;
    Application& app = engine.application();
    ScreenUpdatingOff screen(app, engine.state());
    try {
        Worksheet* sheet = app.active_sheet();
        if (sheet == nullptr) throw ObjectNotSet();
        const Range selection = sheet->selection();
        const int first = sheet->active_cell().row();
        const std::vector<std::string> markers = MarkRows(*sheet, first, selection.row_count());
        try {
            for (const std::string& marker : markers) {
                const int row = MarkedRow(*sheet, marker, 1);
                if (row != 0) UntieRow(engine, *sheet, row);
            }
        } catch (...) {
            RemoveMarkers(*sheet, markers);
            throw;
        }
        // The selection's rows where they stand now (rows of it deleted meanwhile are gone).
        int top = 0, bottom = 0;
        const int selection_top = selection.row();
        const std::vector<std::string> selection_markers =
            selection_top == first ? markers : std::vector<std::string>{};
        for (const std::string& marker : selection_markers) {
            const int row = MarkedRow(*sheet, marker, 1);
            if (row == 0) continue;
            if (top == 0) top = row;
            bottom = row;
        }
        RemoveMarkers(*sheet, markers);
        if (selection_top != first) {
            DeleteRowsKeepingShapesBelow(*sheet, selection);
        } else if (top != 0) {
            DeleteRowsKeepingShapesBelow(*sheet, sheet->rows(top, bottom));
        }
        return true;
    } catch (...) {
        screen.end();
        detail::ShowToolFailure(ui, std::current_exception(), kLocation, kAdvice);
        return false;
    }
}

}  // namespace calcbridge
