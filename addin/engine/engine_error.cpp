// Maps the host's error classes onto one number-and-description pair.
#include "addin/engine/engine_error.hpp"

namespace calcbridge {

EngineError invalid_call_error() { return EngineError(errors::kInvalidCall); }
EngineError subscript_out_of_range() { return EngineError(errors::kSubscriptOutOfRange); }
EngineError type_mismatch_error() { return EngineError(errors::kTypeMismatch); }

FailureInfo describe_failure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const host::HostError& e) {
        return {e.number(), e.description()};
    } catch (const std::exception& e) {
        return {0, e.what()};
    } catch (...) {
        return {0, "Unknown error"};
    }
}

std::string FailureText(std::exception_ptr failure, std::string_view location,
                        std::string_view advice) {
    constexpr std::string_view kBreak = "\r\n";
    const FailureInfo info = describe_failure(failure);
    std::string text = std::to_string(info.number);
    text.append(kBreak).append(info.description).append(kBreak).append(location);
    if (!advice.empty()) text.append(kBreak).append(advice);
    return text;
}

}  // namespace calcbridge
