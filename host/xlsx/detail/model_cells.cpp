// Model cells to file cells on the fly: the model keeps cells column by column, the file wants
// them row by row, so the columns are merged by their next rows (RowOrder); each cell's
// style follows a cursor over its column's style bands. Formulas go out in A1, runs and guides
// as the file's rich strings; kept formulas are merged in by position.
#include "host/xlsx/detail/model_cells.hpp"

#include <algorithm>
#include <optional>

#include "host/formula/formula.hpp"
#include "host/text/utf.hpp"
#include "host/xlsx/detail/style_mapping.hpp"

namespace host::xlsx::detail {

namespace {

// The positions (row, column) of the columns' next cells in row order: the row being written
// and, in it, the columns in order. One pass over the columns per row instead of a heap's
// steps per cell (a big sheet has a handful of columns and tens of thousands of rows).
class RowOrder {
  public:
    // The column's next row; UINT32_MAX when it has no more cells.
    void set(std::uint32_t col, std::uint32_t row) {
        if (col >= next_row_.size()) next_row_.resize(col + 1, UINT32_MAX);
        // A column joins when first set (columns are set in order, before any top()); a done
        // column leaves at the next row's pass.
        if (next_row_[col] == UINT32_MAX && row != UINT32_MAX)
            active_.insert(std::lower_bound(active_.begin(), active_.end(), col), col);
        next_row_[col] = row;
    }
    // The first position left; nothing when every column is done.
    std::optional<CellPosition> top() {
        for (;;) {
            for (; at_ < active_.size(); ++at_)
                if (next_row_[active_[at_]] == row_) return CellPosition{row_, active_[at_]};
            std::uint32_t least = UINT32_MAX;
            std::size_t kept = 0;
            for (const std::uint32_t col : active_)
                if (next_row_[col] != UINT32_MAX) {
                    active_[kept++] = col;
                    least = std::min(least, next_row_[col]);
                }
            active_.resize(kept);
            if (least == UINT32_MAX) return std::nullopt;
            row_ = least;
            at_ = 0;
        }
    }
    // The position top() gave is taken; set() gives its column's next row after it.
    void pop() { ++at_; }

