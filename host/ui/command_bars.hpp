// Command bars: bars, popups, buttons and combo boxes with the host's positions, ids and
// event rules. Positions and list indexes are 1-based, as the add-in language counts them.
//
// Event rule: a click handler wired through one button reaches every button that shares its
// id and tag, on any bar (so one handler serves all custom buttons of an add-in, and a handler
// wired to a built-in command sees that command wherever it appears). Handlers run in wiring
// order and share one cancel-default flag; when none sets it, the control's own action runs.
// Combo box change handlers reach only the box they were wired to, and only user input
// raises them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/clipboard.hpp"
#include "host/ui/subscription.hpp"
#include "host/ui/user_action.hpp"

namespace host::ui {

class Backend;
class CommandBar;
class CommandBars;
class CommandBarControl;

enum class ControlType { Button = 1, Edit = 2, DropDown = 3, ComboBox = 4, Popup = 10 };
enum class BarPosition { Left = 0, Top = 1, Right = 2, Bottom = 3, Floating = 4, Popup = 5 };

// Button styles; combo boxes use 0 (normal) and 1 (label before the box).
namespace button_style {
inline constexpr int kAutomatic = 0, kIcon = 1, kCaption = 2, kIconAndCaption = 3;
}
namespace combo_style {
inline constexpr int kNormal = 0, kLabel = 1;
}

// Control ids with a meaning of their own.
namespace control_id {
inline constexpr int kCustom = 1;
inline constexpr int kDeleteCell = 292;  // "删除(&D)..." of the cell menu
inline constexpr int kDeleteRow = 293;   // "删除(&D)..." of the row-header menu
inline constexpr int kDeleteEdit = 478;  // "删除(&D)..." of the Edit menu
}  // namespace control_id

using ClickHandler = std::function<void(CommandBarControl& control, bool& cancel_default)>;
using ChangeHandler = std::function<void(CommandBarControl& control)>;

// The controls of a bar or popup, in their order.
class CommandBarControls {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    // 1-based; a missing one raises error 9.
    CommandBarControl& operator[](int index) const;
    // By caption, exactly as shown ("删除(&D)..."); a missing one raises error 9.
    CommandBarControl& operator[](std::string_view caption) const;
    CommandBarControl* find(std::string_view caption) const;
    // Inserts before position `before` (the new control takes that place and pushes the rest
    // on); 0 or count() + 1 appends. Other positions raise error 5.
    CommandBarControl& add(ControlType type, int id = control_id::kCustom,
                           std::string parameter = {}, int before = 0);
    std::vector<CommandBarControl*> all() const;

  private:
    friend class CommandBarControl;
    friend class CommandBar;
    CommandBarControls(CommandBars& bars, CommandBar& bar, CommandBarControl* owner)
        : bars_(&bars), bar_(&bar), owner_(owner) {}
    int position_of(const CommandBarControl& control) const;
    void erase(const CommandBarControl& control);

    CommandBars* bars_;
    CommandBar* bar_;
    CommandBarControl* owner_;  // the popup holding these, or nothing at the bar's top level
    std::vector<std::shared_ptr<CommandBarControl>> items_;
};

struct FindCriteria {
    std::optional<ControlType> type{};
    std::optional<int> id{};
    std::optional<std::string> tag{};
    std::optional<std::string> caption{};
    bool recursive = false;  // also inside popups
};

class CommandBarControl : public std::enable_shared_from_this<CommandBarControl> {
  public:
    ControlType type() const { return type_; }
    int id() const { return id_; }
    bool built_in() const { return built_in_; }
    CommandBar& bar() const { return *bar_; }
    // The popup this control sits in; nothing at a bar's top level.
    CommandBarControl* parent_control() const { return container_->owner_; }
    // 1-based position among its siblings.
    int index() const;

    const std::string& caption() const { return caption_; }
    void set_caption(std::string caption);
    const std::string& tooltip() const { return tooltip_; }
    void set_tooltip(std::string tooltip);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    const std::string& parameter() const { return parameter_; }
    void set_parameter(std::string parameter);
    int face_id() const { return face_id_; }
    void set_face_id(int face_id);
    // The pasted face picture, if the face is one.
    const std::optional<Picture>& face_picture() const { return face_picture_; }
    // Takes the clipboard's picture as the face; the face id then reads 0. Raises error 1004
    // when the clipboard holds no picture.
    void paste_face();
    int style() const { return style_; }
    void set_style(int style);
    // False while set so, and for buttons and popups while a cell is being edited.
    bool enabled() const;
    void set_enabled(bool enabled);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    bool begin_group() const { return begin_group_; }
    void set_begin_group(bool begin_group);
    int width() const { return width_; }
    void set_width(int width);
    int drop_down_width() const { return drop_down_width_; }
    void set_drop_down_width(int width);

    // A popup's controls; other kinds raise error 5.
    CommandBarControls& controls();

