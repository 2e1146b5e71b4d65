// A test add-in that writes each connection call it receives into the application's caption.
#include "host/model/application.hpp"
#include "host/ui/addins.hpp"
#include "host/ui/session.hpp"

namespace {

class Good : public host::ui::AddinConnection {
  public:
    void on_connection(host::ui::Session& application, host::ui::ConnectMode mode,
                       const host::ui::AddinRegistration& instance,
                       host::ui::CustomArray&) override {
        app_ = &application.application();
        log("connect " + std::to_string(static_cast<int>(mode)) + " " + instance.prog_id);
    }
    void on_disconnection(host::ui::DisconnectMode mode, host::ui::CustomArray&) override {
        log("disconnect " + std::to_string(static_cast<int>(mode)));
    }
    void on_addins_update(host::ui::CustomArray&) override { log("update"); }
    void on_startup_complete(host::ui::CustomArray&) override { log("ready"); }
    void on_begin_shutdown(host::ui::CustomArray&) override { log("shutdown"); }

  private:
    void log(const std::string& call) { app_->set_caption(app_->caption() + "|" + call); }
    host::model::Application* app_ = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) host::ui::AddinConnection* quvero_addin_create() {
    return new Good();
}
