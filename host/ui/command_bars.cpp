// Command bars: positions, lookups, combo lists and the host's click and change events.
#include "host/ui/command_bars.hpp"

#include <algorithm>

#include "host/ui/backend.hpp"
#include "host/ui/ui_error.hpp"

namespace host::ui {

namespace {

// Unset criteria match anything and set ones must all agree, so {id = 21} finds the first control
// with id 21 whatever its caption.
bool matches(const CommandBarControl& c, const FindCriteria& f) {
    return (!f.type || c.type() == *f.type) && (!f.id || c.id() == *f.id) &&
           (!f.tag || c.tag() == *f.tag) && (!f.caption || c.caption() == *f.caption);
}

CommandBarControl* find_in(CommandBarControls& controls, const FindCriteria& f) {
    // Depth-first: a popup is tested before its children, and its children before its later
    // siblings.
    for (CommandBarControl* c : controls.all()) {
        if (matches(*c, f)) return c;
        if (f.recursive && c->type() == ControlType::Popup) {
            if (CommandBarControl* inner = find_in(c->controls(), f)) return inner;
        }
    }
    return nullptr;
}

void mark_removed(CommandBarControls& controls) {
    // Walks a snapshot from all(), since each remove() erases from the same container; a popup's
    // children are marked before the popup itself.
    for (CommandBarControl* c : controls.all()) {
        if (c->type() == ControlType::Popup) mark_removed(c->controls());
        c->remove();
    }
}

bool is_combo(ControlType type) {
    return type == ControlType::ComboBox || type == ControlType::DropDown ||
           type == ControlType::Edit;
}

}  // namespace

// ---- CommandBarControls -------------------------------------------------------------------

CommandBarControl& CommandBarControls::operator[](int index) const {
    // Index 1 reads items_[0]; 0 and count() + 1 are out of range.
    if (index < 1 || index > count()) raise(errors::kSubscriptOutOfRange);
    return *items_[static_cast<std::size_t>(index - 1)];
}

CommandBarControl& CommandBarControls::operator[](std::string_view caption) const {
    CommandBarControl* c = find(caption);
    if (!c) raise(errors::kSubscriptOutOfRange);
    return *c;
}

CommandBarControl* CommandBarControls::find(std::string_view caption) const {
    for (const auto& c : items_) {
        // Exact match, accelerator marker included; the first of equal captions wins.
        if (c->caption() == caption) return c.get();
    }
    return nullptr;
}

CommandBarControl& CommandBarControls::add(ControlType type, int id, std::string parameter,
                                           int before) {
    // With three controls, before 2 inserts at items_[1] so the new one becomes position 2; before
    // 4 and before 0 both append.
    if (before < 0 || before > count() + 1) raise(errors::kInvalidCall);
    // Controls added here report built_in() false whatever their id; shared ownership lets
    // remove() and the event code hold them alive.
    auto control = std::make_shared<CommandBarControl>(*bars_, *bar_, *this, type, id, false);
    control->parameter_ = std::move(parameter);
    const auto at = before == 0 ? items_.size() : static_cast<std::size_t>(before - 1);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), control);
    bars_->changed();
    return *control;
}

std::vector<CommandBarControl*> CommandBarControls::all() const {
    std::vector<CommandBarControl*> all;
    for (const auto& c : items_) all.push_back(c.get());
    return all;
}

int CommandBarControls::position_of(const CommandBarControl& control) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Matched by identity, not caption; 0 once the control has been erased, so index() of a
        // removed control reads 0.
        if (items_[i].get() == &control) return static_cast<int>(i) + 1;
    }
    return 0;
}

void CommandBarControls::erase(const CommandBarControl& control) {
    std::erase_if(items_, [&](const auto& c) { return c.get() == &control; });
}

// ---- CommandBarControl --------------------------------------------------------------------

