// The bundled example project: a small housing job with an installation sheet (variables and a
// total by item name), a civil works sheet (groups under "$" and "$$" rows) and a rebar sheet
// (counts, lengths and weights). The formulas are typed, the quantities not yet computed, so
// `quvero recalc` visibly fills them in.
#pragma once

#include "host/model/application.hpp"

namespace quvero::examples {

// The sheet names and code names of the example.
inline constexpr const char* kInstallationSheet = "安装工程";
inline constexpr const char* kCivilSheet = "土建工程";
inline constexpr const char* kRebarSheet = "钢筋工程";

// Builds the example in a new workbook of `app`, with events off (nothing is computed).
host::model::Workbook& build_example_project(host::model::Application& app);

}  // namespace quvero::examples
