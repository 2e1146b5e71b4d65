// Measuring a laid-out form window: geometry from the widgets, captions by painting them.
#include "workbench/forms/layout_check.hpp"

#include <QImage>
#include <QPainter>
#include <QStackedWidget>

#include "workbench/forms/control_view.hpp"
#include "workbench/forms/form_window.hpp"

namespace quvero::workbench::forms {

namespace {

// Pixels covered less than this (out of 255) are the soft edge of a glyph, not its ink.
constexpr int kInkAlpha = 96;

// Shown unless the control or a parent is hidden; pages of other tabs count as shown.
bool shown(const QWidget* widget, const QWidget* top) {
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
        if (w->isHidden() && !page) return false;
    }
    return true;
}

// The area a parent gives its controls, in its own coordinates.
QRect room_of(const FormWindow& window, const QWidget* parent) {
    for (const auto& view : window.views()) {
        if (view->container() != parent) continue;
        if (const QRect area = view->child_area(); !area.isEmpty()) return area;
    }
    return parent->rect();
}

// Whether the text, painted as the style paints it into its box with the widget's font, leaves
// ink only inside the box and the widget. It is painted onto a transparent picture with room
// all round for lines that run over, and the picture is searched for ink outside.
bool ink_inside(const QWidget& widget, const DrawnText& drawn) {
    if (drawn.text.trimmed().isEmpty()) return true;
    const QRect needed =
        QFontMetrics(widget.font(), &widget)
            .boundingRect(QRect(QPoint(0, 0), drawn.box.size()), drawn.flags, drawn.text);
    const int margin = std::max(needed.width(), needed.height()) + 8;
    QImage picture(drawn.box.size() + QSize(2 * margin, 2 * margin),
                   QImage::Format_ARGB32_Premultiplied);
    const int dots_per_metre = static_cast<int>(widget.logicalDpiX() / 0.0254 + 0.5);
    picture.setDotsPerMeterX(dots_per_metre);
    picture.setDotsPerMeterY(dots_per_metre);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(widget.font());
    painter.setPen(Qt::black);
    const QRect box(QPoint(margin, margin), drawn.box.size());
    // Unclipped, to see what the widget's own painting cuts off at its box.
    painter.drawText(box, drawn.flags | Qt::TextDontClip, drawn.text);
    painter.end();
    // What the widget shows of the box: the part inside the widget.
    const QRect visible =
        box.intersected(widget.rect().translated(box.topLeft() - drawn.box.topLeft()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) >= kInkAlpha && !visible.contains(x, y)) return false;
    }
    return true;
}

QString named(const ControlView& view) { return QString::fromStdString(view.name()); }

}  // namespace

std::vector<std::string> layout_faults(const FormWindow& window) {
    std::vector<std::string> faults;
    auto fault = [&](const QString& text) { faults.push_back(text.toStdString()); };
    std::vector<const ControlView*> placed;
    for (const auto& view : window.views()) {
        const QWidget* w = view->widget();
        if (!w || !shown(w, &window) || qobject_cast<const QStackedWidget*>(w->parentWidget()))
            continue;  // pages are laid out by their multipage
        placed.push_back(view.get());
        const QWidget* parent = w->parentWidget();
        if (!room_of(window, parent).contains(w->geometry()))
            fault(QStringLiteral("%1 sticks out of %2").arg(named(*view), parent->objectName()));
        for (const DrawnText& text : view->drawn_texts()) {
            if (!ink_inside(*w, text)) {
                fault(QStringLiteral("%1: text cut off").arg(named(*view)));
                break;
            }
        }
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const QWidget* a = placed[i]->widget();
            const QWidget* b = placed[j]->widget();
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                fault(QStringLiteral("%1 overlaps %2").arg(named(*placed[i]), named(*placed[j])));
        }
    }
    return faults;
}

}  // namespace quvero::workbench::forms
