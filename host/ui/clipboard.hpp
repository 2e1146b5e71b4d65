// The host clipboard: text, or an object the host copied (shapes) with a picture of it. The
// object is opaque here; whoever copied it knows how to paste it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host::ui {

struct Picture {
    std::string format{};  // "png", "bmp", "svg", ...
    std::vector<std::uint8_t> data{};
    friend bool operator==(const Picture&, const Picture&) = default;
};

struct ClipboardObject {
    std::string kind{};  // who put it there and how to read payload, e.g. "shapes"
    std::any payload{};
    std::optional<Picture> picture{};  // what a picture paste (a button face) takes
};

// Another owner of clipboard content: the object model keeps the shapes it copies. Its
// picture serves picture pastes when this clipboard holds no object of its own, and it drops
// its content whenever this clipboard takes new content, so only the latest copy pastes.
struct ClipboardPeer {
    std::function<std::optional<Picture>()> picture;
    std::function<void()> drop;
};

class Backend;

class Clipboard {
  public:
    explicit Clipboard(Backend* backend = nullptr) : backend_(backend) {}

    void clear();
    // Text comes from the system clipboard when the backend has one (what another program
    // copied), from the host's own otherwise.
    bool has_text() const { return current_text().has_value(); }
    // The text on the clipboard; empty when it holds none.
    std::string text() const { return current_text().value_or(std::string()); }
    // The text the host itself put there last (what a backend copies to the system).
    const std::optional<std::string>& own_text() const { return text_; }
    void set_text(std::string text);
    const std::optional<ClipboardObject>& object() const { return object_; }
    void set_object(ClipboardObject object);
    // The picture of the object on the clipboard (or of the peer's), if there is one.
    std::optional<Picture> picture() const;
    void set_peer(ClipboardPeer peer) { peer_ = std::move(peer); }

  private:
    void changed();
    std::optional<std::string> current_text() const;

    Backend* backend_;
    std::optional<std::string> text_;
    std::optional<ClipboardObject> object_;
    ClipboardPeer peer_;
};

}  // namespace host::ui
