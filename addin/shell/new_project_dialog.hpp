// The dialog "《Quvero》新建工程" (UserForm12): the template list (built-ins, then the custom
// templates of the library sheet), the choice between a new workbook and a sheet behind the
// last one, "空白工程", the organisation name, and the buttons that add and delete custom
// templates. It is shown without blocking; "确 定" creates the project through CreateProject.
#pragma once

#include <functional>
#include <string>

#include "addin/engine/engine.hpp"
#include "host/ui/form.hpp"

namespace calcbridge {

inline constexpr std::string_view kNewProjectForm = "UserForm12";
inline constexpr int kNewProjectHelpTopic = 120;

// What the dialog needs of the add-in; read afresh at every opening, so a reopened library is
// seen.
struct NewProjectContext {
    Engine* engine = nullptr;
    std::string addin_folder;
    Worksheet* library = nullptr;  // the sheet "名称库", holder of columns CA:CC
    // Sets toolbar, lists, caption and icon for the new sheet; may be empty.
    std::function<void()> refresh_window;
};

// Fills and shows the dialog (the toolbar's "新建工程").
void OpenNewProjectDialog(UiServices& ui, NewProjectContext context);
// The declared form, wired on first use.
host::ui::Form& UserForm12(UiServices& ui);

}  // namespace calcbridge
