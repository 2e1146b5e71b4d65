// Range: a light value naming a rectangle of cells on one worksheet, with the host's cell
// operations (values, formulas, text, formats, character runs, find, row insert and delete).
//
// Positions into a cell's text (Characters, font runs, phonetic runs) are 1-based and count
// UTF-16 code units, as the add-in language does. Getters on a multi-cell range report the
// top-left cell; setters apply to every cell of the range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/formula/value.hpp"
#include "host/model/address.hpp"
#include "host/model/style.hpp"

namespace host::model {

class Application;
class Workbook;
class Worksheet;
class Range;
class RangeFont;
class RangeBorder;
class Characters;
class FormatConditions;
class CharactersFont;

// What Find compares: the text the cell shows, or its formula text (a constant's formula text
// is its value as entered).
enum class LookIn { Values, Formulas };
enum class LookAt { Whole, Part };
enum class SearchOrder { ByRows, ByColumns };
enum class SearchDirection { Next, Previous };

// Find's optional arguments. An unset LookIn, LookAt, SearchOrder or MatchCase takes the
// value the previous Find of the application used, as the host's Find dialog settings
// persist (initially: formulas, part, by rows, case ignored). Direction defaults to next.
struct FindOptions {
    std::optional<LookIn> look_in;
    std::optional<LookAt> look_at;
    std::optional<SearchOrder> search_order;
    SearchDirection search_direction = SearchDirection::Next;
    std::optional<bool> match_case;
};

// Operators of a "cell value" conditional format.
enum class CfOperator {
    Between,
    NotBetween,
    Equal,
    NotEqual,
    Greater,
    Less,
    GreaterEqual,
    LessEqual
};

// A font run of a cell's text: characters [start, start + length) have this font.
struct FontRun {
    int start = 1;
    int length = 0;
    Font font;
    friend bool operator==(const FontRun&, const FontRun&) = default;
};

// A phonetic guide: text shown over the characters [start, start + length).
struct PhoneticRun {
    int start = 1;
    int length = 0;
    std::string text;
    friend bool operator==(const PhoneticRun&, const PhoneticRun&) = default;
};

class Range {
  public:
    // Throws HostError 1004 when the area is outside the sheet.
    // Inline: the add-in makes a Range for nearly every cell it reads or writes.
    Range(Worksheet& sheet, const Area& area) : sheet_(&sheet), area_(area) { check_area(area); }

    Worksheet& worksheet() const { return *sheet_; }
    Workbook& workbook() const;
    Application& application() const;
    const Area& area() const { return area_; }
    int row() const { return area_.top; }
    int column() const { return area_.left; }
    int row_count() const { return area_.row_count(); }
    int column_count() const { return area_.column_count(); }
    long long count() const { return area_.cell_count(); }
    std::string address(bool absolute = true) const { return a1_address(area_, absolute); }

    // Navigation (row and column 1-based relative to the top-left cell; cells() may reach
    // beyond the range, as the host allows). All throw HostError 1004 outside the sheet.
    Range cells(int row, int column) const;
    Range entire_row() const;
    Range entire_column() const;
    Range offset(int rows, int columns) const;
    Range resize(int rows, int columns) const;
    // End(xlUp) from the top-left cell: from an empty cell (or a cell with an empty cell
    // above) the next non-empty cell above, else row 1; from inside a block, the block's top.
    // O(1) from below the column's last used row.
    Range end_up() const;
    Range end_down() const;

