// The errors that UI services raise: host errors with the host's number and description,
// which the add-in shows to the user as they stand.
#pragma once

#include "host/model/error.hpp"

namespace host::ui {

// The same exception as the object model's, so one handler catches every host error.
using UiError = host::HostError;

// The host's error numbers used by the UI services.
namespace errors {
using namespace host::errors;
inline constexpr int kCommandFailed = host::errors::kApplicationDefined;  // could not run
}  // namespace errors

// Throws the error with the catalogue's description.
[[noreturn]] void raise(int number);

}  // namespace host::ui
