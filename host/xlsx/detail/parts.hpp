// One reader and one writer per part of a SpreadsheetML package. Writers return the part's
// bytes; readers take the parsed part and fill the document. Element order follows the schemas
// strictly: other applications "repair" (and lose content of) parts out of order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/xlsx/document.hpp"

namespace host::xlsx {
class PackageReader;
}

namespace host::xlsx::detail {

// --- relationships (_rels/*.rels) ---
struct Relationship {
    std::string id;
    std::string type;    // full type URI
    std::string target;  // as written, relative to the source part's folder
    bool external = false;
};
namespace reltype {
inline constexpr const char* kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* kStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr const char* kDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr const char* kImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr const char* kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
}  // namespace reltype
// True when the type ends in "/kind": transitional and strict URIs differ only before it.
bool is_rel_type(const Relationship& rel, const std::string& kind);
std::string rels_part_for(const std::string& part);
// The part a target points at, as a package part name without leading "/".
std::string resolve_target(const std::string& source_part, const std::string& target);
std::vector<Relationship> read_relationships(const PackageReader& package,
                                             const std::string& source_part);
std::string write_relationships(const std::vector<Relationship>& rels);

// --- [Content_Types].xml ---
struct ContentTypes {
    std::map<std::string, std::string> defaults;   // extension (lower case) -> type
    std::map<std::string, std::string> overrides;  // part name, lower case, no "/" -> type
};
namespace ctype {
inline constexpr const char* kWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr const char* kAddinWorkbook =
    "application/vnd.ms-excel.addin.macroEnabled.main+xml";
inline constexpr const char* kWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char* kSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* kDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr const char* kCore = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* kApp =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char* kRels = "application/vnd.openxmlformats-package.relationships+xml";
}  // namespace ctype
ContentTypes read_content_types(const pugi::xml_document& xml);
std::string content_type_of(const ContentTypes& types, const std::string& part);
std::string write_content_types(const ContentTypes& types);
std::string image_content_type(const std::string& extension);

// --- xl/workbook.xml ---
struct SheetEntry {
    std::string name;
    std::string rel_id;
    std::string state;
};
std::vector<SheetEntry> read_workbook(const pugi::xml_document& xml, Document& doc);
std::string write_workbook(const Document& doc, const std::vector<std::string>& sheet_rel_ids);

// --- xl/sharedStrings.xml and inline strings ---
struct SharedString {
    std::string text;
    std::shared_ptr<const RichString> rich;  // null for plain text
};
// The content of an `si` or `is` element: only the direct `t` and the `r/t` are the text; the
// readings of `rPh` are phonetic runs, never part of the text.
SharedString read_string_item(pugi::xml_node item);
std::vector<SharedString> read_shared_strings(const pugi::xml_document& xml);
// The item once its parts are read: plain text when it has no runs, guides or properties.
SharedString finish_item(RichString&& rich, bool plain_t);
// The same two readers over the part's bytes without a tree (see xml_stream.hpp). The item
// reader takes the `si` or `is` element just started and consumes it. The part reader returns
// false, with `strings` empty, when the part must be read through the tree instead.
class XmlStream;
SharedString stream_string_item(XmlStream& x, std::string_view part, std::string& scratch);
bool stream_shared_strings(std::string_view part, std::vector<SharedString>& strings);
void write_phonetic_properties(pugi::xml_node parent, const PhoneticProperties& properties);
PhoneticProperties read_phonetic_properties_node(pugi::xml_node node);

// Writes `si` and `is` items as text. Each font of a run is turned into its `rPr` once and
// reused: big sheets have tens of thousands of runs in a handful of fonts.
class StringItemWriter {
  public:
    // Appends `<element>...</element>` for the text, with the runs and guides of `rich`.
    void append(std::string& out, std::string_view element, const std::string& text,
                const RichString* rich);

