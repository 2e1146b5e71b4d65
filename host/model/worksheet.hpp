// Worksheet: cells (column-major sparse storage, see sheet_data.hpp), row and column
// properties, merges, conditional formats, shapes, embedded objects, page setup, and the
// sheet's own selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/address.hpp"
#include "host/model/file_extras.hpp"
#include "host/model/range.hpp"
#include "host/model/style.hpp"

namespace host::model {

class Application;
class Workbook;
namespace detail {
struct SheetData;
}

// A drawing or picture placed on the sheet. Positions and sizes in points from the sheet's
// top-left corner. Rows inserted or deleted above a shape's top move it.
//
// A group is a shape holding shapes (its group items, in their own drawing order, groups
// among them): it is named, placed, moved, copied and deleted as one. Its items lie in the
// group's own frame of child_width x child_height points, whose top-left corner is the
// group's; the frame is stretched over the group's width and height, so moving or resizing a
// group carries its items along without touching them.
struct Shape {
    std::string name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<std::uint8_t> picture;  // the image file's bytes
    std::string picture_format;         // "png", "jpeg", "emf", ...
    std::string alternative_text;
    std::vector<Shape> group_items;  // empty unless a group
    double child_width = 0;
    double child_height = 0;

    bool is_group() const { return !group_items.empty(); }
};

// A group of the shapes, named `name`, over the rectangle that holds them all; the items keep
// their places on the sheet.
Shape make_group(std::vector<Shape> items, std::string name);
// A group item as it lies on the sheet: its place and size through the group's frame (the
// items of a group inside it stay in their own frame, which is stretched along).
Shape placed_item(const Shape& group, const Shape& item);

// An embedded object, found as a member of the sheet by its name.
struct OleObject {
    std::string name;
    std::string prog_id;
};

struct PageSetup {
    std::string left_header, center_header, right_header;
    std::string left_footer, center_footer, right_footer;
    int paper_size = 0;       // the printer's paper code (9: A4); 0 none given
    std::string orientation;  // "portrait", "landscape" or empty
    // Zoom to fit: the printout is scaled to this many pages across and down; 0 for either
    // leaves that direction free (as many pages as the rows need).
    bool fit_to_pages = false;
    int fit_pages_wide = 1;
    int fit_pages_tall = 1;
    // Rows repeated at the top of every printed page, "$1:$3"; empty for none.
    std::string print_title_rows;
};

// One condition of a conditional format ("cell value <op> formula").
struct ConditionalRule {
    CfOperator op = CfOperator::NotEqual;
    std::string formula1;  // as given, without "="
    std::string formula2;
    int fill_color_index = 0;
    int font_color_index = 0;
};

// A conditional format: its rules over a list of areas.
struct ConditionalFormat {
    std::vector<Area> areas;
    std::vector<ConditionalRule> rules;
};

// The colours conditional formats give one cell (palette indexes; 0 where no rule that holds
// sets one).
struct ConditionalColors {
    int fill_color_index = 0;
    int font_color_index = 0;
    friend bool operator==(const ConditionalColors&, const ConditionalColors&) = default;
};

// What file writers and views read of one used cell.
struct CellView {
    int row;
    int column;
    const Value& value;                     // the result for a formula cell
    const std::string* formula_r1c1;        // "=..." or nullptr
    const std::vector<FontRun>* font_runs;  // nullptr or empty when the cell has none
    const std::vector<PhoneticRun>* phonetics;
    bool phonetics_visible;
};

// Rows [first_row, last_row] of one column share a style.
struct StyleBand {
    int first_row;
    int last_row;
    StyleId style;
};

class Worksheet {
  public:
    // Sheets are created by Workbook::add_sheet.
    Worksheet(Workbook& workbook, std::string name);
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    Workbook& workbook() const { return *workbook_; }
    Application& application() const;

    const std::string& name() const { return name_; }
    // 1..31 characters, none of : \ / ? * [ ], unique in the workbook (case ignored);
    // HostError 1004 otherwise.
    void set_name(const std::string& name);
    const std::string& code_name() const { return code_name_; }
    void set_code_name(const std::string& code_name) { code_name_ = code_name; }
    int index() const;  // 1-based position in the workbook
    bool visible() const { return visible_; }
    void set_visible(bool visible);

    // Cells and ranges; HostError 1004 outside the sheet or for a bad address.
    Range cells(int row, int column) { return Range(*this, {row, column, row, column}); }
    Range cells();  // every cell of the sheet
    Range range(std::string_view a1_address);
    Range range(const Range& cell1, const Range& cell2);
    Range rows(int first, int last);
    Range columns(int first, int last);
    // The smallest area holding every used cell ($A$1 on an empty sheet).
    Range used_range();
    // The last row of the column whose cell holds a value or formula; 0 when none. O(1).
    int last_used_row(int column) const;

    // Embedded objects.
    OleObject& add_ole_object(const std::string& name, const std::string& prog_id = {});
    // The member object of that name (case ignored); HostError 438 when absent.
    OleObject& member(std::string_view name);
    OleObject* find_member(std::string_view name);
    const std::vector<OleObject>& ole_objects() const { return ole_objects_; }

