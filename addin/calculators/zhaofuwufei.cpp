// The fee calculator dialog: its controls and event procedures. The fee itself comes from
// fee_scale; this file only reads the controls, shows the fee and reports bad input.
#include "addin/calculators/zhaofuwufei.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "addin/calculators/detail/form_controls.hpp"
#include "addin/calculators/fee_scale.hpp"
#include "host/text/conversion.hpp"
#include "host/text/format.hpp"

namespace calcbridge {

namespace {

using host::ui::ControlKind;
using host::ui::Event;
using host::ui::Form;

constexpr std::string_view kDocumentCaption = "根据《计价格[2002]1980号文件》计算";
constexpr std::string_view kCustomCaption = "根据《自定义标准》计算";
constexpr std::string_view kDocumentScaleCaption = "《计价格[2002]1980号文件》收费标准";
constexpr std::string_view kCustomScaleCaption = "《自定义收费标准》";
constexpr double kClosedHeight = 148.5;  // only the upper frame shows
constexpr double kOpenHeight = 263.25;   // both frames
constexpr host::ui::Colour kPaleYellow = 0x00C0FFFF;
constexpr host::ui::Colour kLightRed = 0x008080FF;

constexpr std::array<std::string_view, kFeeBandCount> kRateBoxes = {
    "TextBox2", "TextBox3", "TextBox4", "TextBox5", "TextBox6", "TextBox7", "TextBox8"};
constexpr std::array<std::string_view, kFeeBandCount> kBandCaptions = {
    "100以下", "100-500", "500-1000", "1000-5000", "5000-10000", "10000-100000", "100000以上"};

// The rate table: two columns of bands (four on the left, three and the check box on the
// right), each a band label with its rate box, under a heading per column.
void AddRateTable(host::ui::FormSpec& spec) {
    using detail::LabelSpec;
    host::ui::ControlSpec frame =
        detail::Control(ControlKind::Frame, "Frame2", kCustomScaleCaption);
    frame.fore_color = kLightRed;
    frame.tooltip = "请填写自定义标准,填写类型为小数形式,非分数形式";
    spec.controls.push_back(frame.at(6, 124, 284, 114));
    constexpr double kColumns[] = {8, 146};
    spec.controls.push_back(
        LabelSpec("Label5", "中标金额(万元)   费率", "Frame2").at(kColumns[0], 18, 130, 12));
    spec.controls.push_back(
        LabelSpec("Label6", "中标金额(万元)   费率", "Frame2").at(kColumns[1], 18, 130, 12));
    for (int i = 0; i < kFeeBandCount; ++i) {
        const double left = kColumns[i / 4], top = 34 + 19 * (i % 4);
        spec.controls.push_back(
            LabelSpec("Label" + std::to_string(7 + i), kBandCaptions[i], "Frame2")
                .at(left, top + 3, 72, 12));
        spec.controls.push_back(
            detail::TextBoxSpec(kRateBoxes[i], "Frame2").at(left + 76, top, 52, 18));
    }
    spec.controls.push_back(
        detail::Control(ControlKind::CheckBox, "CheckBox2", "[2002]1980号标准", "Frame2")
            .at(kColumns[1], 34 + 19 * 3, 128, 18));
}

// The scale frame above (it alone shows while the rate table is closed) and the rate table
// below; the form grows to show the table when the rate check box is ticked.
host::ui::FormSpec FeeFormSpec() {
    using detail::LabelSpec;
    host::ui::FormSpec spec;
    spec.name = std::string(kFeeCalculatorForm);
    spec.caption = "《Quvero》招标代理服务收费计算";
    spec.help_topic = kFeeCalculatorHelpTopic;
    spec.width = 296;
    spec.height = 239;  // as designed; the form closes to kClosedHeight when it starts
    spec.controls.push_back(
        detail::Control(ControlKind::Frame, "Frame1", kDocumentCaption).at(6, 6, 284, 114));
    spec.controls.push_back(LabelSpec("Label1", "代理服务类:", "Frame1").at(8, 21, 100, 12));
    host::ui::ControlSpec category =
        detail::Control(ControlKind::ComboBox, "ComboBox1", {}, "Frame1");
    category.style = host::ui::ComboStyle::DropDownList;
    spec.controls.push_back(category.at(110, 18, 120, 18));
    spec.controls.push_back(LabelSpec("Label2", "输入中标金额(元):", "Frame1").at(8, 45, 100, 12));
    spec.controls.push_back(detail::TextBoxSpec("TextBox1", "Frame1").at(110, 42, 120, 18));
    spec.controls.push_back(
        LabelSpec("Label3", "招标代理服务费(元):", "Frame1").at(8, 69, 100, 12));
    host::ui::ControlSpec fee = LabelSpec("Label4", "", "Frame1");
    fee.back_color = kPaleYellow;
    spec.controls.push_back(fee.at(110, 66, 120, 18));
    spec.controls.push_back(
        detail::Control(ControlKind::CheckBox, "CheckBox1", "费率标准", "Frame1")
            .at(8, 90, 80, 18));
    spec.controls.push_back(
        detail::ButtonSpec("CommandButton1", "计算", "Frame1").at(216, 86, 60, 24));
    AddRateTable(spec);
    return spec;
}

// Runs one step of a procedure whose errors are ignored, as the dialog's set-up and check
// boxes do: a failing step leaves the controls as far as it got.
template <class F>
void IgnoringErrors(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

// The dialog's event procedures over its controls.
class FeeDialog {
  public:
    FeeDialog(Form& form, UiServices& ui) : form_(form), ui_(ui) {}

    void UserForm_Initialize() {
        IgnoringErrors([&] {
            Control& box = form_["ComboBox1"];
            for (std::string_view caption : kTenderCategoryCaptions)
                box.add_item(std::string(caption));
            box.set_list_index(0);
        });
        IgnoringErrors([&] { form_["Frame2"].set_visible(false); });
        IgnoringErrors([&] { form_.set_height(kClosedHeight); });
    }

    void CheckBox1_Click() {
        IgnoringErrors([&] {
            const bool open = form_["CheckBox1"].checked();
            form_["Frame1"].set_caption(std::string(open ? kCustomCaption : kDocumentCaption));
            form_["Frame2"].set_visible(open);
            form_.set_height(open ? kOpenHeight : kClosedHeight);
        });
    }

    void CheckBox2_Click() {
        IgnoringErrors([&] {
            if (form_["CheckBox2"].checked()) {
                form_["Frame2"].set_caption(std::string(kDocumentScaleCaption));
                form_["Frame1"].set_caption(std::string(kDocumentCaption));
                WriteBuiltInRates();
                for (std::string_view box : kRateBoxes) form_[box].set_enabled(false);
            } else {
                form_["Frame2"].set_caption(std::string(kCustomScaleCaption));
                form_["Frame1"].set_caption(std::string(kCustomCaption));
                for (std::string_view box : kRateBoxes) {
                    form_[box].set_enabled(true);
                    form_[box].set_text("");
                }
            }
        });
    }

    void ComboBox1_Change() {
        IgnoringErrors([&] {
            if (form_["CheckBox2"].checked()) WriteBuiltInRates();
            if (!form_["CheckBox1"].checked()) 标准计价();
        });
    }

    void TextBox1_Change() {
        if (!form_["CheckBox1"].checked()) 标准计价();
    }

    void CommandButton1_Click() {
        const std::string amount_text = form_["TextBox1"].text();
        const std::optional<double> amount = ReadFeeAmount(amount_text);
        if (amount_text.empty() || (amount && *amount == 0)) {
            ui_.message_box(std::string(kEnterAmountMessage));
            return;
        }
        bool failed = !amount;
        if (amount) form_["TextBox1"].set_text(host::text::format_number(*amount, "#,##0.00"));
        if (form_["CheckBox1"].checked() && !form_["CheckBox2"].checked()) {
            failed = !CustomFee(amount) || failed;
        } else {
            failed = !标准计价() || failed;
        }
        if (failed) ui_.message_box(std::string(kBadInputMessage));
    }

    // The fee by the built-in scale of the selected category, shown in Label4. Returns false
    // when the amount is not a number; the label then says so instead of showing a fee.
    bool 标准计价() {
        const std::string text = form_["TextBox1"].text();
        const std::optional<TenderCategory> category =
            CategoryFromCaption(form_["ComboBox1"].text());
        if (text.empty()) {
            ShowFee("");
            return false;
        }
        const std::optional<double> amount = ReadFeeAmount(text);
        if (!amount || !category) {
            ShowFee(kAmountNotNumberText);
            return false;
        }
        ShowFee(FeeLabelText(ProgressiveFee(*amount, BuiltInRates(*category))));
        return true;
    }

  private:
    using Control = host::ui::Control;

    // The fee by the seven typed rates. Returns false when the amount or a rate is not a number.
    bool CustomFee(const std::optional<double>& amount) {
        FeeRates rates{};
        bool rates_ok = true;
        for (int i = 0; i < kFeeBandCount; ++i) {
            std::optional<double> rate = host::text::to_number(form_[kRateBoxes[i]].text());
            if (!rate) {
                rates_ok = false;
                break;
            }
            rates[i] = *rate;
        }
        if (!rates_ok) ui_.message_box(std::string(kBadCustomScaleMessage));
        if (!amount) {
            ShowFee(kAmountNotNumberText);
        } else if (!rates_ok) {
            ShowFee(kRateNotNumberText);
        } else {
            ShowFee(FeeLabelText(ProgressiveFee(*amount, rates)));
        }
        return amount && rates_ok;
    }

    // gczb, hwzb and fwzb: the built-in rate texts of the selected category into the table.
    void WriteBuiltInRates() {
        std::optional<TenderCategory> category = CategoryFromCaption(form_["ComboBox1"].text());
        if (!category) return;
        const auto texts = BuiltInRateTexts(*category);
        for (int i = 0; i < kFeeBandCount; ++i) form_[kRateBoxes[i]].set_text(texts[i]);
    }

    void ShowFee(std::string_view text) { form_["Label4"].set_caption(std::string(text)); }

    Form& form_;
    UiServices& ui_;
};

void Wire(Form& form, const std::shared_ptr<FeeDialog>& dialog) {
    form.on(Event::Initialize, [dialog] { dialog->UserForm_Initialize(); });
    form.on("CheckBox1", Event::Click, [dialog] { dialog->CheckBox1_Click(); });
    form.on("CheckBox2", Event::Click, [dialog] { dialog->CheckBox2_Click(); });
    form.on("ComboBox1", Event::Change, [dialog] { dialog->ComboBox1_Change(); });
    form.on("TextBox1", Event::Change, [dialog] { dialog->TextBox1_Change(); });
    form.on("CommandButton1", Event::Click, [dialog] { dialog->CommandButton1_Click(); });
}

}  // namespace

Form& zhaofuwufei(UiServices& ui) {
    if (Form* form = ui.find_form(kFeeCalculatorForm)) return *form;
    Form& form = ui.add_form(FeeFormSpec());
    Wire(form, std::make_shared<FeeDialog>(form, ui));
    return form;
}

void ShowFeeCalculator(UiServices& ui) { zhaofuwufei(ui).show(false); }

}  // namespace calcbridge
