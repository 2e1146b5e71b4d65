// Printing cells, bars, forms and the editor for transcripts.
#include "cli/detail/script_printing.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "host/model/application.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/number_text.hpp"

namespace quvero::cli::detail {

namespace {

using host::ui::CommandBarControl;
using host::ui::Control;
using host::ui::ControlKind;
using host::ui::ControlType;

}  // namespace

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string ValueText(const host::Value& v) {
    if (v.is_empty()) return "(empty)";
    if (v.is_number()) return host::text::number_to_text(v.number());
    if (v.is_text()) return quoted(v.text());
    if (v.is_bool()) return v.boolean() ? "TRUE" : "FALSE";
    return std::string(host::error_text(v.error()));
}

std::string Aspect(const host::model::Range& cell, CellAspect aspect) {
    switch (aspect) {
        case CellAspect::Value:
            return ValueText(cell.value());
        case CellAspect::Text:
            return quoted(cell.text());
        case CellAspect::Formula: {
            // Formulas as typed; constants as texts, so a multi-line text stays on one line.
            const std::string formula = cell.formula();
            if (formula.empty()) return "(empty)";
            return cell.has_formula() ? formula : quoted(formula);
        }
    }
    return {};
}

// The palette's first colours by name; the rest by number.
std::string ColourName(int index) {
    static const char* const names[] = {"automatic", "black",    "white",      "red",
                                        "green",     "blue",     "yellow",     "magenta",
                                        "cyan",      "dark red", "dark green", "dark blue"};
    if (index >= 0 && index < static_cast<int>(std::size(names)))
        return std::string(names[index]) + (index == 0 ? "" : " (" + std::to_string(index) + ")");
    return "colour " + std::to_string(index);
}

std::string ControlKindName(ControlType type) {
    switch (type) {
        case ControlType::Button:
            return "button";
        case ControlType::Edit:
            return "edit box";
        case ControlType::DropDown:
            return "drop-down";
        case ControlType::ComboBox:
            return "combo box";
        case ControlType::Popup:
            return "menu";
    }
    return "control";
}

bool IsCombo(const CommandBarControl& c) {
    return c.type() == ControlType::ComboBox || c.type() == ControlType::DropDown ||
           c.type() == ControlType::Edit;
}

// "全部重算 [button, group line, disabled]".
std::string ControlLine(const CommandBarControl& c) {
    std::string line = c.caption() + " [" + ControlKindName(c.type());
    if (c.begin_group()) line += ", group line";
    if (!c.enabled()) line += ", disabled";
    if (!c.visible()) line += ", hidden";
    if (IsCombo(c)) {
        line += ", " + std::to_string(c.list_count()) + " entries";
        if (!c.text().empty()) line += ", text " + quoted(c.text());
    }
    return line + "]";
}

void PrintControls(std::ostream& out, host::ui::CommandBarControls& controls, int depth) {
    for (CommandBarControl* c : controls.all()) {
        out << std::string(2 * depth, ' ') << ControlLine(*c) << '\n';
        if (c->type() == ControlType::Popup) PrintControls(out, c->controls(), depth + 1);
    }
}

std::string FormKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            return "label";
        case ControlKind::TextBox:
            return "text box";
        case ControlKind::ComboBox:
            return "combo box";
        case ControlKind::ListBox:
            return "list box";
        case ControlKind::CheckBox:
            return "check box";
        case ControlKind::OptionButton:
            return "option button";
        case ControlKind::Frame:
            return "frame";
        case ControlKind::MultiPage:
            return "multipage";
        case ControlKind::Page:
            return "page";
        case ControlKind::SpinButton:
            return "spin button";
        case ControlKind::CommandButton:
            return "command button";
        case ControlKind::ProgressBar:
            return "progress bar";
        case ControlKind::Image:
            return "image";
    }
    return "control";
}

// What a form control holds, by kind.
std::string FormControlState(const Control& c) {
    switch (c.kind()) {
        case ControlKind::TextBox:
            return " text " + quoted(c.text());
        case ControlKind::ComboBox:
            return " text " + quoted(c.text()) + ", " + std::to_string(c.list_count()) + " rows";
        case ControlKind::ListBox: {
            std::string state = " " + std::to_string(c.list_count()) + " rows";
            for (int row : c.selected_rows())
                state += ", row " + std::to_string(row + 1) + " " + quoted(c.list(row)) + " chosen";
            return state;
        }
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            return c.checked() ? " ticked" : " not ticked";
        case ControlKind::SpinButton:
        case ControlKind::ProgressBar:
        case ControlKind::MultiPage:
            return " value " + host::text::number_to_text(c.value());
        default:
            return {};
    }
}

void PrintListRows(std::ostream& out, const Control& c) {
    if (c.kind() != ControlKind::ListBox && c.kind() != ControlKind::ComboBox) return;
    for (int row = 0; row < c.list_count(); ++row) {
        out << "    " << row + 1 << ":";
        for (int column = 0; column < c.column_count(); ++column)
            out << " " << quoted(c.list(row, column));
        out << '\n';
    }
}

}  // namespace

std::string address_of(const host::model::Range& range) { return range.address(false); }