    // Shapes, in the order of the sheet's shape collection.
    Shape& add_shape(Shape shape);
    int shape_count() const { return static_cast<int>(shapes_.size()); }
    Shape& shape(int index);              // 1-based; HostError 9 out of range
    Shape& shape(std::string_view name);  // HostError -2147024809 when absent
    Shape* find_shape(std::string_view name);
    void delete_shape(std::string_view name);
    // By position, for sheets where pasted copies share one name. HostError 9 out of range.
    void delete_shape(int index);
    // Puts a copy of the shape on the application's clipboard.
    void copy_shape(std::string_view name);
    // Pastes the clipboard's shape at the active cell, keeping its name, and selects it.
    // HostError 1004 when the clipboard holds no shape.
    Shape& paste();
    // Groups the shapes at these positions (1-based, two at least, HostError 1004 otherwise;
    // 9 out of range) into one shape named "Group N", which takes the place of the topmost of
    // them in the drawing order and is selected.
    Shape& group_shapes(const std::vector<int>& indexes);
    // Puts the items of the group at this position back on the sheet, at the group's place
    // in the drawing order and where the group showed them; returns how many there are.
    // HostError 1004 when the shape is no group.
    int ungroup_shape(int index);
    // Moves a shape (as a drag does): a write of the sheet, recorded for undo.
    void move_shape(Shape& shape, double left, double top);

    // Changes made through the first are steps of the undo history, like every other write.
    PageSetup& page_setup();
    const PageSetup& page_setup() const { return page_setup_; }

    // Makes the sheet the active sheet of its workbook and that workbook active (raising
    // SheetActivate and, when it changed, WorkbookActivate). select() is the same for one sheet.
    void activate();
    void select() { activate(); }
    bool is_active() const;
    // The sheet's own selection and active cell (A1 at first); the selected shape, if a
    // shape was selected last.
    Range selection();
    Range active_cell();
    Shape* selected_shape();
    // Selects a shape of the sheet, as a click on it does (the cells keep their selection).
    void select_shape(const Shape& shape);

    // Row and column properties.
    double column_width(int column) const;
    void set_column_width(int column, double width);
    bool column_hidden(int column) const;
    void set_column_hidden(int column, bool hidden);
    double row_height(int row) const;  // the set or auto-fitted height (hidden or not)
    void set_row_height(int row, double height);
    bool row_hidden(int row) const;
    void set_row_hidden(int row, bool hidden);
    // Distance in points from the sheet's top to the top of row (hidden rows count 0).
    double row_top(int row) const;
    double column_left(int column) const;

    const std::vector<Area>& merged_areas() const;
    const std::vector<ConditionalFormat>& conditional_formats() const;
    // What the conditional formats show in the cell now: each rule covering it is evaluated
    // against the cell's value, and the first that holds gives its colours. Views call it for
    // the cells in sight only.
    ConditionalColors conditional_colors(int row, int column) const;

    // Bulk access for files and views: used cells column by column, top to bottom.
    void for_each_cell(const std::function<void(const CellView&)>& visit) const;
    StyleId style_id(int row, int column) const;
    void set_style_id(const Area& area, StyleId style);
    std::vector<StyleBand> style_bands(int column) const;
    // Rows with a height, hidden flag or style of their own, for writers: row, height
    // (negative: default), hidden.
    struct RowInfo {
        int row;
        double height;
        bool hidden;
    };
    std::vector<RowInfo> row_infos() const;

    // Copies of the sheet with everything on it: behind `after` in its workbook, or as the
    // only sheet of a new workbook (which becomes active).
    Worksheet& copy_after(Worksheet& after) const;
    Workbook& copy_to_new_workbook() const;

    // What the file module keeps of the sheet beyond the model (see file_extras.hpp). Copies
    // of the sheet do not share it.
    const std::shared_ptr<FileExtras>& file_extras() const { return file_extras_; }
    void set_file_extras(std::shared_ptr<FileExtras> extras) { file_extras_ = std::move(extras); }

    // The model's own storage (not for add-in code).
    detail::SheetData& data() { return *data_; }
    const detail::SheetData& data() const { return *data_; }
    std::vector<std::unique_ptr<Shape>>& shape_list() { return shapes_; }
    std::string& selected_shape_name() { return selected_shape_; }
    // Puts the selection back as the undo history recorded it, without events.
    void restore_selection(const Area& selection, int active_row, int active_column);
    // Puts name, visibility and page setup back as the undo history recorded them.
    void restore_properties(std::string name, bool visible, PageSetup page_setup);

  private:
    friend class Workbook;
    friend class Range;
    Workbook* workbook_;
    std::string name_;
    std::string code_name_;
    bool visible_ = true;
    std::unique_ptr<detail::SheetData> data_;
    std::vector<OleObject> ole_objects_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    PageSetup page_setup_;
    Area selection_{1, 1, 1, 1};
    int active_row_ = 1;
    int active_column_ = 1;
    std::string selected_shape_;
    std::shared_ptr<FileExtras> file_extras_;
};

}  // namespace host::model