  private:
    std::vector<std::uint32_t> next_row_;
    std::vector<std::uint32_t> active_;  // columns with cells left, in order
    std::uint32_t row_ = 0;
    std::size_t at_ = 0;
};

// Runs cover the whole text in the file; characters without a run of their own take the
// cell's font.
void add_runs(const std::vector<model::FontRun>& given, const model::Font& cell_font,
              RichString& rich) {
    const auto by_start = [](const auto& a, const auto& b) { return a.start < b.start; };
    std::vector<model::FontRun> sorted;
    if (!std::is_sorted(given.begin(), given.end(), by_start)) {
        sorted = given;
        std::sort(sorted.begin(), sorted.end(), by_start);
    }
    const std::vector<model::FontRun>& runs = sorted.empty() ? given : sorted;
    const std::string& text = rich.text;
    const size_t length = text::utf16_length(text);
    auto piece = [&](size_t from, size_t to) {
        const size_t a = text::utf16_offset_to_byte(text, from);
        return text.substr(a, text::utf16_offset_to_byte(text, to) - a);
    };
    size_t pos = 0;
    for (const model::FontRun& run : runs) {
        const size_t start =
            std::clamp<size_t>(static_cast<size_t>(std::max(run.start - 1, 0)), pos, length);
        const size_t end =
            std::clamp<size_t>(start + static_cast<size_t>(std::max(run.length, 0)), start, length);
        if (start > pos) rich.runs.push_back({file_font(cell_font), piece(pos, start)});
        if (end > start) rich.runs.push_back({file_font(run.font), piece(start, end)});
        pos = end;
    }
    if (pos < length) rich.runs.push_back({file_font(cell_font), piece(pos, length)});
}

void fill_rich(const model::detail::Cell& cell, const model::Font& cell_font, int phonetic_font,
               RichString& rich) {
    rich = RichString{};
    rich.text = cell.value.text();
    const model::detail::CellExtra& extra = *cell.extra;
    if (!extra.font_runs.empty()) add_runs(extra.font_runs, cell_font, rich);
    if (extra.phonetics.empty()) return;
    for (const model::PhoneticRun& p : extra.phonetics)
        rich.phonetics.push_back({static_cast<std::uint32_t>(p.start - 1),
                                  static_cast<std::uint32_t>(p.start - 1 + p.length), p.text});
    rich.phonetic_properties = PhoneticProperties{phonetic_font, "noConversion", "left"};
}

// A cell's formula in A1, straight from the parsed formula: no text is parsed again, so a
// formula the engine holds can always be saved (even one whose R1C1 text would not parse).
void formula_a1(const model::detail::Cell& cell, int row, int col, std::string& out) {
    out = formula::to_a1_for_file(*cell.extra->formula, {row, col});
    if (!out.empty() && out.front() == '=') out.erase(0, 1);
}

class ModelCells : public CellSource {
  public:
    ModelCells(const model::Workbook& book, const model::Worksheet& sheet,
               std::shared_ptr<const ModelCellPlan> plan, bool strings_only = false)
        : book_(book),
          sheet_(sheet),
          data_(sheet.data()),
          plan_holder_(std::move(plan)),
          plan_(*plan_holder_),
          strings_only_(strings_only) {
        const int width = data_.width();
        columns_.resize(static_cast<size_t>(width) + 1);
        size_t e = 0;
        for (int col = 1; col <= width; ++col) {
            Cursor& c = columns_[static_cast<size_t>(col)];
            c.column = &data_.peek(col);
            c.empty = e;
            while (e < plan_.empties.size() && plan_.empties[e].col == col) ++e;
            c.empty_end = e;
            if (strings_only_) c.empty = c.empty_end;  // formatted empty cells hold no text
            size_hint_ += c.column->size();
            push(col);
        }
        if (plan_.keep) {
            kept_ = plan_.keep->formulas.begin();
            kept_end_ = plan_.keep->formulas.end();
        }
        bounds_ = find_bounds();
    }

    bool next(CellOut& out) override {
        const std::optional<CellPosition> next = order_.top();
        const bool have_cell = next.has_value();
        const CellPosition at = have_cell ? *next : CellPosition{UINT32_MAX, UINT32_MAX};
        // Kept formulas of positions without a cell are written where the file gave them no
        // result either.
        for (; kept_ != kept_end_ && kept_->first < at; ++kept_)
            if (kept_->second.cached.is_empty()) return kept_only(out);
        if (!have_cell) return false;
        order_.pop();
        cell_at(at, out);
        if (kept_ != kept_end_ && kept_->first == at) apply_kept(out);
        return true;
    }

    std::optional<CellBounds> bounds() const override { return bounds_; }
    std::size_t size_hint() const override { return size_hint_ + plan_.empties.size(); }

    std::unique_ptr<CellSource> strings_cursor() const override {
        return std::make_unique<ModelCells>(book_, sheet_, plan_holder_, true);
    }

    void leave_out_runs() override { without_runs_ = true; }

  private:
    struct Cursor {
        const model::detail::Column* column = nullptr;
        size_t content = 0;               // next used cell of the column
        size_t empty = 0, empty_end = 0;  // its formatted empty cells in plan_.empties
        size_t band = 0;                  // the style band of the last row given
        // The column's last text cell without formula, its style, and its runs and guides as
        // the file has them (kept while the next such cells repeat it).
        const model::detail::Cell* last_text = nullptr;
        model::StyleId last_text_style{};
        RichString rich;
    };

    static bool same_text_and_runs(const model::detail::Cell& a, const model::detail::Cell& b) {
        static const model::detail::CellExtra kNone;
        const model::detail::CellExtra& x = a.extra ? *a.extra : kNone;
        const model::detail::CellExtra& y = b.extra ? *b.extra : kNone;
        return a.value.text() == b.value.text() && x.font_runs == y.font_runs &&
               x.phonetics == y.phonetics;
    }

