// Batch formula processing ("计算式统一处理"): one term such as "*2.3" appended to the formula of
// every selected row of a quantity sheet, the formula wrapped in parentheses, the annotations
// already over it kept in place and an optional new annotation over the appended operand.
// Each rewritten cell raises the change event, so the engine recomputes the row.
#pragma once

#include <string_view>

#include "addin/engine/engine.hpp"

namespace calcbridge {

inline constexpr int kBatchFormulasHelpTopic = 180;

// Works on the active sheet's selection, counted from the active cell's row. The toolbar
// passes the formula column "f" and the remark column "g".
void ExtendFormulas(Engine& engine, std::string_view formula_column,
                    std::string_view remark_column);

}  // namespace calcbridge
