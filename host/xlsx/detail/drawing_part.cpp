// xl/drawings/drawingN.xml: the named objects on a sheet's drawing layer. Pictures keep their
// name, description, cell anchors and image; plain shapes keep name and anchors. Charts and
// groups of other applications are not kept.
#include <string>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

void write_anchor_point(pugi::xml_node anchor, const char* name, const Anchor& a) {
    pugi::xml_node node = anchor.append_child(name);
    node.append_child("xdr:col").text().set(a.col);
    node.append_child("xdr:colOff").text().set(static_cast<long long>(a.col_offset));
    node.append_child("xdr:row").text().set(a.row);
    node.append_child("xdr:rowOff").text().set(static_cast<long long>(a.row_offset));
}

void write_non_visual(pugi::xml_node parent, const DrawingObject& o) {
    pugi::xml_node pr = parent.append_child("xdr:cNvPr");
    pr.append_attribute("id") = o.id;
    pr.append_attribute("name") = o.name.c_str();
    if (!o.description.empty()) pr.append_attribute("descr") = o.description.c_str();
    if (o.hidden) pr.append_attribute("hidden") = "1";
    if (!o.title.empty()) pr.append_attribute("title") = o.title.c_str();
}

void write_rect_geometry(pugi::xml_node parent) {
    pugi::xml_node geom = parent.append_child("xdr:spPr").append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

void write_picture(pugi::xml_node anchor, const DrawingObject& o, const std::string& rel_id) {
    pugi::xml_node pic = anchor.append_child("xdr:pic");
    pugi::xml_node nv = pic.append_child("xdr:nvPicPr");
    write_non_visual(nv, o);
    nv.append_child("xdr:cNvPicPr").append_child("a:picLocks").append_attribute("noChangeAspect") =
        "1";
    pugi::xml_node fill = pic.append_child("xdr:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = rel_id.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    write_rect_geometry(pic);
}

void write_shape(pugi::xml_node anchor, const DrawingObject& o) {
    pugi::xml_node sp = anchor.append_child("xdr:sp");
    sp.append_attribute("macro") = "";
    sp.append_attribute("textlink") = "";
    pugi::xml_node nv = sp.append_child("xdr:nvSpPr");
    write_non_visual(nv, o);
    nv.append_child("xdr:cNvSpPr");
    write_rect_geometry(sp);
}

Anchor read_anchor_point(pugi::xml_node node) {
    auto number = [&](const char* name) { return child(node, name).text().as_llong(0); };
    Anchor a;
    a.col = static_cast<std::uint32_t>(number("col"));
    a.col_offset = number("colOff");
    a.row = static_cast<std::uint32_t>(number("row"));
    a.row_offset = number("rowOff");
    return a;
}

void read_non_visual(pugi::xml_node pr, DrawingObject& o) {
    o.id = static_cast<std::uint32_t>(attr_int(pr, "id").value_or(0));
    o.name = attr_text(pr, "name");
    o.description = attr_text(pr, "descr");
    o.hidden = attr_bool(pr, "hidden");
    o.title = attr_text(pr, "title");
}

}  // namespace

std::string write_drawing(const std::vector<DrawingObject>& objects,
                          const std::vector<std::string>& image_rel_ids) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("xdr:wsDr");
    root.append_attribute("xmlns:xdr") = kNsDrawing;
    root.append_attribute("xmlns:a") = kNsDrawingMain;
    root.append_attribute("xmlns:r") = kNsRel;
    for (size_t i = 0; i < objects.size(); ++i) {
        const DrawingObject& o = objects[i];
        pugi::xml_node anchor = root.append_child("xdr:twoCellAnchor");
        if (!o.edit_as.empty()) anchor.append_attribute("editAs") = o.edit_as.c_str();
        write_anchor_point(anchor, "xdr:from", o.from);
        write_anchor_point(anchor, "xdr:to", o.to);
        if (o.kind == DrawingObject::Kind::Picture)
            write_picture(anchor, o, i < image_rel_ids.size() ? image_rel_ids[i] : "");
        else
            write_shape(anchor, o);
        anchor.append_child("xdr:clientData");
    }
    return serialise(xml);
}

size_t read_drawing(const pugi::xml_document& xml, const ImageLoader& load_image,
                    std::vector<DrawingObject>& objects) {
    pugi::xml_node root = child(xml, "wsDr");
    size_t skipped = 0;
    for (pugi::xml_node anchor = root.first_child(); anchor; anchor = anchor.next_sibling()) {
        if (anchor.type() != pugi::node_element) continue;
        const std::string_view kind = local_name(anchor.name());
        if (kind != "twoCellAnchor" && kind != "oneCellAnchor") {
            ++skipped;
            continue;
        }
        DrawingObject o;
        o.edit_as = attr_text(anchor, "editAs");
        o.from = read_anchor_point(child(anchor, "from"));
        o.to = kind == "twoCellAnchor" ? read_anchor_point(child(anchor, "to")) : o.from;
        if (pugi::xml_node pic = child(anchor, "pic")) {
            o.kind = DrawingObject::Kind::Picture;
            read_non_visual(child(child(pic, "nvPicPr"), "cNvPr"), o);
            const std::string rel = attr_text(child(child(pic, "blipFill"), "blip"), "embed");
            if (!rel.empty()) std::tie(o.image, o.image_extension) = load_image(rel);
        } else if (pugi::xml_node sp = child(anchor, "sp")) {
            o.kind = DrawingObject::Kind::Shape;
            read_non_visual(child(child(sp, "nvSpPr"), "cNvPr"), o);
        } else {
            ++skipped;
            continue;
        }
        objects.push_back(std::move(o));
    }
    return skipped;
}

}  // namespace host::xlsx::detail
