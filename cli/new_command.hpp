// `quvero new`: a project workbook made from a template as the dialog "新建工程" makes it —
// the template sheet copied into a new workbook, emptied of its sample rows on request, the
// organisation name in its footer — and saved as an .xlsx file.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace quvero::cli {

struct NewOptions {
    std::filesystem::path output{};
    // installation, civil, rebar; the list texts ("1、安装算量表"), the sheet names
    // ("安装算量表"); or the path of a custom template workbook.
    std::string template_name{};
    bool blank = false;
    std::string organisation{};
    bool force = false;
    // Where the built-in templates lie; the build's add-in folder when empty.
    std::filesystem::path addin_folder{};
};

// Exit codes: 0 made; 2 bad arguments (unknown template, an existing file without --force, an
// output that is not .xlsx); 3 a template that cannot be read or an output that cannot be
// written.
int run_new(const NewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quvero::cli
