// The bar's small commands: hiding the header rows, the symbol palette and starting the tool
// programs that lie beside the add-in.
#include "addin/shell/connect.hpp"
#include "addin/shell/toolbar.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kPaletteForm = "特殊符号";
constexpr int kSymbolsHelpTopic = 160;

// Twelve lines of the characters estimators write in item names, remarks and formulas that a
// keyboard does not offer: circled numbers, arithmetic and comparison signs, Greek letters
// (rebar diameters Φ, angles θ), currency and units, Roman numerals (rebar grades, floors),
// area and volume units, degree and minute signs, drawing marks, arrows and punctuation.
constexpr std::string_view kPaletteText =
    "①②③④⑤⑥⑦⑧⑨⑩\r\n"
    "×÷±≤≥≈≠∽≮≯№∠√《》〈〉φ⊙μ\r\n"
    "δθΦΩ αβγελρσωΨ\r\n"
    "￥℃‰πΣ ‱℉$€£\r\n"
    "ⅠⅡⅢⅣ ⅤⅥⅦⅧⅨⅩⅪⅫ\r\n"
    "⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳\r\n"
    "㎡㎥㎜㎝㎞㎏㎎㏄ ²³¹½¼¾\r\n"
    "°′″∑∏∫∮∞∵∴∈∩∪⊥∥\r\n"
    "△▲□■○●◎◇◆☆★▽▼\r\n"
    "→←↑↓↗↘↙↖⇒⇔\r\n"
    "ⒶⒷⒸⒹⒺⒻ ㈠㈡㈢㈣㈤㈥\r\n"
    "§※〃々〇—…·‖∅Ø〔〕【】";

host::ui::Form& PaletteForm(Connect& addin) {
    if (host::ui::Form* form = addin.Ui->find_form(kPaletteForm)) return *form;
    host::ui::FormSpec spec;
    spec.name = std::string(kPaletteForm);
    spec.caption = "《Quvero》建筑特殊符号";
    spec.help_topic = kSymbolsHelpTopic;
    spec.width = 300;
    spec.height = 272.5;
    host::ui::ControlSpec text;
    text.name = "Text1";
    text.kind = host::ui::ControlKind::TextBox;
    text.text = std::string(kPaletteText);
    text.font_name = "Noto Sans CJK SC";
    text.multi_line = true;  // twelve lines of characters to copy from
    host::ui::ControlSpec label;
    label.name = "Label1";
    label.kind = host::ui::ControlKind::Label;
    label.caption = "复制一个插入表格即可";
    // Twelve lines of the characters above the hint how to use them.
    spec.controls = {text.at(6, 6, 288, 220), label.at(6, 232, 288, 12)};
    return addin.Ui->add_form(std::move(spec));
}

}  // namespace

void ToggleHeaderRows(Connect& addin) {
    if (addin.engine().state().SheetKind == kKindNone) return;
    Worksheet* sheet = addin.Application->active_sheet();
    if (sheet == nullptr) return;
    const Range rows = sheet->rows(1, 2);
    rows.set_hidden(!rows.hidden());
}

void ShowSymbolPalette(Connect& addin) { PaletteForm(addin).show(false); }

void StartToolProgram(Connect& addin, std::string_view relative) {
    addin.Ui->start_program(addin.AddinPath(relative), {}, host::ui::WindowStyle::NormalFocus);
}

}  // namespace calcbridge
