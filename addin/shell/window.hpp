// The window's caption and icon by the kind of the active sheet, and the help commands: the
// help file of the add-in's dialogs, the help command and the home page.
#pragma once

#include <string>

namespace calcbridge {

class Connect;

// "《Quvero》(安装，土建，钢筋)->V3.54".
std::string ProductCaption();

// Brings the bar, the delete interceptors, the library lists, the variable list, the caption
// and the icons in line with the active sheet.
void RefreshWindowForSheet(Connect& addin);
// Makes AddinFolder/帮助.chm the help file of the add-in's dialogs.
void SetHelpFile(Connect& addin);
// Opens 帮助.chm in the host's help viewer.
void ShowHelp(Connect& addin);
// Opens the home page (the setting QUVERO_HOME_PAGE) in the default browser.
void OpenHomePage(Connect& addin);

}  // namespace calcbridge
