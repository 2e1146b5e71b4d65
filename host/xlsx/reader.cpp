// Reads a package part by part: content types and root relationships find the workbook, its
// relationships find styles, strings and sheets, and each sheet's relationships its drawing.
#include "host/xlsx/reader.hpp"

#include <new>
#include <stdexcept>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx {

namespace {

using namespace detail;

bool is_workbook_type(const std::string& type) {
    const bool spreadsheet = type.find("spreadsheetml") != std::string::npos ||
                             type.rfind("application/vnd.ms-excel.", 0) == 0;
    return spreadsheet && type.size() > 8 && type.compare(type.size() - 8, 8, "main+xml") == 0;
}

const Relationship* find_rel(const std::vector<Relationship>& rels, const std::string& kind) {
    for (const Relationship& r : rels)
        if (is_rel_type(r, kind) && !r.external) return &r;
    return nullptr;
}

const Relationship* find_id(const std::vector<Relationship>& rels, const std::string& id) {
    for (const Relationship& r : rels)
        if (r.id == id) return &r;
    return nullptr;
}

std::string extension_of(const std::string& part) {
    const auto dot = part.rfind('.');
    return dot == std::string::npos ? "" : part.substr(dot + 1);
}

std::string find_main_part(const PackageReader& package) {
    const auto root_rels = read_relationships(package, "");
    const Relationship* office = find_rel(root_rels, "officeDocument");
    if (!office) throw XlsxError(package.path(), "not a workbook (the package has no main part)");
    return resolve_target("", office->target);
}

void read_drawing_of(const PackageReader& package, const std::string& sheet_part,
                     const std::vector<Relationship>& sheet_rels, const std::string& rel_id,
                     Worksheet& sheet) {
    const Relationship* rel = find_id(sheet_rels, rel_id);
    if (!rel || rel->external) return;
    const std::string part = resolve_target(sheet_part, rel->target);
    if (!package.contains(part)) return;
    const auto drawing_rels = read_relationships(package, part);
    XmlPart xml;
    parse_part(package, part, xml);
    read_drawing(
        xml,
        [&](const std::string& id) -> std::pair<std::string, std::string> {
            const Relationship* image = find_id(drawing_rels, id);
            if (!image || image->external) return {};
            const std::string media = resolve_target(part, image->target);
            if (!package.contains(media)) return {};
            return {package.read(media), extension_of(media)};
        },
        sheet.drawing);
}

void read_sheet(const PackageReader& package, const std::string& part,
                const std::vector<SharedString>& strings, Worksheet& sheet) {
    // The cells are read straight from the bytes; only the rest of the part becomes a tree.
    XmlPart xml;
    std::string bytes = package.read(part);
    const bool cells_read = stream_sheet_data(bytes, strings, sheet, xml.bytes);
    if (!cells_read) xml.bytes = std::move(bytes);
    bytes = std::string();
    parse_part_bytes(package, part, xml);
    std::string drawing_id;
    try {
        drawing_id = read_worksheet(xml, strings, sheet, cells_read);
    } catch (const std::runtime_error& e) {
        throw XlsxError(package.path(), e.what());
    }
    if (!drawing_id.empty())
        read_drawing_of(package, part, read_relationships(package, part), drawing_id, sheet);
}

Document read_package(const PackageReader& package) {
    if (!package.contains("[Content_Types].xml"))
        throw XlsxError(package.path(), "not a workbook (the package has no content types)");
    XmlPart types_xml;
    parse_part(package, "[Content_Types].xml", types_xml);
    const ContentTypes types = read_content_types(types_xml);
    const std::string main = find_main_part(package);
    const std::string main_type = content_type_of(types, main);
    if (!is_workbook_type(main_type))
        throw XlsxError(package.path(),
                        "not a workbook (its main part is of type \"" + main_type + "\")");
    Document doc;
    doc.is_addin = main_type == ctype::kAddinWorkbook;

    XmlPart workbook_xml;
    parse_part(package, main, workbook_xml);
    const std::vector<SheetEntry> entries = read_workbook(workbook_xml, doc);
    const auto rels = read_relationships(package, main);

    if (const Relationship* styles = find_rel(rels, "styles")) {
        XmlPart xml;
        parse_part(package, resolve_target(main, styles->target), xml);
        doc.styles = read_styles(xml);
    }
    std::vector<SharedString> strings;
    if (const Relationship* sst = find_rel(rels, "sharedStrings")) {
        const std::string part = resolve_target(main, sst->target);
        XmlPart xml;
        xml.bytes = package.read(part);
        if (!stream_shared_strings(xml.bytes, strings)) {
            parse_part_bytes(package, part, xml);
            strings = read_shared_strings(xml);
        }
    }
    const int active = doc.active_tab;
    doc.active_tab = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Relationship* rel = find_id(rels, entries[i].rel_id);
        if (!rel || !is_rel_type(*rel, "worksheet")) continue;  // chart and dialog sheets
        if (static_cast<int>(i) == active) doc.active_tab = static_cast<int>(doc.sheets.size());
        Worksheet& sheet = doc.sheets.emplace_back();
        sheet.name = entries[i].name;
        sheet.state = entries[i].state;
        read_sheet(package, resolve_target(main, rel->target), strings, sheet);
    }
    if (doc.sheets.empty())
        throw XlsxError(package.path(), "not a workbook (it has no worksheets)");

    const auto root_rels = read_relationships(package, "");
    if (const Relationship* core = find_rel(root_rels, "core-properties")) {
        const std::string part = resolve_target("", core->target);
        if (package.contains(part)) {
            XmlPart xml;
            parse_part(package, part, xml);
            read_core_properties(xml, doc.properties);
        }
    }
    return doc;
}

}  // namespace

Document read_document(const std::string& path, const PackageLimits& limits) {
    try {
        const PackageReader package(path, limits);
        return read_package(package);
    } catch (const std::bad_alloc&) {
        throw XlsxError(path, "too large (out of memory while reading)");
    }
}

}  // namespace host::xlsx
