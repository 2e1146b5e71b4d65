// The host a script drives: a headless session whose boxes and forms go to the transcript,
// reading and writing .xlsx files, with the add-in connected as an estimator's spreadsheet has
// it. How the add-in gets connected is decided in one place, connect_addins.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "cli/detail/script_backend.hpp"
#include "host/ui/session.hpp"

namespace quvero::cli::detail {

// Whatever keeps the add-in connected; destroying it disconnects.
class AddinConnection {
  public:
    virtual ~AddinConnection() = default;
};

// Connects the add-in to the session: the library at `addin` when given, else what the user
// has registered. Throws std::runtime_error with a message for the user when it cannot.
std::unique_ptr<AddinConnection> connect_addins(host::ui::Session& session,
                                                const std::optional<std::filesystem::path>& addin);

class ScriptHost {
  public:
    explicit ScriptHost(std::ostream& out, const std::optional<std::filesystem::path>& addin = {});
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    host::ui::Session& session() { return session_; }
    host::model::Application& application() { return session_.application(); }
    host::ui::Services& ui() { return session_.ui(); }
    ScriptBackend& backend() { return backend_; }

  private:
    ScriptBackend backend_;
    host::ui::Session session_{backend_};
    std::unique_ptr<AddinConnection> addins_;
};

}  // namespace quvero::cli::detail
