// The layout check of a form's window as it is drawn on screen: every shown control lies inside
// the area its parent gives its controls (the window, a frame below its caption, a page), no
// two controls of one parent overlap, and every caption's ink lies inside the place its widget
// draws it, measured by painting the caption with the widget's own font, alignment and word
// wrapping (so a Chinese line taller than its label still passes while its glyphs are whole).
#pragma once

#include <string>
#include <vector>

namespace quvero::workbench::forms {

class FormWindow;

// What is wrong with a window's layout, one line each: controls that overlap a sibling, stick
// out of their parent or the window, or whose text is cut off. Empty when none.
std::vector<std::string> layout_faults(const FormWindow& window);

}  // namespace quvero::workbench::forms
