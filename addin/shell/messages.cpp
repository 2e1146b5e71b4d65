// Failure and notice boxes of the add-in shell.
#include "addin/shell/messages.hpp"

#include "addin/engine/engine_error.hpp"
#include "addin/shell/connect.hpp"

namespace calcbridge {

void ShowFailure(Connect& addin, std::exception_ptr failure, std::string_view location,
                 std::string_view advice) {
    addin.Ui->message_box(FailureText(failure, location, advice), host::ui::Buttons::OK);
}

void ShowNotice(Connect& addin, const std::string& text) {
    addin.Ui->message_box(text, host::ui::Buttons::OK, host::ui::Icon::Information);
}

bool IsHostRefusal(std::exception_ptr failure) {
    return describe_failure(failure).number == host::model::kErrApplicationDefined;
}

}  // namespace calcbridge
