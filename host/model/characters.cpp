// Characters of a cell's text: replacing part of the text, font runs and phonetic runs.
// Positions are 1-based UTF-16 units; the work is done on UTF-16 text so that positions in
// runs never fall inside a character's encoding.
#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/detail/journal.hpp"
#include "host/model/detail/style_ops.hpp"
#include "host/model/error.hpp"
#include "host/model/range.hpp"
#include "host/text/utf.hpp"

namespace host::model {

namespace {

using host::text::utf16_to_utf8;
using host::text::utf8_to_utf16;

std::u16string cell_text16(const Range& cell) { return utf8_to_utf16(cell.text()); }

detail::Cell* cell_of(const Range& r) { return r.worksheet().data().find(r.row(), r.column()); }

const Font& cell_font(const Range& r) {
    return detail::style_at(r.worksheet(), r.row(), r.column()).font;
}

// One font per UTF-16 unit, from the runs (or the cell's font where no run covers a unit).
std::vector<Font> fonts_per_unit(const Range& r, std::size_t length) {
    std::vector<Font> fonts(length, cell_font(r));
    if (const detail::Cell* c = cell_of(r); c && c->extra)
        for (const FontRun& run : c->extra->font_runs)
            for (int i = run.start - 1;
                 i < run.start - 1 + run.length && i < static_cast<int>(length); ++i)
                if (i >= 0) fonts[static_cast<std::size_t>(i)] = run.font;
    return fonts;
}

// Runs of equal fonts; none when every unit has the cell's own font.
std::vector<FontRun> runs_from_units(const std::vector<Font>& fonts, const Font& base) {
    std::vector<FontRun> runs;
    if (std::all_of(fonts.begin(), fonts.end(), [&](const Font& f) { return f == base; }))
        return runs;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (!runs.empty() && runs.back().font == fonts[i])
            ++runs.back().length;
        else
            runs.push_back({static_cast<int>(i) + 1, 1, fonts[i]});
    }
    return runs;
}

bool overlaps(const PhoneticRun& p, int start, int length) {
    int b = p.start, e = p.start + p.length;  // [b, e)
    if (length == 0) return b < start && start < e;
    return b < start + length && e > start;
}

// Whether guiding characters start..start+length-1 with `text` (none when empty) leaves the
// runs as they are: with a text, when the one run over those characters is that guide already
// and stands where the guide would be put (after the runs starting at or before it); without,
// when no run covers them.
bool gives_same_runs(const std::vector<PhoneticRun>* runs, int start, int length,
                     const std::string& text) {
    if (!runs) return text.empty();
    std::size_t over = runs->size(), count = 0;
    for (std::size_t i = 0; i < runs->size(); ++i)
        if (overlaps((*runs)[i], start, length)) over = i, ++count;
    if (text.empty()) return count == 0;
    if (count != 1) return false;
    const PhoneticRun& run = (*runs)[over];
    if (run.start != start || run.length != length || run.text != text) return false;
    for (std::size_t i = 0; i < runs->size(); ++i)
        if (i != over && ((i < over) != ((*runs)[i].start <= start))) return false;
    return true;
}

}  // namespace

Characters::Characters(const Range& cell, int start, int length)
    : cell_(cell.worksheet(), {cell.row(), cell.column(), cell.row(), cell.column()}),
      start_(start),
      length_(length) {
    if (start < 1) raise_1004("Characters: the start must be 1 or more");
    if (length < -1) raise_1004("Characters: the length must not be negative");
}

int Characters::length() const {
    // A text shows as itself, whatever the number format: measured where it is held.
    const Value& value = cell_.peek_value();
    const int total = static_cast<int>(value.is_text() ? host::text::utf16_length(value.text())
                                                       : host::text::utf16_length(cell_.text()));
    int rest = std::max(0, total - start_ + 1);
    return length_ < 0 ? rest : std::min(length_, rest);
}

std::string Characters::text() const {
    std::u16string t = cell_text16(cell_);
    if (start_ - 1 >= static_cast<int>(t.size())) return {};
    return utf16_to_utf8(
        t.substr(static_cast<std::size_t>(start_ - 1), static_cast<std::size_t>(length())));
}

void Characters::set_text(const std::string& text) const {
    std::u16string old = cell_text16(cell_);
    std::size_t s0 = std::min(static_cast<std::size_t>(start_ - 1), old.size());
    auto len = static_cast<std::size_t>(length());
    std::u16string inserted = utf8_to_utf16(text);
    std::u16string now = old.substr(0, s0) + inserted + old.substr(s0 + len);

    // Fonts: the inserted text takes the font of the first replaced character (or of the
    // character before it when appending).
    std::vector<Font> fonts = fonts_per_unit(cell_, old.size());
    Font fill = cell_font(cell_);
    if (s0 < fonts.size())
        fill = fonts[s0];
    else if (s0 > 0)
        fill = fonts[s0 - 1];
    fonts.erase(fonts.begin() + static_cast<std::ptrdiff_t>(s0),
                fonts.begin() + static_cast<std::ptrdiff_t>(s0 + len));
    fonts.insert(fonts.begin() + static_cast<std::ptrdiff_t>(s0), inserted.size(), fill);

    Worksheet& ws = cell_.worksheet();
    detail::note_area(ws, cell_.area());
    detail::Column& column = ws.data().column(cell_.column());
    detail::Cell& cell = column.ensure(cell_.row());
    std::vector<PhoneticRun> phonetics =
        cell.extra ? cell.extra->phonetics : std::vector<PhoneticRun>{};
    int delta = static_cast<int>(inserted.size()) - static_cast<int>(len);
    std::erase_if(phonetics,
                  [&](const PhoneticRun& p) { return overlaps(p, start_, static_cast<int>(len)); });
    for (PhoneticRun& p : phonetics)
        if (p.start >= start_ + static_cast<int>(len)) p.start += delta;

    detail::clear_cell_content(cell);
    cell.value = now.empty() ? Value{} : Value(utf16_to_utf8(now));
    if (!now.empty()) {
        auto runs = runs_from_units(fonts, cell_font(cell_));
        if (!runs.empty() || !phonetics.empty()) {
            cell.ensure_extra().font_runs = std::move(runs);
            cell.extra->phonetics = std::move(phonetics);
        }
    }
    column.touched(cell_.row());
    detail::finish_write(ws, cell_.area());
}

