// Failures of the engine's own making (a nesting limit passed, a bracket without its opening
// one), and the one place where any failure is turned into the error number and description
// that the engine's messages show.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "host/error/host_error.hpp"

namespace calcbridge {

// One of the host's error family, so the failure paths treat it as any host error.
class EngineError : public host::HostError {
  public:
    using HostError::HostError;
};

namespace errors = host::errors;

// The add-in language's run-time errors that the engine's own checks raise.
EngineError invalid_call_error();      // 5: a bracket closed before it was opened
EngineError subscript_out_of_range();  // 9: a nesting table or component table is full
EngineError type_mismatch_error();     // 13: an error value compared or counted

struct FailureInfo {
    int number = 0;
    std::string description;
};

// Number and description of the exception in flight (host, UI, text or engine error); any
// other exception gives its what() with number 0.
FailureInfo describe_failure(std::exception_ptr failure);
// How the add-in shows a failure: "number\r\ndescription\r\nlocation", and "\r\nadvice" when
// given.
std::string FailureText(std::exception_ptr failure, std::string_view location,
                        std::string_view advice = {});

}  // namespace calcbridge
