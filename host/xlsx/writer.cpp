// Turns a Document into the parts of a package: content types, relationships, properties,
// workbook, styles, shared strings, one part per sheet, drawings and their media.
#include "host/xlsx/writer.hpp"

#include <map>
#include <set>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/sheet_data_writer.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/detail/zip_stream.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx {

namespace {

using namespace detail;

std::string rid(size_t n) { return "rId" + std::to_string(n); }

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// The target of a relationship from `source` to the part `target`, relative to the source's
// folder, as writers usually give it.
std::string relative_target(const std::string& source, const std::string& target) {
    const auto folder_of = [](const std::string& part) {
        std::vector<std::string> segments;
        size_t pos = 0;
        for (size_t slash; (slash = part.find('/', pos)) != std::string::npos; pos = slash + 1)
            segments.push_back(part.substr(pos, slash - pos));
        return segments;
    };
    const std::vector<std::string> from = folder_of(source);
    const std::vector<std::string> to = folder_of(target);
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string out;
    for (size_t i = common; i < from.size(); ++i) out += "../";
    for (size_t i = common; i < to.size(); ++i) out += to[i] + "/";
    return out + target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
}

// Relationship ids for what the writer adds, past the ones kept relationships already use.
struct RelIds {
    std::set<std::string> taken;
    size_t next = 1;
    explicit RelIds(const std::vector<KeptRelationship>* kept) {
        if (kept)
            for (const KeptRelationship& r : *kept) taken.insert(r.id);
    }
    std::string fresh() {
        while (taken.count(rid(next))) ++next;
        taken.insert(rid(next));
        return rid(next++);
    }
};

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
    explicit Writer(Document& doc) : doc(doc) {}

    Document& doc;  // the writer's own copy: sheets' cells are dropped once written
    PackageParts parts;
    ContentTypes types;
    std::map<std::string, std::string> media_by_bytes;  // image bytes -> part name
    std::set<std::string> taken;                        // kept parts written, lower case
    std::vector<std::string> kept_written;              // in the order they are written

    void add(const std::string& name, std::string bytes, const std::string& type = {}) {
        if (!type.empty()) types.overrides[name] = type;
        parts.emplace_back(name, std::move(bytes));
    }

    // A part name of the writer's own that no kept part has: prefix + N + suffix.
    std::string fresh_name(const std::string& prefix, size_t n, const std::string& suffix) {
        std::string name = prefix + std::to_string(n) + suffix;
        while (taken.count(lower(name))) name = prefix + std::to_string(++n) + suffix;
        taken.insert(lower(name));
        return name;
    }

    // Kept relationships of a part as it is written now: targets relative to its new name.
    std::vector<Relationship> kept_relationships(const std::string& source,
                                                 const std::vector<KeptRelationship>& kept) {
        std::vector<Relationship> rels;
        for (const KeptRelationship& k : kept) {
            if (!k.external && !doc.keep) continue;
            if (!k.external && !doc.keep->parts.count(k.target)) continue;  // gone from the file
            rels.push_back({k.id, k.type, k.external ? k.target : relative_target(source, k.target),
                            k.external});
        }
        return rels;
    }

    // Every kept part some kept relationship leads to, with the parts they lead to in turn.
    void choose_kept_parts() {
        if (!doc.keep) return;
        std::vector<std::string> queue;
        const auto reach = [&](const std::vector<KeptRelationship>& rels) {
            for (const KeptRelationship& r : rels)
                if (!r.external) queue.push_back(r.target);
        };
        reach(doc.keep->package_relationships);
        reach(doc.keep->workbook_relationships);
        for (const Worksheet& sheet : doc.sheets)
            if (sheet.keep) reach(sheet.keep->relationships);
        while (!queue.empty()) {
            const std::string name = queue.back();
            queue.pop_back();
            const auto it = doc.keep->parts.find(name);
            if (it == doc.keep->parts.end() || !taken.insert(lower(name)).second) continue;
            kept_written.push_back(name);
            for (const std::string& link : it->second.links) queue.push_back(link);
        }
    }

    void add_kept_parts() {
        for (const std::string& name : kept_written) {
            const KeptPart& part = doc.keep->parts.at(name);
            const auto dot = name.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : lower(name.substr(dot + 1));
            if (part.by_extension && !ext.empty() && !part.content_type.empty())
                types.defaults.emplace(ext, part.content_type);
            else if (!part.content_type.empty())
                types.overrides[name] = part.content_type;
            parts.emplace_back(name, part.bytes);
        }
    }

