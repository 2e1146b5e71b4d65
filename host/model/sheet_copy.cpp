// Copies of worksheets, within a workbook or into a new one, with everything on them.
#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/sheet_data.hpp"
#include "host/text/compare.hpp"

namespace host::model {

namespace {

std::string unique_name(Workbook& wb, const std::string& base) {
    if (!wb.find_sheet(base)) return base;
    for (int n = 2;; ++n) {
        std::string name = base + " (" + std::to_string(n) + ")";
        if (!wb.find_sheet(name)) return name;
    }
}

// A copy keeps its code name unless the workbook already has it; then a number follows.
std::string unique_code_name(Workbook& wb, const std::string& base) {
    auto taken = [&](const std::string& name) {
        for (Worksheet* ws : wb.sheets())
            if (text::same_name(ws->code_name(), name)) return true;
        return false;
    };
    if (base.empty() || !taken(base)) return base;
    for (int n = 1;; ++n)
        if (!taken(base + std::to_string(n))) return base + std::to_string(n);
}

void copy_cells(const Worksheet& from, Worksheet& to) {
    const StyleTable& src_styles = from.workbook().styles();
    StyleTable& dst_styles = to.workbook().styles();
    bool same_book = &src_styles == &dst_styles;
    const detail::SheetData& src = from.data();
    detail::SheetData& dst = to.data();
    for (int c = 1; c <= src.width(); ++c) {
        const detail::Column* from_column = src.existing(c);
        if (!from_column) continue;
        const detail::Column& sc = *from_column;
        detail::Column& dc = dst.column(c);
        for (std::size_t i = 0; i < sc.size(); ++i) {
            const detail::Cell& cell = sc.cell_at(i);
            detail::Cell& copy = dc.ensure(sc.row_at(i));
            copy.value = cell.value;
            if (cell.extra) copy.extra = std::make_unique<detail::CellExtra>(*cell.extra);
            dc.touched(sc.row_at(i));
        }
        const auto& segs = sc.styles.segments();
        for (std::size_t k = 0; k < segs.size(); ++k) {
            StyleId id = same_book ? segs[k].value
                                   : dst_styles.intern(CellStyle(src_styles.get(segs[k].value)));
            dc.styles.set(segs[k].start, sc.styles.segment_end(k), id);
        }
    }
    dst.rows = src.rows;
    dst.column_props = src.column_props;
    dst.merges = src.merges;
    dst.conditional_formats = src.conditional_formats;
}

}  // namespace

Worksheet& Worksheet::copy_after(Worksheet& after) const {
    Workbook& wb = after.workbook();
    std::string code = unique_code_name(wb, code_name_);
    Worksheet& copy = wb.add_sheet(unique_name(wb, name_), &after);
    copy.set_code_name(code);
    // Undoing the copy takes the whole sheet out: filling it needs no record of its own.
    UndoHistory::Suspend unrecorded(application().undo_history());
    copy_cells(*this, copy);
    for (const auto& shape : shapes_) copy.shapes_.push_back(std::make_unique<Shape>(*shape));
    copy.ole_objects_ = ole_objects_;
    copy.page_setup_ = page_setup_;
    copy.selection_ = selection_;
    copy.active_row_ = active_row_;
    copy.active_column_ = active_column_;
    return copy;
}

Workbook& Worksheet::copy_to_new_workbook() const {
    Workbook& wb = application().add_workbook();
    Worksheet& placeholder = wb.sheet(1);
    placeholder.set_name("~placeholder~");
    placeholder.set_code_name({});
    Worksheet& copy = copy_after(placeholder);
    wb.delete_sheet(placeholder);
    copy.set_code_name(code_name_);
    wb.set_active_sheet(&copy);
    return wb;
}

}  // namespace host::model