    std::uint32_t next_row(const Cursor& c) const {
        std::uint32_t row = UINT32_MAX;
        if (c.content < c.column->size())
            row = static_cast<std::uint32_t>(c.column->row_at(c.content));
        if (c.empty < c.empty_end)
            row = std::min(row, static_cast<std::uint32_t>(plan_.empties[c.empty].row));
        return row;
    }

    static bool string_cell(const model::detail::Cell& cell) {
        return cell.value.is_text() && !cell.has_formula();
    }

    // A strings cursor steps from one text cell without formula to the next. What it passes
    // over can only end a column's run of repeated texts where a kept formula lands on it,
    // and a repeat found or not gives the same shared string.
    void push(int col) {
        Cursor& c = columns_[static_cast<size_t>(col)];
        if (strings_only_)
            while (c.content < c.column->size() && !string_cell(c.column->cell_at(c.content)))
                ++c.content;
        const std::uint32_t row = next_row(c);
        order_.set(static_cast<std::uint32_t>(col), row);
    }

    model::StyleId style_at(Cursor& c, int row) {
        const auto& segments = c.column->styles.segments();
        while (c.band + 1 < segments.size() && segments[c.band + 1].start <= row) ++c.band;
        return segments[c.band].value;
    }

    // Neighbouring cells mostly share a style: the last one looked up is kept.
    void set_style(CellOut& out, model::StyleId id) {
        if (!looked_up_style_ || id != last_style_) {
            const auto it = plan_.xf_of_style.find(id);
            last_xf_ = it == plan_.xf_of_style.end() ? 0 : it->second;
            last_show_phonetic_ = book_.styles().get(id).show_phonetic;
            last_style_ = id;
            looked_up_style_ = true;
        }
        out.style = last_xf_;
        out.show_phonetic = last_show_phonetic_;
    }

    void cell_at(const CellPosition& at, CellOut& out) {
        Cursor& c = columns_[at.second];
        const int row = static_cast<int>(at.first);
        out.row = at.first;
        out.col = at.second;
        out.rich = nullptr;
        out.formula = {};
        out.f_attributes = nullptr;
        out.repeats_column_string = false;
        if (c.content < c.column->size() && c.column->row_at(c.content) == row) {
            const model::detail::Cell& cell = c.column->cell_at(c.content++);
            const model::StyleId id = style_at(c, row);
            set_style(out, id);
            out.value = &cell.value;
            if (cell.has_formula()) {
                if (strings_only_) {
                    out.formula = kSomeFormula;
                } else {
                    formula_a1(cell, row, static_cast<int>(at.second), formula_);
                    out.formula = formula_;
                }
            }
            if (cell.value.is_text() && !cell.has_formula()) {
                out.repeats_column_string = c.last_text && c.last_text_style == id &&
                                            same_text_and_runs(*c.last_text, cell);
                if (has_rich_text(cell) && !without_runs_) {
                    if (!out.repeats_column_string)
                        fill_rich(cell, book_.styles().get(id).font, plan_.phonetic_font, c.rich);
                    out.rich = &c.rich;
                }
                c.last_text = &cell;
                c.last_text_style = id;
            } else if (has_rich_text(cell) && !without_runs_ && !strings_only_) {
                fill_rich(cell, book_.styles().get(id).font, plan_.phonetic_font, rich_);
                out.rich = &rich_;
            }
        } else {
            set_style(out, plan_.empties[c.empty++].style);
            out.value = &empty_;
        }
        push(static_cast<int>(at.second));
    }

    void apply_kept(CellOut& out) {
        const KeptFormula& f = kept_->second;
        ++kept_;
        if (!out.formula.empty() || !(*out.value == f.cached)) return;  // given something since
        out.formula = f.text;
        // A text given a kept formula is written as the formula's result, not as a shared
        // string: the next text of its column repeats none.
        out.repeats_column_string = false;
        columns_[out.col].last_text = nullptr;
        if (!f.attributes.empty()) out.f_attributes = &f.attributes;
    }