CommandBarControl::CommandBarControl(CommandBars& bars, CommandBar& bar,
                                     CommandBarControls& container, ControlType type, int id,
                                     bool built_in)
    : bars_(&bars), bar_(&bar), container_(&container), type_(type), id_(id), built_in_(built_in) {
    // A copy of a built-in command wears that command's face until it is given another.
    if (type == ControlType::Button && id != control_id::kCustom) face_id_ = id;
    if (type == ControlType::Popup) {
        // Only popups own a child container, with themselves as its owner; for every other type
        // controls() raises.
        children_ = std::unique_ptr<CommandBarControls>(new CommandBarControls(bars, bar, this));
    }
}

void CommandBarControl::changed() { bars_->changed(); }

int CommandBarControl::index() const { return container_->position_of(*this); }

void CommandBarControl::set_caption(std::string caption) {
    caption_ = std::move(caption);
    changed();
}

void CommandBarControl::set_tooltip(std::string tooltip) {
    tooltip_ = std::move(tooltip);
    changed();
}

// Tag and parameter changes raise no change notice. A click wiring copies the tag when it is made,
// so retagging a control later does not move existing wirings.
void CommandBarControl::set_tag(std::string tag) { tag_ = std::move(tag); }

void CommandBarControl::set_parameter(std::string parameter) { parameter_ = std::move(parameter); }

void CommandBarControl::set_face_id(int face_id) {
    face_id_ = face_id;
    // A numbered face replaces any pasted picture.
    face_picture_.reset();
    changed();
}

void CommandBarControl::paste_face() {
    std::optional<Picture> picture = bars_->clipboard().picture();
    if (!picture) raise(errors::kCommandFailed);
    face_picture_ = std::move(picture);
    // Face id 0 is how a pasted face reads.
    face_id_ = 0;
    changed();
}

void CommandBarControl::set_style(int style) {
    style_ = style;
    changed();
}

bool CommandBarControl::enabled() const {
    // Edit mode locks only buttons and popups; combo kinds keep their own enabled state.
    const bool locked_by_editing =
        bars_->edit_mode() && (type_ == ControlType::Button || type_ == ControlType::Popup);
    return enabled_ && !locked_by_editing;
}

void CommandBarControl::set_enabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void CommandBarControl::set_visible(bool visible) {
    visible_ = visible;
    changed();
}

void CommandBarControl::set_begin_group(bool begin_group) {
    begin_group_ = begin_group;
    changed();
}

void CommandBarControl::set_width(int width) {
    width_ = width;
    changed();
}

void CommandBarControl::set_drop_down_width(int width) {
    drop_down_width_ = width;
    changed();
}

CommandBarControls& CommandBarControl::controls() {
    if (!children_) raise(errors::kInvalidCall);
    return *children_;
}

void CommandBarControl::add_item(std::string text, int position) {
    if (!is_combo(type_)) raise(errors::kInvalidCall);
    if (position < 0 || position > list_count() + 1) raise(errors::kInvalidCall);
    const auto at = position == 0 ? items_.size() : static_cast<std::size_t>(position - 1);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    // The chosen item keeps its place: items a, b, c with list_index 2 and add_item("x", 2) insert
    // at index 1 and move list_index to 3, still b.
    if (list_index_ >= static_cast<int>(at) + 1) ++list_index_;
    changed();
}

void CommandBarControl::remove_item(int position) {
    if (!is_combo(type_) || position < 1 || position > list_count()) raise(errors::kInvalidCall);
    items_.erase(items_.begin() + (position - 1));
    // Removing the chosen item leaves nothing chosen but keeps text_ as it was; removing an
    // earlier item shifts the index down by one.
    if (list_index_ == position) {
        list_index_ = 0;
    } else if (list_index_ > position) {
        --list_index_;
    }
    changed();
}

void CommandBarControl::clear() {
    if (!is_combo(type_)) raise(errors::kInvalidCall);
    items_.clear();
    list_index_ = 0;
    text_.clear();
    changed();
}

const std::string& CommandBarControl::list(int position) const {
    if (!is_combo(type_) || position < 1 || position > list_count()) raise(errors::kInvalidCall);
    return items_[static_cast<std::size_t>(position - 1)];
}