    std::string media_part(const DrawingObject& o) {
        auto it = media_by_bytes.find(o.image);
        if (it != media_by_bytes.end()) return it->second;
        const std::string ext = o.image_extension.empty() ? "png" : o.image_extension;
        const std::string name = fresh_name("xl/media/image", media_by_bytes.size() + 1, "." + ext);
        types.defaults.emplace(ext, image_content_type(ext));
        media_by_bytes.emplace(o.image, name);
        parts.emplace_back(name, o.image);
        return name;
    }

    // Returns the drawing's relationship id within the sheet, or "" when there is none.
    std::string add_drawing(const Worksheet& sheet, size_t n, std::vector<Relationship>& sheet_rels,
                            RelIds& ids_of_sheet) {
        if (sheet.drawing.empty()) return {};
        const std::string part = fresh_name("xl/drawings/drawing", n, ".xml");
        std::vector<Relationship> rels;
        std::vector<std::string> ids;
        for_each_picture(sheet.drawing, [&](const DrawingObject& o) {
            ids.push_back(rid(rels.size() + 1));
            const std::string media = media_part(o);
            rels.push_back({ids.back(), reltype::kImage, "../media/" + media.substr(9), false});
        });
        add(part, write_drawing(sheet.drawing, ids), ctype::kDrawing);
        if (!rels.empty()) add(rels_part_for(part), write_relationships(rels));
        sheet_rels.push_back({ids_of_sheet.fresh(), reltype::kDrawing,
                              relative_target("xl/worksheets/sheet.xml", part), false});
        return sheet_rels.back().id;
    }

    // Sheets are planned here and written by emit(): their text goes out as it is made.
    void add_sheets() {
        size_t drawings = 0;
        for (size_t i = 0; i < doc.sheets.size(); ++i) {
            Worksheet& sheet = doc.sheets[i];
            const std::string& part = sheet_parts[i];
            std::vector<Relationship> rels;
            RelIds ids(sheet.keep ? &sheet.keep->relationships : nullptr);
            if (sheet.keep) rels = kept_relationships(part, sheet.keep->relationships);
            const std::string drawing_id =
                sheet.drawing.empty() ? "" : add_drawing(sheet, ++drawings, rels, ids);
            sheet_at[parts.size()] = {i, drawing_id};
            add(part, {}, ctype::kWorksheet);
            if (!rels.empty()) add(rels_part_for(part), write_relationships(rels));
        }
    }

    // Parts that emit() writes from the document rather than from `parts`: by index into
    // `parts`, the sheet and its drawing's relationship id; and the shared strings, which
    // follow the sheets since they are complete only once every sheet is written.
    std::map<size_t, std::pair<size_t, std::string>> sheet_at;
    size_t strings_at = 0;

    template <class Sink>
    void emit_sheet(Sink& sink, size_t k, SharedStringTable& strings) {
        const auto& [index, drawing_id] = sheet_at.at(k);
        Worksheet& sheet = doc.sheets[index];
        PartText text;
        text.flush = [&](std::string& piece) {
            sink.write(piece);
            piece.reserve(text.chunk + (64 << 10));
        };
        if constexpr (requires { sink.lend_helper(std::function<bool()>()); }) {
            text.lend_helper = [&](std::function<bool()> work) {
                sink.lend_helper(std::move(work));
            };
            text.help_helper = [&] { return sink.deflate_one(); };
        }
        sink.begin(parts[k].first);
        write_worksheet(sheet, strings, drawing_id, text);
        sink.write(text.text);
        sink.end();
        std::vector<Cell>().swap(sheet.cells);
        sheet.cell_source.reset();
    }

