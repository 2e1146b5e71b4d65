// Command bar faces: the face ids an add-in gives its buttons, mapped to icons of the
// desktop's icon theme (Adwaita on Debian). The whole mapping is the table in face_icons.cpp;
// a face id it does not know shows a generic "run" icon, and a pasted picture face shows
// that picture.
#pragma once

#include <QIcon>
#include <QString>

namespace host::ui {
class CommandBarControl;
}

namespace quvero::workbench {

// The theme icon name for a face id; empty when the table has none.
QString face_icon_name(int face_id);
// The icon a control shows: its pasted picture, its face's theme icon, or the fallback.
QIcon face_icon(const host::ui::CommandBarControl& control);

}  // namespace quvero::workbench
