// The host's one exception family and its one catalogue of error numbers and descriptions.
//
// Every failure the host raises to a caller (the object model, the text functions, the file
// module, the UI services) is a HostError with the number and description of the add-in
// language's run-time error, because the add-in shows both; the add-in's own failures join the
// family, so one handler catches them all. Formula errors are values, not exceptions: see
// host/formula/value.hpp.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// The numbers in use. Each has its description in the catalogue (description_of).
namespace errors {
inline constexpr int kInvalidCall = 5;             // a procedure called with a bad argument
inline constexpr int kOverflow = 6;                // a number too large for its type
inline constexpr int kSubscriptOutOfRange = 9;     // no such item in a collection
inline constexpr int kTypeMismatch = 13;           // a value of the wrong kind
inline constexpr int kFileNotFound = 53;           // a program or file that is not there
inline constexpr int kObjectNotSet = 91;           // no active sheet, cell or object to work on
inline constexpr int kInvalidPropertyValue = 380;  // a property set outside its range
inline constexpr int kInvalidPropertyArrayIndex = 381;  // a list row that is not there
inline constexpr int kObjectDoesNotSupport = 438;  // a member object looked up by a name it lacks
// Application-defined or object-defined: bad addresses, rows or columns out of range, formulas
// that do not parse, operations the sheet or a host service refuses (a description may name
// the problem).
inline constexpr int kApplicationDefined = 1004;
inline constexpr int kItemNotFound = -2147024809;  // a shape looked up by a name it lacks
}  // namespace errors

// The catalogue's description of a number; numbers outside it read as 1004's description.
std::string_view description_of(int number);

class HostError : public std::runtime_error {
  public:
    // The error with the catalogue's description.
    explicit HostError(int number) : HostError(number, std::string(description_of(number))) {}
    // The error with a description that names the problem more closely.
    HostError(int number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}

    int number() const { return number_; }
    const std::string& description() const { return description_; }

  private:
    int number_;
    std::string description_;
};

}  // namespace host
