// Control state, property rules and event delivery of forms.
#include "host/ui/form.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "host/text/utf.hpp"
#include "host/ui/backend.hpp"
#include "host/ui/ui_error.hpp"

namespace host::ui {

namespace {

// List boxes and combo boxes are the only kinds that hold rows, so every row operation and the
// list index are limited to them.
bool has_list(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

// Text boxes and combo boxes store their own text and take typing; a list box's text is derived
// from its selection instead.
bool takes_text(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::ComboBox;
}

// Strips only spaces, not tabs, from both ends, so " 145 pt " becomes "145 pt", and after the unit
// is cut, "145".
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// ---- Control ------------------------------------------------------------------------------

Control::Control(Form& form, ControlSpec spec) : form_(&form), spec_(std::move(spec)) {
    // A list control keeps at least one column, so row[0], used by add_item and set_text, always
    // exists; a declared column_count of 0 becomes 1.
    if (has_list(spec_.kind) && spec_.column_count < 1) spec_.column_count = 1;
}

// Once the form has unloaded this control, property changes still update its orphaned state but no
// longer reach the backend.
void Control::changed() {
    if (!detached_) form_->notify(*this);
}

// Detached controls raise nothing. The args name this control and start uncancelled, and whatever
// a handler sets in cancel is dropped here.
void Control::raise(Event event) {
    if (detached_) return;
    EventArgs args{this, false};
    form_->raise(this, event, args);
}

void Control::set_caption(std::string caption) {
    spec_.caption = std::move(caption);
    changed();
}

// A list box reads the first column of its selected row, or an empty string when no row is
// selected; other kinds return the stored text.
std::string Control::text() const {
    if (spec_.kind == ControlKind::ListBox)
        return list_index_ >= 0 ? list(list_index_) : std::string();
    return spec_.text;
}

void Control::set_text(std::string text) {
    auto keep = shared_from_this();  // a handler may unload the form
    // A list box selects the first row whose first column equals the text. For rows {"a","b"}, "b"
    // selects row 1, and "" with no matching row clears the selection. Any other unmatched text
    // raises the invalid-value error.
    if (spec_.kind == ControlKind::ListBox) {
        const auto it = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const auto& row) { return row[0] == text; });
        if (it == rows_.end() && !text.empty()) ui::raise(errors::kInvalidPropertyValue);
        set_list_index(it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin()));
        return;
    }
    if (!takes_text(spec_.kind)) ui::raise(errors::kInvalidCall);
    // A text box has no rows, so row stays -1; a combo box looks for the first item equal to the
    // text.
    int row = -1;
    for (int r = 0; r < list_count(); ++r) {
        if (rows_[static_cast<std::size_t>(r)][0] == text) {
            row = r;
            break;
        }
    }
    if (spec_.kind == ControlKind::ComboBox && spec_.style == ComboStyle::DropDownList && row < 0 &&
        !text.empty()) {
        ui::raise(errors::kInvalidPropertyValue);
    }
    // Compared before the move empties text. The backend is told in every case, but Change comes
    // only for a real difference.
    const bool differs = text != spec_.text;
    spec_.text = std::move(text);
    // A combo box's list index follows the text: a matching item becomes selected and anything
    // else gives -1. No Click is raised.
    if (spec_.kind == ControlKind::ComboBox) list_index_ = row;
    changed();
    if (differs) raise(Event::Change);
}

void Control::set_checked(bool checked) {
    if (spec_.kind != ControlKind::CheckBox && spec_.kind != ControlKind::OptionButton) {
        ui::raise(errors::kInvalidCall);
    }
    // The kind is checked before this early return, so even a no-op call on a wrong kind raises
    // the error.
    if (checked == spec_.checked) return;
    auto keep = shared_from_this();
    // Siblings are cleared first, so their Change and Click handlers run before this button's.
    // Each call sets false, so the recursion goes only one level deep.
    if (checked && spec_.kind == ControlKind::OptionButton) form_->uncheck_other_options(*this);
    spec_.checked = checked;
    changed();
    raise(Event::Change);
    raise(Event::Click);
}

