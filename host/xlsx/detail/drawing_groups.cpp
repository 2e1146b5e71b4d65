// Group shapes to and from drawing objects. The model's items lie in a frame whose corner is
// the group's; a file's items lie in any frame (chOff, chExt), which is moved to that corner.
#include "host/xlsx/detail/drawing_groups.hpp"

#include <cmath>

namespace host::xlsx::detail {

namespace {

constexpr double kEmuPerPoint = 12700;

double points(std::int64_t emu) { return static_cast<double>(emu) / kEmuPerPoint; }
std::int64_t emu(double points) { return std::llround(points * kEmuPerPoint); }

model::Shape item_shape(const DrawingObject& o, const DrawingFrame& frame) {
    model::Shape s;
    s.name = o.name;
    s.alternative_text = o.description;
    s.left = points(o.frame.x - frame.x);
    s.top = points(o.frame.y - frame.y);
    s.width = points(o.frame.cx);
    s.height = points(o.frame.cy);
    s.picture.assign(o.image.begin(), o.image.end());
    s.picture_format = o.image_extension;
    if (o.kind == DrawingObject::Kind::Group) take_group_items(o, s);
    return s;
}

DrawingObject item_object(const model::Shape& s, std::uint32_t& last_id) {
    DrawingObject o;
    o.kind = s.picture.empty() ? DrawingObject::Kind::Shape : DrawingObject::Kind::Picture;
    o.id = ++last_id;
    o.name = s.name;
    o.description = s.alternative_text;
    o.frame = {emu(s.left), emu(s.top), emu(s.width), emu(s.height)};
    o.image.assign(s.picture.begin(), s.picture.end());
    o.image_extension = s.picture_format.empty() ? "png" : s.picture_format;
    if (s.is_group()) give_group_items(s, o, last_id);
    return o;
}

}  // namespace

void take_group_items(const DrawingObject& group, model::Shape& shape) {
    shape.child_width = points(group.child_frame.cx);
    shape.child_height = points(group.child_frame.cy);
    for (const DrawingObject& item : group.items)
        shape.group_items.push_back(item_shape(item, group.child_frame));
}

void give_group_items(const model::Shape& group, DrawingObject& object, std::uint32_t& last_id) {
    object.kind = DrawingObject::Kind::Group;
    object.frame = {emu(group.left), emu(group.top), emu(group.width), emu(group.height)};
    object.child_frame = {0, 0, emu(group.child_width), emu(group.child_height)};
    for (const model::Shape& item : group.group_items)
        object.items.push_back(item_object(item, last_id));
}

}  // namespace host::xlsx::detail
