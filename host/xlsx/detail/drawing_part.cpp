// xl/drawings/drawingN.xml: the named objects on a sheet's drawing layer. Pictures keep their
// name, description, cell anchors and image; plain shapes keep name and anchors; groups keep
// their name, anchors, frames and items (pictures, plain shapes and groups). Charts and
// connectors of other applications are not kept.
#include <optional>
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

// The pictures' relationship ids, handed out in document order (items of groups included).
class PictureIds {
  public:
    explicit PictureIds(const std::vector<std::string>& ids) : ids_(ids) {}
    std::string next() { return next_ < ids_.size() ? ids_[next_++] : std::string(); }

  private:
    const std::vector<std::string>& ids_;
    size_t next_ = 0;
};

void write_offset_and_extent(pugi::xml_node xfrm, const DrawingFrame& f) {
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = static_cast<long long>(f.x);
    off.append_attribute("y") = static_cast<long long>(f.y);
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = static_cast<long long>(f.cx);
    ext.append_attribute("cy") = static_cast<long long>(f.cy);
}

// An object's shape properties; the items of a group carry their frame in it, objects of the
// sheet are placed by their anchors alone.
void write_shape_properties(pugi::xml_node parent, const DrawingObject& o, bool in_group) {
    pugi::xml_node properties = parent.append_child("xdr:spPr");
    if (in_group) write_offset_and_extent(properties.append_child("a:xfrm"), o.frame);
    pugi::xml_node geom = properties.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

void write_picture(pugi::xml_node parent, const DrawingObject& o, bool in_group,
                   const std::string& rel_id) {
    pugi::xml_node pic = parent.append_child("xdr:pic");
    pugi::xml_node nv = pic.append_child("xdr:nvPicPr");
    write_non_visual(nv, o);
    nv.append_child("xdr:cNvPicPr").append_child("a:picLocks").append_attribute("noChangeAspect") =
        "1";
    pugi::xml_node fill = pic.append_child("xdr:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = rel_id.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    write_shape_properties(pic, o, in_group);
}

void write_shape(pugi::xml_node parent, const DrawingObject& o, bool in_group) {
    pugi::xml_node sp = parent.append_child("xdr:sp");
    sp.append_attribute("macro") = "";
    sp.append_attribute("textlink") = "";
    pugi::xml_node nv = sp.append_child("xdr:nvSpPr");
    write_non_visual(nv, o);
    nv.append_child("xdr:cNvSpPr");
    write_shape_properties(sp, o, in_group);
}

void write_object(pugi::xml_node parent, const DrawingObject& o, bool in_group, PictureIds& ids);

// A group's frame on the layer (or in its own group) and the frame its items are placed in.
void write_group(pugi::xml_node parent, const DrawingObject& o, PictureIds& ids) {
    pugi::xml_node group = parent.append_child("xdr:grpSp");
    pugi::xml_node nv = group.append_child("xdr:nvGrpSpPr");
    write_non_visual(nv, o);
    nv.append_child("xdr:cNvGrpSpPr");
    pugi::xml_node xfrm = group.append_child("xdr:grpSpPr").append_child("a:xfrm");
    write_offset_and_extent(xfrm, o.frame);
    pugi::xml_node ch_off = xfrm.append_child("a:chOff");
    ch_off.append_attribute("x") = static_cast<long long>(o.child_frame.x);
    ch_off.append_attribute("y") = static_cast<long long>(o.child_frame.y);
    pugi::xml_node ch_ext = xfrm.append_child("a:chExt");
    ch_ext.append_attribute("cx") = static_cast<long long>(o.child_frame.cx);
    ch_ext.append_attribute("cy") = static_cast<long long>(o.child_frame.cy);
    for (const DrawingObject& item : o.items) write_object(group, item, true, ids);
}

void write_object(pugi::xml_node parent, const DrawingObject& o, bool in_group, PictureIds& ids) {
    switch (o.kind) {
        case DrawingObject::Kind::Picture:
            return write_picture(parent, o, in_group, ids.next());
        case DrawingObject::Kind::Shape:
            return write_shape(parent, o, in_group);
        case DrawingObject::Kind::Group:
            return write_group(parent, o, ids);
    }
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

DrawingFrame read_frame(pugi::xml_node xfrm, const char* offset, const char* extent) {
    auto number = [](pugi::xml_node node, const char* name) {
        return static_cast<std::int64_t>(node.attribute(name).as_llong(0));
    };
    const pugi::xml_node off = child(xfrm, offset), ext = child(xfrm, extent);
    return {number(off, "x"), number(off, "y"), number(ext, "cx"), number(ext, "cy")};
}

std::optional<DrawingObject> read_object(pugi::xml_node node, const ImageLoader& load_image,
                                         size_t& skipped);

// A group's items, those that are no picture, shape or group counted in `skipped`. A frame
// for the items of no size (some writers leave it out) is taken to be the group's own.
DrawingObject read_group(pugi::xml_node group, const ImageLoader& load_image, size_t& skipped) {
    DrawingObject o;
    o.kind = DrawingObject::Kind::Group;
    read_non_visual(child(child(group, "nvGrpSpPr"), "cNvPr"), o);
    const pugi::xml_node xfrm = child(child(group, "grpSpPr"), "xfrm");
    o.frame = read_frame(xfrm, "off", "ext");
    o.child_frame = read_frame(xfrm, "chOff", "chExt");
    if (o.child_frame.cx <= 0 || o.child_frame.cy <= 0) o.child_frame = o.frame;
    for (pugi::xml_node item = group.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        const std::string_view kind = local_name(item.name());
        if (kind == "nvGrpSpPr" || kind == "grpSpPr") continue;
        if (auto read = read_object(item, load_image, skipped)) o.items.push_back(std::move(*read));
    }
    return o;
}

// A picture, shape or group; nothing (and one more skipped) for any other object.
std::optional<DrawingObject> read_object(pugi::xml_node node, const ImageLoader& load_image,
                                         size_t& skipped) {
    const std::string_view kind = local_name(node.name());
    DrawingObject o;
    if (kind == "pic") {
        o.kind = DrawingObject::Kind::Picture;
        read_non_visual(child(child(node, "nvPicPr"), "cNvPr"), o);
        const std::string rel = attr_text(child(child(node, "blipFill"), "blip"), "embed");
        if (!rel.empty()) std::tie(o.image, o.image_extension) = load_image(rel);
    } else if (kind == "sp") {
        o.kind = DrawingObject::Kind::Shape;
        read_non_visual(child(child(node, "nvSpPr"), "cNvPr"), o);
    } else if (kind == "grpSp") {
        o = read_group(node, load_image, skipped);
        if (o.items.empty()) {  // nothing of it could be kept
            ++skipped;
            return std::nullopt;
        }
        return o;
    } else {
        ++skipped;
        return std::nullopt;
    }
    o.frame = read_frame(child(child(node, "spPr"), "xfrm"), "off", "ext");
    return o;
}

// The object an anchor places: the element between its corners and its client data.
pugi::xml_node anchored_object(pugi::xml_node anchor) {
    for (pugi::xml_node node = anchor.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view kind = local_name(node.name());
        if (kind != "from" && kind != "to" && kind != "ext" && kind != "pos" &&
            kind != "clientData")
            return node;
    }
    return {};
}

}  // namespace

std::string write_drawing(const std::vector<DrawingObject>& objects,
                          const std::vector<std::string>& image_rel_ids) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("xdr:wsDr");
    root.append_attribute("xmlns:xdr") = kNsDrawing;
    root.append_attribute("xmlns:a") = kNsDrawingMain;
    root.append_attribute("xmlns:r") = kNsRel;
    PictureIds ids(image_rel_ids);
    for (const DrawingObject& o : objects) {
        pugi::xml_node anchor = root.append_child("xdr:twoCellAnchor");
        if (!o.edit_as.empty()) anchor.append_attribute("editAs") = o.edit_as.c_str();
        write_anchor_point(anchor, "xdr:from", o.from);
        write_anchor_point(anchor, "xdr:to", o.to);
        write_object(anchor, o, false, ids);
        anchor.append_child("xdr:clientData");
    }
    return serialise(xml);
}

void for_each_picture(const std::vector<DrawingObject>& objects,
                      const std::function<void(const DrawingObject&)>& visit) {
    for (const DrawingObject& o : objects) {
        if (o.kind == DrawingObject::Kind::Picture) visit(o);
        for_each_picture(o.items, visit);
    }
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
        std::optional<DrawingObject> o = read_object(anchored_object(anchor), load_image, skipped);
        if (!o) continue;
        o->edit_as = attr_text(anchor, "editAs");
        o->from = read_anchor_point(child(anchor, "from"));
        o->to = kind == "twoCellAnchor" ? read_anchor_point(child(anchor, "to")) : o->from;
        objects.push_back(std::move(*o));
    }
    return skipped;
}

}  // namespace host::xlsx::detail
