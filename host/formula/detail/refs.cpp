// Reference syntax of both notations. A1 references are stored as offsets from the cell they
// were typed in, exactly as R1C1 relative references are, so both notations share one tree.
#include "host/formula/detail/refs.hpp"

namespace host::formula::detail {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// One side of an A1 reference: column, row or both, each possibly with "$".
struct A1Part {
    RefCoord row, col;
    bool has_row = false, has_col = false;
    std::size_t end = 0;
};

std::optional<A1Part> a1_part(std::string_view t, std::size_t p, CellPos base) {
    A1Part part;
    bool col_abs = false;
    if (p < t.size() && t[p] == '$' && p + 1 < t.size() && is_letter(t[p + 1])) {
        col_abs = true;
        ++p;
    }
    int col = 0, letters = 0;
    while (p < t.size() && is_letter(t[p]) && letters < 4) {
        col = col * 26 + (upper(t[p]) - 'A' + 1);
        ++letters;
        ++p;
    }
    if (letters > 3 || (letters > 0 && col > kMaxCol)) return std::nullopt;
    bool row_abs = false;
    if (p < t.size() && t[p] == '$') {
        row_abs = true;
        ++p;
    }
    int row = 0, digits = 0;
    while (p < t.size() && is_digit(t[p]) && digits < 8) {
        row = row * 10 + (t[p] - '0');
        ++digits;
        ++p;
    }
    if (digits == 0 && row_abs) return std::nullopt;
    if (digits > 0 && (row < 1 || row > kMaxRow || (p < t.size() && is_digit(t[p]))))
        return std::nullopt;
    if (letters == 0 && digits == 0) return std::nullopt;
    if (letters > 0) {
        part.has_col = true;
        part.col = col_abs ? RefCoord{col, true} : RefCoord{col - base.col, false};
    }
    if (digits > 0) {
        part.has_row = true;
        part.row = row_abs ? RefCoord{row, true} : RefCoord{row - base.row, false};
    }
    part.end = p;
    return part;
}

// One R1C1 coordinate ("R", "R5", "R[-1]", and the same with "C") starting at t[p] if the
// letter there is `letter`.
std::optional<std::pair<RefCoord, std::size_t>> r1c1_coord(std::string_view t, std::size_t p,
                                                           char letter, int max) {
    if (p >= t.size() || upper(t[p]) != letter) return std::nullopt;
    ++p;
    if (p < t.size() && t[p] == '[') {
        ++p;
        bool negative = false;
        if (p < t.size() && (t[p] == '-' || t[p] == '+')) negative = t[p++] == '-';
        int n = 0, digits = 0;
        while (p < t.size() && is_digit(t[p]) && digits < 8) {
            n = n * 10 + (t[p++] - '0');
            ++digits;
        }
        if (digits == 0 || n >= max || p >= t.size() || t[p] != ']') return std::nullopt;
        return std::pair{RefCoord{negative ? -n : n, false}, p + 1};
    }
    int n = 0, digits = 0;
    while (p < t.size() && is_digit(t[p]) && digits < 8) {
        n = n * 10 + (t[p++] - '0');
        ++digits;
    }
    if (digits == 0) return std::pair{RefCoord{0, false}, p};
    if (n < 1 || n > max || (p < t.size() && is_digit(t[p]))) return std::nullopt;
    return std::pair{RefCoord{n, true}, p};
}

std::optional<A1Part> r1c1_part(std::string_view t, std::size_t p) {
    A1Part part;
    if (auto r = r1c1_coord(t, p, 'R', kMaxRow)) {
        part.has_row = true;
        part.row = r->first;
        p = r->second;
    }
    if (auto c = r1c1_coord(t, p, 'C', kMaxCol)) {
        part.has_col = true;
        part.col = c->first;
        p = c->second;
    }
    if (!part.has_row && !part.has_col) return std::nullopt;
    part.end = p;
    return part;
}

std::optional<A1Part> any_part(std::string_view t, std::size_t p, Notation n, CellPos base) {
    return n == Notation::A1 ? a1_part(t, p, base) : r1c1_part(t, p);
}

bool same_shape(const A1Part& a, const A1Part& b) {
    return a.has_row == b.has_row && a.has_col == b.has_col;
}

bool ends_cleanly(std::string_view t, std::size_t p) {
    // "?" and "\\" go on a name (C? is a name in both notations, not column C).
    return p >= t.size() || (!is_name_char(static_cast<unsigned char>(t[p])) && t[p] != '(' &&
                             t[p] != '[' && t[p] != '$' && t[p] != '!' && t[p] != '?' &&
                             t[p] != '\\');
}

std::optional<int> place_coord(RefCoord c, int origin, int max) {
    int v = c.absolute ? c.n : origin + c.n;
    if (v < 1 || v > max) return std::nullopt;
    return v;
}

std::string r1c1_coord_text(char letter, RefCoord c) {
    std::string s(1, letter);
    if (c.absolute)
        s += std::to_string(c.n);
    else if (c.n != 0)
        s += "[" + std::to_string(c.n) + "]";
    return s;
}

// One corner in A1; nothing when it falls off the sheet.
std::optional<std::string> a1_coord_text(RefCoord c, int origin, bool is_col) {
    auto v = place_coord(c, origin, is_col ? kMaxCol : kMaxRow);
    if (!v) return std::nullopt;
    std::string s = c.absolute ? "$" : "";
    return s + (is_col ? column_letters(*v) : std::to_string(*v));
}

bool needs_quotes(const std::string& name) {
    // Unquoted, a sheet name must read as a name: it starts with a letter, "_" or a non-ASCII
    // character.
    if (name.empty()) return true;
    auto first = static_cast<unsigned char>(name[0]);
    if (!(is_letter(name[0]) || first == '_' || first >= 0x80)) return true;
    for (unsigned char c : name)
        if (!is_name_char(c)) return true;
    // A name that reads as a reference would be taken for one.
    RefNode probe;
    for (Notation n : {Notation::A1, Notation::R1C1}) {
        auto end = match_reference(name, 0, n, CellPos{}, probe);
        if (end && *end == name.size()) return true;
    }
    return false;
}

std::string sheet_prefix(const SheetRef& sheet) {
    if (sheet.is_own_sheet()) return {};
    if (!needs_quotes(sheet.name)) return sheet.name + "!";
    std::string s = "'";
    for (char c : sheet.name) {
        s += c;
        if (c == '\'') s += '\'';
    }
    return s + "'!";
}

std::string r1c1_text(const RefNode& r) {
    switch (r.shape) {
        case RefShape::Cell:
            return r1c1_coord_text('R', r.row1) + r1c1_coord_text('C', r.col1);
        case RefShape::Area:
            return r1c1_coord_text('R', r.row1) + r1c1_coord_text('C', r.col1) + ":" +
                   r1c1_coord_text('R', r.row2) + r1c1_coord_text('C', r.col2);
        case RefShape::Rows:
            return r1c1_coord_text('R', r.row1) +
                   (r.row1.n == r.row2.n && r.row1.absolute == r.row2.absolute
                        ? std::string()
                        : ":" + r1c1_coord_text('R', r.row2));
        case RefShape::Columns:
            return r1c1_coord_text('C', r.col1) +
                   (r.col1.n == r.col2.n && r.col1.absolute == r.col2.absolute
                        ? std::string()
                        : ":" + r1c1_coord_text('C', r.col2));
    }
    return {};
}

std::optional<std::string> a1_text(const RefNode& r, CellPos base) {
    auto cell = [&](RefCoord row, RefCoord col) -> std::optional<std::string> {
        auto c = a1_coord_text(col, base.col, true);
        auto w = a1_coord_text(row, base.row, false);
        if (!c || !w) return std::nullopt;
        return *c + *w;
    };
    std::optional<std::string> first, second;
    switch (r.shape) {
        case RefShape::Cell:
            return cell(r.row1, r.col1);
        case RefShape::Area:
            first = cell(r.row1, r.col1);
            second = cell(r.row2, r.col2);
            break;
        case RefShape::Rows:
            first = a1_coord_text(r.row1, base.row, false);
            second = a1_coord_text(r.row2, base.row, false);
            break;
        case RefShape::Columns:
            first = a1_coord_text(r.col1, base.col, true);
            second = a1_coord_text(r.col2, base.col, true);
            break;
    }
    if (!first || !second) return std::nullopt;
    return *first + ":" + *second;
}

}  // namespace

