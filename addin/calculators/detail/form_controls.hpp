// Short builders for the calculators' dialog declarations: one line per control.
#pragma once

#include <string>
#include <string_view>

#include "host/ui/form.hpp"

namespace calcbridge::detail {

inline host::ui::ControlSpec Control(host::ui::ControlKind kind, std::string_view name,
                                     std::string_view caption = {}, std::string_view parent = {}) {
    host::ui::ControlSpec spec;
    spec.kind = kind;
    spec.name = std::string(name);
    spec.caption = std::string(caption);
    spec.parent = std::string(parent);
    return spec;
}

inline host::ui::ControlSpec LabelSpec(std::string_view name, std::string_view caption,
                                       std::string_view parent = {}) {
    return Control(host::ui::ControlKind::Label, name, caption, parent);
}

inline host::ui::ControlSpec TextBoxSpec(std::string_view name, std::string_view parent = {}) {
    return Control(host::ui::ControlKind::TextBox, name, {}, parent);
}

inline host::ui::ControlSpec ButtonSpec(std::string_view name, std::string_view caption,
                                        std::string_view parent = {}) {
    return Control(host::ui::ControlKind::CommandButton, name, caption, parent);
}

inline host::ui::ControlSpec OptionSpec(std::string_view name, std::string_view caption,
                                        std::string_view parent, bool checked = false) {
    host::ui::ControlSpec spec =
        Control(host::ui::ControlKind::OptionButton, name, caption, parent);
    spec.checked = checked;
    return spec;
}

}  // namespace calcbridge::detail
