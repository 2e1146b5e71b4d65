// The error that the text functions raise for misuse and failed conversions: a host error with
// the add-in language's run-time number and description, because the add-in shows both.
#pragma once

#include "host/error/host_error.hpp"

namespace host::text {

class text_error : public host::HostError {
  public:
    using HostError::HostError;
};

// The add-in language's numbers for the errors raised here.
inline constexpr int invalid_call_error = host::errors::kInvalidCall;
inline constexpr int overflow_error = host::errors::kOverflow;
inline constexpr int type_mismatch_error = host::errors::kTypeMismatch;

inline text_error invalid_call() { return text_error(invalid_call_error); }
inline text_error overflow() { return text_error(overflow_error); }
inline text_error type_mismatch() { return text_error(type_mismatch_error); }

}  // namespace host::text
