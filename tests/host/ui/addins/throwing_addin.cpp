// A test add-in whose connection fails with a host error, as a missing companion file does.
#include "host/model/error.hpp"
#include "host/ui/addins.hpp"

namespace {

class Throwing : public host::ui::AddinConnection {
  public:
    void on_connection(host::ui::Session&, host::ui::ConnectMode,
                       const host::ui::AddinRegistration&, host::ui::CustomArray&) override {
        throw host::model::HostError(1004, "sujuku.xla: file not found");
    }
    void on_disconnection(host::ui::DisconnectMode, host::ui::CustomArray&) override {}
    void on_addins_update(host::ui::CustomArray&) override {}
    void on_startup_complete(host::ui::CustomArray&) override {}
    void on_begin_shutdown(host::ui::CustomArray&) override {}
};

}  // namespace

extern "C" __attribute__((visibility("default"))) host::ui::AddinConnection* quvero_addin_create() {
    return new Throwing();
}
