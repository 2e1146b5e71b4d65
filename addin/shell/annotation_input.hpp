// Annotation and variable input while a formula is being typed: an entry of the toolbar box
// "标注" becomes the phonetic text over the operand left of the caret (or over the user's own
// selection), an entry of the box "变量" is inserted at the caret. Both work on the host's
// in-cell editor directly, so the clipboard keeps whatever the user had put on it, and both do
// nothing while no cell is being edited.
#pragma once

#include <string>
#include <string_view>

#include "addin/engine/host_types.hpp"
#include "host/ui/command_bars.hpp"

namespace calcbridge {

// The entry of the annotation list that asks for its text.
inline constexpr std::string_view kCustomAnnotation = "自定义";

// Run by the change of the box "标注" with that box.
void InsertAnnotation(UiServices& ui, host::ui::CommandBarControl& annotation_box);
// Run by the change of the box "变量" with the box's text (a name in angle brackets).
void InsertVariableName(UiServices& ui, const std::string& text);

}  // namespace calcbridge
