// Images of what writes change, and replaying them backwards.
#include "host/model/detail/journal.hpp"

#include <algorithm>
#include <utility>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/changes.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/undo.hpp"
#include "host/model/workbook.hpp"

namespace host::model::detail {

namespace {

enum KeyKind {
    kCell = 0,
    kValue,
    kStyles,
    kRowProps,
    kColumnProps,
    kMerges,
    kFormats,
    kShapes,
    kSheet
};

CellCopy copy_of(int row, int column, const Cell& cell) {
    CellCopy copy{row, column, cell.value, nullptr, {}, {}};
    if (cell.extra) {
        copy.formula = cell.extra->formula;
        copy.font_runs = cell.extra->font_runs;
        copy.phonetics = cell.extra->phonetics;
    }
    return copy;
}

AreaImage image_of(Worksheet& sheet, const Area& area) {
    AreaImage image{&sheet, area, {}};
    const SheetData& data = sheet.data();
    for (int c = area.left; c <= std::min(area.right, data.width()); ++c) {
        const Column& column = data.peek(c);
        for (std::size_t i = column.lower_bound(area.top);
             i < column.size() && column.row_at(i) <= area.bottom; ++i)
            image.cells.push_back(copy_of(column.row_at(i), c, column.cell_at(i)));
    }
    return image;
}

// --- Replaying one record: restore it, recording what it replaces into `out`.

void restore(AreaImage& image, Journal& out) {
    Worksheet& sheet = *image.sheet;
    out.area(sheet, image.area);
    const Area& a = image.area;
    for (int c = a.left; c <= std::min(a.right, sheet.data().width()); ++c) {
        Column* column = sheet.data().existing(c);
        if (!column) continue;
        std::vector<int> rows;
        for (std::size_t i = column->lower_bound(a.top);
             i < column->size() && column->row_at(i) <= a.bottom; ++i) {
            clear_cell_content(column->cell_at(i));
            rows.push_back(column->row_at(i));
        }
        for (int r : rows) column->touched(r);
    }
    for (CellCopy& copy : image.cells) {
        Column& column = sheet.data().column(copy.column);
        Cell& cell = column.ensure(copy.row);
        cell.value = std::move(copy.value);
        if (copy.formula || !copy.font_runs.empty() || !copy.phonetics.empty()) {
            CellExtra& extra = cell.ensure_extra();
            extra.formula = std::move(copy.formula);
            extra.font_runs = std::move(copy.font_runs);
            extra.phonetics = std::move(copy.phonetics);
        }
        column.touched(copy.row);
    }
    changed(sheet, ModelChange::Kind::Cells, a);
}

void restore(ValueImage& image, Journal& out) {
    Column* column = image.sheet->data().existing(image.column);
    Cell* cell = column ? column->find(image.row) : nullptr;
    if (!cell) return;
    out.value(*image.sheet, image.row, image.column);
    cell->value = std::move(image.value);
    column->touched(image.row);
    changed(*image.sheet, ModelChange::Kind::Cells,
            {image.row, image.column, image.row, image.column});
}

void restore(StyleImage& image, Journal& out) {
    out.styles(*image.sheet, image.column, image.column);
    Column& column = image.sheet->data().column(image.column);
    column.styles = std::move(image.styles);
    column.texts_changed();
    changed(*image.sheet, ModelChange::Kind::Cells, {1, image.column, kMaxRow, image.column});
}

void restore(BlankStylesImage& image, Journal& out) {
    Worksheet& sheet = *image.sheet;
    SheetData& data = sheet.data();
    for (int c = image.left; c <= std::min(image.right, data.width()); ++c) {
        Column* column = data.existing(c);
        if (!column) continue;
        out.styles(sheet, c, c);
        column->styles = SegmentMap<StyleId>{};
        column->texts_changed();
    }
    changed(sheet, ModelChange::Kind::Cells, {1, image.left, kMaxRow, image.right});
}

void restore(RowPropsImage& image, Journal& out) {
    out.row_props(*image.sheet);
    image.sheet->data().rows = std::move(image.rows);
    changed(*image.sheet, ModelChange::Kind::Layout);
}

void restore(ColumnPropsImage& image, Journal& out) {
    out.column_props(*image.sheet);
    image.sheet->data().column_props = image.columns;
    changed(*image.sheet, ModelChange::Kind::Layout);
}

void restore(MergesImage& image, Journal& out) {
    out.merges(*image.sheet);
    image.sheet->data().merges = std::move(image.merges);
    changed(*image.sheet, ModelChange::Kind::Layout);
}

void restore(FormatsImage& image, Journal& out) {
    out.formats(*image.sheet);
    image.sheet->data().conditional_formats = std::move(image.formats);
    changed(*image.sheet, ModelChange::Kind::Cells, {1, 1, kMaxRow, kMaxColumn});
}

void restore(ShapesImage& image, Journal& out) {
    out.shapes(*image.sheet);
    auto& list = image.sheet->shape_list();
    list.clear();
    for (Shape& shape : image.shapes) list.push_back(std::make_unique<Shape>(std::move(shape)));
    image.sheet->selected_shape_name() = image.selected;
    changed(*image.sheet, ModelChange::Kind::Layout);
}

void restore(ExtrasImage& image, Journal& out) {
    out.extras(*image.sheet, image.extras);
    image.extras->restore(*image.image);
}

void restore(SheetImage& image, Journal& out) {
    out.sheet(*image.sheet);
    image.sheet->restore_properties(std::move(image.name), image.visible,
                                    std::move(image.page_setup));
}

void restore(SheetAdded& added, Journal& out) {
    Worksheet& sheet = *added.sheet;
    const int index = sheet.index();
    std::unique_ptr<Worksheet> held = sheet.workbook().take_sheet(sheet, added.was_active);
    if (held) out.sheet_taken_out(sheet, index, std::move(held));
}

void restore(SheetTakenOut& taken, Journal& out) {
    Workbook& workbook = taken.sheet->workbook();
    Worksheet* active = workbook.active_sheet();
    workbook.put_sheet(std::move(taken.held), taken.index);
    out.sheet_added(*taken.sheet, active);
}

void restore(RowMove& move, Journal&) {
    // move_rows records the opposite move itself.
    move_rows(*move.sheet, move.at, move.count);
}

}  // namespace

void changed(Worksheet& sheet, ModelChange::Kind kind, const Area& area) {
    sheet.workbook().mark_changed();
    internals(sheet.application()).notify({kind, &sheet, &sheet.workbook(), area});
}

Journal* journal_of(Worksheet& sheet) { return sheet.application().undo_history().journal(); }

Journal* step_journal_of(Worksheet& sheet) {
    UndoHistory& history = sheet.application().undo_history();
    return history.recording() ? history.journal() : nullptr;
}

void Journal::area(Worksheet& sheet, const Area& area) {
    if (area.cell_count() == 1 && !first_time({&sheet, area.top, area.left, kCell})) return;
    AreaImage image = image_of(sheet, area);
    weight_ += image.cells.size() + 1;
    records_.push_back(std::move(image));
}

void Journal::value(Worksheet& sheet, int row, int column) {
    // A full image of the cell taken earlier in this epoch restores the value too.
    if (seen_.contains({&sheet, row, column, kCell})) return;
    if (!first_time({&sheet, row, column, kValue})) return;
    const Cell* cell = sheet.data().find(row, column);
    if (!cell) return;
    ++weight_;
    records_.push_back(ValueImage{&sheet, row, column, cell->value});
}

void Journal::styles(Worksheet& sheet, int left, int right) {
    // Columns without storage have the default style throughout: a run of them is one record,
    // so formatting entire rows costs what the sheet's used columns cost.
    const SheetData& data = sheet.data();
    int blank_from = 0;
    auto end_blank_run = [&](int before) {
        if (blank_from == 0) return;
        ++weight_;
        records_.push_back(BlankStylesImage{&sheet, blank_from, before - 1});
        blank_from = 0;
    };
    for (int c = left; c <= std::min(right, data.width()); ++c) {
        const Column* column = data.existing(c);
        if (!column) {
            if (blank_from == 0) blank_from = c;
            continue;
        }
        end_blank_run(c);
        if (!first_time({&sheet, 0, c, kStyles})) continue;
        ++weight_;
        records_.push_back(StyleImage{&sheet, c, column->styles});
    }
    if (right > data.width() && blank_from == 0) blank_from = std::max(left, data.width() + 1);
    end_blank_run(right + 1);
}

void Journal::row_props(Worksheet& sheet) {
    if (!first_time({&sheet, 0, 0, kRowProps})) return;
    ++weight_;
    records_.push_back(RowPropsImage{&sheet, sheet.data().rows});
}

void Journal::column_props(Worksheet& sheet) {
    if (!first_time({&sheet, 0, 0, kColumnProps})) return;
    ++weight_;
    records_.push_back(ColumnPropsImage{&sheet, sheet.data().column_props});
}

void Journal::merges(Worksheet& sheet) {
    if (!first_time({&sheet, 0, 0, kMerges})) return;
    ++weight_;
    records_.push_back(MergesImage{&sheet, sheet.data().merges});
}

void Journal::formats(Worksheet& sheet) {
    if (!first_time({&sheet, 0, 0, kFormats})) return;
    ++weight_;
    records_.push_back(FormatsImage{&sheet, sheet.data().conditional_formats});
}

void Journal::shapes(Worksheet& sheet) {
    if (!first_time({&sheet, 0, 0, kShapes})) return;
    ShapesImage image{&sheet, {}, sheet.selected_shape_name()};
    for (const auto& shape : sheet.shape_list()) image.shapes.push_back(*shape);
    weight_ += image.shapes.size() + 1;
    records_.push_back(std::move(image));
}

void Journal::file_extras(Worksheet& sheet) {
    Workbook& workbook = sheet.workbook();
    if (workbook.file_extras()) extras(sheet, workbook.file_extras());
    for (Worksheet* each : workbook.sheets())
        if (each->file_extras()) extras(sheet, each->file_extras());
}

void Journal::extras(Worksheet& sheet, const std::shared_ptr<FileExtras>& extras) {
    ++weight_;
    records_.push_back(ExtrasImage{&sheet, extras, extras->image()});
}

void Journal::sheet(Worksheet& sheet) {
    // A sheet being made is not in its workbook yet: adding it is what the step records.
    const auto listed = sheet.workbook().sheets();
    if (std::find(listed.begin(), listed.end(), &sheet) == listed.end()) return;
    if (!first_time({&sheet, 0, 0, kSheet})) return;
    ++weight_;
    records_.push_back(
        SheetImage{&sheet, sheet.name(), sheet.visible(), std::as_const(sheet).page_setup()});
}

void Journal::sheet_added(Worksheet& sheet, Worksheet* was_active) {
    ++weight_;
    records_.push_back(SheetAdded{&sheet, was_active});
}

void Journal::sheet_taken_out(Worksheet& sheet, int index, std::unique_ptr<Worksheet> held) {
    ++weight_;
    records_.push_back(SheetTakenOut{&sheet, index, std::move(held)});
}

void Journal::moved_rows(Worksheet& sheet, int at, int count) {
    records_.push_back(RowMove{&sheet, at, -count});
    ++weight_;
    // Positions recorded before the move no longer name the same rows.
    seen_.clear();
}

bool Journal::touches(const Workbook* workbook, const Worksheet* sheet) const {
    for (const Record& record : records_) {
        const Worksheet* named =
            std::visit([](const auto& r) -> const Worksheet* { return r.sheet; }, record);
        if (sheet ? named == sheet : &named->workbook() == workbook) return true;
    }
    return false;
}

void Journal::replay_into(Journal& out) {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        std::visit([&](auto& record) { restore(record, out); }, *it);
    records_.clear();
    seen_.clear();
    weight_ = 0;
}

}  // namespace host::model::detail
