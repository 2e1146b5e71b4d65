// The drawing layer of one sheet on the grid: where each shape and picture of the sheet lies in
// pixels at the view's zoom (placed by the rows and columns under it, so it stays on its cells
// on a sheet of any length), painting them over the cells (a group with its items, stretched
// with it), finding the one under the pointer, and turning a drag in pixels back into the
// host's points. The sheet's Shape objects are the only truth; the layer keeps decoded
// pictures and placements, rebuilt on every refresh.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace host::model {
class Worksheet;
struct Shape;
}  // namespace host::model

namespace quvero::workbench {

class GridGeometry;

class ShapeLayer {
  public:
    // Places every shape of the sheet (sheet pixels: from the top-left of row 1, column 1).
    void rebuild(host::model::Worksheet& sheet, const GridGeometry& geometry);
    // Paints the shapes that meet `visible` (sheet pixels) with `origin` the viewport point of
    // the sheet's top-left corner; the picked shapes get a frame with handles.
    void paint(QPainter& painter, QPoint origin, const QRect& visible,
               const std::vector<const host::model::Shape*>& picked);
    // The topmost shape of the sheet under a point in sheet pixels (a group, not its item);
    // nullptr for none.
    host::model::Shape* shape_at(QPoint sheet_point) const;
    // Where a shape lies now, in sheet pixels (empty when it is not on the sheet).
    QRect rect_of(const host::model::Shape* shape) const;
    bool has(const host::model::Shape* shape) const { return rect_of(shape).isValid(); }

    // The point offsets (the host's measure) of a pixel offset of the sheet, and back.
    static double pixels_to_points_down(const host::model::Worksheet& sheet,
                                        const GridGeometry& geometry, std::int64_t y);
    static double pixels_to_points_across(const host::model::Worksheet& sheet,
                                          const GridGeometry& geometry, std::int64_t x);
    static std::int64_t points_to_pixels_down(const host::model::Worksheet& sheet,
                                              const GridGeometry& geometry, double points);
    static std::int64_t points_to_pixels_across(const host::model::Worksheet& sheet,
                                                const GridGeometry& geometry, double points);

  private:
    struct Placed {
        host::model::Shape* shape;
        QRect rect;
    };
    const QImage& picture(const host::model::Shape& shape);
    void paint_shape(QPainter& painter, const host::model::Shape& shape, const QRect& on_screen);
    void paint_group(QPainter& painter, const host::model::Shape& group, const QRect& on_screen);
    void keep_pictures(const host::model::Shape& shape,
                       QHash<QPair<const void*, qsizetype>, QImage>& kept) const;

    std::vector<Placed> placed_;
    // Decoded pictures by the address and size of their bytes; pictures never change in place.
    QHash<QPair<const void*, qsizetype>, QImage> pictures_;
};

// The file bytes of a picture as the host stores it: PNG and JPEG as they are, BMP as PNG, SVG
// drawn into a PNG (other spreadsheet applications read these everywhere). Empty `format`
// and bytes when the file is no picture; `size_points` is its natural size.
struct StoredPicture {
    std::vector<std::uint8_t> bytes;
    std::string format;
    double width_points = 0;
    double height_points = 0;
};
StoredPicture picture_for_sheet(const QByteArray& file_bytes, const QString& file_name);

}  // namespace quvero::workbench
