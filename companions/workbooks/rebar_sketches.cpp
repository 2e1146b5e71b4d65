// Rebar sketch drawings. Each sketch is drawn in its own frame measured in points (the size it
// has on the sheet) and rendered at four pixels per point, so it stays sharp when zoomed and
// when shrunk to a menu button face. Bars are thick dark strokes, dimension letters blue.
#include "companions/workbooks/rebar_sketches.hpp"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace companions {
namespace {

constexpr double kScale = 4;  // pixels per point

class Pen {
  public:
    explicit Pen(QImage& image) : p_(&image) {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.scale(kScale, kScale);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(8);
        font.setItalic(true);
        p_.setFont(font);
        p_.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // A bar along the points.
    void bar(std::initializer_list<QPointF> points) { p_.drawPolyline(QPolygonF(points)); }
    void bar(const QPainterPath& path) { p_.drawPath(path); }
    // A dimension letter centred on the point.
    void letter(double x, double y, const char* text) {
        const QPen pen = p_.pen();
        p_.setPen(QColor(0x10, 0x40, 0xB0));
        const QString s = QString::fromUtf8(text);
        const QRectF box(x - 12, y - 6, 24, 12);
        p_.drawText(box, Qt::AlignCenter, s);
        p_.setPen(pen);
    }

  private:
    QPainter p_;
};

// A 180° hook at the end of a bar: a half circle turning back over the bar, with a short tail.
QPainterPath hooked_bar(double x1, double x2, double y) {
    QPainterPath path;
    const double r = 3.5;
    path.moveTo(x1 + 5, y - 2 * r);
    path.lineTo(x1, y - 2 * r);
    path.arcTo(QRectF(x1 - r, y - 2 * r, 2 * r, 2 * r), 90, 180);
    path.lineTo(x2, y);
    path.arcTo(QRectF(x2 - r, y - 2 * r, 2 * r, 2 * r), 270, 180);
    path.lineTo(x2 - 5, y - 2 * r);
    return path;
}

void straight(Pen& p) {
    p.bar({{6, 15}, {84, 15}});
    p.letter(45, 8, "L");
}

void hooks_180(Pen& p) {
    p.bar(hooked_bar(10, 80, 17));
    p.letter(45, 7, "L");
}

void hooks_90(Pen& p) {
    p.bar({{8, 6}, {8, 21}, {82, 21}, {82, 6}});
    p.letter(45, 14, "L");
    p.letter(15, 11, "a");
    p.letter(75, 11, "a");
}

void l_bar(Pen& p) {
    p.bar({{10, 5}, {10, 29}, {64, 29}});
    p.letter(17, 16, "a");
    p.letter(38, 22, "b");
}

void u_bar(Pen& p) {
    p.bar({{12, 5}, {12, 29}, {58, 29}, {58, 5}});
    p.letter(19, 16, "a");
    p.letter(35, 22, "b");
    p.letter(51, 16, "a");
}

void bent_up(Pen& p) {
    p.bar({{4, 26}, {26, 26}, {40, 8}, {60, 8}, {74, 26}, {96, 26}});
    p.letter(15, 20, "a");
    p.letter(50, 15, "b");
    p.letter(85, 20, "a");
    p.letter(29, 14, "h");
}

void stirrup(Pen& p) {
    p.bar({{8, 5}, {36, 5}, {36, 35}, {8, 35}, {8, 5}});
    // The two 135° hooks at the top left corner, bent into the core.
    p.bar({{8, 5}, {15, 12}});
    p.bar({{11, 5}, {18, 12}});
    p.letter(22, 29, "b");
    p.letter(28, 20, "h");
}

void tie(Pen& p) {
    QPainterPath path;
    path.moveTo(14, 10);
    path.lineTo(8, 16);
    path.lineTo(62, 16);
    path.lineTo(56, 22);
    p.bar(path);
    p.letter(35, 9, "L");
}

void support_chair(Pen& p) {
    p.bar({{4, 31}, {16, 31}, {16, 7}, {54, 7}, {54, 31}, {66, 31}});
    p.letter(10, 25, "c");
    p.letter(22, 19, "a");
    p.letter(35, 14, "b");
}

struct Drawing {
    const char* name;
    double width, height;
    void (*draw)(Pen&);
};

// The order of the sheet's shape collection; the sketch menu lists them in reverse.
constexpr Drawing kDrawings[] = {
    {"直筋", 90, 24, straight}, {"两端弯钩", 90, 24, hooks_180}, {"两端直钩", 90, 26, hooks_90},
    {"L形筋", 70, 34, l_bar},   {"U形筋", 70, 34, u_bar},        {"弯起筋", 100, 32, bent_up},
    {"箍筋", 44, 40, stirrup},  {"拉筋", 70, 26, tie},           {"马凳筋", 70, 36, support_chair},
};

std::string png_of(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

}  // namespace

std::vector<RebarSketch> draw_rebar_sketches() {
    std::vector<RebarSketch> sketches;
    for (const Drawing& d : kDrawings) {
        QImage image(static_cast<int>(d.width * kScale), static_cast<int>(d.height * kScale),
                     QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            Pen pen(image);
            d.draw(pen);
        }
        sketches.push_back({d.name, d.width, d.height, png_of(image)});
    }
    return sketches;
}

}  // namespace companions
