#include "addin/shell/annotation_input.hpp"

#include "addin/shell/detail/tool_messages.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kLocation = "标注";
constexpr std::string_view kCustomPrompt =
    "请输入标注内容\n如要内容加入标注列表内，请用：“*”开头。例：*预留";
// What ends the operand left of the caret.
constexpr std::u16string_view kOperandStops = u"+-*/()";

// The annotation the box's entry stands for; "自定义" asks for it, and an answer beginning
// with "*" also joins the box's list (until the list is refilled).
std::string ChosenAnnotation(UiServices& ui, host::ui::CommandBarControl& box) {
    const std::string entry = box.text();
    if (entry != kCustomAnnotation) return entry;
    std::string answer = ui.input_box(std::string(kCustomPrompt)).value_or("");
    if (answer.starts_with('*')) {
        answer.erase(0, 1);
        if (!answer.empty()) box.add_item(answer);
    }
    return answer;
}

}  // namespace

void InsertAnnotation(UiServices& ui, host::ui::CommandBarControl& annotation_box) {
    host::ui::CellEditor& editor = ui.cell_editor();
    if (!editor.active()) return;
    try {
        const std::string annotation = ChosenAnnotation(ui, annotation_box);
        const host::ui::TextSpan operand = editor.span_left_of_caret(kOperandStops);
        // Nothing typed since the last operator, or nothing asked for: nothing to annotate.
        if (operand.length > 0 && !annotation.empty()) editor.set_phonetic(operand, annotation);
        editor.set_caret(editor.length());
    } catch (...) {
        detail::ShowToolFailure(ui, std::current_exception(), kLocation);
    }
}

void InsertVariableName(UiServices& ui, const std::string& text) {
    host::ui::CellEditor& editor = ui.cell_editor();
    if (!editor.active()) return;
    editor.insert_at_caret(text);
}

}  // namespace calcbridge
