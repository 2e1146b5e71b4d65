// `quvero new`: the host with the engine, headless; CreateProject does the copying exactly as
// the dialog's "确 定" does, so a project made here is the one the add-in would make.
#include "cli/new_command.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>

#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"
#include "addin/engine/event_sink.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "addin/shell/new_project.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace quvero::cli {

namespace {

namespace fs = std::filesystem;
using calcbridge::ProjectTemplate;

constexpr std::string_view kCommand = "quvero new: ";
constexpr int kExitOk = 0, kExitUsage = 2, kExitFileError = 3;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The built-in template a name chooses: its English word, its list text or its sheet name.
std::optional<ProjectTemplate> BuiltInByName(const std::string& name, const fs::path& folder) {
    static constexpr std::string_view kWords[] = {"installation", "civil", "rebar"};
    const auto builtins = calcbridge::BuiltInTemplates(folder.string());
    for (std::size_t i = 0; i < builtins.size(); ++i) {
        const ProjectTemplate& t = builtins[i];
        if (Lowercase(name) == kWords[i] || name == t.list_text || name == t.sheet) return t;
    }
    return std::nullopt;
}

std::string KindName(std::string_view kind) {
    if (kind == calcbridge::kKindInstallation) return "installation sheet";
    if (kind == calcbridge::kKindCivil) return "civil works sheet";
    if (kind == calcbridge::kKindRebar) return "rebar sheet";
    return "not a quantity sheet";
}

std::string Describe(std::exception_ptr failure) {
    return calcbridge::describe_failure(failure).description;
}

fs::path DefaultAddinFolder() {
#ifdef QUVERO_ADDIN_DIR
    return QUVERO_ADDIN_DIR;
#else
    return {};
#endif
}

}  // namespace

int run_new(const NewOptions& options, std::ostream& out, std::ostream& err) {
    if (Lowercase(options.output.extension().string()) != ".xlsx") {
        err << kCommand << "the output " << Quoted(options.output) << " must be an .xlsx file\n";
        return kExitUsage;
    }
    const fs::path output = fs::absolute(options.output);
    if (fs::exists(output) && !options.force) {
        err << kCommand << Quoted(output)
            << " already exists; nothing was written (--force replaces it)\n";
        return kExitUsage;
    }
    const fs::path folder =
        options.addin_folder.empty() ? DefaultAddinFolder() : options.addin_folder;
    std::optional<ProjectTemplate> chosen = BuiltInByName(options.template_name, folder);
    if (!chosen) {
        const fs::path file = options.template_name;
        if (!fs::is_regular_file(file)) {
            err << kCommand << "no template " << Quoted(file)
                << ": give installation, civil, rebar, 1、安装算量表, 2、土建算量表, "
                   "3、钢筋算量表 or the file of a custom template\n";
            return kExitUsage;
        }
        chosen = ProjectTemplate{file.filename().string(), fs::absolute(file).string(), {}, -1};
    }

    if (options.blank && !chosen->built_in())
        err << kCommand
            << "--blank empties only the built-in templates; the custom template's "
               "rows are kept\n";

    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    host::model::Application& app = session.application();
    host::xlsx::install_xlsx_io(app);
    calcbridge::Engine engine{app, session.ui()};
    calcbridge::EventClassModule sink{engine};
    sink.Bind();

    host::model::Worksheet* sheet = nullptr;
    try {
        sheet = &calcbridge::CreateProject(engine, *chosen,
                                           {true, options.blank, options.organisation});
    } catch (...) {
        err << kCommand << "cannot make a project from " << Quoted(chosen->path) << ": "
            << Describe(std::current_exception()) << '\n';
        return kExitFileError;
    }
    engine.DetectSheetKind();
    const std::string kind = KindName(engine.state().SheetKind);
    try {
        sheet->workbook().save_as(output);
    } catch (...) {
        err << kCommand << "cannot write " << Quoted(output) << ": "
            << Describe(std::current_exception()) << '\n';
        return kExitFileError;
    }
    out << "made " << Quoted(output) << ": sheet \"" << sheet->name() << "\" (" << kind << ") from "
        << chosen->list_text;
    if (options.blank && chosen->built_in()) out << ", blank";
    out << ", footer \"" << sheet->page_setup().left_footer << "\"\n";
    return kExitOk;
}

}  // namespace quvero::cli