void CommandBarControl::set_list(int position, std::string text) {
    if (!is_combo(type_) || position < 1 || position > list_count()) raise(errors::kInvalidCall);
    items_[static_cast<std::size_t>(position - 1)] = std::move(text);
    changed();
}

void CommandBarControl::set_list_index(int index) {
    if (!is_combo(type_) || index < 0 || index > list_count()) raise(errors::kInvalidCall);
    list_index_ = index;
    // Index 0 empties the text; index 2 copies list(2) into it.
    text_ = index > 0 ? items_[static_cast<std::size_t>(index - 1)] : std::string();
    changed();
}

void CommandBarControl::set_text(std::string text) {
    if (!is_combo(type_)) raise(errors::kInvalidCall);
    const auto it = std::find(items_.begin(), items_.end(), text);
    // The first equal item is chosen: items a, b, a with text "a" give list_index 1; text not in
    // the list gives 0 but is still kept.
    list_index_ = it == items_.end() ? 0 : static_cast<int>(it - items_.begin()) + 1;
    text_ = std::move(text);
    changed();
}

void CommandBarControl::remove() {
    // A second remove() returns at once, raising no second notice.
    if (removed_) return;
    // The container may hold the only owning pointer; keep holds the control alive through the
    // erase and the notice after it.
    auto keep = shared_from_this();
    removed_ = true;
    container_->erase(*this);
    changed();
}

Subscription CommandBarControl::on_click(ClickHandler handler) {
    // The wiring holds the token only weakly, so once every shared owner of it is gone the handler
    // is skipped and later pruned.
    auto token = std::make_shared<int>(0);
    // Wired by id and tag, not by this control: the handler keeps firing for any other control
    // with that pair, even after this one is removed.
    bars_->clicks_.push_back({id_, tag_, std::move(handler), token});
    return Subscription(std::move(token));
}

Subscription CommandBarControl::on_change(ChangeHandler handler) {
    if (!is_combo(type_)) raise(errors::kInvalidCall);
    auto token = std::make_shared<int>(0);
    // Tied to this control alone; its destruction prunes the wiring.
    bars_->changes_.push_back({weak_from_this(), std::move(handler), token});
    return Subscription(std::move(token));
}

// ---- CommandBar ---------------------------------------------------------------------------

CommandBar::CommandBar(CommandBars& bars, std::string name, BarPosition position, bool built_in)
    : bars_(&bars),
      name_(std::move(name)),
      position_(position),
      built_in_(built_in),
      controls_(bars, *this, nullptr) {}

void CommandBar::set_position(BarPosition position) {
    position_ = position;
    bars_->changed();
}

void CommandBar::set_visible(bool visible) {
    visible_ = visible;
    bars_->changed();
}

void CommandBar::set_enabled(bool enabled) {
    enabled_ = enabled;
    bars_->changed();
}

CommandBarControl* CommandBar::find_control(const FindCriteria& criteria) {
    return find_in(controls_, criteria);
}

void CommandBar::remove() {
    if (built_in_) raise(errors::kInvalidCall);
    bars_->erase(*this);
}

// ---- CommandBars --------------------------------------------------------------------------

CommandBars::CommandBars(Clipboard& clipboard, Backend* backend)
    : clipboard_(&clipboard), backend_(backend) {
    add_built_in_bars();
}

namespace {

struct BuiltIn {
    const char* caption;
    int id;
};

void add_built_ins(CommandBars& bars, CommandBarControls& controls,
                   std::initializer_list<BuiltIn> list);

}  // namespace

