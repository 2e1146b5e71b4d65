// The descriptions of the host's error numbers, worded as the add-in language words them.
#include "host/error/host_error.hpp"

namespace host {

std::string_view description_of(int number) {
    switch (number) {
        case errors::kInvalidCall:
            return "Invalid procedure call or argument";
        case errors::kOverflow:
            return "Overflow";
        case errors::kSubscriptOutOfRange:
            return "Subscript out of range";
        case errors::kTypeMismatch:
            return "Type mismatch";
        case errors::kFileNotFound:
            return "File not found";
        case errors::kObjectNotSet:
            return "Object variable or With block variable not set";
        case errors::kInvalidPropertyValue:
            return "Invalid property value";
        case errors::kInvalidPropertyArrayIndex:
            return "Invalid property array index";
        case errors::kObjectDoesNotSupport:
            return "Object doesn't support this property or method";
        case errors::kItemNotFound:
            return "The item with the specified name wasn't found.";
        default:
            return "Application-defined or object-defined error";
    }
}

}  // namespace host
