// The session of a script run and the add-in's connection to it.
#include "cli/detail/script_host.hpp"

#include <stdexcept>

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace quvero::cli::detail {

namespace {

// The quantity sheet engine with its event sink bound, as `quvero recalc` connects it.
class EngineConnection : public AddinConnection {
  public:
    explicit EngineConnection(host::ui::Session& session)
        : engine_(session.application(), session.ui()), sink_(engine_) {
        sink_.Bind();
    }
    ~EngineConnection() override { sink_.Unbind(); }

  private:
    calcbridge::Engine engine_;
    calcbridge::EventClassModule sink_;
};

}  // namespace

std::unique_ptr<AddinConnection> connect_addins(host::ui::Session& session,
                                                const std::optional<std::filesystem::path>& addin) {
    if (addin) throw std::runtime_error("--addin is not available in this build");
    return std::make_unique<EngineConnection>(session);
}

ScriptHost::ScriptHost(std::ostream& out, const std::optional<std::filesystem::path>& addin)
    : backend_(out) {
    host::xlsx::install_xlsx_io(session_.application());
    addins_ = connect_addins(session_, addin);
}

ScriptHost::~ScriptHost() = default;

}  // namespace quvero::cli::detail
