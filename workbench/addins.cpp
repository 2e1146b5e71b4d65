// The add-ins of the workbench's host: every add-in registered for this user with the start
// bit in its load behaviour is loaded and connected through the host's loader, then told that
// start-up is complete. A failing add-in is reported by the loader, naming it; the workbench
// goes on without it.
#include "workbench/addins.hpp"

#include "host/ui/addins.hpp"
#include "host/ui/session.hpp"

namespace quvero::workbench {

namespace {

// Owns the loader; destroying it shuts the add-ins down as the host does when it closes.
class RegisteredAddins : public AddinConnection {
  public:
    explicit RegisteredAddins(host::ui::Session& session) : manager_(session) {
        manager_.load_registered();
        manager_.startup_complete();
    }
    ~RegisteredAddins() override { manager_.shutdown(); }
    host::ui::AddinManager& manager() override { return manager_; }

  private:
    host::ui::AddinManager manager_;
};

}  // namespace

ConnectedAddins connect_addins(host::ui::Session& session) {
    ConnectedAddins connected;
    try {
        connected.connection = std::make_unique<RegisteredAddins>(session);
    } catch (const std::exception& e) {
        connected.failures.push_back(std::string("add-ins: ") + e.what());
    }
    return connected;
}

}  // namespace quvero::workbench
