#include "workbench/sheet_printer.hpp"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/model/address.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "workbench/cell_look.hpp"
#include "workbench/cell_painter.hpp"
#include "workbench/grid_geometry.hpp"
#include "workbench/shape_layer.hpp"

namespace quvero::workbench {

namespace {

using host::model::Area;

// The spreadsheet's standard margins, in inches: 0.7 left and right, 0.75 top and bottom, the
// header and footer 0.3 from the paper's edge.
constexpr double kSideMargin = 0.7 * 72, kEndMargin = 0.75 * 72, kHeaderMargin = 0.3 * 72;
constexpr double kUnitsPerPoint = 96.0 / 72.0;  // sheet pixels at 100 % per point
constexpr double kMinimumScale = 0.1;

QPageSize page_size_of(int paper_code) {
    switch (paper_code) {
        case 1:
            return QPageSize(QPageSize::Letter);
        case 5:
            return QPageSize(QPageSize::Legal);
        case 8:
            return QPageSize(QPageSize::A3);
        case 11:
            return QPageSize(QPageSize::A5);
        default:
            return QPageSize(QPageSize::A4);
    }
}

const Area* merge_of(const std::vector<Area>& merges, int row, int column) {
    for (const Area& m : merges)
        if (m.contains(row, column)) return &m;
    return nullptr;
}

// "$1:$3" as rows 1 to 3; nothing for an empty or unreadable text.
std::pair<int, int> title_rows_of(const std::string& address) {
    if (address.empty()) return {0, -1};
    try {
        const Area area = host::model::parse_a1_area(address);
        return {area.top, area.bottom};
    } catch (const std::exception&) {
        return {0, -1};
    }
}

// The size an &-code gives: the digits after & ("&10").
int take_size(const QString& code, int& i) {
    int end = i;
    while (end < code.size() && code.at(end).isDigit()) ++end;
    const int size = code.mid(i, end - i).toInt();
    i = end;
    return size;
}

}  // namespace

QPageLayout page_layout_of(const host::model::Worksheet& sheet) {
    const host::model::PageSetup& setup = sheet.page_setup();
    const auto orientation =
        setup.orientation == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(page_size_of(setup.paper_size), orientation,
                       QMarginsF(kSideMargin, kEndMargin, kSideMargin, kEndMargin),
                       QPageLayout::Point);
    // The pages are painted from the paper's corner: headers and footers lie in the margins.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

std::vector<HeaderPiece> header_pieces(const QString& code, const HeaderContext& context) {
    std::vector<HeaderPiece> pieces(1);
    auto add_text = [&](const QString& text) { pieces.back().text += text; };
    auto restyle = [&](auto change) {
        HeaderPiece next = pieces.back();
        next.text.clear();
        change(next);
        if (pieces.back().text.isEmpty())
            pieces.back() = next;
        else
            pieces.push_back(next);
    };
    for (int i = 0; i < code.size();) {
        const QChar c = code.at(i++);
        if (c != QLatin1Char('&') || i >= code.size()) {
            add_text(c);
            continue;
        }
        const QChar k = code.at(i);
        if (k.isDigit()) {
            const int size = take_size(code, i);
            restyle([&](HeaderPiece& p) { p.points = size; });
            continue;
        }
        ++i;
        switch (k.toUpper().unicode()) {
            case '&':
                add_text(QStringLiteral("&"));
                break;
            case 'P':
                add_text(QString::number(context.page));
                break;
            case 'N':
                add_text(QString::number(context.pages));
                break;
            case 'D':
                add_text(QDate::currentDate().toString(QStringLiteral("yyyy/M/d")));
                break;
            case 'T':
                add_text(QTime::currentTime().toString(QStringLiteral("H:mm")));
                break;
            case 'A':
                add_text(context.sheet);
                break;
            case 'F':
                add_text(context.file);
                break;
            case 'Z':
                add_text(context.folder);
                break;
            case 'B':
                restyle([](HeaderPiece& p) { p.bold = !p.bold; });
                break;
            case 'I':
                restyle([](HeaderPiece& p) { p.italic = !p.italic; });
                break;
            case 'U':
                restyle([](HeaderPiece& p) { p.underline = !p.underline; });
                break;
            case '"':  // a font name, "&\"宋体,加粗\"": the sheet's font stays
                while (i < code.size() && code.at(i) != QLatin1Char('"')) ++i;
                ++i;
                break;
            default:  // &S, &X, &Y, &E, &G and the like: no text of their own
                break;
        }
    }
    return pieces;
}

SheetPrinter::SheetPrinter(host::model::Worksheet& sheet)
    : sheet_(sheet), layout_(page_layout_of(sheet)) {
    std::tie(title_first_, title_last_) =
        title_rows_of(std::as_const(sheet).page_setup().print_title_rows);
    const Area used = sheet.used_range().area();
    last_row_ = used.bottom;
    last_column_ = used.right;
    for (const Area& m : sheet.merged_areas()) {
        if (m.top > last_row_ || m.left > last_column_) continue;
        last_row_ = std::max(last_row_, m.bottom);
        last_column_ = std::max(last_column_, m.right);
    }
    cut_pages();
}

void SheetPrinter::cut_pages() {
    geometry_.rebuild(sheet_, 1.0);
    const GridGeometry& geometry = geometry_;
    // Shapes are printed too: the area reaches down and across to them.
    for (int i = 1; i <= sheet_.shape_count(); ++i) {
        const host::model::Shape& shape = sheet_.shape(i);
        if (shape.width <= 0 || shape.height <= 0) continue;
        const auto bottom =
            ShapeLayer::points_to_pixels_down(sheet_, geometry, shape.top + shape.height);
        const auto right =
            ShapeLayer::points_to_pixels_across(sheet_, geometry, shape.left + shape.width);
        last_row_ = std::max(last_row_, geometry.row_at(bottom - 1));
        last_column_ = std::max(last_column_, geometry.column_at(right - 1));
    }
    const QRectF paper = layout_.paintRect(QPageLayout::Point);
    const double page_width = (paper.width() - 2 * kSideMargin) * kUnitsPerPoint;
    const double page_height = (paper.height() - 2 * kEndMargin) * kUnitsPerPoint;
    const double width = static_cast<double>(geometry.column_left(last_column_ + 1));
    const double height = static_cast<double>(geometry.row_top(last_row_ + 1));
    const host::model::PageSetup& setup = std::as_const(sheet_).page_setup();
    scale_ = 1.0;
    if (setup.fit_to_pages) {
        if (setup.fit_pages_wide > 0 && width > 0)
            scale_ = std::min(scale_, page_width * setup.fit_pages_wide / width);
        if (setup.fit_pages_tall > 0 && height > 0)
            scale_ = std::min(scale_, page_height * setup.fit_pages_tall / height);
        scale_ = std::max(scale_, kMinimumScale);
    }
    const double across = page_width / scale_;
    const double down = page_height / scale_;
    int titles = 0;
    for (int row = title_first_; row <= title_last_; ++row) titles += geometry.row_height(row);

    // Bands of columns across, each as wide as fits; rows down the same way.
    std::vector<std::pair<int, int>> column_bands, row_bands;
    for (int first = 1; first <= last_column_;) {
        int last = first;
        while (last < last_column_ &&
               geometry.column_left(last + 2) - geometry.column_left(first) <= across)
            ++last;
        column_bands.push_back({first, last});
        first = last + 1;
    }
    for (int first = 1; first <= last_row_;) {
        const double room = first > title_last_ ? down - titles : down;
        int last = first;
        while (last < last_row_ && geometry.row_top(last + 2) - geometry.row_top(first) <= room)
            ++last;
        row_bands.push_back({first, last});
        first = last + 1;
    }
    // Down, then over, as the spreadsheet orders its pages.
    pages_.clear();
    for (const auto& columns : column_bands)
        for (const auto& rows : row_bands)
            pages_.push_back({rows.first, rows.second, columns.first, columns.second});
}

void SheetPrinter::print(QPagedPaintDevice& device, QPainter& painter) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (i > 0) device.newPage();
        paint_page(painter, pages_[i], static_cast<int>(i) + 1);
    }
}

