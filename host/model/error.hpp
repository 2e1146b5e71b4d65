// The object model's errors: host errors (host/error/host_error.hpp) with the number and
// description the add-in shows.
//
// The numbers the object model raises:
//   1004  bad addresses, rows or columns out of range, formulas that do not parse, operations
//         the sheet refuses (a description names the problem);
//   9     a workbook or sheet looked up by a name or index it lacks;
//   438   a member object of a sheet looked up by a name it lacks;
//   -2147024809 a shape looked up by a name it lacks.
#pragma once

#include <string>

#include "host/error/host_error.hpp"

namespace host::model {

using host::HostError;

inline constexpr int kErrApplicationDefined = errors::kApplicationDefined;
inline constexpr int kErrSubscriptOutOfRange = errors::kSubscriptOutOfRange;
inline constexpr int kErrObjectDoesNotSupport = errors::kObjectDoesNotSupport;
inline constexpr int kErrItemNotFound = errors::kItemNotFound;

// Throws 1004 with the given description (the catalogue's when empty).
[[noreturn]] void raise_1004(std::string description = {});

}  // namespace host::model
