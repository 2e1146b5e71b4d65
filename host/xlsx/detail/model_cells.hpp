// The cells of an object-model sheet as the writer's cell source: read from the model while
// the part is written, row by row, so that a big sheet's cells are never copied.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/model/sheet_data.hpp"
#include "host/model/style.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

// A formatted cell without content.
struct EmptyCell {
    int row;
    int col;
    model::StyleId style;
};

// What the sheet's writer settled before the cells are given: the file format of every style
// the cells use, the formatted empty cells, and the formulas the file kept.
struct ModelCellPlan {
    std::unordered_map<model::StyleId, int> xf_of_style;
    std::vector<EmptyCell> empties;  // by column, then row
    // Formulas the engine does not take, written where the cell still holds the result the
    // file gave and no formula of its own; null: none.
    std::shared_ptr<const SheetKeep> keep;
    int phonetic_font = 0;  // of the guides' properties
};

// The source reads `sheet` while it gives cells: the sheet must not change meanwhile.
std::shared_ptr<CellSource> model_cells(const model::Workbook& book, const model::Worksheet& sheet,
                                        ModelCellPlan plan);

// Whether the model cell's text carries runs or guides of its own.
bool has_rich_text(const model::detail::Cell& cell);

}  // namespace host::xlsx::detail
