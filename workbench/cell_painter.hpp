// Painting one cell's look into its rectangle: text laid out with its font runs, phonetic
// guides in small type centred over the characters they annotate, and the cell's borders.
#pragma once

#include <QRect>

#include "workbench/cell_look.hpp"

class QPainter;

namespace quvero::workbench {

// The text (and guides) of a cell; `clip` is where the text may show (wider than the cell when
// it overflows into empty neighbours).
void paint_cell_text(QPainter& painter, const QRect& cell, const QRect& clip, const CellLook& look);
// The cell's own border lines, on the edges of its rectangle.
void paint_cell_borders(QPainter& painter, const QRect& cell, const CellLook& look);
// The width the text needs on one line, in pixels.
int text_width(const CellLook& look);

}  // namespace quvero::workbench
