// Variables: a row names its quantity in column o ("<墙长>"); lower formulas use the name in
// angle brackets. Names are checked when typed, listed on the command bar, and a changed
// quantity is carried to every formula that uses it.
#include <algorithm>

#include "addin/engine/cells.hpp"
#include "addin/engine/engine.hpp"
#include "addin/engine/engine_error.hpp"

namespace calcbridge {

namespace {

constexpr std::string_view kBarName = "Quvero";
constexpr std::string_view kVariableListCaption = "变量";

using host::model::LookAt;
using host::model::LookIn;

}  // namespace

std::string Engine::AcceptVariableName(Worksheet& sheet, const std::string& name) {
    std::string normalised = NormaliseVariableName(name);
    if (normalised.empty()) return {};
    Range names = detail::ColumnSpan(sheet, col::o, kFirstDataRow, kLastRow);
    auto holder = names.find(Value(normalised), std::nullopt,
                             detail::FindOptions(LookIn::Values, LookAt::Whole, false));
    if (!holder) return normalised;
    ShowInformation("变量名已与第" + std::to_string(holder->row()) +
                    "行的变量名重复，请重新输入变量名。");
    return {};
}

void Engine::RefreshVariableList() {
    host::ui::CommandBar* bar = ui_.command_bars().find(kBarName);
    if (bar == nullptr) return;
    host::ui::FindCriteria criteria;
    criteria.caption = std::string(kVariableListCaption);
    host::ui::CommandBarControl* list = bar->find_control(criteria);
    if (list == nullptr) return;
    list->clear();
    Worksheet* sheet = app_.active_sheet();
    if (sheet == nullptr) return;
    Range names = detail::ColumnSpan(*sheet, col::o, kFirstDataRow, kLastRow);
    const auto options = detail::FindOptions(LookIn::Values, LookAt::Whole, false);
    // Every non-empty cell: the wildcard "*" matches any text.
    auto cell = names.find(Value("*"), std::nullopt, options);
    if (!cell) return;
    const int first_row = cell->row();
    while (true) {
        // Each name goes on top, so row 4's name leads and the rest read bottom-up.
        list->add_item(detail::ValueText(cell->value()), 1);
        const int remembered = cell->row();
        cell = names.find(Value("*"), cell, options);
        if (!cell || cell->row() == remembered || cell->row() == first_row) break;
    }
}

void Engine::PropagateVariable(Worksheet& sheet, const std::string& name) {
    if (state_.VariableDepth >= kMaxVariableDepth) throw subscript_out_of_range();
    ++state_.VariableDepth;
    // Rebar rows may use the name in their count expressions (column i) alone.
    const bool counts = state_.SheetKind == kKindRebar;
    const auto options = detail::FindOptions(LookIn::Formulas, LookAt::Part, false);
    // The next row below `from` whose column holds the name; a search that comes back to
    // `from` (it wraps to the range's first cell last) finds none.
    auto next_user = [&](int column, int from) -> int {
        Range search = detail::ColumnSpan(sheet, column, std::max(from, kFirstDataRow), kLastRow);
        auto user = search.find(Value(name), std::nullopt, options);
        return user && user->row() != from ? user->row() : 0;
    };
    try {
        int processed = 0;
        while (true) {
            int next = next_user(col::f, processed);
            if (counts) {
                const int in_counts = next_user(col::i, processed);
                if (in_counts != 0 && (next == 0 || in_counts < next)) next = in_counts;
            }
            if (next == 0) break;
            processed = next;
            OnRowChanged(sheet, sheet.cells(processed, col::f));
        }
    } catch (...) {
        --state_.VariableDepth;
        throw;
    }
    --state_.VariableDepth;
}

}  // namespace calcbridge
