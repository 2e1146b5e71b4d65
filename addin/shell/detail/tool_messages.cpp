#include "addin/shell/detail/tool_messages.hpp"

#include "addin/engine/engine_error.hpp"

namespace calcbridge::detail {

std::string ToolFailureText(std::exception_ptr failure, std::string_view location,
                            std::string_view advice) {
    return FailureText(failure, location, advice);
}

void ShowToolFailure(UiServices& ui, std::exception_ptr failure, std::string_view location,
                     std::string_view advice) {
    ui.message_box(ToolFailureText(failure, location, advice));
}

bool AskOkCancel(UiServices& ui, const std::string& question) {
    using host::ui::Answer;
    using host::ui::Buttons;
    using host::ui::Icon;
    return ui.message_box(question, Buttons::OKCancel, Icon::Exclamation) == Answer::OK;
}

void ShowPlain(UiServices& ui, const std::string& text) { ui.message_box(text); }

}  // namespace calcbridge::detail
