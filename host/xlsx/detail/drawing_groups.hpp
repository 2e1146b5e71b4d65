// Between the object model's group shapes and the groups of a drawing part: a group's items
// and the frame they are placed in, both ways. Sheet positions (the anchors) stay with the
// model reader and writer; everything inside a group is measured in its frames.
#pragma once

#include <cstdint>

#include "host/model/worksheet.hpp"
#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

// The items of a group object as the model's group items, in the group's own frame.
void take_group_items(const DrawingObject& group, model::Shape& shape);
// The group object of a model group: its frame at the group's place on the sheet, its items in
// the group's own frame, numbered on from `last_id`.
void give_group_items(const model::Shape& group, DrawingObject& object, std::uint32_t& last_id);

}  // namespace host::xlsx::detail
