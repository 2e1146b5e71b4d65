// Command bar controls named by their path of captions, as a user clicks through them:
// "算量工具/插入项目小计" (menu, then item), "全部重算" (a top-level button), or with the bar's
// name first, "cell/删除(&D)...". A caption may itself hold a "/" ("表头隐藏/显示"), so the path is
// matched against the captions rather than cut at every slash. Captions match exactly or
// without their accelerator ("删除(&D)..." is also "删除..."; "编辑(&E)" is also "编辑").
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "host/ui/command_bars.hpp"

namespace quvero::cli::detail {

// The control, or why there is none (with the captions that were there to choose from).
using ControlLookup = std::variant<host::ui::CommandBarControl*, std::string>;

// Custom bars are searched before the host's own; a path starting with a bar's name searches
// that bar only. The whole bar (no control) is not a result.
ControlLookup find_control_path(host::ui::CommandBars& bars, std::string_view path);

}  // namespace quvero::cli::detail
