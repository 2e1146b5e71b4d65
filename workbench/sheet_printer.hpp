// Printing a sheet as the commercial spreadsheet does from its page setup: the paper (A4 and
// the other common sizes) and orientation, the printed area (the used cells and the shapes),
// scaling to fit the pages across (and down) that the sheet asks for, the title rows repeated
// at the top of every page, and headers and footers with their &-codes (page number, pages,
// date, sheet and file name, font size). Cells are painted with the grid's own cell painter,
// so phonetic guides print over their numbers; grid lines are not printed, borders are.
// The same pages go to a printer, to the print preview and to a PDF file.
#pragma once

#include <QPageLayout>
#include <QString>
#include <vector>

#include "workbench/grid_geometry.hpp"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace host::model {
class Worksheet;
}

namespace quvero::workbench {

// One printed page: the rows and columns of the sheet it shows (title rows come on top).
struct PrintedPage {
    int first_row, last_row;
    int first_column, last_column;
};

// The paper of a page setup: the printer's paper code (9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal;
// others and none give A4), the orientation, the spreadsheet's default margins.
QPageLayout page_layout_of(const host::model::Worksheet& sheet);

// A header or footer section with its &-codes replaced: "&10编制单位：" gives the text in 10
// points. Fonts named with &"…" are ignored; &B, &I, &U switch bold, italic and underline.
struct HeaderPiece {
    QString text;
    double points = 0;  // 0: the sheet's standard size
    bool bold = false, italic = false, underline = false;
};
struct HeaderContext {
    int page = 1, pages = 1;
    QString sheet, file, folder;
};
std::vector<HeaderPiece> header_pieces(const QString& code, const HeaderContext& context);

class SheetPrinter {
  public:
    explicit SheetPrinter(host::model::Worksheet& sheet);

    // The layout the pages were cut for; a printer or PDF writer is given this before print().
    const QPageLayout& layout() const { return layout_; }
    const std::vector<PrintedPage>& pages() const { return pages_; }
    // The factor sheet pixels are scaled by to fit (1 for 100 %).
    double scale() const { return scale_; }
    // Paints every page on the device (a printer, a preview or a PDF writer), a new page each.
    void print(QPagedPaintDevice& device, QPainter& painter) const;
    void print(QPrinter& printer) const;

  private:
    void cut_pages();
    void paint_page(QPainter& painter, const PrintedPage& page, int number) const;
    int paint_rows(QPainter& painter, int first_row, int last_row, const PrintedPage& page,
                   int top) const;
    void paint_header_footer(QPainter& painter, int number) const;

    host::model::Worksheet& sheet_;
    GridGeometry geometry_;  // the sheet at 100 %
    QPageLayout layout_;
    double scale_ = 1.0;
    int title_first_ = 0, title_last_ = -1;  // the repeated rows (none when last < first)
    int last_row_ = 1, last_column_ = 1;     // the printed area from A1
    std::vector<PrintedPage> pages_;
};

// Exports the sheet to a PDF file; false with `error` set when the file cannot be written.
bool export_pdf(host::model::Worksheet& sheet, const QString& path, QString* error);

}  // namespace quvero::workbench
