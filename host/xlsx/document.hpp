// A SpreadsheetML workbook as plain data, close to the file: the parts' contents after reading
// and before writing. The reader fills it from a package, the writer turns it into parts, and
// model_io.hpp moves it to and from the host's object model. Keeping this layer apart lets the
// parts be tested without the object model and keeps the object model free of file details.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/formula/value.hpp"
#include "host/xlsx/cell_source.hpp"

namespace host::xlsx {

// A colour as the file gives it. Quantity sheets use palette indexes (8–63 are the 56-colour
// palette, 64 is automatic); rgb and theme colours of other workbooks are kept as they are.
struct Color {
    enum class Kind { Auto, Indexed, Rgb, Theme };
    Kind kind = Kind::Auto;
    std::uint32_t value = 0;  // index, ARGB or theme number
    double tint = 0;
    friend bool operator==(const Color&, const Color&) = default;
    friend auto operator<=>(const Color&, const Color&) = default;
};

struct Font {
    std::string name;  // "宋体"; empty: none given
    double size = 0;   // points; 0: none given
    bool bold = false;
    bool italic = false;
    bool strike = false;
    std::string underline;   // "", "single", "double", ...
    std::string vert_align;  // "", "superscript", "subscript"
    std::optional<Color> color;
    int family = 0;    // 0: none given
    int charset = -1;  // -1: none given
    std::string scheme;
    friend bool operator==(const Font&, const Font&) = default;
    friend auto operator<=>(const Font&, const Font&) = default;
};

struct Fill {
    std::string pattern = "none";  // "none", "gray125", "solid", ...
    std::optional<Color> fg;
    std::optional<Color> bg;
    friend bool operator==(const Fill&, const Fill&) = default;
    friend auto operator<=>(const Fill&, const Fill&) = default;
};

struct BorderEdge {
    std::string style;  // "" none, "thin", "hair", "medium", ...
    std::optional<Color> color;
    friend bool operator==(const BorderEdge&, const BorderEdge&) = default;
    friend auto operator<=>(const BorderEdge&, const BorderEdge&) = default;
};

struct Border {
    BorderEdge left, right, top, bottom, diagonal;
    bool diagonal_up = false;
    bool diagonal_down = false;
    friend bool operator==(const Border&, const Border&) = default;
    friend auto operator<=>(const Border&, const Border&) = default;
};

struct NumFmt {
    int id = 0;
    std::string code;
    friend bool operator==(const NumFmt&, const NumFmt&) = default;
};

struct Alignment {
    std::string horizontal;  // "" = general
    std::string vertical;    // "" = bottom
    bool wrap_text = false;
    bool shrink_to_fit = false;
    int indent = 0;
    int text_rotation = 0;
    friend bool operator==(const Alignment&, const Alignment&) = default;
    friend auto operator<=>(const Alignment&, const Alignment&) = default;
};

// One entry of cellXfs: what a cell's `s` attribute points at.
struct CellXf {
    int num_fmt_id = 0;
    int font_id = 0;
    int fill_id = 0;
    int border_id = 0;
    std::optional<Alignment> alignment;
    std::optional<bool> locked;
    std::optional<bool> hidden;
    friend bool operator==(const CellXf&, const CellXf&) = default;
};

// A differential format, as conditional formats use it.
struct Dxf {
    std::optional<Font> font;
    std::optional<NumFmt> num_fmt;
    std::optional<Fill> fill;
    std::optional<Border> border;
    std::string xml;  // when set, the whole `dxf` element as a file gave it, written unchanged
    friend bool operator==(const Dxf&, const Dxf&) = default;
};

struct Stylesheet {
    std::vector<NumFmt> num_fmts;  // custom formats only (id >= 164)
    std::vector<Font> fonts;
    std::vector<Fill> fills;  // 0 is "none" and 1 is "gray125" in every written file
    std::vector<Border> borders;
    std::vector<CellXf> cell_xfs;
    std::vector<Dxf> dxfs;
    std::vector<std::string> dxf_xml;  // as read: each `dxf` element as the file gave it
};

// A rich-text run: part of a string with its own font.
struct TextRun {
    std::optional<Font> font;
    std::string text;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A phonetic guide over the base text. Offsets count UTF-16 units; end is exclusive.
struct PhoneticRun {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string text;
    friend bool operator==(const PhoneticRun&, const PhoneticRun&) = default;
};

struct PhoneticProperties {
    int font_id = 0;
    std::string type = "fullwidthKatakana";  // the file's default when absent
    std::string alignment = "left";
    friend bool operator==(const PhoneticProperties&, const PhoneticProperties&) = default;
};

// A string with runs or phonetic guides. `text` is always the whole base text; when `runs` is
// not empty their texts add up to it.
struct RichString {
    std::string text;
    std::vector<TextRun> runs;
    std::vector<PhoneticRun> phonetics;
    std::optional<PhoneticProperties> phonetic_properties;
    friend bool operator==(const RichString&, const RichString&) = default;
};

// A cell's formula text (A1 notation without "="), held out of line: few cells of a big sheet
// have one, and the text in place would make each of the hundreds of thousands of cells between
// the file and the object model a quarter larger. Empty means none.
class FormulaText {
  public:
    FormulaText() = default;
    FormulaText(std::string_view text) { assign(text); }
    FormulaText(const char* text) { assign(text); }
    FormulaText(const FormulaText& other) { assign(other.view()); }
    FormulaText(FormulaText&&) noexcept = default;
    FormulaText& operator=(const FormulaText& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    FormulaText& operator=(FormulaText&&) noexcept = default;
    FormulaText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    FormulaText& operator=(const char* text) { return *this = std::string_view(text); }

    bool empty() const { return !text_; }
    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }
    friend bool operator==(const FormulaText& a, const FormulaText& b) {
        return a.view() == b.view();
    }

