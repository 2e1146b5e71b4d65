// The object model's cell styles in the file's terms and back: palette indexes, fonts,
// solid fills, border lines, number formats and alignment.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/model/style.hpp"
#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

// Model colour index (0 automatic, 1..56 palette) <-> file colour. Palette index k is
// `indexed` k+7; rgb colours of other applications map to the nearest palette colour.
std::optional<Color> file_color(int color_index);
int model_color_index(const std::optional<Color>& color);

Font file_font(const model::Font& font);
// Attributes the file leaves out take the values of `base`.
model::Font model_font(const Font& font, const model::Font& base = {});

// Builds the file's style tables from model styles, sharing equal fonts, fills, borders and
// formats. The model's default style is cell format 0.
class StylesheetBuilder {
  public:
    StylesheetBuilder();
    int cell_format(const model::CellStyle& style);
    int dxf(int fill_color_index, int font_color_index);
    // A differential format kept as a file gave it (for conditional formats kept as written).
    int kept_dxf(const std::string& xml);
    // A small font of its own for phonetic guides, added on first use.
    int phonetic_font();
    Stylesheet take() { return std::move(sheet_); }

  private:
    template <class T, class Less>
    int index_of(std::vector<T>& items, std::map<T, int, Less>& seen, const T& item);
    int number_format_id(const std::string& code);

    Stylesheet sheet_;
    std::map<Font, int, std::less<>> fonts_;
    std::map<Fill, int, std::less<>> fills_;
    std::map<Border, int, std::less<>> borders_;
    std::map<std::string, int> num_fmts_;
    std::map<std::string, int> xfs_;  // serialised CellXf -> index
    std::optional<int> phonetic_font_;
};

// The model style of a cell format of the file (without show_phonetic, which is per cell).
model::CellStyle model_style(const Stylesheet& styles, int xf_index);
// The fill and font colour of a differential format.
std::pair<int, int> dxf_colors(const Stylesheet& styles, int dxf_index);

}  // namespace host::xlsx::detail
