// Model styles <-> the file's style tables.
#include "host/xlsx/detail/style_mapping.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace host::xlsx::detail {

namespace {

constexpr int kFirstPaletteIndexed = 8;  // `indexed` of palette colour 1
constexpr int kAutomaticIndexed = 64;

// The eight legacy colours before the palette (0..7) repeat palette colours 1..8.
int palette_of_legacy(std::uint32_t indexed) { return static_cast<int>(indexed) + 1; }

int nearest_palette(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    int best = 1;
    long best_distance = std::numeric_limits<long>::max();
    for (int i = 1; i <= 56; ++i) {
        const std::uint32_t p = model::palette_rgb(i);
        const long dr = r - static_cast<int>((p >> 16) & 0xFF);
        const long dg = g - static_cast<int>((p >> 8) & 0xFF);
        const long db = b - static_cast<int>(p & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (d < best_distance) best_distance = d, best = i;
    }
    return best;
}

struct NamedFormat {
    int id;
    const char* code;
};
// Built-in formats that mean the same in every locale.
constexpr NamedFormat kBuiltinFormats[] = {{0, "General"},
                                           {1, "0"},
                                           {2, "0.00"},
                                           {3, "#,##0"},
                                           {4, "#,##0.00"},
                                           {9, "0%"},
                                           {10, "0.00%"},
                                           {11, "0.00E+00"},
                                           {12, "# ?/?"},
                                           {13,
                                            "# ?"
                                            "?/?"
                                            "?"},
                                           {14, "yyyy/m/d"},
                                           {20, "h:mm"},
                                           {21, "h:mm:ss"},
                                           {22, "yyyy/m/d h:mm"},
                                           {49, "@"}};

const char* kBorderStyles[][4] = {
    // Hairline, Thin, Medium, Thick per line style
    {"", "", "", ""},                                          // None
    {"hair", "thin", "medium", "thick"},                       // Continuous
    {"dashed", "dashed", "mediumDashed", "mediumDashed"},      // Dash
    {"dashDot", "dashDot", "mediumDashDot", "mediumDashDot"},  // DashDot
    {"dashDotDot", "dashDotDot", "mediumDashDotDot", "mediumDashDotDot"},
    {"dotted", "dotted", "dotted", "dotted"},  // Dot
    {"double", "double", "double", "double"},  // Double
    {"slantDashDot", "slantDashDot", "slantDashDot", "slantDashDot"},
};

BorderEdge file_edge(const model::BorderLine& line) {
    BorderEdge e;
    e.style = kBorderStyles[static_cast<int>(line.style)][static_cast<int>(line.weight)];
    if (!e.style.empty())
        e.color = line.color_index ? *file_color(line.color_index)
                                   : Color{Color::Kind::Indexed, kAutomaticIndexed, 0};
    return e;
}

model::BorderLine model_edge(const BorderEdge& e) {
    using LS = model::LineStyle;
    using W = model::BorderWeight;
    struct Entry {
        const char* name;
        LS style;
        W weight;
    };
    static const Entry entries[] = {{"hair", LS::Continuous, W::Hairline},
                                    {"thin", LS::Continuous, W::Thin},
                                    {"medium", LS::Continuous, W::Medium},
                                    {"thick", LS::Continuous, W::Thick},
                                    {"dashed", LS::Dash, W::Thin},
                                    {"mediumDashed", LS::Dash, W::Medium},
                                    {"dashDot", LS::DashDot, W::Thin},
                                    {"mediumDashDot", LS::DashDot, W::Medium},
                                    {"dashDotDot", LS::DashDotDot, W::Thin},
                                    {"mediumDashDotDot", LS::DashDotDot, W::Medium},
                                    {"dotted", LS::Dot, W::Thin},
                                    {"double", LS::Double, W::Thick},
                                    {"slantDashDot", LS::SlantDashDot, W::Medium}};
    model::BorderLine line;
    for (const Entry& entry : entries)
        if (e.style == entry.name) {
            line.style = entry.style;
            line.weight = entry.weight;
            line.color_index = model_color_index(e.color);
        }
    return line;
}

const char* const kHAlign[] = {"",     "left",    "center",          "right",
                               "fill", "justify", "centerContinuous"};
const char* const kVAlign[] = {"", "center", "top", "justify"};

template <class E, size_t N>
E enum_of(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return static_cast<E>(0);
}

std::string xf_key(const CellXf& xf) {
    std::string key = std::to_string(xf.num_fmt_id) + "/" + std::to_string(xf.font_id) + "/" +
                      std::to_string(xf.fill_id) + "/" + std::to_string(xf.border_id);
    if (xf.alignment)
        key += "/" + xf.alignment->horizontal + "/" + xf.alignment->vertical + "/" +
               (xf.alignment->wrap_text ? "w" : "");
    return key;
}

}  // namespace

std::optional<Color> file_color(int color_index) {
    if (color_index <= 0 || color_index > 56) return std::nullopt;
    return Color{Color::Kind::Indexed,
                 static_cast<std::uint32_t>(color_index + kFirstPaletteIndexed - 1), 0};
}

int model_color_index(const std::optional<Color>& color) {
    if (!color) return 0;
    switch (color->kind) {
        case Color::Kind::Indexed:
            if (color->value < kFirstPaletteIndexed) return palette_of_legacy(color->value);
            if (color->value < kFirstPaletteIndexed + 56)
                return static_cast<int>(color->value) - kFirstPaletteIndexed + 1;
            return 0;
        case Color::Kind::Rgb:
            return nearest_palette(color->value);
        case Color::Kind::Theme:
            // Theme colours 0 and 1 are the light and dark text colours.
            return color->value == 0 ? 2 : (color->value == 1 ? 0 : 0);
        case Color::Kind::Auto:
            return 0;
    }
    return 0;
}

Font file_font(const model::Font& m) {
    Font f;
    f.name = m.name;
    f.size = m.size;
    f.bold = m.bold;
    f.italic = m.italic;
    f.strike = m.strikethrough;
    if (m.underline) f.underline = "single";
    f.color = file_color(m.color_index);
    // GB2312 tells other applications which script a CJK font name is for.
    const bool cjk = std::any_of(m.name.begin(), m.name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (cjk) f.charset = 134;
    return f;
}

model::Font model_font(const Font& f, const model::Font& base) {
    model::Font m = base;
    if (!f.name.empty()) m.name = f.name;
    if (f.size > 0) m.size = f.size;
    m.bold = f.bold;
    m.italic = f.italic;
    m.strikethrough = f.strike;
    m.underline = !f.underline.empty();
    m.color_index = model_color_index(f.color);
    return m;
}

StylesheetBuilder::StylesheetBuilder() {
    sheet_.fills = {Fill{"none", {}, {}}, Fill{"gray125", {}, {}}};
    for (size_t i = 0; i < sheet_.fills.size(); ++i) fills_[sheet_.fills[i]] = static_cast<int>(i);
    cell_format(model::CellStyle{});
}

template <class T, class Less>
int StylesheetBuilder::index_of(std::vector<T>& items, std::map<T, int, Less>& seen,
                                const T& item) {
    const auto [it, fresh] = seen.try_emplace(item, static_cast<int>(items.size()));
    if (fresh) items.push_back(item);
    return it->second;
}

int StylesheetBuilder::number_format_id(const std::string& code) {
    for (const NamedFormat& f : kBuiltinFormats)
        if (code == f.code) return f.id;
    const auto [it, fresh] = num_fmts_.try_emplace(code, 164 + static_cast<int>(num_fmts_.size()));
    if (fresh) sheet_.num_fmts.push_back({it->second, code});
    return it->second;
}

int StylesheetBuilder::cell_format(const model::CellStyle& s) {
    CellXf xf;
    xf.num_fmt_id = number_format_id(s.number_format);
    xf.font_id = index_of(sheet_.fonts, fonts_, file_font(s.font));
    Fill fill;
    if (s.fill_color_index > 0)
        fill = Fill{"solid", file_color(s.fill_color_index),
                    Color{Color::Kind::Indexed, kAutomaticIndexed, 0}};
    xf.fill_id = index_of(sheet_.fills, fills_, fill);
    Border border;
    border.left = file_edge(s.borders[static_cast<int>(model::BorderEdge::Left)]);
    border.right = file_edge(s.borders[static_cast<int>(model::BorderEdge::Right)]);
    border.top = file_edge(s.borders[static_cast<int>(model::BorderEdge::Top)]);
    border.bottom = file_edge(s.borders[static_cast<int>(model::BorderEdge::Bottom)]);
    xf.border_id = index_of(sheet_.borders, borders_, border);
    if (s.horizontal != model::HAlign::General || s.vertical != model::VAlign::Bottom ||
        s.wrap_text) {
        Alignment a;
        a.horizontal = kHAlign[static_cast<int>(s.horizontal)];
        a.vertical = kVAlign[static_cast<int>(s.vertical)];
        a.wrap_text = s.wrap_text;
        xf.alignment = a;
    }
    const auto [it, fresh] = xfs_.try_emplace(xf_key(xf), static_cast<int>(sheet_.cell_xfs.size()));
    if (fresh) sheet_.cell_xfs.push_back(xf);
    return it->second;
}

int StylesheetBuilder::kept_dxf(const std::string& xml) {
    Dxf d;
    d.xml = xml;
    for (size_t i = 0; i < sheet_.dxfs.size(); ++i)
        if (sheet_.dxfs[i] == d) return static_cast<int>(i);
    sheet_.dxfs.push_back(d);
    return static_cast<int>(sheet_.dxfs.size() - 1);
}

int StylesheetBuilder::dxf(int fill_color_index, int font_color_index) {
    Dxf d;
    if (font_color_index > 0) {
        Font f;
        f.color = file_color(font_color_index);
        d.font = f;
    }
    if (fill_color_index > 0) d.fill = Fill{"solid", std::nullopt, file_color(fill_color_index)};
    for (size_t i = 0; i < sheet_.dxfs.size(); ++i)
        if (sheet_.dxfs[i] == d) return static_cast<int>(i);
    sheet_.dxfs.push_back(d);
    return static_cast<int>(sheet_.dxfs.size() - 1);
}

int StylesheetBuilder::phonetic_font() {
    if (!phonetic_font_) {
        model::Font small;
        small.size = 9;
        phonetic_font_ = index_of(sheet_.fonts, fonts_, file_font(small));
    }
    return *phonetic_font_;
}

model::CellStyle model_style(const Stylesheet& styles, int xf_index) {
    model::CellStyle s;
    if (xf_index < 0 || static_cast<size_t>(xf_index) >= styles.cell_xfs.size()) return s;
    const CellXf& xf = styles.cell_xfs[static_cast<size_t>(xf_index)];
    for (const NamedFormat& f : kBuiltinFormats)
        if (f.id == xf.num_fmt_id) s.number_format = f.code;
    for (const NumFmt& f : styles.num_fmts)
        if (f.id == xf.num_fmt_id) s.number_format = f.code;
    if (static_cast<size_t>(xf.font_id) < styles.fonts.size())
        s.font = model_font(styles.fonts[static_cast<size_t>(xf.font_id)]);
    if (static_cast<size_t>(xf.fill_id) < styles.fills.size()) {
        const Fill& fill = styles.fills[static_cast<size_t>(xf.fill_id)];
        if (fill.pattern == "solid")
            s.fill_color_index = model_color_index(fill.fg ? fill.fg : fill.bg);
    }
    if (static_cast<size_t>(xf.border_id) < styles.borders.size()) {
        const Border& b = styles.borders[static_cast<size_t>(xf.border_id)];
        s.borders[static_cast<int>(model::BorderEdge::Left)] = model_edge(b.left);
        s.borders[static_cast<int>(model::BorderEdge::Right)] = model_edge(b.right);
        s.borders[static_cast<int>(model::BorderEdge::Top)] = model_edge(b.top);
        s.borders[static_cast<int>(model::BorderEdge::Bottom)] = model_edge(b.bottom);
    }
    if (xf.alignment) {
        s.horizontal = enum_of<model::HAlign>(kHAlign, xf.alignment->horizontal);
        s.vertical = enum_of<model::VAlign>(kVAlign, xf.alignment->vertical);
        s.wrap_text = xf.alignment->wrap_text;
    }
    return s;
}

std::pair<int, int> dxf_colors(const Stylesheet& styles, int dxf_index) {
    if (dxf_index < 0 || static_cast<size_t>(dxf_index) >= styles.dxfs.size()) return {0, 0};
    const Dxf& d = styles.dxfs[static_cast<size_t>(dxf_index)];
    int fill = 0, font = 0;
    if (d.fill && (d.fill->bg || d.fill->fg))
        fill = model_color_index(d.fill->bg ? d.fill->bg : d.fill->fg);
    if (d.font) font = model_color_index(d.font->color);
    return {fill, font};
}

}  // namespace host::xlsx::detail
