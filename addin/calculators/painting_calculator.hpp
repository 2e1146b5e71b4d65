// The painting, insulation and radiator area calculator `UserForm13`: a modeless dialog that
// turns the lengths of pipe per size (or the radiator sections per type) into one item row of
// the active quantity sheet, whose formula lists every size as a term labelled with its size
// name. The engine then computes the row like any edited row.
#pragma once

#include <string_view>

#include "addin/engine/engine.hpp"

namespace calcbridge {

inline constexpr std::string_view kPaintingCalculatorForm = "UserForm13";
inline constexpr int kPaintingCalculatorHelpTopic = 130;

inline constexpr std::string_view kNothingToComputeMessage = "没有数据需要计算";
inline constexpr std::string_view kThicknessNotNumberMessage = "保温厚度必须填数字！";
// The remark that marks a result row of this calculator (the engine tints its name cell).
inline constexpr std::string_view kPaintingRemark = "$绝热刷油";

// "在<DN25>内必须填数字！"
std::string NotANumberMessage(std::string_view size_name);

// The dialog, declared with its event procedures on first use.
host::ui::Form& UserForm13(Engine& engine);

// The toolbar command "刷油、保温": fills the thickness list and shows the dialog without
// blocking the sheet.
void ShowPaintingCalculator(Engine& engine);

}  // namespace calcbridge
