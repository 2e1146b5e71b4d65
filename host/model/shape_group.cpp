// Group shapes: making a group of shapes of a sheet, taking one apart again, placing a group's
// items on the sheet, and moving shapes as recorded writes.
#include <algorithm>
#include <set>

#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/compare.hpp"

namespace host::model {

namespace {

// How far the group stretches its frame across and down; a frame of no size is not stretched.
double stretch(double size, double frame) { return frame > 0 ? size / frame : 1.0; }

bool named_within(const Shape& shape, const std::string& name) {
    if (text::same_name(shape.name, name)) return true;
    return std::any_of(shape.group_items.begin(), shape.group_items.end(),
                       [&](const Shape& item) { return named_within(item, name); });
}

// "Group N" with the smallest N that no shape of the sheet, nor an item of a group, is named.
std::string fresh_group_name(const std::vector<std::unique_ptr<Shape>>& shapes) {
    for (int n = 1;; ++n) {
        const std::string name = "Group " + std::to_string(n);
        const bool taken = std::any_of(shapes.begin(), shapes.end(),
                                       [&](const auto& s) { return named_within(*s, name); });
        if (!taken) return name;
    }
}

}  // namespace

Shape make_group(std::vector<Shape> items, std::string name) {
    Shape group;
    group.name = std::move(name);
    if (items.empty()) return group;
    double left = items.front().left, top = items.front().top;
    double right = left + items.front().width, bottom = top + items.front().height;
    for (const Shape& item : items) {
        left = std::min(left, item.left);
        top = std::min(top, item.top);
        right = std::max(right, item.left + item.width);
        bottom = std::max(bottom, item.top + item.height);
    }
    group.left = left;
    group.top = top;
    group.width = group.child_width = right - left;
    group.height = group.child_height = bottom - top;
    for (Shape& item : items) {
        item.left -= left;
        item.top -= top;
    }
    group.group_items = std::move(items);
    return group;
}

Shape placed_item(const Shape& group, const Shape& item) {
    const double across = stretch(group.width, group.child_width);
    const double down = stretch(group.height, group.child_height);
    Shape placed = item;
    placed.left = group.left + item.left * across;
    placed.top = group.top + item.top * down;
    placed.width = item.width * across;
    placed.height = item.height * down;
    return placed;
}

Shape& Worksheet::group_shapes(const std::vector<int>& indexes) {
    const std::set<int> chosen(indexes.begin(), indexes.end());
    if (chosen.size() < 2)
        raise_1004("Group method of ShapeRange class failed: a group needs two shapes at least");
    for (int index : chosen) shape(index);  // HostError 9 for one out of range
    detail::note_shapes(*this);
    std::string name = fresh_group_name(shapes_);
    std::vector<Shape> items;
    for (int index : chosen)
        items.push_back(std::move(*shapes_[static_cast<std::size_t>(index - 1)]));
    // The group stands where its topmost item stood, among the shapes that stay.
    const int place = *chosen.rbegin() - static_cast<int>(chosen.size());
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        shapes_.erase(shapes_.begin() + (*it - 1));
    auto group = std::make_unique<Shape>(make_group(std::move(items), std::move(name)));
    Shape& made = **shapes_.insert(shapes_.begin() + place, std::move(group));
    selected_shape_ = made.name;
    detail::changed(*this, ModelChange::Kind::Layout);
    return made;
}

int Worksheet::ungroup_shape(int index) {
    const Shape& group = shape(index);
    if (!group.is_group())
        raise_1004("Ungroup method of Shape class failed: \"" + group.name + "\" is no group");
    detail::note_shapes(*this);
    std::vector<std::unique_ptr<Shape>> items;
    for (const Shape& item : group.group_items)
        items.push_back(std::make_unique<Shape>(placed_item(group, item)));
    const int count = static_cast<int>(items.size());
    if (text::same_name(selected_shape_, group.name)) selected_shape_ = items.front()->name;
    auto at = shapes_.erase(shapes_.begin() + (index - 1));
    shapes_.insert(at, std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    detail::changed(*this, ModelChange::Kind::Layout);
    return count;
}

void Worksheet::move_shape(Shape& shape, double left, double top) {
    if (shape.left == left && shape.top == top) return;
    detail::note_shapes(*this);
    shape.left = left;
    shape.top = top;
    detail::changed(*this, ModelChange::Kind::Layout);
}

}  // namespace host::model