    // Combo box lists, 1-based. add_item with position 0 appends; position 1 puts the item on
    // top. list_index 0 means no item is chosen.
    void add_item(std::string text, int position = 0);
    void remove_item(int position);
    void clear();
    int list_count() const { return static_cast<int>(items_.size()); }
    const std::string& list(int position) const;
    void set_list(int position, std::string text);
    int list_index() const { return list_index_; }
    void set_list_index(int index);
    const std::string& text() const { return text_; }
    void set_text(std::string text);

    // Deletes the control (built-in ones too, as the host allows).
    void remove();
    bool removed() const { return removed_; }

    // The action that runs when no click handler cancels it (the front end's own command).
    void set_default_action(std::function<void()> action) { default_action_ = std::move(action); }

    Subscription on_click(ClickHandler handler);
    Subscription on_change(ChangeHandler handler);

    CommandBarControl(CommandBars& bars, CommandBar& bar, CommandBarControls& container,
                      ControlType type, int id, bool built_in);

  private:
    friend class CommandBars;
    friend class CommandBarControls;
    void changed();

    CommandBars* bars_;
    CommandBar* bar_;
    CommandBarControls* container_;
    ControlType type_;
    int id_;
    bool built_in_;
    bool removed_ = false;
    std::string caption_, tooltip_, tag_, parameter_;
    int face_id_ = 0;
    std::optional<Picture> face_picture_;
    int style_ = 0;
    bool enabled_ = true, visible_ = true, begin_group_ = false;
    int width_ = 0, drop_down_width_ = 0;
    std::unique_ptr<CommandBarControls> children_;
    std::vector<std::string> items_;
    int list_index_ = 0;
    std::string text_;
    std::function<void()> default_action_;
};

class CommandBar {
  public:
    CommandBar(CommandBars& bars, std::string name, BarPosition position, bool built_in);

    const std::string& name() const { return name_; }
    bool built_in() const { return built_in_; }
    BarPosition position() const { return position_; }
    void set_position(BarPosition position);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    CommandBarControls& controls() { return controls_; }
    CommandBarControl* find_control(const FindCriteria& criteria);
    // Deletes the bar; built-in bars raise error 5.
    void remove();

  private:
    friend class CommandBars;
    CommandBars* bars_;
    std::string name_;
    BarPosition position_;
    bool built_in_;
    bool visible_ = false, enabled_ = true;
    CommandBarControls controls_;
};

struct ClickResult {
    bool cancelled = false;    // a handler set cancel default
    bool default_ran = false;  // the control's own action ran
};

class CommandBars {
  public:
    // Starts with the host's built-in bars: "Worksheet Menu Bar" (with the popup "编辑(&E)"),
    // "cell" and "Row", each with its "删除(&D)..." command.
    explicit CommandBars(Clipboard& clipboard, Backend* backend = nullptr);
    CommandBars(const CommandBars&) = delete;
    CommandBars& operator=(const CommandBars&) = delete;

    int count() const { return static_cast<int>(bars_.size()); }
    CommandBar& operator[](int index) const;              // 1-based; error 9 when missing
    CommandBar& operator[](std::string_view name) const;  // error 9 when missing
    CommandBar* find(std::string_view name) const;
    // A snapshot: bars may be removed while walking it.
    std::vector<std::shared_ptr<CommandBar>> all() const { return bars_; }
    // A name already in use raises error 5.
    CommandBar& add(std::string name, BarPosition position = BarPosition::Top);
    CommandBarControl* find_control(const FindCriteria& criteria) const;

    // While a cell is being edited, buttons and popups read as disabled.
    bool edit_mode() const { return edit_mode_; }
    void set_edit_mode(bool editing);

    // What the user does, as the front end reports it. Disabled or hidden controls take none.
    ClickResult user_click(CommandBarControl& control);
    void user_pick(CommandBarControl& combo, int position);
    void user_type(CommandBarControl& combo, std::string text);

    Clipboard& clipboard() const { return *clipboard_; }
    // Wrapped around each of the user's clicks and changes (one undo step each).
    void set_user_actions(const UserActions* actions) { user_actions_ = actions; }

  private:
    friend class CommandBar;
    friend class CommandBarControl;
    friend class CommandBarControls;
    struct ClickWiring {
        int id;
        std::string tag;
        ClickHandler handler;
        std::weak_ptr<void> token;
    };
    struct ChangeWiring {
        std::weak_ptr<CommandBarControl> control;
        ChangeHandler handler;
        std::weak_ptr<void> token;
    };
    void add_built_in_bars();
    void changed();
    void raise_change(CommandBarControl& combo);
    void erase(const CommandBar& bar);

    Clipboard* clipboard_;
    Backend* backend_;
    std::vector<std::shared_ptr<CommandBar>> bars_;
    std::vector<ClickWiring> clicks_;
    std::vector<ChangeWiring> changes_;
    bool edit_mode_ = false;
    const UserActions* user_actions_ = nullptr;
};

}  // namespace host::ui