    bool kept_only(CellOut& out) {
        const KeptFormula& f = kept_->second;
        out = CellOut{};
        out.row = kept_->first.first;
        out.col = kept_->first.second;
        out.value = &empty_;
        out.formula = f.text;
        if (!f.attributes.empty()) out.f_attributes = &f.attributes;
        ++kept_;
        return true;
    }

    void widen(std::optional<CellBounds>& b, std::uint32_t row, std::uint32_t col) const {
        if (!b) {
            b = CellBounds{row, col, row, col};
            return;
        }
        b->first_row = std::min(b->first_row, row);
        b->last_row = std::max(b->last_row, row);
        b->first_col = std::min(b->first_col, col);
        b->last_col = std::max(b->last_col, col);
    }

    bool has_cell(const CellPosition& at) const {
        if (at.second >= columns_.size()) return false;
        const Cursor& c = columns_[at.second];
        if (c.column->find(static_cast<int>(at.first))) return true;
        const auto first = plan_.empties.begin() + static_cast<std::ptrdiff_t>(c.empty);
        const auto last = plan_.empties.begin() + static_cast<std::ptrdiff_t>(c.empty_end);
        return std::binary_search(
            first, last, EmptyCell{static_cast<int>(at.first), 0, 0},
            [](const EmptyCell& a, const EmptyCell& b) { return a.row < b.row; });
    }

    std::optional<CellBounds> find_bounds() const {
        std::optional<CellBounds> b;
        for (size_t col = 1; col < columns_.size(); ++col) {
            const Cursor& c = columns_[col];
            const auto column = static_cast<std::uint32_t>(col);
            if (c.column->size() > 0) {
                widen(b, static_cast<std::uint32_t>(c.column->row_at(0)), column);
                widen(b, static_cast<std::uint32_t>(c.column->row_at(c.column->size() - 1)),
                      column);
            }
            if (c.empty < c.empty_end) {
                widen(b, static_cast<std::uint32_t>(plan_.empties[c.empty].row), column);
                widen(b, static_cast<std::uint32_t>(plan_.empties[c.empty_end - 1].row), column);
            }
        }
        if (plan_.keep)
            for (const auto& [at, f] : plan_.keep->formulas)
                if (f.cached.is_empty() && !has_cell(at)) widen(b, at.first, at.second);
        return b;
    }

    // What a strings cursor gives as the formula of a cell that has one.
    static constexpr std::string_view kSomeFormula = "0";

    const model::Workbook& book_;
    const model::Worksheet& sheet_;
    const model::detail::SheetData& data_;
    std::shared_ptr<const ModelCellPlan> plan_holder_;  // shared with the strings cursor
    const ModelCellPlan& plan_;
    bool strings_only_ = false;
    bool without_runs_ = false;
    std::vector<Cursor> columns_;  // index 0 unused
    RowOrder order_;
    bool looked_up_style_ = false;
    model::StyleId last_style_{};
    int last_xf_ = 0;
    bool last_show_phonetic_ = false;
    std::map<CellPosition, KeptFormula>::const_iterator kept_, kept_end_;
    std::optional<CellBounds> bounds_;
    std::size_t size_hint_ = 0;  // the used cells of the columns
    std::string formula_;
    RichString rich_;
    const Value empty_;
};

}  // namespace

bool has_rich_text(const model::detail::Cell& cell) {
    return cell.value.is_text() && cell.extra &&
           (!cell.extra->font_runs.empty() || !cell.extra->phonetics.empty());
}

std::shared_ptr<CellSource> model_cells(const model::Workbook& book, const model::Worksheet& sheet,
                                        ModelCellPlan plan) {
    return std::make_shared<ModelCells>(book, sheet,
                                        std::make_shared<const ModelCellPlan>(std::move(plan)));
}

}  // namespace host::xlsx::detail
