#include "addin/shell/extend_formulas.hpp"

#include <string>
#include <vector>

#include "addin/engine/engine_error.hpp"
#include "addin/engine/sheet_layout.hpp"
#include "addin/engine/switches.hpp"
#include "addin/shell/detail/tool_messages.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kLocation = "模块1>>> 公式处理";
constexpr std::string_view kOperatorMessage = "第一个字符必须为运算符 如：*，/，+，-，^；";
constexpr std::u16string_view kOperators = u"+-*/^";

std::string TermPrompt(int count, int first) {
    return "请输入要在原计算式里增加的部分\n如 *2.3/(2.5+3.6-1.5) 等\n\n经分析需处理的计算式共计" +
           std::to_string(count) + "行，从第" + std::to_string(first) + "行--第" +
           std::to_string(first + count - 1) + "行";
}

std::string AnnotationPrompt() {
    return "请输入增加部分计算式标注：\n如“ 层、户、单元”等；\n\n不标注按 “确定或(Enert)” 即可。";
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.starts_with(prefix);
}

// Total rows of the totals dialog and group summary rows keep their own formulas.
bool SkipRow(Worksheet& sheet, int row, int formula_col, int remark_col) {
    if (sheet.cells(row, formula_col).value().is_empty()) return true;
    if (StartsWith(sheet.cells(row, remark_col).text(), kTotalRowRemarkMark)) return true;
    const std::string marker = sheet.cells(row, col::a).text();
    return marker == kSubtotalMarker || marker == kTotalMarker;
}

void ExtendRow(Worksheet& sheet, int row, int formula_col, const std::string& term,
               const std::string& annotation) {
    const Range cell = sheet.cells(row, formula_col);
    const std::string old = cell.text();
    const auto length = static_cast<int>(host::text::utf16_length(old));
    const std::vector<host::model::PhoneticRun> kept = cell.phonetics();
    cell.set_value(Value("(" + old + ")" + term));
    // The engine's recomputation may have rewritten the cell; runs go back onto what stands.
    for (const auto& run : kept)
        cell.characters(run.start + 1, run.length).set_phonetic_characters(run.text);
    const auto term_length = static_cast<int>(host::text::utf16_length(term));
    cell.characters(length + 4, term_length).set_phonetic_characters(annotation);
}

}  // namespace

void ExtendFormulas(Engine& engine, std::string_view formula_column,
                    std::string_view remark_column) {
    Application& app = engine.application();
    UiServices& ui = engine.ui();
    ScreenUpdatingOff screen(app, engine.state());
    try {
        Worksheet* sheet = app.active_sheet();
        if (sheet == nullptr)
            throw EngineError(errors::kObjectNotSet);
        const int first = sheet->active_cell().row();
        const int count = sheet->selection().row_count();
        const std::string term = ui.input_box(TermPrompt(count, first)).value_or("");
        if (!term.empty()) {
            const std::string annotation = ui.input_box(AnnotationPrompt()).value_or("");
            if (kOperators.find(host::text::utf8_to_utf16(term).front()) ==
                std::u16string_view::npos) {
                ui.message_box(std::string(kOperatorMessage));
            } else {
                const int formula_col = sheet->range(std::string(formula_column) + "1").column();
                const int remark_col = sheet->range(std::string(remark_column) + "1").column();
                for (int row = first; row < first + count; ++row) {
                    if (SkipRow(*sheet, row, formula_col, remark_col)) continue;
                    ExtendRow(*sheet, row, formula_col, term, annotation);
                }
            }
        }
    } catch (...) {
        screen.end();
        detail::ShowToolFailure(ui, std::current_exception(), kLocation);
    }
}

}  // namespace calcbridge
