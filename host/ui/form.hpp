// Forms (dialogs): an add-in declares a form by its controls' names, kinds and initial
// properties, and wires handlers by control and event. The form keeps every control's state;
// the backend only draws it. As in the add-in language, reading a control of an unloaded form
// loads the form (raising Initialize), and unloading it discards the controls' state, so the
// next use starts again from the declaration. Handlers are the form's code and stay wired.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/ui/user_action.hpp"

namespace host::ui {

class Backend;
class Form;

enum class ControlKind {
    Label,
    TextBox,
    ComboBox,
    ListBox,
    CheckBox,
    OptionButton,
    Frame,
    MultiPage,
    Page,
    SpinButton,
    CommandButton,
    ProgressBar,
    Image
};

// A combo box either accepts typed text or only its list items.
enum class ComboStyle { DropDownCombo = 0, DropDownList = 2 };

// Initialize and QueryClose are the form's own; QueryClose comes when the user closes the
// window and may cancel.
enum class Event { Initialize, QueryClose, Click, Change, DblClick };

// A colour as the add-in language's RGB gives it: 0x00BBGGRR.
using Colour = std::uint32_t;

// A control as declared. Fields that do not apply to a kind are ignored.
struct ControlSpec {
    std::string name{};
    ControlKind kind = ControlKind::Label;
    std::string parent{};  // a frame or multipage page holding the control; empty: the form
    std::string caption{};
    std::string text{};    // text box, combo box
    bool checked = false;  // check box, option button
    double value = 0;      // spin button, progress bar; a multipage's page index
    double min = 0;        // spin button, progress bar
    double max = 100;
    bool enabled = true;
    bool visible = true;
    std::string tooltip{};
    std::optional<Colour> fore_color{};
    std::optional<Colour> back_color{};
    std::string font_name{};
    ComboStyle style = ComboStyle::DropDownCombo;
    int max_length = 0;           // text box, combo box; 0: no limit
    int list_rows = 8;            // visible rows of a combo box's drop-down
    int column_count = 1;         // list box, combo box
    std::string column_widths{};  // "145;1": points per column, separated by ";"
    bool multi_select = false;    // list box
    std::string picture{};        // image: the picture file
    // Place and size in points, from the top left of the parent (form, frame or page), as a
    // dialog designer lays it out. The headless
    // backend ignores them; a width or height of 0 leaves the size to the renderer.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool multi_line = false;      // text box: several lines, Enter starts a new one
    bool default_button = false;  // command button clicked by Enter
    bool cancel_button = false;   // command button clicked by Esc

    // Places the control in its parent: Button("OK").at(6, 150, 60, 24).
    ControlSpec& at(double l, double t, double w, double h) {
        left = l;
        top = t;
        width = w;
        height = h;
        return *this;
    }
};

// The height a dialog's title bar and lower border take from its height as designed: a dialog
// designer's Height counts them, so the controls have that height less this (the fee dialog's
// heights of 148.5 and 263.25 points leave its frames the 6-point margin they have above).
inline constexpr double kFormTitleBarHeight = 22.5;

// A dialog's size in points: the width of its client area, and its height as designed, title
// bar included (the client area is kFormTitleBarHeight less). Controls are placed from the
// client area's top left. Children of a frame are placed from the frame's top left (a
// captioned frame draws its caption in the top 10 points); children of a page from the top
// left of the page's client area, below the multipage's tab strip.
struct FormSpec {
    std::string name{};
    std::string caption{};
    double width = 240;
    double height = 180;
    std::vector<ControlSpec> controls{};
    // The help topic F1 opens in this dialog (0: the help file's start page).
    int help_topic = 0;
};

class Control;

struct EventArgs {
    Control* control = nullptr;  // nothing for the form's own events
    bool cancel = false;         // DblClick, QueryClose: true keeps the host from its own action
};

using Handler = std::function<void(EventArgs&)>;

class Control : public std::enable_shared_from_this<Control> {
  public:
    Control(Form& form, ControlSpec spec);

    const std::string& name() const { return spec_.name; }
    ControlKind kind() const { return spec_.kind; }
    const std::string& parent() const { return spec_.parent; }
    Form& form() const { return *form_; }
    // Place and size in points within the parent, as declared.
    double left() const { return spec_.left; }
    double top() const { return spec_.top; }
    double width() const { return spec_.width; }
    double height() const { return spec_.height; }

    const std::string& caption() const { return spec_.caption; }
    void set_caption(std::string caption);
    // A text box's or combo box's text; a list box's selected row (first column).
    std::string text() const;
    // Raises Change when the text differs. A drop-down list accepts only its items.
    void set_text(std::string text);
    bool checked() const { return spec_.checked; }
    // Raises Change and Click when the state differs; checking an option button clears the
    // other option buttons of its frame or page.
    void set_checked(bool checked);
    double value() const { return spec_.value; }
    // Spin buttons and progress bars take values from min to max; a multipage takes a page
    // index. Anything else raises error 380. Spin buttons and multipages raise Change.
    void set_value(double value);
    double min() const { return spec_.min; }
    double max() const { return spec_.max; }
    void set_min(double min);
    void set_max(double max);

    bool enabled() const { return spec_.enabled; }
    void set_enabled(bool enabled);
    bool visible() const { return spec_.visible; }
    void set_visible(bool visible);
    const std::string& tooltip() const { return spec_.tooltip; }
    void set_tooltip(std::string tooltip);
    std::optional<Colour> fore_color() const { return spec_.fore_color; }
    void set_fore_color(Colour colour);
    std::optional<Colour> back_color() const { return spec_.back_color; }
    void set_back_color(Colour colour);
    const std::string& font_name() const { return spec_.font_name; }
    void set_font_name(std::string name);
    const std::string& picture() const { return spec_.picture; }
    void set_picture(std::string file);
    ComboStyle style() const { return spec_.style; }
    int max_length() const { return spec_.max_length; }
    int list_rows() const { return spec_.list_rows; }