void Control::set_value(double value) {
    auto keep = shared_from_this();
    switch (spec_.kind) {
        case ControlKind::SpinButton:
        case ControlKind::ProgressBar:
            if (value < spec_.min || value > spec_.max) ui::raise(errors::kInvalidPropertyValue);
            break;
        case ControlKind::MultiPage:
            // Takes whole page indexes only. With 3 pages, 2 passes, but 2.5 and 3 raise. A
            // detached multipage has no pages, so every value raises.
            if (value < 0 || value >= static_cast<double>(pages().size()) ||
                value != static_cast<int>(value)) {
                ui::raise(errors::kInvalidPropertyValue);
            }
            break;
        default:
            ui::raise(errors::kInvalidCall);
    }
    // The backend hears of every call, but a progress bar never raises Change.
    const bool differs = value != spec_.value;
    spec_.value = value;
    changed();
    if (differs && spec_.kind != ControlKind::ProgressBar) raise(Event::Change);
}

// Neither bound is checked against the other or against the current value, which stays as it is.
void Control::set_min(double min) {
    spec_.min = min;
    changed();
}

void Control::set_max(double max) {
    spec_.max = max;
    changed();
}

void Control::set_enabled(bool enabled) {
    spec_.enabled = enabled;
    changed();
}

void Control::set_visible(bool visible) {
    spec_.visible = visible;
    changed();
}

void Control::set_tooltip(std::string tooltip) {
    spec_.tooltip = std::move(tooltip);
    changed();
}

void Control::set_fore_color(Colour colour) {
    spec_.fore_color = colour;
    changed();
}

void Control::set_back_color(Colour colour) {
    spec_.back_color = colour;
    changed();
}

void Control::set_font_name(std::string name) {
    spec_.font_name = std::move(name);
    changed();
}

void Control::set_picture(std::string file) {
    spec_.picture = std::move(file);
    changed();
}

// Guards every row access: it rejects kinds without a list and rows outside 0..list_count()-1.
void Control::check_row(int row) const {
    if (!has_list(spec_.kind)) ui::raise(errors::kInvalidCall);
    if (row < 0 || row >= list_count()) ui::raise(errors::kInvalidCall);
}

const std::string& Control::list(int row, int column) const {
    check_row(row);
    // Every row has exactly column_count entries, so this column check is enough for the index
    // below.
    if (column < 0 || column >= spec_.column_count) ui::raise(errors::kInvalidCall);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void Control::set_list(int row, int column, std::string text) {
    check_row(row);
    if (column < 0 || column >= spec_.column_count) ui::raise(errors::kInvalidCall);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    changed();
}

void Control::add_item(std::string text, int index) {
    if (!has_list(spec_.kind)) ui::raise(errors::kInvalidCall);
    // Both -1 and list_count() append; any other index inserts before that row.
    if (index < -1 || index > list_count()) ui::raise(errors::kInvalidCall);
    const auto at = index < 0 ? rows_.size() : static_cast<std::size_t>(index);
    // The new row is padded with empty strings up to the column count, with the text in column 0.
    std::vector<std::string> row(static_cast<std::size_t>(spec_.column_count));
    row[0] = std::move(text);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // selected_ runs parallel to rows_, one flag per row, so every insert or erase touches both.
    selected_.insert(selected_.begin() + static_cast<std::ptrdiff_t>(at), false);
    // The selection stays on the row it was on.
    if (list_index_ >= static_cast<int>(at)) ++list_index_;
    changed();
}

void Control::set_rows(std::vector<std::vector<std::string>> rows) {
    if (!has_list(spec_.kind)) ui::raise(errors::kInvalidCall);
    // With 2 columns, {"a"} becomes {"a",""} and {"a","b","c"} becomes {"a","b"}.
    for (auto& row : rows) row.resize(static_cast<std::size_t>(spec_.column_count));
    rows_ = std::move(rows);
    selected_.assign(rows_.size(), false);
    // The selection is reset without raising Change or Click.
    list_index_ = -1;
    changed();
}

void Control::remove_item(int index) {
    check_row(index);
    rows_.erase(rows_.begin() + index);
    selected_.erase(selected_.begin() + index);
    // Removing the selected row clears the selection. With the selection on 3, removing row 1
    // moves it to 2. No event is raised.
    if (list_index_ == index) {
        list_index_ = -1;
    } else if (list_index_ > index) {
        --list_index_;
    }
    changed();
}

void Control::clear() {
    if (!has_list(spec_.kind)) ui::raise(errors::kInvalidCall);
    rows_.clear();
    selected_.clear();
    list_index_ = -1;
    changed();
}

void Control::set_column_count(int count) {
    if (count < 1) ui::raise(errors::kInvalidPropertyValue);
    spec_.column_count = count;
    // Shrinking drops the text of the removed columns, and growing pads rows with empty strings.
    // This applies to any kind.
    for (auto& row : rows_) row.resize(static_cast<std::size_t>(count));
    changed();
}

void Control::set_column_widths(std::string widths) {
    spec_.column_widths = std::move(widths);
    changed();
}

// Parses "145;1" into {145, 1} and "72pt; 0" into {72, 0}. An empty string gives no widths, a
// trailing ";" adds none, and an empty or malformed item such as "145;;1" raises the invalid-value
// error.
std::vector<double> Control::column_width_points() const {
    std::vector<double> widths;
    std::string_view rest = spec_.column_widths;
    while (!rest.empty()) {
        const auto cut = rest.find(';');
        std::string_view item = trim(rest.substr(0, cut));
        if (item.ends_with("pt")) item = trim(item.substr(0, item.size() - 2));
        double points = 0;
        // The whole item must be consumed, so "12x" is rejected rather than read as 12.
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), points);
        if (ec != std::errc() || end != item.data() + item.size())
            ui::raise(errors::kInvalidPropertyValue);
        widths.push_back(points);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    return widths;
}