std::string Characters::phonetic_characters() const {
    std::string out;
    const detail::Cell* c = cell_of(cell_);
    if (!c || !c->extra) return out;
    int len = length();
    for (const PhoneticRun& p : c->extra->phonetics)
        if (len > 0 && overlaps(p, start_, len)) out += p.text;
    return out;
}

void Characters::set_phonetic_characters(const std::string& text) const {
    detail::Cell* c = cell_of(cell_);
    if (!c || !c->value.is_text())
        raise_1004("Unable to set the PhoneticCharacters property: the cell holds no text");
    int len = length();
    if (len == 0) return;
    // The add-in sets the same guides on every recalculation: an unchanged cell is no write,
    // and is told without building the new runs.
    if (gives_same_runs(c->extra ? &c->extra->phonetics : nullptr, start_, len, text)) return;
    std::vector<PhoneticRun> runs = c->extra ? c->extra->phonetics : std::vector<PhoneticRun>{};
    std::erase_if(runs, [&](const PhoneticRun& p) { return overlaps(p, start_, len); });
    if (!text.empty()) {
        auto at = std::find_if(runs.begin(), runs.end(),
                               [&](const PhoneticRun& p) { return p.start > start_; });
        runs.insert(at, PhoneticRun{start_, len, text});
    }
    // The add-in sets the same guides on every recalculation: an unchanged cell is no write.
    if (c->extra && runs == c->extra->phonetics) return;
    if (!c->extra && runs.empty()) return;
    detail::note_area(cell_.worksheet(), cell_.area());
    c = cell_of(cell_);  // noting the area for undo may have moved the cell
    c->ensure_extra().phonetics = std::move(runs);
    cell_.worksheet().data().column(cell_.column()).touched(cell_.row());
    detail::changed(cell_.worksheet(), ModelChange::Kind::Cells, cell_.area());
}

// --- Font of characters

namespace {

Font font_at(const Characters& ch) {
    std::size_t total = host::text::utf8_to_utf16(ch.cell().text()).size();
    auto fonts = fonts_per_unit(ch.cell(), total);
    auto i = static_cast<std::size_t>(ch.start() - 1);
    return i < fonts.size() ? fonts[i] : cell_font(ch.cell());
}

template <class F>
void change_font(const Characters& ch, F&& change) {
    const Range& r = ch.cell();
    detail::Cell* c = cell_of(r);
    int len = ch.length();
    if (!c || len == 0) return;
    std::size_t total = host::text::utf16_length(r.text());
    auto fonts = fonts_per_unit(r, total);
    for (int i = ch.start() - 1; i < ch.start() - 1 + len; ++i)
        change(fonts[static_cast<std::size_t>(i)]);
    std::vector<FontRun> runs = runs_from_units(fonts, cell_font(r));
    if (c->extra ? runs == c->extra->font_runs : runs.empty()) return;  // nothing changes
    detail::note_area(r.worksheet(), r.area());
    c = cell_of(r);
    c->ensure_extra().font_runs = std::move(runs);
    r.worksheet().data().column(r.column()).touched(r.row());
    detail::changed(r.worksheet(), ModelChange::Kind::Cells, r.area());
}

}  // namespace

std::string CharactersFont::name() const { return font_at(chars_).name; }
void CharactersFont::set_name(const std::string& name) const {
    change_font(chars_, [&](Font& f) { f.name = name; });
}
double CharactersFont::size() const { return font_at(chars_).size; }
void CharactersFont::set_size(double size) const {
    if (size < 1 || size > 409) raise_1004("Unable to set the Size property of the Font class");
    change_font(chars_, [&](Font& f) { f.size = size; });
}
int CharactersFont::color_index() const { return font_at(chars_).color_index; }
void CharactersFont::set_color_index(int index) const {
    int ci = normalise_color_index(index);
    change_font(chars_, [&](Font& f) { f.color_index = ci; });
}
bool CharactersFont::bold() const { return font_at(chars_).bold; }
void CharactersFont::set_bold(bool bold) const {
    change_font(chars_, [&](Font& f) { f.bold = bold; });
}

std::vector<FontRun> Range::font_runs() const {
    const detail::Cell* c = sheet_->data().find(area_.top, area_.left);
    return c && c->extra ? c->extra->font_runs : std::vector<FontRun>{};
}

std::vector<PhoneticRun> Range::phonetics() const {
    const detail::Cell* c = sheet_->data().find(area_.top, area_.left);
    return c && c->extra ? c->extra->phonetics : std::vector<PhoneticRun>{};
}

}  // namespace host::model
