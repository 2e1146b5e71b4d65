// Turns a Document into the parts of a package: content types, relationships, properties,
// workbook, styles, shared strings, one part per sheet, drawings and their media.
#include "host/xlsx/writer.hpp"

#include <map>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx {

namespace {

using namespace detail;

std::string rid(size_t n) { return "rId" + std::to_string(n); }

// The sheet tab that is shown must be a visible sheet, and at least one sheet is visible.
void normalise(Document& doc) {
    bool any_visible = false;
    for (const Worksheet& s : doc.sheets) any_visible |= s.state == "visible";
    if (!any_visible && !doc.sheets.empty()) doc.sheets.front().state = "visible";
    const int count = static_cast<int>(doc.sheets.size());
    if (doc.active_tab < 0 || doc.active_tab >= count ||
        doc.sheets[static_cast<size_t>(doc.active_tab)].state != "visible") {
        for (int i = 0; i < count; ++i)
            if (doc.sheets[static_cast<size_t>(i)].state == "visible") {
                doc.active_tab = i;
                break;
            }
    }
    if (doc.first_sheet < 0 || doc.first_sheet >= count) doc.first_sheet = 0;
    for (int i = 0; i < count; ++i)
        doc.sheets[static_cast<size_t>(i)].view.tab_selected = i == doc.active_tab;
}

struct Writer {
    Document& doc;  // the writer's own copy: sheets' cells are dropped once written
    PackageParts parts;
    ContentTypes types;
    std::map<std::string, std::string> media_by_bytes;  // image bytes -> part name

    void add(const std::string& name, std::string bytes, const std::string& type = {}) {
        if (!type.empty()) types.overrides[name] = type;
        parts.emplace_back(name, std::move(bytes));
    }

    std::string media_part(const DrawingObject& o) {
        auto it = media_by_bytes.find(o.image);
        if (it != media_by_bytes.end()) return it->second;
        const std::string ext = o.image_extension.empty() ? "png" : o.image_extension;
        const std::string name =
            "xl/media/image" + std::to_string(media_by_bytes.size() + 1) + "." + ext;
        types.defaults.emplace(ext, image_content_type(ext));
        media_by_bytes.emplace(o.image, name);
        parts.emplace_back(name, o.image);
        return name;
    }

    // Returns the drawing's relationship id within the sheet, or "" when there is none.
    std::string add_drawing(const Worksheet& sheet, size_t n,
                            std::vector<Relationship>& sheet_rels) {
        if (sheet.drawing.empty()) return {};
        const std::string part = "xl/drawings/drawing" + std::to_string(n) + ".xml";
        std::vector<Relationship> rels;
        std::vector<std::string> ids;
        for (const DrawingObject& o : sheet.drawing) {
            if (o.kind != DrawingObject::Kind::Picture) {
                ids.emplace_back();
                continue;
            }
            ids.push_back(rid(rels.size() + 1));
            const std::string media = media_part(o);
            rels.push_back({ids.back(), reltype::kImage, "../media/" + media.substr(9), false});
        }
        add(part, write_drawing(sheet.drawing, ids), ctype::kDrawing);
        if (!rels.empty()) add(rels_part_for(part), write_relationships(rels));
        sheet_rels.push_back({rid(sheet_rels.size() + 1), reltype::kDrawing,
                              "../drawings/drawing" + std::to_string(n) + ".xml", false});
        return sheet_rels.back().id;
    }

    // An upper bound, roughly, of the shared string part: each string with its runs, guides
    // and escapes, as if none were shared.
    size_t string_bytes() const {
        size_t bytes = 0;
        for (const Worksheet& sheet : doc.sheets)
            for (const Cell& cell : sheet.cells) {
                if (!cell.value.is_text() || !cell.formula.empty()) continue;
                bytes += 2 * cell.value.text().size() + 32;
                if (!cell.rich) continue;
                bytes += 2 * cell.rich->text.size() + 128 * cell.rich->runs.size() + 64;
                for (const PhoneticRun& p : cell.rich->phonetics) bytes += 2 * p.text.size() + 48;
            }
        return bytes;
    }

    void add_sheets(SharedStringTable& strings) {
        strings.reserve(string_bytes());
        size_t drawings = 0;
        for (size_t i = 0; i < doc.sheets.size(); ++i) {
            Worksheet& sheet = doc.sheets[i];
            std::vector<int> string_index(sheet.cells.size(), -1);
            for (size_t c = 0; c < sheet.cells.size(); ++c) {
                const Cell& cell = sheet.cells[c];
                if (cell.value.is_text() && cell.formula.empty())
                    string_index[c] = strings.add(cell.value.text(), cell.rich.get());
            }
            const std::string part = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
            std::vector<Relationship> rels;
            const std::string drawing_id =
                sheet.drawing.empty() ? "" : add_drawing(sheet, ++drawings, rels);
            add(part, write_worksheet(sheet, string_index, drawing_id), ctype::kWorksheet);
            if (!rels.empty()) add(rels_part_for(part), write_relationships(rels));
            std::vector<Cell>().swap(sheet.cells);
        }
    }

    void add_workbook() {
        std::vector<Relationship> rels;
        std::vector<std::string> sheet_ids;
        for (size_t i = 0; i < doc.sheets.size(); ++i) {
            sheet_ids.push_back(rid(i + 1));
            rels.push_back({sheet_ids.back(), reltype::kWorksheet,
                            "worksheets/sheet" + std::to_string(i + 1) + ".xml", false});
        }
        rels.push_back({rid(rels.size() + 1), reltype::kStyles, "styles.xml", false});
        rels.push_back({rid(rels.size() + 1), reltype::kSharedStrings, "sharedStrings.xml", false});
        add("xl/workbook.xml", write_workbook(doc, sheet_ids),
            doc.is_addin ? ctype::kAddinWorkbook : ctype::kWorkbook);
        add("xl/_rels/workbook.xml.rels", write_relationships(rels));
    }

    void add_package_parts() {
        const std::vector<Relationship> rels = {
            {"rId1", reltype::kOfficeDocument, "xl/workbook.xml", false},
            {"rId2", reltype::kCoreProperties, "docProps/core.xml", false},
            {"rId3", reltype::kExtendedProperties, "docProps/app.xml", false}};
        add("_rels/.rels", write_relationships(rels));
        add("docProps/core.xml", write_core_properties(doc.properties), ctype::kCore);
        add("docProps/app.xml", write_app_properties(doc), ctype::kApp);
    }
};

}  // namespace

PackageParts document_parts(Document doc) {
    normalise(doc);
    Writer w{doc, {}, {}, {}};
    w.types.defaults["rels"] = ctype::kRels;
    w.types.defaults["xml"] = "application/xml";
    w.add_package_parts();
    w.add_workbook();
    w.add("xl/styles.xml", write_styles(doc.styles), ctype::kStyles);
    SharedStringTable strings;
    const size_t strings_at = w.parts.size();
    w.parts.emplace_back();  // filled once every sheet has added its strings
    w.add_sheets(strings);
    w.types.overrides["xl/sharedStrings.xml"] = ctype::kSharedStrings;
    w.parts[strings_at] = {"xl/sharedStrings.xml", strings.take()};
    w.parts.insert(w.parts.begin(), {"[Content_Types].xml", write_content_types(w.types)});
    return std::move(w.parts);
}

void write_document(Document doc, const std::string& path) {
    if (doc.sheets.empty()) throw XlsxError(path, "cannot save: the workbook has no sheets");
    write_package(path, document_parts(std::move(doc)));
}

}  // namespace host::xlsx