    // Lists of list boxes and combo boxes: rows of column_count() texts, 0-based.
    int list_count() const { return static_cast<int>(rows_.size()); }
    const std::string& list(int row, int column = 0) const;
    void set_list(int row, int column, std::string text);
    // Inserts a row whose first column is text before index, or appends (index -1).
    void add_item(std::string text, int index = -1);
    void remove_item(int index);
    // Replaces the whole list; each row is cut or padded to column_count() columns.
    void set_rows(std::vector<std::vector<std::string>> rows);
    void clear();
    int column_count() const { return spec_.column_count; }
    void set_column_count(int count);
    const std::string& column_widths() const { return spec_.column_widths; }
    void set_column_widths(std::string widths);
    // The widths in points; a column without a width gets nothing.
    std::vector<double> column_width_points() const;
    // -1: no row. Raises Change and Click when the index differs.
    int list_index() const { return list_index_; }
    void set_list_index(int index);
    bool multi_select() const { return spec_.multi_select; }
    bool multi_line() const { return spec_.multi_line; }
    bool default_button() const { return spec_.default_button; }
    bool cancel_button() const { return spec_.cancel_button; }
    bool selected(int row) const;
    void set_selected(int row, bool selected);
    std::vector<int> selected_rows() const;

    // The pages of a multipage, in order.
    std::vector<Control*> pages() const;

  private:
    friend class Form;
    void changed();
    void raise(Event event);
    void check_row(int row) const;
    void set_list_index_quietly(int index);

    Form* form_;
    ControlSpec spec_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> selected_;
    int list_index_ = -1;
    bool detached_ = false;  // its form was unloaded
};

class Form {
  public:
    Form(FormSpec spec, Backend* backend);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return spec_.name; }
    int help_topic() const { return spec_.help_topic; }

    // The named control; loads the form first. An unknown name raises error 9.
    Control& operator[](std::string_view name) { return control(name); }
    Control& control(std::string_view name);
    bool has_control(std::string_view name) const;
    // Every control in declaration order; loads the form first.
    std::vector<Control*> controls();

    // Wires a handler: control "" is the form itself (Initialize, QueryClose). Several handlers of
    // one control and event run in the order they were wired.
    template <class F>
    void on(std::string_view control, Event event, F&& handler) {
        if constexpr (std::is_invocable_v<F&, EventArgs&>) {
            add_handler(control, event, Handler(std::forward<F>(handler)));
        } else {
            add_handler(control, event,
                        [h = std::forward<F>(handler)](EventArgs&) mutable { h(); });
        }
    }
    template <class F>
    void on(Event event, F&& handler) {
        on("", event, std::forward<F>(handler));
    }

    bool loaded() const { return loaded_; }
    void load();
    // Hides the form and discards its controls' state.
    void unload();
    // Loads if needed and shows; modeless forms leave the sheet usable. A modal show on a
    // backend with a real modal loop returns once the form is hidden or unloaded; a form
    // already on screen is then only brought to the front, since its window cannot start a
    // second loop over itself.
    void show(bool modal = false);
    void hide();
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    void bring_to_front();
    // Draws the form now, while a long operation keeps the user-interface thread busy.
    void repaint();

    const std::string& caption() const { return caption_; }
    void set_caption(std::string caption);
    // Caption and size changes reach the backend while the form is loaded. The height is the
    // designed one, title bar included; inside_height() is the client area's.
    double height() const { return height_; }
    void set_height(double height);
    double inside_height() const { return std::max(0.0, height_ - kFormTitleBarHeight); }
    double width() const { return width_; }
    void set_width(double width);

    // What the user does, as the backend reports it: state changes as the gesture would make
    // it and the host's events follow. Disabled or hidden controls take no input.
    void user_click(std::string_view control);
    // Returns whether a handler cancelled the double click.
    bool user_double_click(std::string_view control);
    void user_type(std::string_view control, std::string text);
    void user_pick(std::string_view control, int row);
    void user_spin(std::string_view control, int steps);
    void user_select_page(std::string_view multipage, int index);
    // Enter clicks the default button, Esc the cancel button (when there is one that takes
    // input); nothing happens otherwise.
    void user_enter();
    void user_escape();
    // The window's close box: QueryClose, then unload unless a handler cancels.
    void user_close();
    // Wrapped around each of the user's gestures in the form (one undo step each).
    void set_user_actions(const UserActions* actions) { user_actions_ = actions; }
    // F1 in the form: the help viewer on the add-in's help file at the form's topic.
    void user_help();
    // The help file F1 opens; the UI services keep it the add-in's.
    const std::string& help_file() const { return help_file_; }
    void set_help_file(std::string file) { help_file_ = std::move(file); }

  private:
    friend class Control;
    struct Wiring {
        std::string control;
        Event event;
        Handler handler;
    };
    void add_handler(std::string_view control, Event event, Handler handler);
    void raise(Control* control, Event event, EventArgs& args);
    void notify(Control& control);
    void notify_form();
    void click_button_where(bool (Control::*role)() const);
    Control* takes_input(std::string_view name);
    void uncheck_other_options(const Control& chosen);

    FormSpec spec_;
    Backend* backend_;
    const UserActions* user_actions_ = nullptr;
    std::vector<std::shared_ptr<Control>> controls_;
    std::vector<Wiring> wiring_;
    std::string help_file_;
    bool loaded_ = false;
    bool visible_ = false;
    std::string caption_{};
    double height_;
    double width_;
};

}  // namespace host::ui
