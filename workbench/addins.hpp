// The add-ins connected to the workbench's host. Everything about how they are found and
// connected lives behind connect_addins, so the window does not change when loading does.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host::ui {
class Session;
class AddinManager;
}  // namespace host::ui

namespace quvero::workbench {

// Keeps the connected add-ins alive; destroying it disconnects them.
class AddinConnection {
  public:
    virtual ~AddinConnection() = default;
    // The host's loader, for the "Add-ins" dialog that loads and unloads them.
    virtual host::ui::AddinManager& manager() = 0;
};

struct ConnectedAddins {
    std::unique_ptr<AddinConnection> connection;
    // A line per add-in that failed to connect: its name and what went wrong.
    std::vector<std::string> failures;
};

// Connects the add-ins to the host as a spreadsheet does at start.
ConnectedAddins connect_addins(host::ui::Session& session);

}  // namespace quvero::workbench