void SheetPrinter::print(QPrinter& printer) const {
    printer.setPageLayout(layout_);
    printer.setFullPage(true);
    QPainter painter(&printer);
    print(printer, painter);
}

void SheetPrinter::paint_page(QPainter& painter, const PrintedPage& page, int number) const {
    painter.save();
    // Sheet pixels at 100 % to the device.
    const double device = painter.device()->logicalDpiX() / 96.0;
    painter.scale(device, device);
    paint_header_footer(painter, number);
    painter.translate(kSideMargin * kUnitsPerPoint, kEndMargin * kUnitsPerPoint);
    painter.scale(scale_, scale_);
    int top = 0;
    if (page.first_row > title_last_ && title_last_ >= title_first_)
        top = paint_rows(painter, title_first_, title_last_, page, top);
    paint_rows(painter, page.first_row, page.last_row, page, top);
    painter.restore();
}

// Paints one band of rows of the page's columns from `top`; returns the band's bottom.
int SheetPrinter::paint_rows(QPainter& painter, int first_row, int last_row,
                             const PrintedPage& page, int top) const {
    const GridGeometry& geometry = geometry_;
    const auto x_of = [&](int column) {
        return static_cast<int>(geometry.column_left(column) -
                                geometry.column_left(page.first_column));
    };
    const auto y_of = [&](int row) {
        return top + static_cast<int>(geometry.row_top(row) - geometry.row_top(first_row));
    };
    const int bottom = y_of(last_row + 1);
    const QRect band(0, top, x_of(page.last_column + 1), bottom - top);
    painter.save();
    painter.setClipRect(band.adjusted(-2, -2, 2, 2));
    std::vector<std::pair<QRect, CellLook>> cells;
    const auto& merges = sheet_.merged_areas();
    for (int row = first_row; row <= last_row; ++row) {
        if (geometry.row_height(row) == 0) continue;
        for (int column = page.first_column; column <= page.last_column; ++column) {
            if (geometry.column_width(column) == 0) continue;
            QRect rect(x_of(column), y_of(row), geometry.column_width(column),
                       geometry.row_height(row));
            CellLook look = cell_look(sheet_, row, column, 1.0);
            if (const Area* merge = merge_of(merges, row, column)) {
                // A merge prints once, from its first cell on this band, with its first cell's
                // content; its cells keep their own borders.
                if (row == std::max(merge->top, first_row) &&
                    column == std::max(merge->left, page.first_column)) {
                    CellLook whole = cell_look(sheet_, merge->top, merge->left, 1.0);
                    const QRect area(
                        QPoint(x_of(merge->left), y_of(merge->top)),
                        QPoint(x_of(merge->right + 1) - 1, y_of(merge->bottom + 1) - 1));
                    if (whole.fill.isValid()) painter.fillRect(area, whole.fill);
                    whole.borders = {};
                    whole.overflows = false;
                    cells.push_back({area, std::move(whole)});
                }
                look.text.clear();
                look.fill = QColor();
            }
            if (look.fill.isValid()) painter.fillRect(rect, look.fill);
            cells.push_back({rect, std::move(look)});
        }
    }
    for (const auto& [rect, look] : cells) {
        if (look.empty()) continue;
        // Text runs on over the empty cells on its right, to the page's edge.
        QRect clip = rect.adjusted(0, 0, -1, -1);
        if (look.overflows) clip.setRight(band.right());
        paint_cell_text(painter, rect, clip, look);
    }
    for (const auto& [rect, look] : cells) paint_cell_borders(painter, rect, look);
    ShapeLayer shapes;
    shapes.rebuild(sheet_, geometry);
    const QPoint origin(-static_cast<int>(geometry.column_left(page.first_column)),
                        top - static_cast<int>(geometry.row_top(first_row)));
    painter.setClipRect(band);
    shapes.paint(painter, origin, band.translated(-origin), {});
    painter.restore();
    return bottom;
}

