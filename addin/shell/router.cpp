// The command router and the combo boxes' change handlers of the bar "Quvero".
#include "addin/library/names_library.hpp"
#include "addin/shell/commands.hpp"
#include "addin/shell/connect.hpp"
#include "addin/shell/messages.hpp"

namespace calcbridge {

namespace {
constexpr std::string_view kRouterAdvice = "请重新安装软件。";
}

// Every custom button of the bar shares one id and an empty tag, so this one handler receives
// all their clicks and tells them apart by caption. A sketch button (its face a pasted
// picture, so its face id reads 0) then also inserts its sketch, even when its caption
// matched a command.
void Connect::cbbButton1_Click(CommandBarControl& Ctrl, bool& CancelDefault) {
    CancelDefault = true;
    try {
        const std::string caption = Ctrl.caption();
        const bool sketch = Ctrl.face_id() == 0;
        if (const RoutedCommand* command = FindRoutedCommand(caption)) {
            if (command->run != nullptr) {
                command->run(*this);
            } else {
                ShowPendingNotice(*this, caption);
            }
        }
        if (sketch) RunInsertSketch(*this, caption);
    } catch (...) {
        ShowFailure(*this, std::current_exception(), kRouterAdvice);
    }
}

void Connect::cbbButton2_Change(CommandBarControl&) { RunInsertAnnotation(*this); }

void Connect::cbbButton3_Change(CommandBarControl&) { 输入名称(*this); }

void Connect::cbbButton4_Change(CommandBarControl&) {
    输入备注(*this, engine().state().SheetKind == kKindRebar ? "n" : "g");
}

void Connect::cbbButton5_Change(CommandBarControl&) {
    RunInsertVariableName(*this, cbbButton5 != nullptr ? cbbButton5->text() : std::string());
}

}  // namespace calcbridge