    // Content. value() of a formula cell is its result.
    Value value() const;
    // The first cell's value without a copy, for a caller that reads it at once: it stands
    // until the sheet next changes.
    const Value& peek_value() const;
    // Numeric text becomes a number ("12.50" -> 12.5), "TRUE"/"FALSE" booleans, error
    // spellings errors, text beginning with "=" a formula, "" an empty cell; a cell formatted
    // "@" keeps text as it is. Dates are not recognised (they stay text). Clears the formula
    // and the character runs. Raises SheetChange.
    void set_value(const Value& value) const;
    bool has_formula() const;
    // The formula with "=" (A1 or R1C1 notation); a constant's text as entered; "" when empty.
    std::string formula() const;
    std::string formula_r1c1() const;
    // Text beginning with "=" is parsed as a formula (HostError 1004 naming the problem, and
    // no change, when it does not parse); other text is set as set_value sets it. For a
    // multi-cell range the formula is entered in every cell, relative references moving.
    void set_formula(const std::string& formula) const;
    void set_formula_r1c1(const std::string& formula) const;
    // The value set_formula_r1c1(formula) would give the first cell, computed without writing
    // anything, for a formula that reads no cell (numbers, operators, functions of them);
    // nullopt when it reads cells or sheets, when the text is no formula or the cell keeps
    // text ("@"): then only writing it tells. Raises 1004 as set_formula_r1c1 does when the
    // formula does not parse.
    std::optional<Value> formula_r1c1_result(const std::string& formula) const;
    // What the host shows: the value through the cell's number format (General: 15
    // significant digits; the column's width does not shorten it).
    std::string text() const;
    std::string number_format() const;
    void set_number_format(const std::string& format) const;
    // Empties values and formulas (and their runs), keeps formats. Raises SheetChange.
    void clear_contents() const;
    // Empties contents and formats.
    void clear() const;

    // Rows and columns. insert_entire_row inserts as many empty rows as the range has, above
    // its first row; the new rows take the formats of the row above. A sheet whose last rows
    // hold data refuses with HostError 1004. Both raise SheetChange on the inserted/deleted rows.
    void insert_entire_row() const;
    void delete_entire_row() const;
    // Hidden state of the range's entire rows or entire columns (HostError 1004 for a range
    // that is neither).
    bool hidden() const;
    void set_hidden(bool hidden) const;
    // Width and height of the first column or row; 0 while hidden (Worksheet keeps the set
    // value).
    double column_width() const;
    void set_column_width(double width) const;
    double row_height() const;
    void set_row_height(double height) const;
    // Sets each row's height to its tallest cell within the range's columns: line count x
    // font size x 1.1875 (one line of 12-point text is the default 14.25); rows without text
    // get the default height; a cell showing phonetic guides adds a line of 0.6 x its font
    // size for them. Hidden rows stay hidden.
    void autofit_rows() const;

    // Merging.
    void merge() const;
    void unmerge() const;
    bool merge_cells() const;
    Range merge_area() const;

    // Formats.
    RangeFont font() const;
    RangeBorder borders(BorderEdge edge) const;
    int interior_color_index() const;
    void set_interior_color_index(int index) const;
    HAlign horizontal_alignment() const;
    void set_horizontal_alignment(HAlign align) const;
    bool wrap_text() const;
    void set_wrap_text(bool wrap) const;

    // Character runs of the top-left cell.
    Characters characters(int start = 1, int length = -1) const;
    std::vector<FontRun> font_runs() const;
    std::vector<PhoneticRun> phonetics() const;
    // Phonetics.Visible: a format of the cell (it moves and copies with the cell's format).
    bool phonetics_visible() const;
    void set_phonetics_visible(bool visible) const;

    FormatConditions format_conditions() const;

    // Find over the range. A single-cell range searches the whole sheet, as the host does.
    // The search starts after `after` (default: the top-left cell, which is then visited
    // last), wraps around the range, and returns nothing when no cell matches. Only used
    // cells are visited. `what` is compared as text (a number as the host shows it);
    // wildcards * and ? work, ~ escapes them. Without match_case, text compares after
    // host::text::fold_for_text_compare, the add-in language's text-compare rule: full-width
    // ASCII variants (Ａ, ａ, １) count as their ASCII forms and A-Z as a-z; nothing else
    // folds. `after` outside the range raises HostError 1004.
    std::optional<Range> find(const Value& what, const std::optional<Range>& after = {},
                              const FindOptions& options = {}) const;
    // Continues the application's last Find over this range after `after` (default: the cell
    // that search found last, or the top-left cell).
    std::optional<Range> find_next(const std::optional<Range>& after = {}) const;
    std::optional<Range> find_previous(const std::optional<Range>& before = {}) const;

    // Sorts the range's rows by the column key_column (absolute sheet column) with every
    // cell's content, formats and runs; text after numbers; pinyin order when requested.
    void sort_rows(int key_column, bool ascending = true, bool pinyin = true) const;

