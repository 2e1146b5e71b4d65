#include "workbench/cell_painter.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace quvero::workbench {

namespace {

constexpr int kPadding = 2;  // pixels between a cell's edge and its text

// A single- or multi-line layout of the cell's text with its runs.
struct Laid {
    QTextLayout layout;
    qreal height = 0;
    qreal width = 0;
};

void lay_out(Laid& laid, const CellLook& look, int wrap_width) {
    QTextOption option;
    option.setWrapMode(look.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    laid.layout.setText(look.text);
    laid.layout.setFont(look.font);
    laid.layout.setTextOption(option);
    laid.layout.setFormats(look.runs);
    laid.layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = laid.layout.createLine(); line.isValid();
         line = laid.layout.createLine()) {
        // A line takes its characters only once given a width; unwrapped text gets room.
        line.setLineWidth(look.wrap ? std::max(1, wrap_width) : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid.width = std::max(laid.width, line.naturalTextWidth());
    }
    laid.layout.endLayout();
    laid.height = y;
}

QFont guide_font(const QFont& base) {
    QFont f = base;
    f.setBold(false);
    f.setUnderline(false);
    f.setPixelSize(std::max(6, base.pixelSize() * 3 / 5));
    return f;
}

// The guides over their characters on the first line, above the text's top.
void paint_guides(QPainter& painter, const Laid& laid, const CellLook& look, QPointF origin) {
    const QTextLine line = laid.layout.lineAt(0);
    const QFont font = guide_font(look.font);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(look.text_color);
    for (const GuideRun& guide : look.guides) {
        if (guide.start < 0 || guide.start >= look.text.size() || guide.text.isEmpty()) continue;
        const qreal left = line.cursorToX(guide.start);
        const qreal right =
            line.cursorToX(std::min<int>(guide.start + guide.length, look.text.size()));
        const int width = metrics.horizontalAdvance(guide.text);
        const qreal x = origin.x() + (left + right - width) / 2;
        // The guide's baseline sits just above the top of the base text's glyphs.
        const qreal glyph_top = origin.y() + line.ascent() - 0.88 * look.font.pixelSize();
        painter.drawText(QPointF(x, glyph_top - 0.12 * font.pixelSize() - 1), guide.text);
    }
}

int guide_band(const CellLook& look) {
    if (!look.show_guides || look.guides.empty()) return 0;
    return QFontMetrics(guide_font(look.font)).height();
}

}  // namespace

int text_width(const CellLook& look) {
    Laid laid;
    CellLook single = look;
    single.wrap = false;
    lay_out(laid, single, 0);
    return static_cast<int>(std::ceil(laid.width)) + 2 * kPadding;
}

void paint_cell_text(QPainter& painter, const QRect& cell, const QRect& clip,
                     const CellLook& look) {
    if (look.empty()) return;
    Laid laid;
    lay_out(laid, look, cell.width() - 2 * kPadding);
    const int band = guide_band(look);
    const QRect inner = cell.adjusted(kPadding, 1, -kPadding, -1);
    qreal x = inner.left();
    if (look.alignment & Qt::AlignRight)
        x = inner.right() + 1 - laid.width;
    else if (look.alignment & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - laid.width) / 2;
    // Text that does not fit a number-aligned cell starts at its left edge, as it is cut there.
    if (!look.overflows && laid.width > inner.width() && !(look.alignment & Qt::AlignLeft))
        x = inner.left();
    // Lines are placed by their glyphs' em box, not the font's line spacing: CJK fonts space
    // lines far wider than the rows estimators set for them.
    const qreal em = look.font.pixelSize();
    const qreal leading = laid.layout.lineAt(0).ascent() - 0.88 * em;
    const qreal text_height = laid.height - (laid.layout.lineAt(0).height() - em);
    qreal y = inner.bottom() + 1 - text_height - leading;
    if (look.alignment & Qt::AlignTop)
        y = inner.top() + band - leading;
    else if (look.alignment & Qt::AlignVCenter)
        y = inner.top() + band + (inner.height() - band - text_height) / 2 - leading;
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.setPen(look.text_color);
    laid.layout.draw(&painter, QPointF(x, y));
    if (band > 0) paint_guides(painter, laid, look, QPointF(x, y));
    painter.restore();
}

namespace {

QPen border_pen(const host::model::BorderLine& line) {
    using host::model::BorderWeight;
    using host::model::LineStyle;
    QPen pen(palette_color(line.color_index, Qt::black));
    pen.setCapStyle(Qt::FlatCap);
    int width = 1;
    if (line.weight == BorderWeight::Medium) width = 2;
    if (line.weight == BorderWeight::Thick || line.style == LineStyle::Double) width = 3;
    pen.setWidth(width);
    switch (line.style) {
        case LineStyle::Dash:
            pen.setStyle(Qt::DashLine);
            break;
        case LineStyle::Dot:
            pen.setStyle(Qt::DotLine);
            break;
        case LineStyle::DashDot:
        case LineStyle::SlantDashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case LineStyle::DashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
    }
    return pen;
}

}  // namespace

void paint_cell_borders(QPainter& painter, const QRect& cell, const CellLook& look) {
    using host::model::BorderEdge;
    using host::model::LineStyle;
    const int l = cell.left() - 1, t = cell.top() - 1, r = cell.right(), b = cell.bottom();
    const QLine lines[4] = {QLine(l, t, l, b), QLine(l, t, r, t), QLine(r, t, r, b),
                            QLine(l, b, r, b)};
    for (int edge = 0; edge < 4; ++edge) {
        const auto& line = look.borders[static_cast<std::size_t>(edge)];
        if (line.style == LineStyle::None) continue;
        painter.setPen(border_pen(line));
        painter.drawLine(lines[edge]);
    }
}

}  // namespace quvero::workbench