void CommandBars::add_built_in_bars() {
    // The host's own commands that add-ins look up by caption; ids are the host's command ids.
    auto add_bar = [&](const char* name, BarPosition position) -> CommandBar& {
        bars_.push_back(std::make_shared<CommandBar>(*this, name, position, true));
        return *bars_.back();
    };
    CommandBar& menu = add_bar("Worksheet Menu Bar", BarPosition::Top);
    // Only the menu bar starts visible; "cell" and "Row" keep the default hidden state.
    menu.visible_ = true;
    add_built_ins(*this, menu.controls(),
                  {{"文件(&F)", 30002},
                   {"编辑(&E)", 30003},
                   {"视图(&V)", 30004},
                   {"插入(&I)", 30005},
                   {"格式(&O)", 30006},
                   {"工具(&T)", 30007},
                   {"数据(&D)", 30011},
                   {"窗口(&W)", 30009},
                   {"帮助(&H)", 30010}});
    // Looks up the popup just added by its exact caption; its id is at least 30000, so it is a
    // Popup and has controls().
    add_built_ins(*this, menu.controls()["编辑(&E)"].controls(),
                  {{"剪切(&T)", 21},
                   {"复制(&C)", 19},
                   {"粘贴(&P)", 22},
                   {"清除(&A)", 30021},
                   {"删除(&D)...", control_id::kDeleteEdit},
                   {"查找(&F)...", 1849}});
    CommandBar& cell = add_bar("cell", BarPosition::Popup);
    add_built_ins(*this, cell.controls(),
                  {{"剪切(&T)", 21},
                   {"复制(&C)", 19},
                   {"粘贴(&P)", 22},
                   {"插入(&I)...", 3181},
                   {"删除(&D)...", control_id::kDeleteCell},
                   {"清除内容(&N)", 3125}});
    CommandBar& row = add_bar("Row", BarPosition::Popup);
    add_built_ins(*this, row.controls(),
                  {{"剪切(&T)", 21},
                   {"复制(&C)", 19},
                   {"粘贴(&P)", 22},
                   {"插入(&I)", 3183},
                   {"删除(&D)...", control_id::kDeleteRow},
                   {"清除内容(&N)", 3125},
                   {"隐藏(&H)", 883},
                   {"取消隐藏(&U)", 884}});
}

namespace {

void add_built_ins(CommandBars& bars, CommandBarControls& controls,
                   std::initializer_list<BuiltIn> list) {
    (void)bars;
    for (const BuiltIn& b : list) {
        // Ids of 30000 and above are the host's menus.
        const ControlType type = b.id >= 30000 ? ControlType::Popup : ControlType::Button;
        CommandBarControl& c = controls.add(type, b.id);
        c.set_caption(b.caption);
    }
}

}  // namespace

CommandBar& CommandBars::operator[](int index) const {
    if (index < 1 || index > count()) raise(errors::kSubscriptOutOfRange);
    return *bars_[static_cast<std::size_t>(index - 1)];
}

CommandBar& CommandBars::operator[](std::string_view name) const {
    CommandBar* bar = find(name);
    if (!bar) raise(errors::kSubscriptOutOfRange);
    return *bar;
}

CommandBar* CommandBars::find(std::string_view name) const {
    for (const auto& b : bars_) {
        if (b->name() == name) return b.get();
    }
    return nullptr;
}

CommandBar& CommandBars::add(std::string name, BarPosition position) {
    // Names compare exactly; a second bar with the same name is refused.
    if (find(name)) raise(errors::kInvalidCall);
    bars_.push_back(std::make_shared<CommandBar>(*this, std::move(name), position, false));
    changed();
    return *bars_.back();
}

CommandBarControl* CommandBars::find_control(const FindCriteria& criteria) const {
    for (const auto& b : bars_) {
        // Bars are searched in order and the first hit wins; recursion into popups follows
        // criteria.recursive.
        if (CommandBarControl* c = b->find_control(criteria)) return c;
    }
    return nullptr;
}

void CommandBars::set_edit_mode(bool editing) {
    edit_mode_ = editing;
    // Only the states notice goes out; enabled() derives the lock from edit_mode_ on each read.
    if (backend_) backend_->command_bar_states_changed();
}

namespace {

// A caption as an undo step's name: "删除(&D)..." is "删除".
std::string action_label(std::string caption) {
    // "删除(&D)..." loses everything from "(&" on, giving "删除"; "&Copy..." has no "(&", so it loses
    // the ampersand and then its dots, giving "Copy".
    if (auto open = caption.find("(&"); open != std::string::npos) caption.erase(open);
    std::erase(caption, '&');
    while (caption.ends_with(".")) caption.pop_back();
    return caption;
}

}  // namespace

