// The script's commands, carried out through the session's user gestures.
#include "cli/detail/script_runner.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <ostream>

#include "cli/detail/control_path.hpp"
#include "cli/detail/script_printing.hpp"
#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"

namespace quvero::cli::detail {

namespace {

using host::model::Range;
using host::model::Workbook;
using host::model::Worksheet;
using host::ui::CommandBarControl;
using host::ui::Control;
using host::ui::ControlKind;
using host::ui::ControlType;
using host::ui::Form;

int Number(const std::string& word) {
    int n = 0;
    std::from_chars(word.data(), word.data() + word.size(), n);
    return n;
}

// "#3" -> 3; nothing for other words. Quoted words are always texts.
std::optional<int> Position(const Step& step, std::size_t i) {
    const std::string& w = step.arg(i);
    if (step.quoted(i) || w.size() < 2 || w[0] != '#') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(w.data() + 1, w.data() + w.size(), n);
    if (ec != std::errc() || end != w.data() + w.size() || n < 1) return std::nullopt;
    return n;
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + detail::quoted(n);
    return out.empty() ? "none" : out;
}

std::string SheetNames(const Workbook& book) {
    std::vector<std::string> names;
    for (Worksheet* s : book.sheets()) names.push_back(s->name());
    return Names(names);
}

bool IsCombo(const CommandBarControl& c) {
    return c.type() == ControlType::ComboBox || c.type() == ControlType::DropDown;
}

// A form control that takes input, or the reason it does not.
Control& InputControl(Form& form, const std::string& name) {
    if (!form.has_control(name)) {
        std::vector<std::string> names;
        for (Control* c : form.controls()) names.push_back(c->name());
        throw StepFailure("form " + form.name() + " has no control " + detail::quoted(name) +
                          " (its controls: " + Names(names) + ")");
    }
    Control& c = form.control(name);
    if (!c.visible())
        throw StepFailure("control " + name + " of form " + form.name() + " is hidden");
    if (!c.enabled())
        throw StepFailure("control " + name + " of form " + form.name() + " is disabled");
    return c;
}

// A list row by its first column's text or by "#N" (1-based); 0-based result.
int ListRow(const Step& step, std::size_t i, const Control& c) {
    if (auto n = Position(step, i)) {
        if (*n > c.list_count())
            throw StepFailure(c.name() + " has " + std::to_string(c.list_count()) +
                              " rows, no row " + std::to_string(*n));
        return *n - 1;
    }
    for (int row = 0; row < c.list_count(); ++row)
        if (c.list(row) == step.arg(i)) return row;
    throw StepFailure(c.name() + " has no row " + detail::quoted(step.arg(i)));
}

}  // namespace

void ScriptRunner::run(const Step& step) {
    using Member = void (ScriptRunner::*)(const Step&);
    static const std::map<std::string, Member, std::less<>> by_prefix{
        {"open", &ScriptRunner::open},     {"save", &ScriptRunner::save},
        {"close", &ScriptRunner::close},   {"type", &ScriptRunner::type},
        {"editor", &ScriptRunner::editor}, {"click", &ScriptRunner::click},
        {"pick", &ScriptRunner::pick},     {"form", &ScriptRunner::form},
        {"answer", &ScriptRunner::answer}, {"input", &ScriptRunner::answer},
        {"file", &ScriptRunner::answer},   {"print", &ScriptRunner::print},
    };
    const std::string first = step.name.substr(0, step.name.find(' '));
    host::ui::Session& session = host_.session();
    if (auto it = by_prefix.find(first); it != by_prefix.end()) {
        (this->*(it->second))(step);
    } else if (step.name == "new") {
        host_.application().add_workbook();
    } else if (step.name == "book") {
        Workbook* book = host_.application().find_workbook(step.arg(0));
        if (book == nullptr || book->is_addin())
            throw StepFailure("no open workbook named " + detail::quoted(step.arg(0)));
        session.activate(*book);
    } else if (step.name == "sheet") {
        Workbook& book = active_book();
        Worksheet* sheet = book.find_sheet(step.arg(0));
        if (sheet == nullptr)
            throw StepFailure(book.name() + " has no sheet named " + detail::quoted(step.arg(0)) +
                              " (its sheets: " + SheetNames(book) + ")");
        if (!sheet->visible())
            throw StepFailure("sheet " + detail::quoted(sheet->name()) + " is hidden");
        session.activate(*sheet);
    } else if (step.name == "select") {
        session.select(range(step.arg(0)));
    } else if (step.name == "clear") {
        session.clear_contents(range(step.arg(0)));
    } else if (step.name == "doubleclick") {
        session.double_click(range(step.arg(0)));
    } else if (step.name == "edit") {
        session.edit(range(step.arg(0)));
    }
    if (auto problem = host_.backend().take_problem()) throw StepFailure(*problem);
}

Workbook& ScriptRunner::active_book() {
    Workbook* book = host_.application().active_workbook();
    if (book == nullptr) throw StepFailure("no workbook is open (use open PATH or new)");
    return *book;
}

Range ScriptRunner::range(const std::string& reference) {
    const auto ref = parse_cell_reference(reference);  // checked when the script was read
    Workbook& book = active_book();
    Worksheet* sheet =
        ref->sheet.empty() ? host_.application().active_sheet() : book.find_sheet(ref->sheet);
    if (sheet == nullptr)
        throw StepFailure(book.name() + " has no sheet named " + detail::quoted(ref->sheet) +
                          " (its sheets: " + SheetNames(book) + ")");
    return sheet->range(ref->address);
}

void ScriptRunner::open(const Step& step) {
    const auto file = std::filesystem::absolute(step.arg(0));
    try {
        host_.application().open_workbook(file);
    } catch (const host::model::HostError& e) {
        throw StepFailure("cannot open " + step.arg(0) + ": " + e.description(), true);
    }
}

void ScriptRunner::save(const Step& step) {
    Workbook& book = active_book();
    const std::string target = step.has(0) ? step.arg(0) : book.name();
    bool saved = false;
    try {
        if (step.has(0)) {
            saved = book.save_as(std::filesystem::absolute(step.arg(0)));
        } else {
            if (book.path().empty())
                throw StepFailure(book.name() + " has no file yet; use save PATH");
            saved = book.save();
        }
    } catch (const host::model::HostError& e) {
        throw StepFailure("cannot save " + target + ": " + e.description(), true);
    }
    out_ << (saved ? "saved " + target : "saving " + target + " was cancelled") << '\n';
}

void ScriptRunner::close(const Step& step) {
    Workbook* book = step.has(0) ? host_.application().find_workbook(step.arg(0)) : &active_book();
    if (book == nullptr || book->is_addin())
        throw StepFailure("no open workbook named " + detail::quoted(step.arg(0)));
    const std::string name = book->name();
    // Changes not saved by the script are dropped, as answering No to "save changes?" does.
    if (!book->close(false)) out_ << "closing " << name << " was cancelled\n";
}

void ScriptRunner::type(const Step& step) {
    host::ui::Session& session = host_.session();
    if (!session.type_into_cell(range(step.arg(0)), step.arg(1))) {
        // The refusal was shown in a message box; the script goes on as after Escape.
        session.cancel_edit();
    }
}

void ScriptRunner::editor(const Step& step) {
    host::ui::Session& session = host_.session();
    host::ui::CellEditor& editor = host_.ui().cell_editor();
    if (!editor.active() || !session.editing_cell())
        throw StepFailure("the in-cell editor is not open (use edit CELL or doubleclick CELL)");
    if (step.name == "editor type") {
        editor.insert_at_caret(step.arg(0));
    } else if (step.name == "editor caret") {
        const bool end = step.arg(0) == "end" || step.arg(0) == "END" || step.arg(0) == "End";
        const int at = end ? editor.length() : Number(step.arg(0));
        if (at > editor.length())
            throw StepFailure("the caret cannot go after character " + std::to_string(at) + " of " +
                              std::to_string(editor.length()));
        editor.set_caret(at);
    } else if (step.name == "editor select") {
        const host::ui::TextSpan span{Number(step.arg(0)), Number(step.arg(1))};
        if (span.end() > editor.length())
            throw StepFailure("characters " + std::to_string(span.start) + "+" +
                              std::to_string(span.length) + " go beyond the " +
                              std::to_string(editor.length()) + " characters of the text");
        editor.select(span);
    } else if (step.name == "editor enter") {
        session.confirm_edit();
    } else {
        session.cancel_edit();
    }
}

CommandBarControl& ScriptRunner::control(const std::string& path) {
    auto found = find_control_path(host_.ui().command_bars(), path);
    if (auto* problem = std::get_if<std::string>(&found)) throw StepFailure(*problem);
    CommandBarControl& c = *std::get<CommandBarControl*>(found);
    if (!c.visible()) throw StepFailure(detail::quoted(path) + " is hidden");
    if (!c.enabled()) throw StepFailure(detail::quoted(path) + " is disabled");
    return c;
}

void ScriptRunner::click(const Step& step) {
    CommandBarControl& c = control(step.arg(0));
    if (c.type() == ControlType::Popup)
        throw StepFailure(detail::quoted(step.arg(0)) + " is a menu; click one of its items");
    if (IsCombo(c))
        throw StepFailure(detail::quoted(step.arg(0)) + " is a combo box; pick one of its entries");
    host_.session().click(c);
}

void ScriptRunner::pick(const Step& step) {
    CommandBarControl& c = control(step.arg(0));
    if (!IsCombo(c)) throw StepFailure(detail::quoted(step.arg(0)) + " is not a combo box");
    int position = 0;
    if (auto n = Position(step, 1)) {
        if (*n > c.list_count())
            throw StepFailure(detail::quoted(step.arg(0)) + " has " +
                              std::to_string(c.list_count()) + " entries, no entry " +
                              std::to_string(*n));
        position = *n;
    } else {
        for (int i = 1; i <= c.list_count() && position == 0; ++i)
            if (c.list(i) == step.arg(1)) position = i;
        if (position == 0)
            throw StepFailure(detail::quoted(step.arg(0)) + " has no entry " +
                              detail::quoted(step.arg(1)));
    }
    host_.ui().command_bars().user_pick(c, position);
}

void ScriptRunner::form(const Step& step) {
    Form* form = host_.ui().find_form(step.arg(0));
    if (form == nullptr || !form->visible())
        throw StepFailure("form " + step.arg(0) + " is not shown");
    const std::string action = step.name.substr(5);
    if (action == "close") {
        form->user_close();
        return;
    }
    Control& c = InputControl(*form, step.arg(1));
    auto wrong_kind = [&](std::string_view what) {
        return StepFailure("control " + c.name() + " of form " + form->name() + " " +
                           std::string(what));
    };
    if (action == "click") {
        form->user_click(c.name());
    } else if (action == "doubleclick") {
        form->user_double_click(c.name());
    } else if (action == "type") {
        const bool typable =
            c.kind() == ControlKind::TextBox ||
            (c.kind() == ControlKind::ComboBox && c.style() != host::ui::ComboStyle::DropDownList);
        if (!typable) throw wrong_kind("takes no typing");
        form->user_type(c.name(), step.arg(2));
    } else if (action == "tick") {
        if (c.kind() != ControlKind::CheckBox && c.kind() != ControlKind::OptionButton)
            throw wrong_kind("is neither a check box nor an option button");
        const bool on =
            !step.has(2) || step.arg(2) == "on" || step.arg(2) == "ON" || step.arg(2) == "On";
        if (!on && c.kind() == ControlKind::OptionButton)
            throw wrong_kind("is an option button; tick another option to turn it off");
        if (c.checked() != on) form->user_click(c.name());
    } else if (action == "pick") {
        if (c.kind() != ControlKind::ListBox && c.kind() != ControlKind::ComboBox)
            throw wrong_kind("has no list");
        form->user_pick(c.name(), ListRow(step, 2, c));
    } else if (action == "spin") {
        if (c.kind() != ControlKind::SpinButton) throw wrong_kind("is no spin button");
        form->user_spin(c.name(), Number(step.arg(2)));
    } else if (action == "page") {
        if (c.kind() != ControlKind::MultiPage) throw wrong_kind("is no multipage");
        const auto pages = c.pages();
        auto n = Position(step, 2);
        if (!n) {
            auto it = std::find_if(pages.begin(), pages.end(), [&](Control* p) {
                return p->name() == step.arg(2) || p->caption() == step.arg(2);
            });
            if (it != pages.end()) n = static_cast<int>(it - pages.begin()) + 1;
        }
        if (!n || *n > static_cast<int>(pages.size()))
            throw wrong_kind("has no page " + detail::quoted(step.arg(2)));
        form->user_select_page(c.name(), *n - 1);
    }
}

void ScriptRunner::answer(const Step& step) {
    ScriptBackend& backend = host_.backend();
    if (step.name == "answer") {
        backend.answer_next(*answer_named(step.arg(0)), step.line);
        return;
    }
    const bool cancel = !step.quoted(0) && step.arg(0) == "cancel";
    if (step.name == "input") {
        backend.input_next(cancel ? std::nullopt : std::optional<std::string>(step.arg(0)),
                           step.line);
    } else {
        backend.file_next(cancel ? std::string(host::ui::kCancelledPath)
                                 : std::filesystem::absolute(step.arg(0)).string(),
                          step.line);
    }
}

void ScriptRunner::print(const Step& step) {
    if (step.name == "print bar") return print_bars(step);
    if (step.name == "print form") return print_form(step);
    if (step.name == "print editor") return detail::print_editor(out_, host_.session());
    if (step.name == "print active") return detail::print_active(out_, host_.application());
    const Range target = range(step.arg(0));
    if (step.name == "print phonetics") return print_phonetics(out_, target);
    if (step.name == "print colours") return print_colours(out_, target);
    const CellAspect aspect = step.name == "print text"      ? CellAspect::Text
                              : step.name == "print formula" ? CellAspect::Formula
                                                             : CellAspect::Value;
    print_cells(out_, target, aspect);
}

void ScriptRunner::print_bars(const Step& step) {
    host::ui::CommandBars& bars = host_.ui().command_bars();
    if (!step.has(0)) {
        bool any = false;
        for (const auto& bar : bars.all()) {
            if (bar->built_in()) continue;
            print_bar(out_, *bar);
            any = true;
        }
        if (!any) out_ << "no add-in command bar\n";
        return;
    }
    if (host::ui::CommandBar* bar = bars.find(step.arg(0))) return print_bar(out_, *bar);
    auto found = find_control_path(bars, step.arg(0));
    if (auto* problem = std::get_if<std::string>(&found)) throw StepFailure(*problem);
    print_control(out_, *std::get<CommandBarControl*>(found));
}

void ScriptRunner::print_form(const Step& step) {
    Form* form = host_.ui().find_form(step.arg(0));
    if (form == nullptr) throw StepFailure("no form named " + detail::quoted(step.arg(0)));
    // Reading an unloaded form's controls would load it, which a look must not do.
    if (!form->loaded()) {
        out_ << "form " << form->name() << " not loaded\n";
        return;
    }
    detail::print_form(out_, *form);
}

}  // namespace quvero::cli::detail