  private:
    const std::string& run_properties(const Font& font);
    std::map<Font, std::string> fonts_;
    // The entry of the last font asked for: runs mostly repeat one or two fonts.
    const std::pair<const Font, std::string>* last_font_ = nullptr;
};

// Collects the strings of all sheets, equal text and equal runs sharing one entry. The items
// are written as they arrive; an item's own bytes are its key, so equal strings are found by
// hashing them without keeping a second copy. The items are kept in pieces of about a
// megabyte, each item whole in one piece: one string of a big table, grown by doubling, touched
// twice its size in memory and copied itself over and over.
class SharedStringTable {
  public:
    SharedStringTable();
    SharedStringTable(const SharedStringTable&) = delete;
    SharedStringTable& operator=(const SharedStringTable&) = delete;
    int add(const std::string& text, const RichString* rich);
    // One more reference to the item of `index`, a string the caller knows to be that item.
    int add_again(int index) {
        ++references_;
        return index;
    }
    size_t size() const { return seen_.size(); }
    size_t references() const { return references_; }
    // Room for the items of about `cells` cells at once: grown step by step, the table's
    // index moved every entry again at each step, missing the cache each time (saving 60,000
    // rows took 24 ms longer).
    void expect(size_t cells);
    // The finished part. The table is spent afterwards.
    std::string take();
    // The finished part in pieces, for writing it without a copy of the items: the
    // declaration and `sst` start tag, the items (in index order, piece after piece), the end
    // tag.
    std::string head() const;
    const std::vector<std::string>& items() const { return pieces_; }
    static constexpr std::string_view kTail = "</sst>";

  private:
    struct Entry {
        size_t piece = 0;
        size_t offset = 0;  // of the item in its piece
        size_t length = 0;
        size_t hash = 0;
        int index = 0;
    };
    struct EntryHash {
        size_t operator()(const Entry& e) const { return e.hash; }
    };
    struct SameItem {
        const std::vector<std::string>* pieces;
        bool operator()(const Entry& a, const Entry& b) const;
    };
    std::vector<std::string> pieces_;  // the `si` elements in index order
    StringItemWriter writer_;
    std::unordered_set<Entry, EntryHash, SameItem> seen_;
    size_t references_ = 0;
};

// --- xl/styles.xml ---
Stylesheet read_styles(const pugi::xml_document& xml);
std::string write_styles(const Stylesheet& styles);

// --- xl/worksheets/sheetN.xml ---
// Appends the part to `out`, handing it on in pieces (see sheet_data_writer.hpp). The cells
// come from `sheet.cell_source`, or else from `sheet.cells`; their strings go to `strings`.
struct PartText;
void write_worksheet(const Worksheet& sheet, SharedStringTable& strings,
                     const std::string& drawing_rel_id, PartText& out);
// Returns the relationship id of the sheet's drawing, if any. Throws std::runtime_error with
// the problem (the caller adds the file name).
// With `cells_read`, sheetData has been read already (by stream_sheet_data) and is skipped.
std::string read_worksheet(const pugi::xml_document& xml, const std::vector<SharedString>& strings,
                           Worksheet& sheet, bool cells_read = false);
// Reads the rows and cells of the first sheetData without a tree (see xml_stream.hpp) and gives
// the part's bytes without them in `rest`, for read_worksheet with `cells_read`. Returns false,
// with no cells or rows read, when the part must be read through the tree instead.
bool stream_sheet_data(std::string_view part, const std::vector<SharedString>& strings,
                       Worksheet& sheet, std::string& rest);
// The same with the shared strings asked for only after the cells are read, so that they may
// be read meanwhile on another thread.
using SharedStringSource = std::function<const std::vector<SharedString>&()>;
bool stream_sheet_data(std::string_view part, const SharedStringSource& strings, Worksheet& sheet,
                       std::string& rest);

// --- xl/drawings/drawingN.xml ---
// `image_rel_ids` has one id per picture, in the order for_each_picture visits them.
std::string write_drawing(const std::vector<DrawingObject>& objects,
                          const std::vector<std::string>& image_rel_ids);
// The pictures among the objects and the items of their groups, in document order.
void for_each_picture(const std::vector<DrawingObject>& objects,
                      const std::function<void(const DrawingObject&)>& visit);
// `load_image` gives the bytes and extension of the image a relationship id points at.
using ImageLoader = std::function<std::pair<std::string, std::string>(const std::string&)>;
// Returns how many objects it could not take (charts, connectors), items of groups included.
size_t read_drawing(const pugi::xml_document& xml, const ImageLoader& load_image,
                    std::vector<DrawingObject>& objects);

// --- docProps/core.xml and docProps/app.xml ---
void read_core_properties(const pugi::xml_document& xml, DocumentProperties& props);
std::string write_core_properties(const DocumentProperties& props);
std::string write_app_properties(const Document& doc);

}  // namespace host::xlsx::detail
