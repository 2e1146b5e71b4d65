// New projects from templates: the three built-in template workbooks beside the add-in and the
// estimator's own custom templates listed in columns CA:CC of the library sheet, the copy of a
// template sheet into a new workbook or behind the last sheet of the active one, and the
// organisation name kept in a sheet's left footer. The dialog "新建工程" (UserForm12) and
// `quvero new` both create projects through CreateProject.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/engine.hpp"

namespace calcbridge {

// One line of the template list: list text, full file path, sheet name, library row (0 for
// a built-in template).
struct ProjectTemplate {
    std::string list_text;
    std::string path;
    std::string sheet;  // empty: the workbook's first sheet
    int library_row = 0;
    bool built_in() const { return library_row == 0; }
};

inline constexpr std::string_view kFooterPrefix = "&10编制单位：";
// The footer prefix counts eight characters; the name starts at the ninth.
inline constexpr int kFooterNameStart = 9;

// The three built-in templates, their files in `addin_folder`.
std::vector<ProjectTemplate> BuiltInTemplates(std::string_view addin_folder);
// The custom templates of the library sheet, rows 1 … the last row of column CA.
std::vector<ProjectTemplate> CustomTemplates(Worksheet& library);
// The last row of column CA that holds a template; 0 when CA is empty.
int LastCustomTemplateRow(Worksheet& library);

struct ProjectOptions {
    bool new_workbook = true;  // else behind the last sheet of the active workbook
    bool blank = false;        // "空白工程": only built-in templates are emptied
    std::string organisation;  // written into the footer, also when empty
};

// Copies the template's sheet and makes the copy the active sheet; its code name begins with
// the template sheet's. The application's events are off meanwhile and on again afterwards on
// every path. A blank project of a built-in template loses rows 4:30 and its shapes and is
// recalculated. A failure (missing file, missing sheet) raises, and the template workbook
// opened here is closed again.
Worksheet& CreateProject(Engine& engine, const ProjectTemplate& chosen,
                         const ProjectOptions& options);

// The organisation name of the sheet's left footer (from its ninth character on).
std::string OrganisationName(const Worksheet& sheet);
void SetOrganisationName(Worksheet& sheet, const std::string& name);

}  // namespace calcbridge
