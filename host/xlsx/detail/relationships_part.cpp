// Relationship parts (_rels/*.rels): how parts find each other.
#include <algorithm>
#include <vector>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/package.hpp"

namespace host::xlsx::detail {

// The leading "/" keeps a kind from matching the tail of a longer word: "sheet" does not match
// ".../worksheet". The size test keeps `compare` inside the string.
bool is_rel_type(const Relationship& rel, const std::string& kind) {
    const std::string suffix = "/" + kind;
    return rel.type.size() >= suffix.size() &&
           rel.type.compare(rel.type.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a name with no slash,
// even an empty one, gets its rels part under the top "_rels/" folder.
std::string rels_part_for(const std::string& part) {
    const auto slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

// A target starting with "/" is taken from the package root; any other target is joined to the
// source part's folder. For example, source "xl/worksheets/sheet1.xml" and target
// "../drawings/d1.xml" give the segments xl, drawings and d1.xml, so the result is
// "xl/drawings/d1.xml". A ".." at the root is dropped, and empty or "." segments are skipped.
std::string resolve_target(const std::string& source_part, const std::string& target) {
    std::vector<std::string> segments;
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else {
        const auto slash = source_part.rfind('/');
        path = (slash == std::string::npos ? "" : source_part.substr(0, slash + 1)) + target;
    }
    size_t pos = 0;
    // `<=` lets the final segment after the last slash be read; `find` then returns npos, `min`
    // clamps it to the size, and `pos` passes the end.
    while (pos <= path.size()) {
        const size_t next = std::min(path.find('/', pos), path.size());
        const std::string seg = path.substr(pos, next - pos);
        if (seg == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
    return out;
}

std::vector<Relationship> read_relationships(const PackageReader& package,
                                             const std::string& source_part) {
    std::vector<Relationship> rels;
    const std::string part = rels_part_for(source_part);
    // A source part with no rels part has no relationships, which is not an error.
    if (!package.contains(part)) return rels;
    XmlPart xml;
    parse_part(package, part, xml);
    for (pugi::xml_node r = child(xml, "Relationships").first_child(); r; r = r.next_sibling()) {
        // Only children whose local name is "Relationship" are taken, so a namespace prefix does
        // not matter.
        if (local_name(r.name()) != "Relationship") continue;
        rels.push_back({attr_text(r, "Id"), attr_text(r, "Type"), attr_text(r, "Target"),
                        attr_text(r, "TargetMode") == "External"});
    }
    return rels;
}

std::string write_relationships(const std::vector<Relationship>& rels) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Relationships");
    root.append_attribute("xmlns") = kNsPkgRel;
    for (const Relationship& rel : rels) {
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id") = rel.id.c_str();
        r.append_attribute("Type") = rel.type.c_str();
        r.append_attribute("Target") = rel.target.c_str();
        // TargetMode is written only for external targets; the relationships keep the order they
        // were given in.
        if (rel.external) r.append_attribute("TargetMode") = "External";
    }
    return serialise(xml);
}

}  // namespace host::xlsx::detail
