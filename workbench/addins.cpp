// Calcbridge's engine and its event sink, connected the way the command line's recalculation
// connects them: the engine on the host's application and UI services, the sink bound to the
// application's events.
#include "workbench/addins.hpp"

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "host/ui/session.hpp"

namespace quvero::workbench {

namespace {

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

ConnectedAddins connect_addins(host::ui::Session& session) {
    ConnectedAddins connected;
    try {
        connected.connection = std::make_unique<EngineConnection>(session);
    } catch (const std::exception& e) {
        connected.failures.push_back(std::string("Calcbridge: ") + e.what());
    }
    return connected;
}

}  // namespace quvero::workbench
