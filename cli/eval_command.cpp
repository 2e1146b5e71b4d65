// `quvero eval`: one formula, evaluated in cell A1 of an otherwise empty sheet.
#include "cli/eval_command.hpp"

#include <ostream>

#include "host/formula/formula.hpp"
#include "host/text/number_text.hpp"

namespace quvero::cli {

namespace {

// A sheet with nothing on it: every reference reads an empty cell, other sheets do not exist.
class EmptySheet final : public host::formula::EvalContext {
  public:
    bool has_sheet(const host::formula::SheetRef& sheet) override { return sheet.is_own_sheet(); }
    host::Value cell_value(const host::formula::SheetRef&, int, int) override { return {}; }
    void for_each_value_in(const host::formula::SheetRef&, const host::formula::CellRange&,
                           const CellVisitor&) override {}
};

std::string shown(const host::Value& v) {
    if (v.is_number()) return host::text::number_to_text(v.number());
    if (v.is_text()) return v.text();
    if (v.is_bool()) return v.boolean() ? "TRUE" : "FALSE";
    if (v.is_error()) return std::string(host::error_text(v.error()));
    return "";
}

}  // namespace

int run_eval(const std::string& formula, std::ostream& out, std::ostream& err) {
    using namespace host::formula;
    ParseResult parsed = parse(formula, Notation::A1, CellPos{1, 1});
    if (!parsed) {
        err << "quvero eval: the formula does not parse: " << parsed.message << " (at character "
            << parsed.position + 1 << " of \"" << formula << "\")\n";
        return 1;
    }
    EmptySheet sheet;
    out << shown(evaluate(*parsed.formula, sheet, CellPos{1, 1})) << '\n';
    return 0;
}

}  // namespace quvero::cli
