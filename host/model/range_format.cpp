// Range formats: fonts, fills, borders, alignment, number formats, phonetic visibility,
// merges, hidden rows and columns, sizes, auto-fit, geometry and selection.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/style_ops.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/range.hpp"

namespace host::model {

using detail::apply_font;
using detail::apply_style;
using detail::style_at;

// --- Font

RangeFont::RangeFont(const Range& range) : range_(range) {}

namespace {
const Font& font_of(const Range& r) { return style_at(r.worksheet(), r.row(), r.column()).font; }
}  // namespace

std::string RangeFont::name() const { return font_of(range_).name; }
void RangeFont::set_name(const std::string& name) const {
    apply_font(range_.worksheet(), range_.area(), [&](Font& f) { f.name = name; });
}
double RangeFont::size() const { return font_of(range_).size; }
void RangeFont::set_size(double size) const {
    if (size < 1 || size > 409) raise_1004("Unable to set the Size property of the Font class");
    apply_font(range_.worksheet(), range_.area(), [&](Font& f) { f.size = size; });
}
int RangeFont::color_index() const { return font_of(range_).color_index; }
void RangeFont::set_color_index(int index) const {
    int ci = normalise_color_index(index);
    apply_font(range_.worksheet(), range_.area(), [&](Font& f) { f.color_index = ci; });
}
bool RangeFont::bold() const { return font_of(range_).bold; }
void RangeFont::set_bold(bool bold) const {
    apply_font(range_.worksheet(), range_.area(), [&](Font& f) { f.bold = bold; });
}
bool RangeFont::italic() const { return font_of(range_).italic; }
void RangeFont::set_italic(bool italic) const {
    apply_font(range_.worksheet(), range_.area(), [&](Font& f) { f.italic = italic; });
}

// --- Borders

RangeBorder::RangeBorder(const Range& range, BorderEdge edge) : range_(range), edge_(edge) {}

// Every getter here reports one representative cell. Left and Top come from the top-left cell,
// Right from the top-right cell and Bottom from the bottom-left cell. The inside edges read the
// top-left cell's Right or Bottom side, which is the line between the first and second column or
// row.
BorderLine RangeBorder::line() const {
    const Area& a = range_.area();
    const Worksheet& ws = range_.worksheet();
    auto edge = [&](int row, int col, BorderEdge e) {
        return style_at(ws, row, col).borders[static_cast<std::size_t>(e)];
    };
    switch (edge_) {
        case BorderEdge::Left:
            return edge(a.top, a.left, BorderEdge::Left);
        case BorderEdge::Top:
            return edge(a.top, a.left, BorderEdge::Top);
        case BorderEdge::Right:
            return edge(a.top, a.right, BorderEdge::Right);
        case BorderEdge::Bottom:
            return edge(a.bottom, a.left, BorderEdge::Bottom);
        case BorderEdge::InsideVertical:
            // A range one column wide has no inside vertical line, so it reads as an empty
            // BorderLine rather than as any cell's border.
            return a.right > a.left ? edge(a.top, a.left, BorderEdge::Right) : BorderLine{};
        case BorderEdge::InsideHorizontal:
            return a.bottom > a.top ? edge(a.top, a.left, BorderEdge::Bottom) : BorderLine{};
    }
    // Reached only for an edge value outside the listed enumerators.
    return {};
}

// Outer edges change only the cells along that side. An inside edge is written on both neighbours
// of every inner boundary. For columns 2..4, InsideVertical sets Right on columns 2..3 and Left on
// columns 3..4, so each shared line is stored on both cells.
template <class F>
void RangeBorder::apply(F&& change) const {
    const Area& a = range_.area();
    Worksheet& ws = range_.worksheet();
    auto on = [&](Area part, BorderEdge e) {
        apply_style(ws, part,
                    [&](CellStyle& s) { change(s.borders[static_cast<std::size_t>(e)]); });
    };
    switch (edge_) {
        case BorderEdge::Left:
            on({a.top, a.left, a.bottom, a.left}, BorderEdge::Left);
            break;
        case BorderEdge::Top:
            on({a.top, a.left, a.top, a.right}, BorderEdge::Top);
            break;
        case BorderEdge::Right:
            on({a.top, a.right, a.bottom, a.right}, BorderEdge::Right);
            break;
        case BorderEdge::Bottom:
            on({a.bottom, a.left, a.bottom, a.right}, BorderEdge::Bottom);
            break;
        case BorderEdge::InsideVertical:
            // With a single column there is no inner boundary, so nothing is changed.
            if (a.right > a.left) {
                on({a.top, a.left, a.bottom, a.right - 1}, BorderEdge::Right);
                on({a.top, a.left + 1, a.bottom, a.right}, BorderEdge::Left);
            }
            break;
        case BorderEdge::InsideHorizontal:
            if (a.bottom > a.top) {
                on({a.top, a.left, a.bottom - 1, a.right}, BorderEdge::Bottom);
                on({a.top + 1, a.left, a.bottom, a.right}, BorderEdge::Top);
            }
            break;
    }
}

LineStyle RangeBorder::line_style() const { return line().style; }
void RangeBorder::set_line_style(LineStyle style) const {
    apply([&](BorderLine& l) { l.style = style; });
}
BorderWeight RangeBorder::weight() const { return line().weight; }
// Giving a missing line a weight or a colour draws it, as the host does.
void RangeBorder::set_weight(BorderWeight weight) const {
    apply([&](BorderLine& l) {
        l.weight = weight;
        // A line that already has a style keeps it; only a missing one becomes Continuous.
        if (l.style == LineStyle::None) l.style = LineStyle::Continuous;
    });
}
int RangeBorder::color_index() const { return line().color_index; }
void RangeBorder::set_color_index(int index) const {
    // The index is normalised once, before the lambda, so every affected cell receives the same
    // value.
    int ci = normalise_color_index(index);
    apply([&](BorderLine& l) {
        l.color_index = ci;
        if (l.style == LineStyle::None) l.style = LineStyle::Continuous;
    });
}

// --- Other formats

int Range::interior_color_index() const {
    // The interior, alignment, wrap and phonetic getters all read only the range's top-left cell.
    // Their setters write the whole area.
    return style_at(*sheet_, area_.top, area_.left).fill_color_index;
}
void Range::set_interior_color_index(int index) const {
    int ci = normalise_color_index(index);
    apply_style(*sheet_, area_, [&](CellStyle& s) { s.fill_color_index = ci; });
}
HAlign Range::horizontal_alignment() const {
    return style_at(*sheet_, area_.top, area_.left).horizontal;
}
void Range::set_horizontal_alignment(HAlign align) const {
    apply_style(*sheet_, area_, [&](CellStyle& s) { s.horizontal = align; });
}
bool Range::wrap_text() const { return style_at(*sheet_, area_.top, area_.left).wrap_text; }
void Range::set_wrap_text(bool wrap) const {
    apply_style(*sheet_, area_, [&](CellStyle& s) { s.wrap_text = wrap; });
}
void Range::set_number_format(const std::string& format) const {
    apply_style(*sheet_, area_,
                [&](CellStyle& s) { s.number_format = format.empty() ? "General" : format; });
}
bool Range::phonetics_visible() const {
    return style_at(*sheet_, area_.top, area_.left).show_phonetic;
}
void Range::set_phonetics_visible(bool visible) const {
    apply_style(*sheet_, area_, [&](CellStyle& s) { s.show_phonetic = visible; });
}

// --- Merges

void Range::merge() const {
    // Both calls come before the merge list or any cell is changed.
    detail::note_merges(*sheet_);
    detail::note_area(*sheet_, area_);
    auto& merges = sheet_->data().merges;
    // Every merge that overlaps the range is dropped whole, even if it only touches it. Merging
    // B2:C3 removes an existing A1:B2 entirely.
    std::erase_if(merges, [&](const Area& m) { return m.intersects(area_); });
    // A one-cell range adds no merge, yet the overlapping merges are still removed and a layout
    // change is still reported.
    if (area_.cell_count() > 1) {
        // Only the top-left cell keeps its content.
        for (int c = area_.left; c <= std::min(area_.right, sheet_->data().width()); ++c) {
            if (!sheet_->data().existing(c)) continue;
            detail::Column& column = sheet_->data().column(c);
            std::vector<int> rows;
            // lower_bound finds the first stored cell at or below area_.top. Cells come in row
            // order, so the loop can stop at the first row past area_.bottom.
            for (std::size_t i = column.lower_bound(area_.top);
                 i < column.size() && column.row_at(i) <= area_.bottom; ++i)
                if (!(column.row_at(i) == area_.top && c == area_.left)) {
                    detail::clear_cell_content(column.cell_at(i));
                    rows.push_back(column.row_at(i));
                }
            // The rows whose content was cleared are marked touched only after the scan of that
            // column has finished.
            for (int r : rows) column.touched(r);
        }
        merges.push_back(area_);
        // Cleared cells can change results that depend on them, so a recalculation over the merged
        // area follows.
        detail::recalculate(workbook(), sheet_, &area_);
    }
    detail::changed(*sheet_, ModelChange::Kind::Layout);
    detail::changed(*sheet_, ModelChange::Kind::Cells, area_);
}

void Range::unmerge() const {
    detail::note_merges(*sheet_);
    // Any merge that intersects the range is removed, not only a merge that exactly matches it.
    std::erase_if(sheet_->data().merges, [&](const Area& m) { return m.intersects(area_); });
    detail::changed(*sheet_, ModelChange::Kind::Layout);
}

// Only the top-left cell of the range decides the answer. A range that overlaps a merge elsewhere
// reports false.
bool Range::merge_cells() const {
    for (const Area& m : sheet_->data().merges)
        if (m.contains(area_.top, area_.left)) return true;
    return false;
}

Range Range::merge_area() const {
    for (const Area& m : sheet_->data().merges)
        if (m.contains(area_.top, area_.left)) return Range(*sheet_, m);
    // Outside any merge, the answer is the one-cell range at the top-left corner.
    return Range(*sheet_, {area_.top, area_.left, area_.top, area_.left});
}

// --- Rows and columns

bool Range::hidden() const {
    // For several rows, only the first row's hidden flag is read. The same holds for columns
    // below.
    if (area_.is_entire_rows()) return sheet_->data().rows.get(area_.top).hidden;
    if (area_.is_entire_columns()) return sheet_->column_hidden(area_.left);
    raise_1004("Unable to get the Hidden property of the Range class: not entire rows or columns");
}

void Range::set_hidden(bool hidden) const {
    if (area_.is_entire_rows()) {
        detail::note_row_props(*sheet_);
        // transform hands each row's properties over by value and stores the returned copy. Only
        // the hidden flag is altered, so height is kept.
        sheet_->data().rows.transform(area_.top, area_.bottom, [&](detail::RowProps p) {
            p.hidden = hidden;
            return p;
        });
    } else if (area_.is_entire_columns()) {
        detail::note_column_props(*sheet_);
        for (int c = area_.left; c <= area_.right; ++c)
            sheet_->data().column_props[static_cast<std::size_t>(c)].hidden = hidden;
    } else {
        raise_1004(
            "Unable to set the Hidden property of the Range class: not entire rows or columns");
    }
    detail::changed(*sheet_, ModelChange::Kind::Layout);
}

// A hidden column or row reads as width or height 0, as in the host.
double Range::column_width() const {
    // Only the range's left column is read.
    return sheet_->column_hidden(area_.left) ? 0.0 : sheet_->column_width(area_.left);
}
void Range::set_column_width(double width) const {
    // The limits are inclusive, so 0 and 255 are accepted. A width of 0 leaves the hidden flag as
    // it is.
    if (width < 0 || width > 255)
        raise_1004("Unable to set the ColumnWidth property: width out of 0-255");
    detail::note_column_props(*sheet_);
    for (int c = area_.left; c <= area_.right; ++c)
        sheet_->data().column_props[static_cast<std::size_t>(c)].width = width;
    detail::changed(*sheet_, ModelChange::Kind::Layout);
}

double Range::row_height() const {
    return sheet_->row_hidden(area_.top) ? 0.0 : sheet_->row_height(area_.top);
}
void Range::set_row_height(double height) const {
    // The limits are inclusive. The 409 cap matches the cap autofit_rows puts on measured heights.
    if (height < 0 || height > 409)
        raise_1004("Unable to set the RowHeight property: height out of 0-409");
    detail::note_row_props(*sheet_);
    sheet_->data().rows.transform(area_.top, area_.bottom, [&](detail::RowProps p) {
        p.height = height;
        return p;
    });
    detail::changed(*sheet_, ModelChange::Kind::Layout);
}

namespace {

// Lines a used cell shows: only a text, or a number under a format with literal text, can
// show more than one, so most numbers need no formatting here.
double lines_shown(const detail::Cell& cell, const std::string& format) {
    // The count is one more than the number of line feeds. "a\nb" gives 2.
    auto lines = [](std::string_view shown) {
        return 1 + static_cast<double>(std::count(shown.begin(), shown.end(), '\n'));
    };
    if (cell.value.is_text()) return lines(cell.value.text());
    // Empty, boolean and error values count as one line. So does a number under General, "@" or no
    // format, which skips formatting it.
    if (!cell.value.is_number() || format == "General" || format == "@" || format.empty()) return 1;
    return lines(detail::display_text(cell.value, format));
}

}  // namespace

namespace {
constexpr double kPhoneticScale = 0.6;
}  // namespace

void Range::autofit_rows() const {
    // Rows of the range go back to the default height; rows with text then get the height
    // of their tallest text. Merged cells do not count, as in the host.
    const auto& data = sheet_->data();
    // Starting one row above the range means that, when no column holds content inside it, tallest
    // ends up empty and every row falls back to the default.
    int last = area_.top - 1;
    const int right = std::min(area_.right, data.width());  // no cells right of it
    for (int c = area_.left; c <= right; ++c)
        last = std::max(last, std::min(area_.bottom, data.column(c).last_content_row()));
    constexpr double kNone = -1;
    // Each index is row minus area_.top. kNone marks rows where no cell was measured.
    std::vector<double> tallest(static_cast<std::size_t>(last - area_.top + 1), kNone);
    const StyleTable& styles = sheet_->workbook().styles();
    for (int c = area_.left; c <= right; ++c) {
        const detail::Column& column = data.column(c);
        // The column's style runs are walked along with its cells, which come in row order.
        const auto& bands = column.styles.segments();
        std::size_t band = 0;
        for (std::size_t i = column.lower_bound(area_.top);
             i < column.size() && column.row_at(i) <= last; ++i) {
            const detail::Cell& cell = column.cell_at(i);
            int row = column.row_at(i);
            if (!cell.has_content()) continue;
            if (std::any_of(data.merges.begin(), data.merges.end(),
                            [&](const Area& m) { return m.contains(row, c); }))
                continue;
            while (band + 1 < bands.size() && bands[band + 1].start <= row) ++band;
            const CellStyle& style = styles.get(bands[band].value);
            double size = style.font.size;
            if (cell.extra)
                for (const FontRun& run : cell.extra->font_runs)
                    size = std::max(size, run.font.size);
            // The tallest font wins, including rich-text runs. Two lines at 11 points give 2 × 11
            // × 1.1875 = 26.125.
            double h = lines_shown(cell, style.number_format) * size * 1.1875;
            // Visible phonetic guides stand in a line of their own above the text, in type
            // three fifths the size of the text's.
            if (style.show_phonetic && cell.extra && !cell.extra->phonetics.empty())
                h += kPhoneticScale * size * 1.1875;
            h = std::min(409.0, h);
            // Several columns can measure the same row; the row keeps the largest value found.
            double& t = tallest[static_cast<std::size_t>(row - area_.top)];
            t = std::max(t, h);
        }
    }
    detail::note_row_props(*sheet_);
    // Each run of rows that get one height is given it at once (-1 being the default): a
    // sheet fitted before keeps its runs as they are instead of losing and regaining them.
    auto& rows = sheet_->data().rows;
    const auto height_of = [&](int row) {
        const std::size_t k = static_cast<std::size_t>(row - area_.top);
        // Rows below the last one with content were never measured, so they get the default.
        if (k >= tallest.size()) return -1.0;
        const double h = tallest[k];
        // A height within 1e-9 of the default is stored as -1 too, so such a row is treated like
        // an unmeasured one.
        return h == kNone || std::abs(h - kDefaultRowHeight) < 1e-9 ? -1.0 : h;
    };
    const int last_measured = area_.top + static_cast<int>(tallest.size()) - 1;
    for (int first = area_.top; first <= area_.bottom;) {
        const double h = height_of(first);
        int end = first;  // the run's last row
        while (end < area_.bottom) {
            // For rows 1..1000 with measured heights [-1, 20, 20], the runs are 1..1, 2..3 and
            // then 4..1000. The last run is set in a single call.
            if (end >= last_measured) {  // below it every row has the default height
                // A non-default run ends at last_measured. The next pass then starts a default run
                // that reaches area_.bottom at once.
                if (h == -1.0) end = area_.bottom;
                break;
            }
            if (height_of(end + 1) != h) break;
            ++end;
        }
        rows.transform(first, end, [h](detail::RowProps p) {
            p.height = h;
            return p;
        });
        first = end + 1;
    }
    detail::changed(*sheet_, ModelChange::Kind::Layout);
}

// --- Geometry

double Range::top() const { return sheet_->row_top(area_.top); }
double Range::left() const { return sheet_->column_left(area_.left); }

// The height runs from the top edge of the first row to the bottom edge of the last row. A hidden
// last row adds nothing below its top.
double Range::height() const {
    double bottom_edge =
        sheet_->row_top(area_.bottom) +
        (sheet_->row_hidden(area_.bottom) ? 0.0 : sheet_->row_height(area_.bottom));
    return bottom_edge - top();
}

// Each visible column adds its width in points plus 3.75. Columns that are hidden or have width 0
// add nothing, not even the 3.75.
double Range::width() const {
    double w = 0;
    for (int c = area_.left; c <= area_.right; ++c)
        if (!sheet_->column_hidden(c) && sheet_->column_width(c) > 0)
            w += sheet_->column_width(c) * kPointsPerWidthUnit + 3.75;
    return w;
}

// --- Selection

void Range::select() const {
    // Selection is allowed only on the active sheet. The check runs before any state is touched.
    if (!sheet_->is_active())
        raise_1004("Select method of Range class failed: the sheet is not the active sheet");
    // The result is computed before the assignments below. The state is always written, but the
    // notice and the selection-change event fire only when something actually differed. Selecting
    // the same range twice raises the event once.
    bool changed = !(sheet_->selection_ == area_) || !sheet_->selected_shape_.empty() ||
                   sheet_->active_row_ != area_.top || sheet_->active_column_ != area_.left;
    sheet_->selection_ = area_;
    sheet_->active_row_ = area_.top;
    sheet_->active_column_ = area_.left;
    sheet_->selected_shape_.clear();
    if (!changed) return;
    ApplicationInternals app = internals(application());
    app.notify({ModelChange::Kind::Selection, sheet_, &sheet_->workbook(), area_});
    app.raise_selection_change(*sheet_, *this);
}

void Range::activate() const {
    if (!sheet_->is_active())
        raise_1004("Activate method of Range class failed: the sheet is not the active sheet");
    // With no shape selected and the cell inside the current selection, only the active cell
    // moves. The whole selection is reported, even when the active cell did not change, and no
    // selection-change event is raised.
    if (sheet_->selected_shape_.empty() && sheet_->selection_.contains(area_.top, area_.left)) {
        sheet_->active_row_ = area_.top;
        sheet_->active_column_ = area_.left;
        const ModelChange change{ModelChange::Kind::Selection, sheet_, &sheet_->workbook(),
                                 sheet_->selection_};
        internals(application()).notify(change);
        return;
    }
    // Otherwise the selection shrinks to the single cell, through select, which may raise the
    // event.
    Range(*sheet_, {area_.top, area_.left, area_.top, area_.left}).select();
}

}  // namespace host::model