    // Selection. The sheet must be the active sheet (HostError 1004 otherwise).
    void select() const;
    // Makes the top-left cell the active cell, inside the selection when it lies there.
    void activate() const;

    // Geometry in points, from the row heights and column widths.
    double top() const;
    double left() const;
    double width() const;
    double height() const;

    friend bool operator==(const Range& a, const Range& b) {
        return a.sheet_ == b.sheet_ && a.area_ == b.area_;
    }

  private:
    Worksheet* sheet_;
    Area area_;
};

// Range.Font: get reports the top-left cell; set applies to every cell (and every character
// run of those cells).
class RangeFont {
  public:
    explicit RangeFont(const Range& range);
    std::string name() const;
    void set_name(const std::string& name) const;
    double size() const;
    void set_size(double size) const;
    int color_index() const;
    void set_color_index(int index) const;
    bool bold() const;
    void set_bold(bool bold) const;
    bool italic() const;
    void set_italic(bool italic) const;

  private:
    Range range_;
};

// Range.Borders(edge). Outer edges apply to the cells along that side of the range; inside
// edges to the lines between the range's cells (nothing on a single row or column).
class RangeBorder {
  public:
    RangeBorder(const Range& range, BorderEdge edge);
    LineStyle line_style() const;
    void set_line_style(LineStyle style) const;
    BorderWeight weight() const;
    void set_weight(BorderWeight weight) const;
    int color_index() const;
    void set_color_index(int index) const;

  private:
    BorderLine line() const;
    template <class F>
    void apply(F&& change) const;
    Range range_;
    BorderEdge edge_;
};

// Range.Characters(start, length) of the top-left cell. length -1 means to the end of the text.
class Characters {
  public:
    Characters(const Range& cell, int start, int length);
    // The characters of the span.
    std::string text() const;
    // Replaces the span by text: the cell becomes that text (a constant, never a number); font
    // runs keep their characters, the inserted text takes the font of the span's first
    // character; phonetic runs over the replaced span are dropped, later ones move. Raises
    // SheetChange.
    void set_text(const std::string& text) const;
    CharactersFont font() const;
    // The phonetic text over the span: the texts of the phonetic runs inside it, joined.
    std::string phonetic_characters() const;
    // Sets one phonetic run over the span (runs overlapping it are removed); empty text
    // removes the runs over the span. Phonetic guides need a text cell; on a number or an
    // empty cell this raises HostError 1004.
    void set_phonetic_characters(const std::string& text) const;

    const Range& cell() const { return cell_; }
    int start() const { return start_; }
    int length() const;  // resolved against the current text

  private:
    Range cell_;
    int start_;
    int length_;
};

// Characters(...).Font: font of a span of one cell's text.
class CharactersFont {
  public:
    explicit CharactersFont(const Characters& chars) : chars_(chars) {}
    std::string name() const;
    void set_name(const std::string& name) const;
    double size() const;
    void set_size(double size) const;
    int color_index() const;
    void set_color_index(int index) const;
    bool bold() const;
    void set_bold(bool bold) const;

  private:
    Characters chars_;
};

// Range.FormatConditions of a range.
class FormatConditions {
  public:
    explicit FormatConditions(const Range& range) : range_(range) {}
    // Removes the conditional formats from the cells of the range (other cells keep theirs).
    void delete_all() const;
    // Adds a "cell value <op> formula1 [and formula2]" condition over the range and returns
    // its index (1-based) among the range's conditions. A formula that does not parse raises
    // HostError 1004.
    int add_cell_value(CfOperator op, const std::string& formula1,
                       const std::string& formula2 = {}) const;
    int count() const;
    // The fill colour index of condition i (1-based) of the top-left cell.
    int interior_color_index(int i) const;
    void set_interior_color_index(int i, int index) const;
    int font_color_index(int i) const;
    void set_font_color_index(int i, int index) const;

  private:
    Range range_;
};

inline RangeFont Range::font() const { return RangeFont(*this); }
inline RangeBorder Range::borders(BorderEdge edge) const { return RangeBorder(*this, edge); }
inline Characters Range::characters(int start, int length) const {
    return Characters(*this, start, length);
}
inline FormatConditions Range::format_conditions() const { return FormatConditions(*this); }
inline CharactersFont Characters::font() const { return CharactersFont(*this); }

}  // namespace host::model
