// Recalculation of dependent formulas after a write, and the end of every write.
//
// The workbook's formula cells are few in the add-in's sheets (it writes a formula, reads the
// result and stores it as a value), so the dependents are found by looking at each formula's
// references rather than by keeping a dependency graph up to date through every row insert.
#include <unordered_map>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/compare.hpp"

namespace host::model::detail {

namespace {

struct Node {
    FormulaSite site;
    std::vector<std::pair<Worksheet*, Area>> reads;
    enum State { Clean, Dirty, Computing, Done } state = Clean;
};

struct SiteKey {
    const Worksheet* sheet;
    int row;
    int col;
    friend bool operator==(const SiteKey&, const SiteKey&) = default;
};
struct SiteKeyHash {
    std::size_t operator()(const SiteKey& k) const {
        return std::hash<const void*>{}(k.sheet) * 1000003u ^
               (static_cast<std::size_t>(k.row) * 512u + static_cast<std::size_t>(k.col));
    }
};
SiteKey key_of(const Worksheet* sheet, int row, int col) { return {sheet, row, col}; }

Worksheet* resolve(Workbook& wb, Worksheet& own, const formula::SheetRef& ref) {
    return ref.is_own_sheet() ? &own : wb.find_sheet(ref.name);
}

class Recalc : public formula::EvalContext {
  public:
    explicit Recalc(Workbook& wb) : wb_(wb) { collect(); }

    bool any() const { return !nodes_.empty(); }

    void mark_dependents(Worksheet* sheet, const Area& area) {
        std::vector<std::pair<Worksheet*, Area>> queue{{sheet, area}};
        while (!queue.empty()) {
            auto [s, a] = queue.back();
            queue.pop_back();
            for (Node& n : nodes_) {
                if (n.state != Node::Clean) continue;
                for (auto& [rs, ra] : n.reads) {
                    if (rs == s && ra.intersects(a)) {
                        n.state = Node::Dirty;
                        queue.push_back({n.site.sheet, Area{n.site.row, n.site.column, n.site.row,
                                                            n.site.column}});
                        break;
                    }
                }
            }
        }
    }

    void mark_site(const FormulaSite& site) {
        auto it = index_.find(key_of(site.sheet, site.row, site.column));
        if (it == index_.end()) return;
        nodes_[it->second].state = Node::Dirty;
        mark_dependents(site.sheet, {site.row, site.column, site.row, site.column});
    }

    void run() {
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].state == Node::Dirty) compute(i);
    }

    bool has_sheet(const formula::SheetRef& ref) override {
        return ref.is_own_sheet() || wb_.find_sheet(ref.name) != nullptr;
    }

    Value cell_value(const formula::SheetRef& ref, int row, int col) override {
        Worksheet* sheet = resolve(wb_, *current_, ref);
        if (!sheet) return ErrorValue::Ref;
        if (auto v = pending(sheet, row, col)) return *v;
        const Cell* cell = sheet->data().find(row, col);
        return cell ? cell->value : Value{};
    }

    void for_each_value_in(const formula::SheetRef& ref, const formula::CellRange& range,
                           const CellVisitor& fn) override {
        Worksheet* sheet = resolve(wb_, *current_, ref);
        if (!sheet) return;
        for (int c = range.first_col; c <= range.last_col; ++c) {
            const Column& column = sheet->data().peek(c);
            for (std::size_t i = column.lower_bound(range.first_row);
                 i < column.size() && column.row_at(i) <= range.last_row; ++i) {
                int row = column.row_at(i);
                if (auto v = pending(sheet, row, c)) {
                    if (!v->is_empty()) fn(row, c, *v);
                    continue;
                }
                const Value& v = column.cell_at(i).value;
                if (!v.is_empty()) fn(row, c, v);
            }
        }
    }

  private:
    void collect() {
        for (Worksheet* sheet : wb_.sheets()) {
            if (sheet->data().formula_count == 0) continue;
            for (int c = 1; c <= sheet->data().width(); ++c) {
                for (int row : sheet->data().peek(c).formula_rows()) {
                    const Cell* cell = sheet->data().find(row, c);
                    Node n{{sheet, row, c}, {}, Node::Clean};
                    for (const auto& ref : formula::references(*cell->extra->formula, {row, c})) {
                        Worksheet* target = resolve(wb_, *sheet, ref.sheet);
                        if (target)
                            n.reads.push_back(
                                {target, Area{ref.range.first_row, ref.range.first_col,
                                              ref.range.last_row, ref.range.last_col}});
                    }
                    index_[key_of(sheet, row, c)] = nodes_.size();
                    nodes_.push_back(std::move(n));
                }
            }
        }
    }

    // The value of a formula cell that is still to be computed in this run, computed first.
    std::optional<Value> pending(Worksheet* sheet, int row, int col) {
        if (nodes_.empty()) return std::nullopt;
        auto it = index_.find(key_of(sheet, row, col));
        if (it == index_.end()) return std::nullopt;
        Node& n = nodes_[it->second];
        if (n.state == Node::Computing) return Value(0.0);
        if (n.state == Node::Dirty) compute(it->second);
        return std::nullopt;
    }

    void compute(std::size_t i) {
        nodes_[i].state = Node::Computing;
        FormulaSite site = nodes_[i].site;
        Worksheet* saved = current_;
        current_ = site.sheet;
        Cell* cell = site.sheet->data().find(site.row, site.column);
        auto f = cell->extra->formula;  // keeps the formula alive while it runs
        Value result = formula::evaluate(*f, *this, {site.row, site.column});
        current_ = saved;
        // Nothing creates or removes cells while computing, so the cell is still there.
        note_value(*site.sheet, site.row, site.column);
        site.sheet->data().find(site.row, site.column)->value = std::move(result);
        const Area at{site.row, site.column, site.row, site.column};
        internals(wb_.application())
            .notify({ModelChange::Kind::Cells, site.sheet, &site.sheet->workbook(), at});
        site.sheet->data().column(site.column).touched(site.row);  // Find's index sees the result
        nodes_[i].state = Node::Done;
    }

    Workbook& wb_;
    std::vector<Node> nodes_;
    std::unordered_map<SiteKey, std::size_t, SiteKeyHash> index_;
    Worksheet* current_ = nullptr;
};

}  // namespace

void recalculate(Workbook& workbook, Worksheet* changed_sheet, const Area* changed,
                 const std::vector<FormulaSite>& sites) {
    Recalc recalc(workbook);
    if (!recalc.any()) return;
    for (const FormulaSite& site : sites) recalc.mark_site(site);
    if (changed_sheet && changed) recalc.mark_dependents(changed_sheet, *changed);
    // The views hear of the results as one area per sheet.
    internals(workbook.application()).hold_notices();
    try {
        recalc.run();
    } catch (...) {
        internals(workbook.application()).release_notices();
        throw;
    }
    internals(workbook.application()).release_notices();
}

void finish_write(Worksheet& sheet, const Area& area, const std::vector<FormulaSite>& sites) {
    Workbook& wb = sheet.workbook();
    recalculate(wb, &sheet, &area, sites);
    changed(sheet, ModelChange::Kind::Cells, area);
    internals(wb.application()).raise_sheet_change(sheet, Range(sheet, area));
}

void clear_cell_content(Cell& cell) {
    cell.value = Value{};
    if (cell.extra) {
        cell.extra->formula.reset();
        cell.extra->font_runs.clear();
        cell.extra->phonetics.clear();
    }
}

}  // namespace host::model::detail
