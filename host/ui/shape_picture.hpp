// A drawing as a picture file, for what takes the picture of a copied shape (a button's face):
// a picture as it is, a group as an SVG drawing of its items (their pictures embedded, plain
// shapes as frames), so a grouped sketch shows on its button like a single picture.
#pragma once

#include <optional>

#include "host/model/worksheet.hpp"
#include "host/ui/clipboard.hpp"

namespace host::ui {

// Nothing for a plain shape, which has no picture.
std::optional<Picture> picture_of(const model::Shape& shape);

}  // namespace host::ui
