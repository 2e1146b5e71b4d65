// Reads a package part by part: content types and root relationships find the workbook, its
// relationships find styles, strings and sheets, and each sheet's relationships its drawing.
#include "host/xlsx/reader.hpp"

#include <exception>
#include <future>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>

#include "host/xlsx/detail/helper_cpu.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_chars.hpp"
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

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Gathers what the document does not model: the relationships kept, and every part they lead
// to, read as bytes. Parts the writer makes itself are never kept.
struct KeepCollector {
    const PackageReader& package;
    const ContentTypes& types;
    PackageKeep& keep;
    std::set<std::string> regenerated;  // lower case
    std::vector<std::string> queue;

    KeptRelationship kept(const std::string& source, const Relationship& r) {
        KeptRelationship k{r.id, r.type, r.external ? r.target : resolve_target(source, r.target),
                           r.external};
        if (!r.external) queue.push_back(k.target);
        return k;
    }

    void collect() {
        while (!queue.empty()) {
            const std::string name = queue.back();
            queue.pop_back();
            if (keep.parts.count(name) || regenerated.count(lower(name)) || !package.contains(name))
                continue;
            KeptPart& part = keep.parts[name];
            part.bytes = package.read(name);
            part.by_extension = !types.overrides.count(lower(name));
            part.content_type = content_type_of(types, name);
            // Kept XML goes out as it came, so it must be XML another application accepts.
            if (!is_xml_part(name) && is_xml_part(name, part.content_type))
                if (auto fault = xml_character_fault(part.bytes))
                    throw XlsxError(package.path(),
                                    "corrupt workbook (part " + name + ": " + *fault + ")");
            const std::string rels = rels_part_for(name);
            if (!package.contains(rels)) continue;
            part.links.push_back(rels);
            queue.push_back(rels);
            for (const Relationship& r : read_relationships(package, name))
                if (!r.external) {
                    part.links.push_back(resolve_target(name, r.target));
                    queue.push_back(part.links.back());
                }
        }
    }
};

void read_drawing_of(const PackageReader& package, const std::string& sheet_part,
                     const std::vector<Relationship>& sheet_rels, const std::string& rel_id,
                     Worksheet& sheet, KeepCollector& keep) {
    const Relationship* rel = find_id(sheet_rels, rel_id);
    if (!rel || rel->external) return;
    const std::string part = resolve_target(sheet_part, rel->target);
    if (!package.contains(part)) return;
    keep.regenerated.insert(lower(part));
    keep.regenerated.insert(lower(rels_part_for(part)));
    const auto drawing_rels = read_relationships(package, part);
    XmlPart xml;
    parse_part(package, part, xml);
    const size_t skipped = read_drawing(
        xml,
        [&](const std::string& id) -> std::pair<std::string, std::string> {
            const Relationship* image = find_id(drawing_rels, id);
            if (!image || image->external) return {};
            const std::string media = resolve_target(part, image->target);
            if (!package.contains(media)) return {};
            return {package.read(media), extension_of(media)};
        },
        sheet.drawing);
    if (skipped)
        keep.keep.losses.push_back("sheet \"" + sheet.name + "\": " + std::to_string(skipped) +
                                   " drawing object(s) other than pictures, shapes and groups "
                                   "(charts, connectors) are not kept");
}

// The shared strings part, read on a second thread while the first sheet is inflated and read:
// the two are most of a big workbook's bytes. Whatever the fast reader does not take is read
// through the tree on the calling thread once the strings are asked for.
class SharedStringsJob {
  public:
    // The part's stored bytes are taken here; they are inflated and checked on the thread.
    SharedStringsJob(const PackageReader& package, std::string part)
        : package_(package), part_(std::move(part)) {
        // The thread ends only once its strings are collected: the allocator keeps what a
        // thread that has ended allocated apart from what the others reuse, and the peak of
        // opening 60,000 rows was 6 MB higher whenever this thread ended before the sheet was
        // read.
        streamed_ =
            std::async(std::launch::async,
                       detail::off_caller_cpu([this, fetched = package.fetch(part_),
                                               collected = collected_.get_future()]() mutable {
                           xml_.bytes = PackageReader::finish(std::move(fetched));
                           const bool streamed = stream_shared_strings(xml_.bytes, strings_);
                           collected.wait();
                           return streamed;
                       }));
    }
    SharedStringsJob(const SharedStringsJob&) = delete;
    SharedStringsJob& operator=(const SharedStringsJob&) = delete;
    // Waits for the thread: it reads the members.
    ~SharedStringsJob() {
        release();
        if (streamed_.valid()) streamed_.wait();
    }

