// The library's one exported function: the host calls it to create the add-in's connection
// class, then connects it.
#include "addin/shell/connect.hpp"

extern "C" __attribute__((visibility("default"))) host::ui::AddinConnection* quvero_addin_create() {
    return new calcbridge::Connect();
}
