// xl/workbook.xml: the list of sheets with their names and states, the active tab, the
// workbook's code name and defined names.
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

std::vector<SheetEntry> read_workbook(const pugi::xml_document& xml, Document& doc) {
    pugi::xml_node root = child(xml, "workbook");
    if (pugi::xml_node pr = child(root, "workbookPr")) {
        doc.code_name = attr_text(pr, "codeName");
        doc.date1904 = attr_bool(pr, "date1904");
    }
    if (pugi::xml_node view = child(child(root, "bookViews"), "workbookView")) {
        doc.active_tab = static_cast<int>(attr_int(view, "activeTab").value_or(0));
        doc.first_sheet = static_cast<int>(attr_int(view, "firstSheet").value_or(0));
    }
    std::vector<SheetEntry> sheets;
    for (pugi::xml_node s = child(root, "sheets").first_child(); s; s = s.next_sibling()) {
        if (local_name(s.name()) != "sheet") continue;
        std::string state = attr_text(s, "state");
        sheets.push_back(
            {attr_text(s, "name"), attr_text(s, "id"), state.empty() ? "visible" : state});
    }
    for (pugi::xml_node n = child(root, "definedNames").first_child(); n; n = n.next_sibling()) {
        if (local_name(n.name()) != "definedName") continue;
        DefinedName name{
            attr_text(n, "name"), n.text().get(), std::nullopt, attr_bool(n, "hidden"), {}};
        if (auto local = attr_int(n, "localSheetId")) name.local_sheet = static_cast<int>(*local);
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view local = local_name(a.name());
            if (local == "name" || local == "localSheetId" || local == "hidden") continue;
            name.attributes.emplace_back(a.name(), a.value());
        }
        doc.defined_names.push_back(std::move(name));
    }
    doc.keep = std::make_shared<PackageKeep>();
    keep_children(root, workbook_rank, workbook_policy, doc.keep->root_attributes,
                  doc.keep->elements);
    return sheets;
}

std::string write_workbook(const Document& doc, const std::vector<std::string>& sheet_rel_ids) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("workbook");
    root.append_attribute("xmlns") = kNsMain;
    root.append_attribute("xmlns:r") = kNsRel;
    pugi::xml_node pr = root.append_child("workbookPr");
    if (doc.date1904) pr.append_attribute("date1904") = "1";
    if (!doc.code_name.empty()) pr.append_attribute("codeName") = doc.code_name.c_str();
    pugi::xml_node view = root.append_child("bookViews").append_child("workbookView");
    if (doc.first_sheet) view.append_attribute("firstSheet") = doc.first_sheet;
    view.append_attribute("activeTab") = doc.active_tab;
    pugi::xml_node sheets = root.append_child("sheets");
    for (size_t i = 0; i < doc.sheets.size(); ++i) {
        const Worksheet& s = doc.sheets[i];
        pugi::xml_node node = sheets.append_child("sheet");
        node.append_attribute("name") = s.name.c_str();
        node.append_attribute("sheetId") = static_cast<unsigned long long>(i + 1);
        if (s.state != "visible") node.append_attribute("state") = s.state.c_str();
        node.append_attribute("r:id") = sheet_rel_ids[i].c_str();
    }
    if (!doc.defined_names.empty()) {
        pugi::xml_node names = root.append_child("definedNames");
        for (const DefinedName& n : doc.defined_names) {
            pugi::xml_node node = names.append_child("definedName");
            node.append_attribute("name") = n.name.c_str();
            if (n.local_sheet) node.append_attribute("localSheetId") = *n.local_sheet;
            if (n.hidden) node.append_attribute("hidden") = "1";
            for (const auto& [attribute, value] : n.attributes)
                node.append_attribute(attribute.c_str()) = value.c_str();
            node.text().set(n.value.c_str());
        }
    }
    if (!doc.keep) return serialise(xml);
    return serialise_with_kept(xml, workbook_rank, workbook_policy, doc.keep->root_attributes,
                               doc.keep->elements);
}

}  // namespace host::xlsx::detail
