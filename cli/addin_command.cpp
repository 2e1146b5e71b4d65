// Registering, unregistering and listing add-ins for the hosts of this user.
#include "cli/addin_command.hpp"

#include <dlfcn.h>

#include <ostream>

#include "host/ui/addins.hpp"

namespace quvero::cli {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kCommand = "quvero addin: ";
constexpr int kExitOk = 0, kExitUsage = 2, kExitFileError = 3;

// Calcbridge registers under these values.
constexpr const char* kProgId = "Calcbridge.Connect";
constexpr const char* kFriendlyName = "Quvero软件";
constexpr const char* kDescription = "建筑安装\\土建\\钢筋工程量计算软件";

fs::path FolderOf(const AddinOptions& options) {
    return options.folder.empty() ? host::ui::addin_registration_folder() : options.folder;
}

// Whether the file is a library exporting the add-in factory; the problem otherwise.
std::string NotAnAddin(const fs::path& library) {
    std::error_code ec;
    if (!fs::is_regular_file(library, ec)) return "no such file: " + library.string();
    void* handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return std::string("cannot be loaded: ") + (why != nullptr ? why : library.string());
    }
    const bool has_factory = ::dlsym(handle, host::ui::kAddinFactorySymbol) != nullptr;
    ::dlclose(handle);
    if (!has_factory)
        return library.string() + " is not an add-in (it exports no " +
               host::ui::kAddinFactorySymbol + ")";
    return {};
}

int Register(const AddinOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path library =
        fs::absolute(options.library.empty() ? default_addin_library() : options.library);
    if (std::string problem = NotAnAddin(library); !problem.empty()) {
        err << kCommand << problem << '\n';
        return kExitUsage;
    }
    host::ui::AddinRegistration registration{kProgId, kFriendlyName, kDescription,
                                             host::ui::kLoadBehaviorDefault, library};
    try {
        const fs::path file = host::ui::write_registration(FolderOf(options), registration);
        out << "registered " << kProgId << " (" << kFriendlyName
            << "), loaded at every start: " << library.string() << "\n  " << file.string() << '\n';
        return kExitOk;
    } catch (const std::exception& e) {
        err << kCommand << "cannot write the registration: " << e.what() << '\n';
        return kExitFileError;
    }
}

int Unregister(const AddinOptions& options, std::ostream& out, std::ostream& err) {
    const std::string id = options.prog_id.empty() ? kProgId : options.prog_id;
    try {
        if (!host::ui::remove_registration(FolderOf(options), id)) {
            err << kCommand << id << " is not registered\n";
            return kExitUsage;
        }
    } catch (const std::exception& e) {
        err << kCommand << e.what() << '\n';
        return kExitUsage;
    }
    out << "unregistered " << id << '\n';
    return kExitOk;
}

int List(const AddinOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path folder = FolderOf(options);
    const host::ui::RegistrationList list = host::ui::list_registrations(folder);
    if (list.registrations.empty() && list.broken.empty())
        out << "no add-ins registered in " << folder.string() << '\n';
    for (const host::ui::AddinRegistration& r : list.registrations) {
        std::error_code ec;
        const bool present = fs::is_regular_file(r.library, ec);
        const bool at_start = (r.load_behavior & host::ui::kLoadBehaviorAtStartup) != 0;
        out << r.prog_id << "  " << r.display_name() << "  load behaviour " << r.load_behavior
            << (at_start ? " (loaded at start)" : " (not loaded at start)") << '\n'
            << "  " << r.description << '\n'
            << "  " << r.library.string() << (present ? "" : "  [missing]") << '\n';
    }
    for (const auto& [file, problem] : list.broken) err << kCommand << problem << '\n';
    return kExitOk;
}

}  // namespace

fs::path default_addin_library() { return fs::path(QUVERO_ADDIN_DIR) / "libCalcbridge.so"; }

int run_addin(const AddinOptions& options, std::ostream& out, std::ostream& err) {
    switch (options.action) {
        case AddinOptions::Action::Register:
            return Register(options, out, err);
        case AddinOptions::Action::Unregister:
            return Unregister(options, out, err);
        case AddinOptions::Action::List:
            return List(options, out, err);
    }
    return kExitUsage;
}

}  // namespace quvero::cli
