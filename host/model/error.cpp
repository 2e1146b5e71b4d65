// Raising the host's generic error.
#include "host/model/error.hpp"

namespace host::model {

void raise_1004(std::string description) {
    if (description.empty()) throw HostError(kErrApplicationDefined);
    throw HostError(kErrApplicationDefined, std::move(description));
}

}  // namespace host::model