    template <class Sink>
    void emit(Sink& sink) {
        sink.add("[Content_Types].xml", write_content_types(types));
        SharedStringTable strings;
        size_t cells = 0;
        for (const Worksheet& sheet : doc.sheets)
            cells += sheet.cell_source ? sheet.cell_source->size_hint() : sheet.cells.size();
        strings.expect(cells);
        for (size_t k = 0; k < parts.size(); ++k) {
            if (sheet_at.count(k)) {
                emit_sheet(sink, k, strings);
            } else if (k == strings_at) {
                sink.begin(parts[k].first);
                std::string head = strings.head();
                sink.write(head);
                for (const std::string& items : strings.items())
                    sink.write(std::string_view(items));
                std::string tail(SharedStringTable::kTail);
                sink.write(tail);
                sink.end();
            } else {
                sink.add(parts[k].first, parts[k].second);
                std::string().swap(parts[k].second);
            }
        }
    }

    std::vector<std::string> sheet_parts;

    void add_workbook() {
        const std::vector<KeptRelationship>* kept =
            doc.keep ? &doc.keep->workbook_relationships : nullptr;
        RelIds ids(kept);
        std::vector<Relationship> rels;
        if (kept) rels = kept_relationships("xl/workbook.xml", *kept);
        std::vector<std::string> sheet_ids;
        for (size_t i = 0; i < doc.sheets.size(); ++i) {
            sheet_ids.push_back(ids.fresh());
            sheet_parts.push_back(fresh_name("xl/worksheets/sheet", i + 1, ".xml"));
            rels.push_back({sheet_ids.back(), reltype::kWorksheet,
                            relative_target("xl/workbook.xml", sheet_parts.back()), false});
        }
        rels.push_back({ids.fresh(), reltype::kStyles, "styles.xml", false});
        rels.push_back({ids.fresh(), reltype::kSharedStrings, "sharedStrings.xml", false});
        add("xl/workbook.xml", write_workbook(doc, sheet_ids),
            doc.is_addin ? ctype::kAddinWorkbook : ctype::kWorkbook);
        add("xl/_rels/workbook.xml.rels", write_relationships(rels));
    }

    void add_package_parts() {
        const std::vector<KeptRelationship>* kept =
            doc.keep ? &doc.keep->package_relationships : nullptr;
        RelIds ids(kept);
        std::vector<Relationship> rels;
        if (kept) rels = kept_relationships("", *kept);
        rels.push_back({ids.fresh(), reltype::kOfficeDocument, "xl/workbook.xml", false});
        rels.push_back({ids.fresh(), reltype::kCoreProperties, "docProps/core.xml", false});
        rels.push_back({ids.fresh(), reltype::kExtendedProperties, "docProps/app.xml", false});
        add("_rels/.rels", write_relationships(rels));
        add("docProps/core.xml", write_core_properties(doc.properties), ctype::kCore);
        add("docProps/app.xml", write_app_properties(doc), ctype::kApp);
    }
};

// Parts kept in memory, as document_parts gives them.
struct PartCollector {
    PackageParts parts;
    void add(const std::string& name, std::string_view bytes) { parts.emplace_back(name, bytes); }
    void begin(const std::string& name) { parts.emplace_back(name, std::string()); }
    void write(std::string& piece) {
        parts.back().second += piece;
        piece.clear();
    }
    void write(std::string_view bytes) { parts.back().second += bytes; }
    void end() {}
};

// Everything but the sheets' and the shared strings' text, which emit() writes.
void plan(Writer& w) {
    Document& doc = w.doc;
    normalise(doc);
    w.types.defaults["rels"] = ctype::kRels;
    w.types.defaults["xml"] = "application/xml";
    for (const char* ours :
         {"[content_types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "xl/styles.xml", "xl/sharedstrings.xml", "docprops/core.xml", "docprops/app.xml"})
        w.taken.insert(ours);
    w.choose_kept_parts();
    w.add_package_parts();
    w.add_workbook();
    w.add("xl/styles.xml", write_styles(doc.styles), ctype::kStyles);
    w.add_sheets();
    w.strings_at = w.parts.size();
    w.add("xl/sharedStrings.xml", {}, ctype::kSharedStrings);
    w.add_kept_parts();
}

}  // namespace

PackageParts document_parts(Document doc) {
    Writer w(doc);
    plan(w);
    PartCollector out;
    w.emit(out);
    return std::move(out.parts);
}

void write_document(Document doc, const std::string& path) {
    if (doc.sheets.empty()) throw XlsxError(path, "cannot save: the workbook has no sheets");
    Writer w(doc);
    plan(w);
    write_package_with(path, [&](detail::ZipFileWriter& zip) { w.emit(zip); });
}

}  // namespace host::xlsx
