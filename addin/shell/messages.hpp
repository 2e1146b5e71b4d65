// The add-in shell's message boxes: failures shown as the add-in shows every failure (the
// error number, its description and a location tag, each on its own line) and plain notices.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "addin/engine/engine_error.hpp"

namespace calcbridge {

class Connect;

inline constexpr std::string_view kLineBreak = "\r\n";

void ShowFailure(Connect& addin, std::exception_ptr failure, std::string_view location,
                 std::string_view advice = {});
// A notice with the information icon.
void ShowNotice(Connect& addin, const std::string& text);
// Whether the failure is the host's error 1004 (a refused operation, such as a protected cell).
bool IsHostRefusal(std::exception_ptr failure);

}  // namespace calcbridge