// Sets the index with no backend notice and no events. A combo box's text becomes the row's first
// column, and list() range-checks the index.
void Control::set_list_index_quietly(int index) {
    list_index_ = index;
    if (spec_.kind == ControlKind::ComboBox) spec_.text = index >= 0 ? list(index) : std::string();
}

void Control::set_list_index(int index) {
    if (!has_list(spec_.kind)) ui::raise(errors::kInvalidCall);
    // Valid indexes are -1 through list_count()-1. An unchanged index returns before any event.
    if (index < -1 || index >= list_count()) ui::raise(errors::kInvalidPropertyValue);
    if (index == list_index_) return;
    auto keep = shared_from_this();
    set_list_index_quietly(index);
    changed();
    raise(Event::Change);
    raise(Event::Click);
}

bool Control::selected(int row) const {
    check_row(row);
    // In single-select mode, the selection is just list_index_. In multi-select mode, the per-row
    // flags decide, independent of list_index_.
    return spec_.multi_select ? bool(selected_[static_cast<std::size_t>(row)]) : row == list_index_;
}

void Control::set_selected(int row, bool selected) {
    check_row(row);
    // Single-select delegates to set_list_index, so Change and Click follow. Deselecting a row
    // that isn't selected does nothing.
    if (!spec_.multi_select) {
        if (selected)
            set_list_index(row);
        else if (row == list_index_)
            set_list_index(-1);
        return;
    }
    if (selected_[static_cast<std::size_t>(row)] == selected) return;
    auto keep = shared_from_this();
    selected_[static_cast<std::size_t>(row)] = selected;
    changed();
    // In multi-select mode a toggle raises only Change, not Click.
    raise(Event::Change);
}

std::vector<int> Control::selected_rows() const {
    std::vector<int> rows;
    for (int r = 0; r < list_count(); ++r) {
        if (selected(r)) rows.push_back(r);
    }
    return rows;
}

std::vector<Control*> Control::pages() const {
    std::vector<Control*> pages;
    // Pages are the form's Page controls whose parent is this multipage's name, in declaration
    // order.
    if (spec_.kind != ControlKind::MultiPage || detached_) return pages;
    for (auto& c : form_->controls_) {
        if (c->kind() == ControlKind::Page && c->parent() == spec_.name) pages.push_back(c.get());
    }
    return pages;
}

// ---- Form ---------------------------------------------------------------------------------

Form::Form(FormSpec spec, Backend* backend)
    : spec_(std::move(spec)),
      backend_(backend),
      caption_(spec_.caption),
      height_(spec_.height),
      width_(spec_.width) {
    // Compares every pair of declared names; a duplicate throws std::invalid_argument naming both
    // form and control. Construction does not load the form.
    for (std::size_t i = 0; i < spec_.controls.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (spec_.controls[i].name == spec_.controls[j].name) {
                throw std::invalid_argument("form " + spec_.name + " declares " +
                                            spec_.controls[i].name + " twice");
            }
        }
    }
}

// Looks at the declaration rather than the live controls, so it never loads the form.
bool Form::has_control(std::string_view name) const {
    return std::any_of(spec_.controls.begin(), spec_.controls.end(),
                       [&](const ControlSpec& c) { return c.name == name; });
}

