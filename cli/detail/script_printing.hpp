// What a script's print commands show: cells (values, texts, formulas, phonetic runs and
// colours), command bars and their controls, forms and their controls, the in-cell editor.
// One line per thing, in a form meant to be read and compared in expected transcripts.
#pragma once

#include <iosfwd>
#include <optional>

#include "host/model/range.hpp"
#include "host/ui/command_bars.hpp"
#include "host/ui/form.hpp"
#include "host/ui/session.hpp"

namespace quvero::cli::detail {

enum class CellAspect { Value, Text, Formula };

// Every cell of a one-cell range; the non-empty cells of a larger one.
void print_cells(std::ostream& out, const host::model::Range& range, CellAspect aspect);
void print_phonetics(std::ostream& out, const host::model::Range& cell);
void print_colours(std::ostream& out, const host::model::Range& cell);

// A bar with its controls, indented by depth.
void print_bar(std::ostream& out, host::ui::CommandBar& bar);
// One control in full (tooltip, face, width, list), with a popup's items below it.
void print_control(std::ostream& out, host::ui::CommandBarControl& control);

void print_form(std::ostream& out, host::ui::Form& form);
void print_editor(std::ostream& out, host::ui::Session& session);
void print_active(std::ostream& out, host::model::Application& app);

// A text in double quotes, with quotes, backslashes and line breaks escaped as scripts write
// them, so that a transcript line is one line.
std::string quoted(const std::string& text);

// "F11", the address a transcript uses for a cell or range.
std::string address_of(const host::model::Range& range);

}  // namespace quvero::cli::detail
