#include "workbench/cell_look.hpp"

#include "host/model/range.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "workbench/grid_geometry.hpp"

namespace quvero::workbench {

namespace {

using host::model::HAlign;
using host::model::VAlign;

Qt::Alignment horizontal(HAlign align, const host::Value& value) {
    switch (align) {
        case HAlign::Left:
        case HAlign::Fill:
        case HAlign::Justify:
            return Qt::AlignLeft;
        case HAlign::Center:
        case HAlign::CenterAcrossSelection:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
        case HAlign::General:
            break;
    }
    // General: numbers to the right, truth values and errors centred, text to the left.
    if (value.is_number()) return Qt::AlignRight;
    if (value.is_bool() || value.is_error()) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

Qt::Alignment vertical(VAlign align) {
    switch (align) {
        case VAlign::Top:
            return Qt::AlignTop;
        case VAlign::Center:
        case VAlign::Justify:
            return Qt::AlignVCenter;
        case VAlign::Bottom:
            break;
    }
    return Qt::AlignBottom;
}

QList<QTextLayout::FormatRange> font_ranges(const std::vector<host::model::FontRun>& runs,
                                            double zoom) {
    QList<QTextLayout::FormatRange> out;
    for (const auto& run : runs) {
        QTextLayout::FormatRange range;
        range.start = run.start - 1;
        range.length = run.length;
        range.format.setFont(screen_font(run.font, zoom));
        range.format.setForeground(palette_color(run.font.color_index, Qt::black));
        out.append(range);
    }
    return out;
}

}  // namespace

QColor palette_color(int color_index, QColor automatic) {
    if (color_index < 1 || color_index > 56) return automatic;
    return QColor::fromRgb(static_cast<QRgb>(host::model::palette_rgb(color_index)));
}

QFont screen_font(const host::model::Font& font, double zoom) {
    QFont f(QString::fromStdString(font.name));
    f.setPixelSize(std::max(1, points_to_pixels(font.size, zoom)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

bool cell_is_blank(host::model::Worksheet& sheet, int row, int column) {
    return sheet.cells(row, column).value().is_empty();
}

CellLook cell_look(host::model::Worksheet& sheet, int row, int column, double zoom) {
    const host::model::Range cell = sheet.cells(row, column);
    const host::model::CellStyle& style =
        sheet.workbook().styles().get(sheet.style_id(row, column));
    CellLook look;
    look.font = screen_font(style.font, zoom);
    look.text_color = palette_color(style.font.color_index, Qt::black);
    look.fill =
        style.fill_color_index > 0 ? palette_color(style.fill_color_index, Qt::white) : QColor();
    look.borders = style.borders;
    look.wrap = style.wrap_text;
    if (!sheet.conditional_formats().empty()) {
        // A conditional format that holds shows its colours over the cell's own.
        const host::model::ConditionalColors shown = sheet.conditional_colors(row, column);
        if (shown.fill_color_index > 0)
            look.fill = palette_color(shown.fill_color_index, Qt::white);
        if (shown.font_color_index > 0)
            look.text_color = palette_color(shown.font_color_index, Qt::black);
    }
    const host::Value value = cell.value();
    if (value.is_empty()) return look;
    look.text = QString::fromStdString(cell.text());
    const Qt::Alignment h = horizontal(style.horizontal, value);
    look.alignment = h | vertical(style.vertical);
    look.overflows = value.is_text() && !look.wrap && h == Qt::AlignLeft;
    look.runs = font_ranges(cell.font_runs(), zoom);
    look.show_guides = style.show_phonetic;
    for (const auto& run : cell.phonetics())
        look.guides.push_back({run.start - 1, run.length, QString::fromStdString(run.text)});
    return look;
}

}  // namespace quvero::workbench