Control& Form::control(std::string_view name) {
    // Loading may run Initialize handlers before the lookup.
    load();
    for (auto& c : controls_) {
        if (c->name() == name) return *c;
    }
    ui::raise(errors::kSubscriptOutOfRange);
}

std::vector<Control*> Form::controls() {
    load();
    std::vector<Control*> all;
    for (auto& c : controls_) all.push_back(c.get());
    return all;
}

void Form::add_handler(std::string_view control, Event event, Handler handler) {
    // An empty name wires the form's own events. Handlers can be wired before the form is ever
    // loaded, and they survive unloads.
    if (!control.empty() && !has_control(control)) {
        throw std::invalid_argument("form " + spec_.name + " has no control " +
                                    std::string(control));
    }
    wiring_.push_back({std::string(control), event, std::move(handler)});
}

void Form::raise(Control* control, Event event, EventArgs& args) {
    // Form events use an empty name, which matches handlers wired with control "".
    const std::string_view name = control ? std::string_view(control->name()) : std::string_view();
    // Handlers may wire more handlers; run the ones wired when the event arose.
    std::vector<Handler> due;
    for (const auto& w : wiring_) {
        if (w.event == event && w.control == name) due.push_back(w.handler);
    }
    // Running copies means a handler that wires more can't invalidate this loop. All handlers
    // share args, so a later one sees an earlier one's cancel.
    for (auto& h : due) h(args);
}

void Form::notify(Control& control) {
    // Backend updates go out only while the form is loaded and a backend exists.
    if (backend_ && loaded_) backend_->control_changed(*this, control);
}

void Form::notify_form() {
    if (backend_ && loaded_) backend_->form_changed(*this);
}

void Form::load() {
    // Loading is idempotent while loaded, and each fresh load rebuilds the controls and resets
    // caption and size from the declaration.
    if (loaded_) return;
    for (const auto& spec : spec_.controls)
        controls_.push_back(std::make_shared<Control>(*this, spec));
    caption_ = spec_.caption;
    height_ = spec_.height;
    width_ = spec_.width;
    // Set before Initialize, so handlers that read controls or change properties neither reload
    // the form nor miss backend notices.
    loaded_ = true;
    EventArgs args;
    raise(nullptr, Event::Initialize, args);
}

void Form::unload() {
    if (!loaded_) return;
    // The backend hides the window before unloading it. Controls still held elsewhere are marked
    // detached, so they go quiet instead of reaching a form that no longer lists them.
    const bool was_visible = visible_;
    visible_ = false;
    if (backend_) {
        if (was_visible) backend_->hide_form(*this);
        backend_->unload_form(*this);
    }
    for (auto& c : controls_) c->detached_ = true;
    controls_.clear();
    loaded_ = false;
}

void Form::show(bool modal) {
    load();
    // Only a modal show on a backend whose modal loop blocks counts; a form that blocks and is
    // already visible is just brought to the front.
    const bool blocks = modal && backend_ && backend_->modal_forms_block();
    if (blocks && visible_) {
        bring_to_front();
        return;
    }
    visible_ = true;
    // With no backend, showing only sets the flag.
    if (!backend_) return;
    backend_->show_form(*this, modal);
    // The modal loop ends when the form is hidden or unloaded; a window that went away
    // otherwise (the program closing) leaves the form hidden too, as the screen shows it.
    if (blocks && loaded_ && visible_) hide();
}

void Form::hide() {
    // Hiding keeps the form loaded and its state intact.
    if (!visible_) return;
    visible_ = false;
    if (backend_) backend_->hide_form(*this);
}

void Form::set_visible(bool visible) {
    if (visible) {
        // Making the form visible is always a modeless show, loading it if needed.
        show(false);
    } else {
        hide();
    }
}

void Form::repaint() {
    if (visible_ && backend_) backend_->repaint_form(*this);
}

void Form::bring_to_front() {
    if (visible_ && backend_) backend_->bring_to_front(*this);
}

void Form::set_caption(std::string caption) {
    // Loading first keeps the load's reset from overwriting the new caption, and makes sure the
    // backend is notified.
    load();
    caption_ = std::move(caption);
    notify_form();
}

void Form::set_height(double height) {
    load();
    height_ = height;
    notify_form();
}

void Form::set_width(double width) {
    load();
    width_ = width;
    notify_form();
}

