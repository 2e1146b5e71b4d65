// The tender agency service fee calculator `zhaofuwufei`: a modeless dialog that shows the
// progressive fee of a winning bid amount by the built-in scale of the price document or by a
// scale of seven rates the user types. It reads and writes no workbook.
#pragma once

#include <string_view>

#include "addin/engine/host_types.hpp"

namespace calcbridge {

inline constexpr std::string_view kFeeCalculatorForm = "zhaofuwufei";
inline constexpr int kFeeCalculatorHelpTopic = 140;

// Messages of the compute button.
inline constexpr std::string_view kEnterAmountMessage = "请输入\"中标金额\"";
inline constexpr std::string_view kBadCustomScaleMessage =
    "数据填写不完整,或数据填写不正确,自定义填写样式;0.00";
inline constexpr std::string_view kBadInputMessage = "数据输入错误，请重新输入。";

// The dialog, declared with its event procedures on first use.
host::ui::Form& zhaofuwufei(UiServices& ui);

// The toolbar command "招标代理服务收费计算": shows the dialog without blocking the sheet.
void ShowFeeCalculator(UiServices& ui);

}  // namespace calcbridge
