#include "workbench/shape_layer.hpp"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "host/model/address.hpp"
#include "host/model/worksheet.hpp"
#include "workbench/grid_geometry.hpp"

namespace quvero::workbench {

namespace {

using host::model::kMaxColumn;
using host::model::kMaxRow;

const QColor kFrame(0x21, 0x73, 0x46);

double pixels_per_point(const GridGeometry& geometry) { return kPixelsPerPoint * geometry.zoom(); }

// The last row whose top (in points) is at or above `points`.
int row_at_points(const host::model::Worksheet& sheet, double points) {
    int low = 1, high = kMaxRow;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (sheet.row_top(middle) <= points)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int column_at_points(const host::model::Worksheet& sheet, double points) {
    int low = 1, high = kMaxColumn;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (sheet.column_left(middle) <= points)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void paint_handles(QPainter& painter, const QRect& rect) {
    painter.setPen(QPen(kFrame, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(kFrame);
    painter.setBrush(Qt::white);
    const QPoint centre = rect.center();
    for (const QPoint& p :
         {rect.topLeft(), QPoint(centre.x(), rect.top()), rect.topRight(),
          QPoint(rect.right(), centre.y()), rect.bottomRight(), QPoint(centre.x(), rect.bottom()),
          rect.bottomLeft(), QPoint(rect.left(), centre.y())})
        painter.drawRect(QRect(p.x() - 3, p.y() - 3, 6, 6));
}

QByteArray png_of(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

double ShapeLayer::pixels_to_points_down(const host::model::Worksheet& sheet,
                                         const GridGeometry& geometry, std::int64_t y) {
    const int row = geometry.row_at(y);
    return sheet.row_top(row) +
           static_cast<double>(y - geometry.row_top(row)) / pixels_per_point(geometry);
}

double ShapeLayer::pixels_to_points_across(const host::model::Worksheet& sheet,
                                           const GridGeometry& geometry, std::int64_t x) {
    const int column = geometry.column_at(x);
    return sheet.column_left(column) +
           static_cast<double>(x - geometry.column_left(column)) / pixels_per_point(geometry);
}

std::int64_t ShapeLayer::points_to_pixels_down(const host::model::Worksheet& sheet,
                                               const GridGeometry& geometry, double points) {
    const int row = row_at_points(sheet, points);
    return geometry.row_top(row) +
           std::llround((points - sheet.row_top(row)) * pixels_per_point(geometry));
}

std::int64_t ShapeLayer::points_to_pixels_across(const host::model::Worksheet& sheet,
                                                 const GridGeometry& geometry, double points) {
    const int column = column_at_points(sheet, points);
    return geometry.column_left(column) +
           std::llround((points - sheet.column_left(column)) * pixels_per_point(geometry));
}

void ShapeLayer::rebuild(host::model::Worksheet& sheet, const GridGeometry& geometry) {
    placed_.clear();
    // Pictures of shapes that have gone are forgotten, so their memory can carry new ones.
    QHash<QPair<const void*, qsizetype>, QImage> kept;
    const double scale = pixels_per_point(geometry);
    for (int i = 1; i <= sheet.shape_count(); ++i) {
        host::model::Shape& shape = sheet.shape(i);
        // Shapes of no size (the markers some commands leave on rows) are not drawn.
        if (shape.width <= 0 || shape.height <= 0) continue;
        const auto x = points_to_pixels_across(sheet, geometry, shape.left);
        const auto y = points_to_pixels_down(sheet, geometry, shape.top);
        placed_.push_back(
            {&shape, QRect(static_cast<int>(x), static_cast<int>(y),
                           std::max(1, static_cast<int>(std::lround(shape.width * scale))),
                           std::max(1, static_cast<int>(std::lround(shape.height * scale))))});
        keep_pictures(shape, kept);
    }
    pictures_ = std::move(kept);
}

void ShapeLayer::keep_pictures(const host::model::Shape& shape,
                               QHash<QPair<const void*, qsizetype>, QImage>& kept) const {
    const auto key = qMakePair(static_cast<const void*>(shape.picture.data()),
                               static_cast<qsizetype>(shape.picture.size()));
    if (pictures_.contains(key)) kept.insert(key, pictures_.value(key));
    for (const host::model::Shape& item : shape.group_items) keep_pictures(item, kept);
}

const QImage& ShapeLayer::picture(const host::model::Shape& shape) {
    const auto key = qMakePair(static_cast<const void*>(shape.picture.data()),
                               static_cast<qsizetype>(shape.picture.size()));
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(shape.picture.data()),
                                    static_cast<qsizetype>(shape.picture.size()));
        it = pictures_.insert(key, QImage::fromData(bytes));
    }
    return *it;
}

void ShapeLayer::paint_shape(QPainter& painter, const host::model::Shape& shape,
                             const QRect& on_screen) {
    if (shape.is_group()) return paint_group(painter, shape, on_screen);
    const QImage* image = shape.picture.empty() ? nullptr : &picture(shape);
    if (image != nullptr && !image->isNull()) {
        painter.drawImage(on_screen, *image);
        return;
    }
    // A plain shape, or a picture of a kind this platform cannot draw: its outline and name, so
    // the user still sees and can move or delete it.
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(on_screen.adjusted(0, 0, -1, -1));
    painter.drawText(on_screen.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(shape.name));
}

// The items of a group in its rectangle on the screen: the group's frame is stretched over it.
void ShapeLayer::paint_group(QPainter& painter, const host::model::Shape& group,
                             const QRect& on_screen) {
    const double across = group.child_width > 0 ? on_screen.width() / group.child_width : 1.0;
    const double down = group.child_height > 0 ? on_screen.height() / group.child_height : 1.0;
    for (const host::model::Shape& item : group.group_items) {
        const int left = on_screen.left() + static_cast<int>(std::lround(item.left * across));
        const int top = on_screen.top() + static_cast<int>(std::lround(item.top * down));
        const int right =
            on_screen.left() + static_cast<int>(std::lround((item.left + item.width) * across));
        const int bottom =
            on_screen.top() + static_cast<int>(std::lround((item.top + item.height) * down));
        paint_shape(
            painter, item,
            QRect(QPoint(left, top), QSize(std::max(1, right - left), std::max(1, bottom - top))));
    }
}

void ShapeLayer::paint(QPainter& painter, QPoint origin, const QRect& visible,
                       const std::vector<const host::model::Shape*>& picked) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& placed : placed_) {
        if (!placed.rect.intersects(visible)) continue;
        const QRect on_screen = placed.rect.translated(origin);
        paint_shape(painter, *placed.shape, on_screen);
        if (std::find(picked.begin(), picked.end(), placed.shape) != picked.end())
            paint_handles(painter, on_screen);
    }
    painter.restore();
}

host::model::Shape* ShapeLayer::shape_at(QPoint sheet_point) const {
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
        if (it->rect.contains(sheet_point)) return it->shape;
    return nullptr;
}

QRect ShapeLayer::rect_of(const host::model::Shape* shape) const {
    for (const Placed& placed : placed_)
        if (placed.shape == shape) return placed.rect;
    return {};
}

StoredPicture picture_for_sheet(const QByteArray& file_bytes, const QString& file_name) {
    StoredPicture stored;
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    QImage image;
    QByteArray bytes = file_bytes;
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
        QSvgRenderer svg(file_bytes);
        if (!svg.isValid()) return stored;
        // Drawn at twice its size so it stays sharp when the sheet is zoomed or printed.
        QSize size = svg.defaultSize();
        if (size.isEmpty()) size = QSize(200, 200);
        image = QImage(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        image.setDevicePixelRatio(2);
        bytes = png_of(image);
        stored.format = "png";
    } else {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QByteArray kind = reader.format();
        image = reader.read();
        if (image.isNull()) return stored;
        if (kind == "png" || kind == "jpeg" || kind == "jpg") {
            stored.format = kind == "png" ? "png" : "jpeg";
        } else {
            bytes = png_of(image);
            stored.format = "png";
        }
    }
    stored.bytes.assign(bytes.begin(), bytes.end());
    // A screen pixel is three quarters of a point; an SVG drawn at twice its size counts once.
    const QSizeF logical = image.deviceIndependentSize();
    stored.width_points = logical.width() * 0.75;
    stored.height_points = logical.height() * 0.75;
    return stored;
}

}  // namespace quvero::workbench
