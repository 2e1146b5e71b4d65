// What one cell shows, read from the model: the text as the host's text rules give it (never
// evaluated here), its fonts and character runs, colours from the 56-colour palette, fill,
// alignment, borders and phonetic guides. The grid paints from this and nothing else.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <vector>

#include "host/model/style.hpp"

namespace host::model {
class Worksheet;
struct Font;
}  // namespace host::model

namespace quvero::workbench {

struct GuideRun {
    int start = 0;  // 0-based UTF-16 position in the cell's text (as QString counts)
    int length = 0;
    QString text;
};

struct CellLook {
    QString text;
    QFont font;
    QColor text_color;
    QColor fill;  // invalid: no fill
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignBottom;
    bool wrap = false;
    bool overflows = false;  // text that may spill into empty cells on its right
    host::model::CellBorders borders{};
    QList<QTextLayout::FormatRange> runs;  // font runs over parts of the text
    std::vector<GuideRun> guides;          // phonetic runs (shown when show_guides)
    bool show_guides = false;
    bool empty() const { return text.isEmpty(); }
};

// The palette colour of an index (1..56); `automatic` for 0.
QColor palette_color(int color_index, QColor automatic);
// A host font as a screen font at a zoom.
QFont screen_font(const host::model::Font& font, double zoom);
// The look of the cell at row, column (1-based).
CellLook cell_look(host::model::Worksheet& sheet, int row, int column, double zoom);
// Whether the cell holds nothing to show (a quick test for text overflow).
bool cell_is_blank(host::model::Worksheet& sheet, int row, int column);

}  // namespace quvero::workbench
