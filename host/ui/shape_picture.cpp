// Group pictures as SVG. The items are drawn where the group shows them, in points; a picture
// the SVG cannot embed (EMF, WMF) is drawn as a frame like a plain shape. The base64 coder is
// our own: a dozen lines against a new dependency for one data address.
#include "host/ui/shape_picture.hpp"

#include <sstream>
#include <string>

namespace host::ui {

namespace {

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const unsigned chunk =
            (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += kDigits[(chunk >> 18) & 63];
        out += kDigits[(chunk >> 12) & 63];
        out += left > 1 ? kDigits[(chunk >> 6) & 63] : '=';
        out += left > 2 ? kDigits[chunk & 63] : '=';
    }
    return out;
}

const char* media_type(const std::string& format) {
    if (format == "png") return "image/png";
    if (format == "jpeg" || format == "jpg") return "image/jpeg";
    if (format == "gif") return "image/gif";
    if (format == "bmp") return "image/bmp";
    return nullptr;
}

// The SVG elements of a shape placed where it shows (a group: those of its items).
std::string elements_of(const model::Shape& shape) {
    std::ostringstream out;
    if (shape.is_group()) {
        for (const model::Shape& item : shape.group_items)
            out << elements_of(model::placed_item(shape, item));
        return out.str();
    }
    std::ostringstream place;
    place << " x=\"" << shape.left << "\" y=\"" << shape.top << "\" width=\"" << shape.width
          << "\" height=\"" << shape.height << "\"";
    const char* type = media_type(shape.picture_format);
    if (!shape.picture.empty() && type != nullptr)
        out << "<image" << place.str() << " preserveAspectRatio=\"none\" xlink:href=\"data:" << type
            << ";base64," << base64(shape.picture) << "\"/>";
    else
        out << "<rect" << place.str() << " fill=\"none\" stroke=\"#404040\"/>";
    return out.str();
}

}  // namespace

std::optional<Picture> picture_of(const model::Shape& shape) {
    if (!shape.is_group()) {
        if (shape.picture.empty()) return std::nullopt;
        return Picture{shape.picture_format, shape.picture};
    }
    model::Shape at_origin = shape;
    at_origin.left = at_origin.top = 0;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << shape.width << "\" height=\"" << shape.height << "\" viewBox=\"0 0 " << shape.width
        << " " << shape.height << "\">";
    svg << elements_of(at_origin) << "</svg>";
    const std::string text = svg.str();
    return Picture{"svg", std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace host::ui
