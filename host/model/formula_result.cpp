// A formula's result without entering it: the add-in computes every row's quantity from a
// formula of numbers only, and writing the formula into the cell, recalculating and reading it
// back costs several times the evaluation itself. Formulas that read cells still go through
// the cell, where the recalculation's order and its circular-reference rule apply.
#include "host/formula/formula.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/range.hpp"

namespace host::model {

namespace {

// Answers no question about cells or sheets, and notes that one was asked. A formula that
// asks none (ROW(R1C1) and the like only look at positions) gives what the cell would.
class NoCells : public formula::EvalContext {
  public:
    bool asked() const { return asked_; }
    bool has_sheet(const formula::SheetRef&) override {
        asked_ = true;
        return false;
    }
    Value cell_value(const formula::SheetRef&, int, int) override {
        asked_ = true;
        return ErrorValue::Ref;
    }
    void for_each_value_in(const formula::SheetRef&, const formula::CellRange&,
                           const CellVisitor&) override {
        asked_ = true;
    }

  private:
    bool asked_ = false;
};

}  // namespace

std::optional<Value> Range::formula_r1c1_result(const std::string& text) const {
    if (text.empty() || text[0] != '=' || number_format() == "@") return std::nullopt;
    const auto f = detail::parse_formula(text, formula::Notation::R1C1, {row(), column()});
    NoCells context;
    Value result = formula::evaluate(*f, context, {row(), column()});
    if (context.asked()) return std::nullopt;
    return result;
}

}  // namespace host::model