void Form::uncheck_other_options(const Control& chosen) {
    // Option buttons group by parent name, so all top-level buttons (empty parent) form one group.
    // Each one cleared raises its own Change and Click.
    for (auto& c : controls_) {
        if (c.get() != &chosen && c->kind() == ControlKind::OptionButton &&
            c->parent() == chosen.parent() && c->checked()) {
            c->set_checked(false);
        }
    }
}

Control* Form::takes_input(std::string_view name) {
    Control& c = control(name);
    // Looks the name up (loading the form, raising on an unknown name), then returns null when the
    // form is hidden or the control is disabled or hidden.
    if (!visible_ || !c.enabled() || !c.visible()) return nullptr;
    return &c;
}

void Form::user_click(std::string_view name) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(name);
    if (!c) return;
    // Holds the control in case a handler unloads the form.
    auto keep = c->shared_from_this();
    switch (c->kind()) {
        // A check box toggles. An option button only ever becomes checked, so clicking a checked
        // one raises nothing. Other kinds raise Click without changing any state.
        case ControlKind::CheckBox:
            c->set_checked(!c->checked());
            break;
        case ControlKind::OptionButton:
            if (!c->checked()) c->set_checked(true);
            break;
        default:
            c->raise(Event::Click);
    }
}

bool Form::user_double_click(std::string_view name) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(name);
    if (!c) return false;
    auto keep = c->shared_from_this();
    EventArgs args{c, false};
    if (!c->detached_) raise(c, Event::DblClick, args);
    // True when any DblClick handler set cancel.
    return args.cancel;
}

void Form::user_type(std::string_view name, std::string text) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(name);
    if (!c) return;
    // Typing into a kind that doesn't take text is reported as a program error with
    // std::logic_error, not as an add-in error.
    if (!takes_text(c->kind()) || c->style() == ComboStyle::DropDownList) {
        throw std::logic_error("no typing into " + c->name());
    }
    // The user cannot type beyond the box's limit, counted as the add-in language counts.
    if (c->max_length() > 0 &&
        text::utf16_length(text) > static_cast<std::size_t>(c->max_length())) {
        text = text::left(text, c->max_length());
    }
    c->set_text(std::move(text));
}

void Form::user_pick(std::string_view name, int row) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(name);
    if (!c) return;
    if (c->multi_select()) {
        // Multi-select toggles the row. Single-select sets the index, so picking the current row
        // again raises nothing.
        c->set_selected(row, !c->selected(row));
    } else {
        c->set_list_index(row);
    }
}

void Form::user_spin(std::string_view name, int steps) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(name);
    if (!c) return;
    if (c->kind() != ControlKind::SpinButton)
        throw std::logic_error(c->name() + " is no spin button");
    // Clamped to the bounds: value 98, 5 steps and max 100 give 100. Spinning again at 100 raises
    // no Change.
    c->set_value(std::clamp(c->value() + steps, c->min(), c->max()));
}

void Form::user_select_page(std::string_view multipage, int index) {
    UserActions::Scope action(user_actions_, caption());
    Control* c = takes_input(multipage);
    if (!c) return;
    // set_value validates the index, and for a kind other than the ones it handles, it raises.
    c->set_value(index);
}

void Form::click_button_where(bool (Control::*role)() const) {
    if (!visible_) return;
    // Takes the first command button in declaration order that has the role. If that one is
    // disabled or hidden, user_click ignores it and no other button is tried.
    for (auto& c : controls_) {
        if (c->kind() == ControlKind::CommandButton && ((*c).*role)()) {
            // Copied so the name stays valid on its own, and the loop returns at once since a
            // handler may have cleared controls_.
            const std::string name = c->name();
            user_click(name);
            return;
        }
    }
}

void Form::user_enter() { click_button_where(&Control::default_button); }

void Form::user_escape() { click_button_where(&Control::cancel_button); }

void Form::user_close() {
    UserActions::Scope action(user_actions_, caption());
    // Only a visible form can be closed. QueryClose handlers may cancel; otherwise unload hides
    // the form and drops its state.
    if (!visible_) return;
    EventArgs args;
    raise(nullptr, Event::QueryClose, args);
    if (!args.cancel) unload();
}

void Form::user_help() {
    // Without a backend, F1 does nothing. The form's help topic goes along with the stored help
    // file.
    if (backend_ != nullptr) backend_->show_help(help_file_, spec_.help_topic);
}

}  // namespace host::ui