  private:
    void assign(std::string_view text) {
        if (text.empty())
            text_.reset();
        else
            text_ = std::make_unique<std::string>(text);
    }
    std::unique_ptr<std::string> text_;
};

// Big sheets hold hundreds of thousands of these between the file and the object model, so the
// members are laid out without padding holes and nothing is kept that no reader uses.
struct Cell {
    std::uint32_t row = 0;  // 1-based
    std::uint32_t col = 0;  // 1-based
    int style = 0;          // index into cell_xfs
    // Shared formulas as read: the cells of one group have the same index; only the first holds
    // the text, written relative to itself.
    int shared_index = -1;
    bool show_phonetic = false;              // the `ph` attribute: phonetic guides visible
    Value value;                             // the literal, or a formula's cached result
    std::shared_ptr<const RichString> rich;  // only for text with runs or guides
    FormulaText formula;
};

struct ColumnInfo {
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    double width = 0;  // characters; 0: default width
    bool custom_width = false;
    bool hidden = false;
    int style = 0;
    friend bool operator==(const ColumnInfo&, const ColumnInfo&) = default;
};

struct RowInfo {
    std::optional<double> height;  // points
    bool custom_height = false;
    bool hidden = false;
    std::optional<int> style;
    friend bool operator==(const RowInfo&, const RowInfo&) = default;
};

struct CellRange {
    std::uint32_t first_row = 1, first_col = 1, last_row = 1, last_col = 1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

struct ConditionalRule {
    std::string type = "cellIs";
    std::string op;  // "notEqual", ...
    std::optional<int> dxf_id;
    int priority = 1;
    bool stop_if_true = false;
    std::vector<std::string> formulas;  // A1, relative to the range's first cell
    friend bool operator==(const ConditionalRule&, const ConditionalRule&) = default;
};

struct ConditionalFormat {
    std::vector<CellRange> ranges;
    std::vector<ConditionalRule> rules;
    std::string xml;  // the element as read, for keeping it when the model cannot hold it
    friend bool operator==(const ConditionalFormat& a, const ConditionalFormat& b) {
        return a.ranges == b.ranges && a.rules == b.rules;
    }
};

struct PageMargins {
    double left = 0.7, right = 0.7, top = 0.75, bottom = 0.75, header = 0.3, footer = 0.3;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

struct PageSetup {
    std::optional<PageMargins> margins;
    int paper_size = 0;        // 0: none given
    std::string orientation;   // "", "portrait", "landscape"
    bool fit_to_page = false;  // sheetPr/pageSetUpPr fitToPage
    int fit_to_width = 1;      // pages across when fitting; 0 as many as needed
    int fit_to_height = 1;
    std::string odd_header;  // with its codes ("&L&10...")
    std::string odd_footer;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct SheetView {
    bool tab_selected = false;
    std::uint32_t active_row = 1, active_col = 1;
    std::vector<CellRange> selection;                                 // empty: the active cell
    std::optional<std::pair<std::uint32_t, std::uint32_t>> top_left;  // row, col
    int zoom = 0;                                                     // 0: none given
    bool show_grid_lines = true;
};

// A corner of a drawing object: 0-based column and row, offsets in EMU.
struct Anchor {
    std::uint32_t col = 0;
    std::int64_t col_offset = 0;
    std::uint32_t row = 0;
    std::int64_t row_offset = 0;
    friend bool operator==(const Anchor&, const Anchor&) = default;
};

// A rectangle of the drawing layer in EMU: an `a:xfrm`'s offset and extent.
struct DrawingFrame {
    std::int64_t x = 0, y = 0, cx = 0, cy = 0;
    friend bool operator==(const DrawingFrame&, const DrawingFrame&) = default;
};

// A named object on the drawing layer: a picture (with its image bytes), a plain shape, or a
// group of such objects. Objects of the sheet are placed by their anchors; the items of a
// group by their `frame`, in the coordinates of the group's `child_frame`.
struct DrawingObject {
    enum class Kind { Picture, Shape, Group };
    Kind kind = Kind::Picture;
    std::uint32_t id = 0;
    std::string name;
    std::string description;
    std::string title;
    bool hidden = false;
    Anchor from, to;
    std::string edit_as = "oneCell";
    std::string image;            // the image file's bytes
    std::string image_extension;  // "png", "jpeg", "gif", "bmp", "emf", "wmf"
    DrawingFrame frame;
    DrawingFrame child_frame;          // groups only
    std::vector<DrawingObject> items;  // groups only
};

// ---- What the document does not model, kept to be written back (see keep.hpp)

// An element of a part, as the file gave it: its namespace prefixes are those of the part's
// root, whose declarations are kept with it.
struct KeptElement {
    std::string name;  // local name
    int rank = 0;      // its place in the parent's schema order
    std::string xml;
};

// A relationship kept with the part it points at: `target` is a part name without a leading
// "/", or for an external one the address as written.
struct KeptRelationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

// A part that nothing of the document models.
struct KeptPart {
    std::string bytes;
    std::string content_type;
    bool by_extension = false;       // its type came from a Default for its extension
    std::vector<std::string> links;  // the parts its own relationships point at
};

// A formula the engine does not take (it cannot parse it, or it is an array formula, or it
// uses defined names): the text and `f` attributes as read, and the result the file cached.
struct KeptFormula {
    std::string text;
    std::string attributes;  // raw, with a leading space: ` t="array" ref="A1:A3"`
    Value cached;
};

struct DefinedName {
    std::string name;
    std::string value;
    std::optional<int> local_sheet;
    bool hidden = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // others (comment, ...)
};

using CellPosition = std::pair<std::uint32_t, std::uint32_t>;  // row, column

struct SheetKeep {
    // Attributes of the part's root beyond xmlns and xmlns:r (prefixes, mc:Ignorable).
    std::vector<std::pair<std::string, std::string>> root_attributes;
    std::vector<KeptElement> elements;
    std::vector<KeptRelationship> relationships;
    std::map<CellPosition, KeptFormula> formulas;
    std::vector<DefinedName> local_names;  // local_sheet unset: they belong to this sheet
};

struct PackageKeep {
    std::map<std::string, KeptPart> parts;  // by part name
    std::vector<KeptRelationship> package_relationships;
    std::vector<KeptRelationship> workbook_relationships;
    std::vector<std::pair<std::string, std::string>> root_attributes;  // of `workbook`
    std::vector<KeptElement> elements;                                 // of `workbook`
    std::vector<DefinedName> names;                                    // global ones
    std::vector<std::string> dxfs;    // the styles part's `dxf` elements, by index
    std::vector<std::string> losses;  // what could not be kept, told when saving
};

struct Worksheet {
    std::string name;
    std::string code_name;
    std::string state = "visible";    // "visible", "hidden", "veryHidden"
    std::vector<Cell> cells;          // by row, then column
    std::vector<ColumnInfo> columns;  // sorted, not overlapping
    std::map<std::uint32_t, RowInfo> rows;
    double default_row_height = 15;
    std::optional<double> default_col_width;
    int base_col_width = 8;
    std::vector<CellRange> merges;
    std::optional<PhoneticProperties> phonetic_properties;
    std::vector<ConditionalFormat> conditional_formats;
    SheetView view;
    PageSetup page;
    std::vector<DrawingObject> drawing;
    std::shared_ptr<SheetKeep> keep;  // null: nothing kept
    // Attributes of `f` beyond a plain shared formula's, raw, by cell.
    std::map<CellPosition, std::string> formula_attributes;
    // When set, the cells come from here while the part is written, and `cells` and
    // `formula_attributes` are not read (see cell_source.hpp).
    std::shared_ptr<CellSource> cell_source;
};

struct DocumentProperties {
    std::string title;
    std::string creator;
    std::string last_modified_by;
    std::string created;  // W3CDTF, "2026-12-15T02:30:00Z"
    std::string modified;
};

struct Document {
    std::vector<Worksheet> sheets;
    Stylesheet styles;
    int active_tab = 0;
    int first_sheet = 0;
    bool is_addin = false;  // written with the add-in content type
    std::string code_name;  // the workbook's own code name
    bool date1904 = false;
    std::vector<DefinedName> defined_names;
    DocumentProperties properties;
    std::shared_ptr<PackageKeep> keep;  // null: nothing kept
    std::vector<std::string> warnings;  // what a save drops, for the user
};

}  // namespace host::xlsx