void SheetPrinter::paint_header_footer(QPainter& painter, int number) const {
    const host::model::PageSetup& setup = std::as_const(sheet_).page_setup();
    const QFileInfo file(QString::fromStdString(sheet_.workbook().full_name()));
    const HeaderContext context{
        number, static_cast<int>(pages_.size()), QString::fromStdString(sheet_.name()),
        QString::fromStdString(sheet_.workbook().name()), file.absolutePath()};
    const host::model::Font& standard = sheet_.workbook().styles().get(0).font;
    const QRectF paper = layout_.fullRect(QPageLayout::Point);
    const double left = kSideMargin * kUnitsPerPoint;
    const double right = (paper.width() - kSideMargin) * kUnitsPerPoint;
    const double header = kHeaderMargin * kUnitsPerPoint;
    const double footer = (paper.height() - kHeaderMargin) * kUnitsPerPoint;
    const auto draw = [&](const std::string& code, Qt::Alignment align, bool at_top) {
        if (code.empty()) return;
        const auto pieces = header_pieces(QString::fromStdString(code), context);
        std::vector<QFont> fonts;
        double width = 0, ascent = 0;
        for (const HeaderPiece& piece : pieces) {
            host::model::Font font = standard;
            if (piece.points > 0) font.size = piece.points;
            font.bold = piece.bold;
            font.italic = piece.italic;
            font.underline = piece.underline;
            fonts.push_back(screen_font(font, 1.0));
            const QFontMetricsF metrics(fonts.back());
            width += metrics.horizontalAdvance(piece.text);
            ascent = std::max(ascent, metrics.ascent());
        }
        double x = align == Qt::AlignLeft    ? left
                   : align == Qt::AlignRight ? right - width
                                             : (left + right - width) / 2;
        // A header hangs below its margin line; a footer stands on its.
        const double baseline = at_top ? header + ascent : footer;
        painter.setPen(Qt::black);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            painter.setFont(fonts[i]);
            painter.drawText(QPointF(x, baseline), pieces[i].text);
            x += QFontMetricsF(fonts[i]).horizontalAdvance(pieces[i].text);
        }
    };
    draw(setup.left_header, Qt::AlignLeft, true);
    draw(setup.center_header, Qt::AlignHCenter, true);
    draw(setup.right_header, Qt::AlignRight, true);
    draw(setup.left_footer, Qt::AlignLeft, false);
    draw(setup.center_footer, Qt::AlignHCenter, false);
    draw(setup.right_footer, Qt::AlignRight, false);
}

bool export_pdf(host::model::Worksheet& sheet, const QString& path, QString* error) {
    const SheetPrinter printer(sheet);
    QPdfWriter pdf(path);
    pdf.setCreator(QStringLiteral("Quvero"));
    pdf.setTitle(QString::fromStdString(sheet.name()));
    pdf.setPageLayout(printer.layout());
    QPainter painter;
    if (!painter.begin(&pdf)) {
        if (error != nullptr) *error = QObject::tr("the file cannot be written");
        return false;
    }
    printer.print(pdf, painter);
    if (!painter.end()) {
        if (error != nullptr) *error = QObject::tr("the file cannot be written");
        return false;
    }
    return true;
}

}  // namespace quvero::workbench
