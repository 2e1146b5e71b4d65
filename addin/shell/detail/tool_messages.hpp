// Messages of the sheet tools (new project, batch formulas, annotations, row deletion): a
// failure as every command of the add-in reports one — error number, description, location
// tag and optional advice, each on its own line — and plain questions and notices.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "addin/engine/host_types.hpp"

namespace calcbridge::detail {

// "number\r\ndescription\r\nlocation" and "\r\nadvice" when given.
std::string ToolFailureText(std::exception_ptr failure, std::string_view location,
                            std::string_view advice = {});
// The failure text with one OK button.
void ShowToolFailure(UiServices& ui, std::exception_ptr failure, std::string_view location,
                     std::string_view advice = {});
// OK and Cancel with the exclamation icon; true when OK was chosen.
bool AskOkCancel(UiServices& ui, const std::string& question);
// A fixed text with one OK button.
void ShowPlain(UiServices& ui, const std::string& text);

}  // namespace calcbridge::detail
