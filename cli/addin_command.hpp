// `quvero addin register|unregister|list`: the per-user registrations through which a host
// loads add-ins at start. Nothing registers itself: the build leaves the registrations alone.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace quvero::cli {

struct AddinOptions {
    enum class Action { Register, Unregister, List } action = Action::List;
    // register: the library to register (default: the built Calcbridge).
    std::filesystem::path library{};
    // unregister: the identifier (default "Calcbridge.Connect").
    std::string prog_id{};
    // Where registrations live (default $XDG_CONFIG_HOME/quvero/addins).
    std::filesystem::path folder{};
};

// The Calcbridge library of this build, registered when no library is given.
std::filesystem::path default_addin_library();

// Exit codes: 0 done, 2 bad arguments (a library that is missing or is not an add-in, an
// identifier that is not registered), 3 the registration cannot be written.
int run_addin(const AddinOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quvero::cli