    // A broken part is told at every call: a caller that took the first for a problem of its
    // own asks again.
    const std::vector<SharedString>& get() {
        if (failure_) std::rethrow_exception(failure_);
        if (!streamed_.valid()) return strings_;
        bool streamed = false;
        try {
            release();
            streamed = streamed_.get();
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        if (!streamed) {
            parse_part_bytes(package_, part_, xml_);
            strings_ = read_shared_strings(xml_);
            xml_.reset();
        }
        xml_.bytes = std::string();
        return strings_;
    }

  private:
    void release() {
        if (!released_) collected_.set_value();
        released_ = true;
    }

    const PackageReader& package_;
    std::string part_;
    std::promise<void> collected_;
    bool released_ = false;
    XmlPart xml_;
    std::vector<SharedString> strings_;
    std::future<bool> streamed_;
    std::exception_ptr failure_;
};

void read_sheet(const PackageReader& package, const std::string& part,
                const SharedStringSource& strings, Worksheet& sheet, KeepCollector& keep) {
    // The cells are read straight from the bytes; only the rest of the part becomes a tree.
    XmlPart xml;
    std::string bytes = package.read(part);
    const bool cells_read = stream_sheet_data(bytes, strings, sheet, xml.bytes);
    // A broken strings part is told before a broken sheet, as when the strings came first.
    strings();
    if (!cells_read) xml.bytes = std::move(bytes);
    bytes = std::string();
    parse_part_bytes(package, part, xml);
    std::string drawing_id;
    try {
        drawing_id = read_worksheet(xml, strings(), sheet, cells_read);
    } catch (const std::runtime_error& e) {
        throw XlsxError(package.path(), e.what());
    }
    keep.regenerated.insert(lower(part));
    keep.regenerated.insert(lower(rels_part_for(part)));
    const auto rels = read_relationships(package, part);
    if (!drawing_id.empty()) read_drawing_of(package, part, rels, drawing_id, sheet, keep);
    for (const Relationship& r : rels)
        if (r.id != drawing_id || drawing_id.empty())
            sheet.keep->relationships.push_back(keep.kept(part, r));
}

// Local names point at sheets by their place among all sheets of the file; the document has
// only the worksheets.
void place_defined_names(const std::vector<int>& worksheet_of_entry, Document& doc) {
    std::vector<DefinedName> names;
    for (DefinedName& n : doc.defined_names) {
        if (n.local_sheet) {
            const int entry = *n.local_sheet;
            if (entry < 0 || entry >= static_cast<int>(worksheet_of_entry.size()) ||
                worksheet_of_entry[static_cast<size_t>(entry)] < 0) {
                doc.keep->losses.push_back("the name \"" + n.name +
                                           "\" of a chart or dialog sheet is not kept");
                continue;
            }
            n.local_sheet = worksheet_of_entry[static_cast<size_t>(entry)];
        }
        names.push_back(std::move(n));
    }
    doc.defined_names = std::move(names);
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
    KeepCollector keep{package, types, *doc.keep, {}, {}};
    for (const char* part : {"[content_types].xml", "_rels/.rels"}) keep.regenerated.insert(part);
    keep.regenerated.insert(lower(main));
    keep.regenerated.insert(lower(rels_part_for(main)));
    for (const Relationship& r : rels) {
        const bool ours = is_rel_type(r, "worksheet") || is_rel_type(r, "styles") ||
                          is_rel_type(r, "sharedStrings") || is_rel_type(r, "calcChain") ||
                          is_rel_type(r, "chartsheet") || is_rel_type(r, "dialogsheet") ||
                          is_rel_type(r, "macrosheet");
        if (r.external || !ours)
            doc.keep->workbook_relationships.push_back(keep.kept(main, r));
        else if (is_rel_type(r, "calcChain"))  // a cache of the formula cells; rebuilt by others
            keep.regenerated.insert(lower(resolve_target(main, r.target)));
    }

    if (const Relationship* styles = find_rel(rels, "styles")) {
        XmlPart xml;
        keep.regenerated.insert(lower(resolve_target(main, styles->target)));
        parse_part(package, resolve_target(main, styles->target), xml);
        doc.styles = read_styles(xml);
        doc.keep->dxfs = doc.styles.dxf_xml;
    }
    std::optional<SharedStringsJob> strings_job;
    if (const Relationship* sst = find_rel(rels, "sharedStrings")) {
        const std::string part = resolve_target(main, sst->target);
        keep.regenerated.insert(lower(part));
        strings_job.emplace(package, part);
    }
    static const std::vector<SharedString> kNoStrings;
    const SharedStringSource strings = [&]() -> const std::vector<SharedString>& {
        return strings_job ? strings_job->get() : kNoStrings;
    };
    const int active = doc.active_tab;
    doc.active_tab = 0;
    std::vector<int> worksheet_of_entry(entries.size(), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Relationship* rel = find_id(rels, entries[i].rel_id);
        if (!rel || !is_rel_type(*rel, "worksheet")) {
            doc.keep->losses.push_back("sheet \"" + entries[i].name +
                                       "\" (a chart or dialog sheet) is not kept");
            continue;
        }
        if (static_cast<int>(i) == active) doc.active_tab = static_cast<int>(doc.sheets.size());
        worksheet_of_entry[i] = static_cast<int>(doc.sheets.size());
        // The model would name a nameless sheet itself, and formulas and defined names that
        // point at it would then point at nothing.
        if (entries[i].name.empty())
            throw XlsxError(package.path(), "corrupt workbook (sheet " + std::to_string(i + 1) +
                                                " of the workbook has no name)");
        Worksheet& sheet = doc.sheets.emplace_back();
        sheet.name = entries[i].name;
        sheet.state = entries[i].state;
        read_sheet(package, resolve_target(main, rel->target), strings, sheet, keep);
    }
    strings();  // a strings part no sheet uses must be sound all the same
    if (doc.sheets.empty())
        throw XlsxError(package.path(), "not a workbook (it has no worksheets)");
    place_defined_names(worksheet_of_entry, doc);

    const auto root_rels = read_relationships(package, "");
    for (const Relationship& r : root_rels) {
        const std::string part = r.external ? "" : resolve_target("", r.target);
        if (is_rel_type(r, "officeDocument") || is_rel_type(r, "extended-properties") ||
            is_rel_type(r, "core-properties"))
            keep.regenerated.insert(lower(part));
        else
            doc.keep->package_relationships.push_back(keep.kept("", r));
    }
    if (const Relationship* core = find_rel(root_rels, "core-properties")) {
        const std::string part = resolve_target("", core->target);
        if (package.contains(part)) {
            XmlPart xml;
            parse_part(package, part, xml);
            read_core_properties(xml, doc.properties);
        }
    }
    keep.collect();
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
