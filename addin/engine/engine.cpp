// The engine object itself: construction and the helpers every topic file shares (the
// current sheet, the application switches, information messages, the row stack).
#include "addin/engine/engine.hpp"

#include "addin/engine/engine_error.hpp"

namespace calcbridge {

Engine::Engine(Application& app, UiServices& ui) : app_(app), ui_(ui) {}

Engine::~Engine() = default;

Worksheet& Engine::RequireCurrentSheet() const {
    if (state_.CurrentSheet == nullptr)
        throw EngineError(errors::kObjectNotSet);
    return *state_.CurrentSheet;
}

void Engine::ShowInformation(const std::string& text) {
    ui_.message_box(text, host::ui::Buttons::OK, host::ui::Icon::Information);
}

bool Engine::DialogVisible(std::string_view form_name) const {
    // Dialogs of other parts of the add-in are declared by them; one not declared is hidden.
    host::ui::Form* form = ui_.find_form(form_name);
    return form != nullptr && form->visible();
}

void Engine::PushComputeRow() {
    // The row stack has room for 100 rows; a 101st nested computation is out of range.
    if (state_.ComputeDepth >= kComputeStackSize) throw subscript_out_of_range();
    state_.ComputeRowStack[static_cast<std::size_t>(state_.ComputeDepth)] = state_.CurrentRow;
    ++state_.ComputeDepth;
}

void Engine::PopComputeRow() { --state_.ComputeDepth; }

}  // namespace calcbridge
