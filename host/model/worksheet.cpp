// A worksheet's identity, navigation, objects, shapes, selection and row/column properties.
#include "host/model/worksheet.hpp"

#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/workbook.hpp"
#include "host/text/compare.hpp"
#include "host/text/utf.hpp"

namespace host::model {

namespace {

void check_row(int row) {
    if (!valid_row(row))
        raise_1004("Row " + std::to_string(row) + " lies outside the sheet (1-1048576)");
}
void check_column(int column) {
    if (!valid_column(column))
        raise_1004("Column " + std::to_string(column) + " lies outside the sheet (1-16384)");
}

double effective_height(const detail::RowProps& p) {
    if (p.hidden) return 0;
    return p.height < 0 ? kDefaultRowHeight : p.height;
}

double width_in_points(const detail::ColumnProps& p) {
    if (p.hidden || p.width <= 0) return 0;
    return p.width * kPointsPerWidthUnit + 3.75;
}

}  // namespace

Worksheet::Worksheet(Workbook& workbook, std::string name)
    : workbook_(&workbook), name_(std::move(name)), data_(std::make_unique<detail::SheetData>()) {}

Worksheet::~Worksheet() = default;

Application& Worksheet::application() const { return workbook_->application(); }

void Worksheet::set_name(const std::string& name) {
    if (name.empty() || host::text::utf16_length(name) > 31 ||
        name.find_first_of(":\\/?*[]") != std::string::npos)
        raise_1004("'" + name + "' is not a valid sheet name");
    for (Worksheet* other : workbook_->sheets())
        if (other != this && text::same_name(other->name(), name))
            raise_1004("Cannot rename a sheet to the same name as another sheet: '" + name + "'");
    detail::note_sheet(*this);
    name_ = name;
    internals(application()).notify({ModelChange::Kind::Sheets, nullptr, workbook_, {}});
}

int Worksheet::index() const {
    auto sheets = workbook_->sheets();
    auto it = std::find(sheets.begin(), sheets.end(), this);
    return static_cast<int>(it - sheets.begin()) + 1;
}

void Worksheet::set_visible(bool visible) {
    if (!visible && visible_) {
        int shown = 0;
        for (Worksheet* ws : workbook_->sheets()) shown += ws->visible() ? 1 : 0;
        if (shown <= 1) raise_1004("A workbook must contain at least one visible worksheet");
    }
    detail::note_sheet(*this);
    visible_ = visible;
    internals(application()).notify({ModelChange::Kind::Sheets, nullptr, workbook_, {}});
}

PageSetup& Worksheet::page_setup() {
    detail::note_sheet(*this);
    return page_setup_;
}

void Worksheet::restore_properties(std::string name, bool visible, PageSetup page_setup) {
    name_ = std::move(name);
    visible_ = visible;
    page_setup_ = std::move(page_setup);
    workbook_->mark_changed();
    internals(application()).notify({ModelChange::Kind::Sheets, nullptr, workbook_, {}});
}

Range Worksheet::cells() { return Range(*this, {1, 1, kMaxRow, kMaxColumn}); }
Range Worksheet::range(std::string_view a1_address) {
    return Range(*this, parse_a1_area(a1_address));
}

Range Worksheet::range(const Range& cell1, const Range& cell2) {
    if (&cell1.worksheet() != this || &cell2.worksheet() != this)
        raise_1004("Method 'Range' of object '_Worksheet' failed: the cells lie on another sheet");
    const Area& a = cell1.area();
    const Area& b = cell2.area();
    return Range(*this, {std::min(a.top, b.top), std::min(a.left, b.left),
                         std::max(a.bottom, b.bottom), std::max(a.right, b.right)});
}

Range Worksheet::rows(int first, int last) { return Range(*this, {first, 1, last, kMaxColumn}); }
Range Worksheet::columns(int first, int last) { return Range(*this, {1, first, kMaxRow, last}); }

Range Worksheet::used_range() {
    Area a{kMaxRow + 1, kMaxColumn + 1, 0, 0};
    for (int c = 1; c <= data_->width(); ++c) {
        const detail::Column& col = data_->peek(c);
        for (std::size_t i = 0; i < col.size(); ++i) {
            if (!col.cell_at(i).has_content()) continue;
            a.top = std::min(a.top, col.row_at(i));
            a.left = std::min(a.left, c);
            a.right = std::max(a.right, c);
            break;
        }
        if (col.last_content_row() > 0) a.bottom = std::max(a.bottom, col.last_content_row());
    }
    if (a.bottom == 0) a = {1, 1, 1, 1};
    return Range(*this, a);
}

int Worksheet::last_used_row(int column) const {
    check_column(column);
    return data_->column(column).last_content_row();
}

OleObject& Worksheet::add_ole_object(const std::string& name, const std::string& prog_id) {
    ole_objects_.push_back(OleObject{name, prog_id});
    workbook_->mark_changed();
    return ole_objects_.back();
}

OleObject& Worksheet::member(std::string_view name) {
    if (OleObject* o = find_member(name)) return *o;
    throw HostError(kErrObjectDoesNotSupport);
}

OleObject* Worksheet::find_member(std::string_view name) {
    for (auto& o : ole_objects_)
        if (text::same_name(o.name, name)) return &o;
    return nullptr;
}

Shape& Worksheet::add_shape(Shape shape) {
    if (shape.name.empty()) shape.name = "Picture " + std::to_string(shapes_.size() + 1);
    detail::note_shapes(*this);
    shapes_.push_back(std::make_unique<Shape>(std::move(shape)));
    detail::changed(*this, ModelChange::Kind::Layout);
    return *shapes_.back();
}

Shape& Worksheet::shape(int index) {
    if (index < 1 || index > shape_count()) throw HostError(kErrSubscriptOutOfRange);
    return *shapes_[static_cast<std::size_t>(index - 1)];
}

Shape& Worksheet::shape(std::string_view name) {
    if (Shape* s = find_shape(name)) return *s;
    throw HostError(kErrItemNotFound);
}

Shape* Worksheet::find_shape(std::string_view name) {
    for (auto& s : shapes_)
        if (text::same_name(s->name, name)) return s.get();
    return nullptr;
}

void Worksheet::delete_shape(std::string_view name) {
    Shape& s = shape(name);
    detail::note_shapes(*this);
    if (text::same_name(selected_shape_, s.name)) selected_shape_.clear();
    std::erase_if(shapes_, [&](auto& p) { return p.get() == &s; });
    detail::changed(*this, ModelChange::Kind::Layout);
}

void Worksheet::delete_shape(int index) {
    Shape& s = shape(index);
    detail::note_shapes(*this);
    if (text::same_name(selected_shape_, s.name)) selected_shape_.clear();
    shapes_.erase(shapes_.begin() + (index - 1));
    detail::changed(*this, ModelChange::Kind::Layout);
}

void Worksheet::copy_shape(std::string_view name) {
    application().set_clipboard_shape(shape(name));
}

Shape& Worksheet::paste() {
    const auto& clip = application().clipboard_shape();
    if (!clip) raise_1004("Paste method of Worksheet class failed: the clipboard holds no picture");
    Shape copy = *clip;
    copy.left = column_left(active_column_);
    copy.top = row_top(active_row_);
    Shape& pasted = add_shape(std::move(copy));
    selected_shape_ = pasted.name;
    return pasted;
}

void Worksheet::activate() {
    if (workbook_->is_addin())
        raise_1004("Activate method of Worksheet class failed: the workbook is an add-in");
    if (!visible_) raise_1004("Activate method of Worksheet class failed: the sheet is hidden");
    workbook_->activate();
    Worksheet* old = workbook_->active_sheet();
    if (old == this) return;
    workbook_->set_active_sheet(this);
    internals(application()).notify({ModelChange::Kind::SheetActivated, this, workbook_, {}});
    if (old) internals(application()).raise_sheet_deactivate(*old);
    internals(application()).raise_sheet_activate(*this);
}

bool Worksheet::is_active() const { return application().active_sheet() == this; }

Range Worksheet::selection() { return Range(*this, selection_); }

void Worksheet::restore_selection(const Area& selection, int active_row, int active_column) {
    selection_ = selection;
    active_row_ = active_row;
    active_column_ = active_column;
    selected_shape_.clear();
    if (workbook_->is_active() && workbook_->active_sheet() != this && visible_) {
        workbook_->set_active_sheet(this);
        internals(application()).notify({ModelChange::Kind::SheetActivated, this, workbook_, {}});
    }
    internals(application()).notify({ModelChange::Kind::Selection, this, workbook_, selection});
}
Range Worksheet::active_cell() { return cells(active_row_, active_column_); }
Shape* Worksheet::selected_shape() {
    return selected_shape_.empty() ? nullptr : find_shape(selected_shape_);
}

void Worksheet::select_shape(const Shape& shape) { selected_shape_ = shape.name; }

double Worksheet::column_width(int column) const {
    check_column(column);
    return data_->column_props[static_cast<std::size_t>(column)].width;
}

void Worksheet::set_column_width(int column, double width) {
    check_column(column);
    if (width < 0 || width > 255)
        raise_1004("Unable to set the ColumnWidth property: width out of 0-255");
    detail::note_column_props(*this);
    data_->column_props[static_cast<std::size_t>(column)].width = width;
    detail::changed(*this, ModelChange::Kind::Layout);
}

bool Worksheet::column_hidden(int column) const {
    check_column(column);
    return data_->column_props[static_cast<std::size_t>(column)].hidden;
}

void Worksheet::set_column_hidden(int column, bool hidden) {
    check_column(column);
    detail::note_column_props(*this);
    data_->column_props[static_cast<std::size_t>(column)].hidden = hidden;
    detail::changed(*this, ModelChange::Kind::Layout);
}

double Worksheet::row_height(int row) const {
    check_row(row);
    double h = data_->rows.get(row).height;
    return h < 0 ? kDefaultRowHeight : h;
}

void Worksheet::set_row_height(int row, double height) {
    check_row(row);
    if (height < 0 || height > 409)
        raise_1004("Unable to set the RowHeight property: height out of 0-409");
    detail::note_row_props(*this);
    data_->rows.transform(row, row, [&](detail::RowProps p) {
        p.height = height;
        return p;
    });
    detail::changed(*this, ModelChange::Kind::Layout);
}

bool Worksheet::row_hidden(int row) const {
    check_row(row);
    return data_->rows.get(row).hidden;
}

void Worksheet::set_row_hidden(int row, bool hidden) {
    check_row(row);
    detail::note_row_props(*this);
    data_->rows.transform(row, row, [&](detail::RowProps p) {
        p.hidden = hidden;
        return p;
    });
    detail::changed(*this, ModelChange::Kind::Layout);
}

double Worksheet::row_top(int row) const {
    check_row(row);
    double top = 0;
    const auto& segs = data_->rows.segments();
    for (std::size_t i = 0; i < segs.size() && segs[i].start < row; ++i) {
        int end = std::min(data_->rows.segment_end(i), row - 1);
        top += (end - segs[i].start + 1) * effective_height(segs[i].value);
    }
    return top;
}

double Worksheet::column_left(int column) const {
    check_column(column);
    double left = 0;
    for (int c = 1; c < column; ++c)
        left += width_in_points(data_->column_props[static_cast<std::size_t>(c)]);
    return left;
}

const std::vector<Area>& Worksheet::merged_areas() const { return data_->merges; }

const std::vector<ConditionalFormat>& Worksheet::conditional_formats() const {
    return data_->conditional_formats;
}

void Worksheet::for_each_cell(const std::function<void(const CellView&)>& visit) const {
    const StyleTable& styles = workbook_->styles();
    for (int c = 1; c <= data_->width(); ++c) {
        const detail::Column& col = data_->peek(c);
        for (std::size_t i = 0; i < col.size(); ++i) {
            const detail::Cell& cell = col.cell_at(i);
            int row = col.row_at(i);
            std::string r1c1;
            if (cell.has_formula()) r1c1 = formula::to_r1c1(*cell.extra->formula);
            CellView view{row,
                          c,
                          cell.value,
                          cell.has_formula() ? &r1c1 : nullptr,
                          cell.extra ? &cell.extra->font_runs : nullptr,
                          cell.extra ? &cell.extra->phonetics : nullptr,
                          styles.get(col.styles.get(row)).show_phonetic};
            visit(view);
        }
    }
}

StyleId Worksheet::style_id(int row, int column) const {
    check_row(row);
    check_column(column);
    return data_->column(column).styles.get(row);
}

void Worksheet::set_style_id(const Area& area, StyleId style) {
    check_area(area);
    if (style >= workbook_->styles().size()) raise_1004("Unknown style id");
    detail::note_styles(*this, area.left, area.right);
    for (int c = area.left; c <= area.right; ++c) {
        if (style == StyleId{} && !data_->existing(c)) continue;  // unformatted already
        data_->column(c).styles.set(area.top, area.bottom, style);
        data_->column(c).texts_changed();
    }
    detail::changed(*this, ModelChange::Kind::Cells, area);
}

std::vector<StyleBand> Worksheet::style_bands(int column) const {
    check_column(column);
    const auto& map = data_->column(column).styles;
    std::vector<StyleBand> out;
    const auto& segs = map.segments();
    for (std::size_t i = 0; i < segs.size(); ++i)
        out.push_back({segs[i].start, map.segment_end(i), segs[i].value});
    return out;
}

std::vector<Worksheet::RowInfo> Worksheet::row_infos() const {
    std::vector<RowInfo> out;
    const auto& segs = data_->rows.segments();
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (segs[i].value == detail::RowProps{}) continue;
        for (int r = segs[i].start; r <= data_->rows.segment_end(i); ++r)
            out.push_back({r, segs[i].value.height, segs[i].value.hidden});
    }
    return out;
}

}  // namespace host::model
