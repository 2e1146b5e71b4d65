// The host clipboard: one content at a time, as on the desktop.
#include "host/ui/clipboard.hpp"

#include "host/ui/backend.hpp"

namespace host::ui {

void Clipboard::clear() {
    // Clearing still notifies, so the peer drops its shapes too and nothing pastes.
    text_.reset();
    object_.reset();
    changed();
}

void Clipboard::set_text(std::string text) {
    object_.reset();
    text_ = std::move(text);
    changed();
}

void Clipboard::set_object(ClipboardObject object) {
    text_.reset();
    object_ = std::move(object);
    changed();
}

std::optional<Picture> Clipboard::picture() const {
    if (object_) return object_->picture;
    // The peer's picture shows only while this clipboard holds neither object nor text; text the
    // host set hides it.
    if (!text_ && peer_.picture) return peer_.picture();
    return std::nullopt;
}

std::optional<std::string> Clipboard::current_text() const {
    if (object_ || !backend_) return text_;
    // Text from another program, when the backend reports some, wins over the host's own.
    if (auto system = backend_->system_clipboard_text()) return system;
    return text_;
}

void Clipboard::changed() {
    if (peer_.drop) peer_.drop();
    if (backend_) backend_->clipboard_changed(*this);
}

}  // namespace host::ui