bool is_name_char(unsigned char c) {
    return is_letter(static_cast<char>(c)) || is_digit(static_cast<char>(c)) || c == '_' ||
           c == '.' || c >= 0x80;
}

std::optional<std::size_t> match_reference(std::string_view text, std::size_t pos,
                                           Notation notation, CellPos base, RefNode& out) {
    auto first = any_part(text, pos, notation, base);
    if (!first) return std::nullopt;
    std::size_t end = first->end;
    std::optional<A1Part> second;
    if (end < text.size() && text[end] == ':') {
        second = any_part(text, end + 1, notation, base);
        if (second && (!same_shape(*first, *second) || !ends_cleanly(text, second->end)))
            second.reset();
    }
    if (second) {
        end = second->end;
    } else {
        // A lone column or row is a reference only in R1C1 ("C", "R5"); in A1 it needs a pair.
        bool lone_line = !(first->has_row && first->has_col);
        if (notation == Notation::A1 && lone_line) return std::nullopt;
        if (!ends_cleanly(text, end)) return std::nullopt;
        second = first;
    }
    out.row1 = first->row;
    out.col1 = first->col;
    out.row2 = second->row;
    out.col2 = second->col;
    if (first->has_row && first->has_col)
        out.shape = end == first->end ? RefShape::Cell : RefShape::Area;
    else
        out.shape = first->has_row ? RefShape::Rows : RefShape::Columns;
    return end;
}

std::optional<CellRange> place(const RefNode& r, CellPos base) {
    CellRange out{1, 1, kMaxRow, kMaxCol};
    if (r.shape != RefShape::Columns) {
        auto a = place_coord(r.row1, base.row, kMaxRow);
        auto b = place_coord(r.row2, base.row, kMaxRow);
        if (!a || !b) return std::nullopt;
        out.first_row = std::min(*a, *b);
        out.last_row = std::max(*a, *b);
    }
    if (r.shape != RefShape::Rows) {
        auto a = place_coord(r.col1, base.col, kMaxCol);
        auto b = place_coord(r.col2, base.col, kMaxCol);
        if (!a || !b) return std::nullopt;
        out.first_col = std::min(*a, *b);
        out.last_col = std::max(*a, *b);
    }
    return out;
}

std::string column_letters(int col) {
    std::string s;
    while (col > 0) {
        int d = (col - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + d));
        col = (col - 1) / 26;
    }
    return s;
}

std::string reference_text(const RefNode& ref, Notation notation, CellPos base) {
    std::string prefix = sheet_prefix(ref.sheet);
    if (notation == Notation::R1C1) return prefix + r1c1_text(ref);
    auto body = a1_text(ref, base);
    return prefix + (body ? *body : "#REF!");
}

}  // namespace host::formula::detail