void print_cells(std::ostream& out, const host::model::Range& range, CellAspect aspect) {
    const bool one = range.count() == 1;
    if (!one && range.count() > host::model::kMaxRow) {  // one whole column at most
        out << address_of(range) << ": too many cells to print\n";
        return;
    }
    for (int r = 1; r <= range.row_count(); ++r) {
        for (int c = 1; c <= range.column_count(); ++c) {
            const host::model::Range cell = range.cells(r, c);
            if (!one && cell.value().is_empty() && cell.formula().empty()) continue;
            out << address_of(cell) << ": " << Aspect(cell, aspect) << '\n';
        }
    }
}

void print_phonetics(std::ostream& out, const host::model::Range& cell) {
    const auto runs = cell.phonetics();
    out << address_of(cell) << " phonetics";
    if (runs.empty()) {
        out << ": none\n";
        return;
    }
    out << " (" << (cell.phonetics_visible() ? "shown" : "hidden") << "):\n";
    for (const auto& run : runs) {
        out << "  " << run.start << "-" << run.start + run.length - 1 << " "
            << quoted(cell.characters(run.start, run.length).text()) << ": " << run.text << '\n';
    }
}

void print_colours(std::ostream& out, const host::model::Range& cell) {
    out << address_of(cell) << " colours: font " << ColourName(cell.font().color_index())
        << ", fill "
        << (cell.interior_color_index() == 0 ? "none" : ColourName(cell.interior_color_index()))
        << '\n';
    const auto runs = cell.font_runs();
    if (runs.size() < 2) return;  // one run is the cell's own font
    for (const auto& run : runs) {
        out << "  " << run.start << "-" << run.start + run.length - 1 << " "
            << quoted(cell.characters(run.start, run.length).text()) << ": "
            << ColourName(run.font.color_index) << (run.font.bold ? ", bold" : "") << '\n';
    }
}

void print_bar(std::ostream& out, host::ui::CommandBar& bar) {
    static const char* const positions[] = {"left", "top", "right", "bottom", "floating", "popup"};
    out << "bar " << bar.name() << " [" << positions[static_cast<int>(bar.position())]
        << (bar.visible() ? ", visible" : ", hidden") << (bar.enabled() ? "" : ", disabled")
        << "]\n";
    PrintControls(out, bar.controls(), 1);
}

void print_control(std::ostream& out, CommandBarControl& c) {
    out << ControlLine(c) << '\n';
    if (!c.tooltip().empty()) out << "  tooltip " << quoted(c.tooltip()) << '\n';
    if (c.face_id() != 0) out << "  face " << c.face_id() << '\n';
    if (c.face_picture()) out << "  face picture\n";
    if (c.width() != 0) out << "  width " << c.width() << '\n';
    if (IsCombo(c)) {
        if (c.drop_down_width() != 0) out << "  drop-down width " << c.drop_down_width() << '\n';
        for (int i = 1; i <= c.list_count(); ++i)
            out << "  " << i << ": " << quoted(c.list(i))
                << (i == c.list_index() ? " (chosen)" : "") << '\n';
    }
    if (c.type() == ControlType::Popup) PrintControls(out, c.controls(), 1);
}

void print_form(std::ostream& out, host::ui::Form& form) {
    out << "form " << form.name() << " " << quoted(form.caption())
        << (form.visible() ? " shown" : " not shown") << '\n';
    for (Control* c : form.controls()) {
        out << "  " << c->name() << " [" << FormKindName(c->kind());
        if (!c->enabled()) out << ", disabled";
        if (!c->visible()) out << ", hidden";
        out << "]";
        if (!c->caption().empty()) out << " " << quoted(c->caption());
        out << FormControlState(*c) << '\n';
        PrintListRows(out, *c);
    }
}

void print_editor(std::ostream& out, host::ui::Session& session) {
    const host::ui::CellEditor& editor = session.ui().cell_editor();
    if (!editor.active() || !session.editing_cell()) {
        out << "editor: not open\n";
        return;
    }
    out << "editor on " << address_of(*session.editing_cell()) << ": " << quoted(editor.text())
        << ", caret " << editor.caret();
    const host::ui::TextSpan sel = editor.selection();
    if (sel.length > 0)
        out << ", selected " << sel.start << "+" << sel.length << " "
            << quoted(editor.selected_text());
    out << '\n';
    for (const auto& run : editor.phonetic_runs()) {
        out << "  " << run.span.start << "+" << run.span.length << " "
            << quoted(editor.text_of(run.span)) << ": " << run.text << '\n';
    }
}

void print_active(std::ostream& out, host::model::Application& app) {
    host::model::Workbook* book = app.active_workbook();
    if (book == nullptr) {
        out << "no workbook is open\n";
        return;
    }
    out << "book " << book->name();
    if (host::model::Worksheet* sheet = app.active_sheet()) out << ", sheet " << sheet->name();
    if (auto cell = app.active_cell()) out << ", cell " << address_of(*cell);
    if (auto selection = app.selection(); selection && selection->count() > 1)
        out << ", selection " << address_of(*selection);
    out << '\n';
}

}  // namespace quvero::cli::detail
