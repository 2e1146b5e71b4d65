// The session of a script run and the add-ins connected to it, loaded as the host loads them
// at start: every registered add-in, or the one library given on the command line instead.
#include "cli/detail/script_host.hpp"

#include <stdexcept>

#include "host/ui/addins.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace quvero::cli::detail {

namespace {

// The host's add-ins, shut down as the host does when it closes.
class LoadedAddins : public AddinConnection {
  public:
    explicit LoadedAddins(host::ui::Session& session) : manager_(session) {}
    ~LoadedAddins() override { manager_.shutdown(); }
    host::ui::AddinManager& manager() { return manager_; }

  private:
    host::ui::AddinManager manager_;
};

// A library named on the command line, registered for this run only.
host::ui::AddinRegistration OneRunRegistration(const std::filesystem::path& library) {
    host::ui::AddinRegistration registration;
    registration.prog_id = library.stem().string();
    registration.friendly_name = library.filename().string();
    registration.library = std::filesystem::absolute(library);
    return registration;
}

}  // namespace

std::unique_ptr<AddinConnection> connect_addins(host::ui::Session& session,
                                                const std::optional<std::filesystem::path>& addin) {
    auto addins = std::make_unique<LoadedAddins>(session);
    if (addin) {
        // The manager has told the user why in a message box; the run cannot go on without
        // the add-in it was asked to drive.
        if (!std::filesystem::exists(*addin))
            throw std::runtime_error("the add-in " + addin->string() + " does not exist");
        if (!addins->manager().connect(OneRunRegistration(*addin)))
            throw std::runtime_error("the add-in " + addin->string() + " could not be connected");
    } else {
        addins->manager().load_registered();
    }
    addins->manager().startup_complete();
    return addins;
}

ScriptHost::ScriptHost(std::ostream& out, const std::optional<std::filesystem::path>& addin)
    : backend_(out) {
    host::xlsx::install_xlsx_io(session_.application());
    addins_ = connect_addins(session_, addin);
}

ScriptHost::~ScriptHost() = default;

}  // namespace quvero::cli::detail