ClickResult CommandBars::user_click(CommandBarControl& control) {
    ClickResult result;
    // Such clicks return both flags false, run no handler and open no undo step; a disabled bar
    // blocks clicks here, while user_pick and user_type do not check the bar.
    if (control.removed() || !control.enabled() || !control.visible() || !control.bar().enabled()) {
        return result;
    }
    // Popups and combo kinds never fire click handlers.
    if (control.type() != ControlType::Button) return result;
    // A handler may remove the control; keep holds it alive for the checks after the handlers.
    auto keep = control.shared_from_this();
    // Opened before the handlers, so what they and the default action do forms one step named
    // after the caption.
    UserActions::Scope action(user_actions_, action_label(control.caption()));
    std::erase_if(clicks_, [](const ClickWiring& w) { return w.token.expired(); });
    // Handlers may wire or unwire others; run those wired when the click arose.
    std::vector<ClickWiring> due;
    // Every wiring whose id and tag equal the clicked control's is due, whatever control or bar it
    // was wired through.
    for (const auto& w : clicks_) {
        if (w.id == control.id() && w.tag == control.tag()) due.push_back(w);
    }
    for (auto& w : due) {
        // Rechecked because an earlier handler may drop a later one's subscription. All handlers
        // share result.cancelled, so a later handler sees and may reset what an earlier one set.
        if (!w.token.expired()) w.handler(control, result.cancelled);
    }
    // The default runs only if no handler left cancel set, no handler removed the control, and an
    // action was given.
    if (!result.cancelled && !control.removed() && control.default_action_) {
        control.default_action_();
        result.default_ran = true;
    }
    return result;
}

void CommandBars::user_pick(CommandBarControl& combo, int position) {
    if (combo.removed() || !combo.enabled() || !combo.visible()) return;
    UserActions::Scope action(user_actions_, action_label(combo.caption()));
    // set_list_index raises for a position outside 0 to list_count(), before any handler runs.
    combo.set_list_index(position);
    raise_change(combo);
}

void CommandBars::user_type(CommandBarControl& combo, std::string text) {
    if (combo.removed() || !combo.enabled() || !combo.visible()) return;
    // A drop-down takes only picks from its list.
    if (combo.type() == ControlType::DropDown) raise(errors::kInvalidCall);
    UserActions::Scope action(user_actions_, action_label(combo.caption()));
    combo.set_text(std::move(text));
    raise_change(combo);
}

void CommandBars::raise_change(CommandBarControl& combo) {
    // Handlers may remove the box; keep holds it alive until they finish.
    auto keep = combo.shared_from_this();
    std::erase_if(changes_,
                  [](const ChangeWiring& w) { return w.token.expired() || w.control.expired(); });
    std::vector<ChangeWiring> due;
    for (const auto& w : changes_) {
        // Compared by identity, so only handlers wired to this very box run.
        if (w.control.lock().get() == &combo) due.push_back(w);
    }
    for (auto& w : due) {
        if (!w.token.expired()) w.handler(combo);
    }
}

void CommandBars::erase(const CommandBar& bar) {
    auto keep =
        std::find_if(bars_.begin(), bars_.end(), [&](const auto& b) { return b.get() == &bar; });
    // An unknown bar, such as one already erased, is ignored without raising.
    if (keep == bars_.end()) return;
    // doomed keeps the bar alive while its controls are marked removed and after it leaves bars_,
    // until this call returns.
    const std::shared_ptr<CommandBar> doomed = *keep;
    // Marking every control, popup contents included, makes kept references read removed() and
    // makes user clicks on them do nothing.
    mark_removed(doomed->controls());
    bars_.erase(keep);
    changed();
}

void CommandBars::changed() {
    if (backend_) backend_->command_bars_changed();
}

}  // namespace host::ui
