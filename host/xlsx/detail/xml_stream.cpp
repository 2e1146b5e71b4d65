// The pull reader of the big parts; see xml_stream.hpp for what it accepts and why.
#include "host/xlsx/detail/xml_stream.hpp"

#include <array>
#include <cstring>

namespace host::xlsx::detail {

namespace {

// Character classes by table: names and spaces are tested for every byte of a big part.
enum CharClass : unsigned char {
    // Each class is a bit of its own, so one table byte holds several: '\r' carries kSpace,
    // kTextSpecial, kAttributeSpecial and kCDataSpecial at once, and has_class tests one bit with
    // a bitwise and.
    kSpace = 1,
    kNameStart = 2,
    kNameChar = 4,
    kTextSpecial = 8,        // changed by decoding text: '&', '\r'
    kAttributeSpecial = 16,  // changed by decoding an attribute value: also '\n', '\t'
    kCDataSpecial = 32,      // changed by decoding a CDATA section: '\r'
};

// Built at compile time over all 256 byte values, so each test at run time is one table lookup.
// Bytes 0x80 and above count as name starts and name characters, so every byte of a multi-byte
// UTF-8 character is taken into a name without decoding it.
constexpr std::array<unsigned char, 256> make_classes() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                           c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        const bool text = c == '&' || c == '\r';
        // An attribute value is changed by everything that changes text, plus tab and line feed,
        // so its set is text's set with those two added.
        const bool attribute = text || c == '\n' || c == '\t';
        t[static_cast<size_t>(c)] = static_cast<unsigned char>(
            (space ? kSpace : 0) | (start ? kNameStart : 0) | (name ? kNameChar : 0) |
            (text ? kTextSpecial : 0) | (attribute ? kAttributeSpecial : 0) |
            (c == '\r' ? kCDataSpecial : 0));
    }
    return t;
}
constexpr std::array<unsigned char, 256> kClasses = make_classes();

// The cast to unsigned char keeps bytes above 0x7F from indexing the table with a negative value
// where char is signed.
bool has_class(char c, CharClass k) { return kClasses[static_cast<unsigned char>(c)] & k; }
bool is_space(char c) { return has_class(c, kSpace); }
bool is_name_start(char c) { return has_class(c, kNameStart); }
bool is_name_char(char c) { return has_class(c, kNameChar); }

// Every refusal in this file goes through here, so a caller catches the one empty type and rereads
// the part through the tree.
[[noreturn]] void fallback() { throw StreamFallback{}; }

// Takes a code point that decode_reference has already limited to 1..0x10FFFF outside the
// surrogates. For example 0xE9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29
// gives 0xA9.
void append_utf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the reference at `text[i]` ('&') into `out`; returns the index after it.
size_t decode_reference(std::string_view text, size_t i, std::string& out) {
    // `rest` starts just after the '&'.
    const std::string_view rest = text.substr(i + 1);
    // Only the five predefined entities are known here. Anything else after '&' that is not '#'
    // falls back, so the tree parser deals with every other entity.
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    for (const auto& [entity, ch] : kNamed) {
        if (rest.substr(0, entity.size()) == entity) {
            out += ch;
            return i + 1 + entity.size();
        }
    }
    if (rest.empty() || rest[0] != '#') fallback();
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    size_t k = hex ? 2 : 1;
    // Where the digits begin: 1 after "#", 2 after "#x". If k is still here after the loop, the
    // reference has no digits ("&#;").
    const size_t digits = k;
    unsigned long cp = 0;
    for (; k < rest.size() && rest[k] != ';'; ++k) {
        const char c = rest[k];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            fallback();
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        // Checked after each digit, so the value never gets past 0x10FFFF * 16 + 15 and cannot
        // overflow, however many digits follow.
        if (cp > 0x10FFFF) fallback();
    }
    // Falls back when there are no digits, when no ';' comes before the end, for U+0000 and for a
    // surrogate. For "&#x41;", rest is "#x41;", the loop stops at the ';' with k == 4, and cp is
    // 0x41.
    if (k == digits || k == rest.size() || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) fallback();
    append_utf8(out, cp);
    // Steps past the '&', the k bytes before the ';', and the ';' itself: for "&#x41;" at i this
    // is i + 6, its length.
    return i + 1 + k + 1;
}

// Picks which table bit marks the bytes that decoding changes.
enum class Kind { Text, Attribute, CData };

// The first byte from `from` on that decoding changes, by table: find_first_of with a set calls
// memchr on the set for every byte, which was a tenth of opening a big workbook.
size_t next_special(std::string_view raw, size_t from, Kind kind) {
    const CharClass special = kind == Kind::Text        ? kTextSpecial
                              : kind == Kind::Attribute ? kAttributeSpecial
                                                        : kCDataSpecial;
    while (from < raw.size() && !has_class(raw[from], special)) ++from;
    return from;
}

// The plain stretches between the bytes that change are copied whole.
std::string_view decode(std::string_view raw, std::string& scratch, Kind kind) {
    // When no byte needs decoding, the raw view is returned as it is and scratch is left alone.
    // The result may therefore point into the part's bytes and not into scratch.
    size_t i = next_special(raw, 0, kind);
    if (i == raw.size()) return raw;
    // Overwrites scratch, so a view that an earlier call returned from the same scratch must not
    // be used after this.
    scratch.assign(raw.data(), i);
    while (i < raw.size()) {
        const char c = raw[i];
        // In CDATA, '&' is not in the set, so next_special never stops on it and it is copied as
        // written.
        if (c == '&') {
            i = decode_reference(raw, i, scratch);
        } else if (c == '\r') {
            // A CR, or a CR LF pair, becomes one line feed in text and CDATA and one space in an
            // attribute value. For example a, CR, LF, b in text becomes a, LF, b.
            scratch += kind == Kind::Attribute ? ' ' : '\n';
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
        } else {
            scratch += ' ';  // a tab or line end in an attribute value
            ++i;
        }
        // Copies the whole plain run up to the next special byte in one append.
        const size_t plain = next_special(raw, i, kind);
        scratch.append(raw.data() + i, plain - i);
        i = plain;
    }
    return scratch;
}

}  // namespace

// The three entry points differ only in the Kind, which picks the set of bytes that decoding
// changes.
std::string_view decode_text(std::string_view raw, std::string& scratch) {
    return decode(raw, scratch, Kind::Text);
}
std::string_view decode_attribute(std::string_view raw, std::string& scratch) {
    return decode(raw, scratch, Kind::Attribute);
}
std::string_view decode_cdata(std::string_view raw, std::string& scratch) {
    return decode(raw, scratch, Kind::CData);
}

// Keeps only pointers into `bytes`. The caller must keep those bytes alive and unmoved for as long
// as the stream and every view it hands out are in use.
XmlStream::XmlStream(std::string_view bytes)
    : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {
    // A NUL ends the text for the tree parser; other encodings are its business too.
    if (std::memchr(begin_, 0, bytes.size())) fallback();
    // Skips a UTF-8 byte order mark. begin_ stays at byte 0, so token offsets count from the real
    // start of the part.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
    open_.reserve(16);
    attributes_.reserve(8);
    // The prolog is read once, here, so the first next() starts after any declaration.
    prolog();
}

void XmlStream::skip_space() {
    while (p_ < end_ && is_space(*p_)) ++p_;
}

void XmlStream::skip_comment() {
    // Only called when p_ is at "<!--"; `rest` starts after those four bytes.
    const std::string_view rest(p_ + 4, static_cast<size_t>(end_ - p_ - 4));
    const auto close = rest.find("-->");
    if (close == std::string_view::npos) fallback();
    // Moves past the "-->": for "<!--x-->", close is 1 and p_ moves 4 + 1 + 3 = 8 bytes.
    p_ += 4 + close + 3;
}

// Only a UTF-8 declaration, white space and comments may come before the root.
void XmlStream::prolog() {
    const std::string_view rest(p_, static_cast<size_t>(end_ - p_));
    // Needs exactly "<?xml " with its space. Any other "<?" is left to next(), which passes it to
    // start_tag, and scan_name falls back on the '?'.
    if (rest.substr(0, 6) == "<?xml ") {
        const auto close = rest.find("?>");
        if (close == std::string_view::npos) fallback();
        const std::string_view decl = rest.substr(0, close);
        // Only the five bytes after the first quote that follows "encoding" are compared, so
        // "UTF-8" and "utf-8" pass and other spellings fall back. A declaration with no encoding
        // is accepted.
        if (const auto enc = decl.find("encoding"); enc != std::string_view::npos) {
            const std::string_view value = decl.substr(enc + 8);
            const auto q = value.find_first_of("'\"");
            if (q == std::string_view::npos) fallback();
            const std::string_view name = value.substr(q + 1, 5);
            if (name != "UTF-8" && name != "utf-8") fallback();
        }
        // Moves past the "?>".
        p_ += close + 2;
    }
}

// The prefix is split off at the first colon only: "x:c" gives local "c", and a name with no colon
// is its own local name.
std::string_view XmlStream::scan_name(std::string_view& local) {
    const char* start = p_;
    const char* colon = nullptr;
    if (p_ >= end_ || !is_name_start(*p_)) fallback();
    for (; p_ < end_ && is_name_char(*p_); ++p_)
        if (*p_ == ':' && !colon) colon = p_;
    const std::string_view name(start, static_cast<size_t>(p_ - start));
    local = colon ? name.substr(static_cast<size_t>(colon - start) + 1) : name;
    return name;
}

// An empty chunk counts as white space only.
bool XmlStream::whitespace_only() const {
    for (char c : raw_)
        if (!is_space(c)) return false;
    return true;
}

bool XmlStream::end_tag_follows() const { return end_ - p_ >= 2 && p_[0] == '<' && p_[1] == '/'; }

// After an empty element's Start, the next call gives its End and pops the name that start_tag
// pushed, without reading any bytes.
XmlStream::Event XmlStream::next() {
    if (pending_end_) {
        pending_end_ = false;
        open_.pop_back();
        return Event::End;
    }
    for (;;) {
        // Marks where this token starts, for token_begin().
        token_ = p_;
        if (p_ >= end_) {
            // Running out of bytes with elements still open, or before any root, is malformed.
            if (!open_.empty() || !root_seen_) fallback();
            return Event::Done;
        }
        // Text inside the root is handed out. Outside the root only white space may stand;
        // anything else falls back.
        if (*p_ != '<') {
            if (!open_.empty()) return text();
            skip_space();
            if (p_ < end_ && *p_ != '<') fallback();
            continue;
        }
        // A "</" is checked first, so an end tag never reaches the comment, CDATA or start-tag
        // branches.
        if (end_ - p_ >= 2 && p_[1] == '/') return end_tag();
        if (end_ - p_ >= 4 && std::memcmp(p_, "<!--", 4) == 0) {
            skip_comment();
            continue;
        }
        // CDATA is taken only inside the root. Outside it, "<![" reaches start_tag and falls back
        // on the '!'.
        if (end_ - p_ >= 9 && std::memcmp(p_, "<![CDATA[", 9) == 0 && !open_.empty()) {
            const std::string_view rest(p_ + 9, static_cast<size_t>(end_ - p_ - 9));
            const auto close = rest.find("]]>");
            if (close == std::string_view::npos) fallback();
            // raw_ holds the section's content without the "<![CDATA[" and "]]>" markers.
            raw_ = rest.substr(0, close);
            p_ += 9 + close + 3;
            return Event::CData;
        }
        // Any other '<', including "<?" inside the root and "<!DOCTYPE", goes to start_tag, whose
        // scan_name falls back because '?' and '!' are not name starts.
        return start_tag();
    }
}

XmlStream::Event XmlStream::text() {
    // Text runs up to the next '<', or to the end of the part.
    const void* lt = std::memchr(p_, '<', static_cast<size_t>(end_ - p_));
    const char* stop = lt ? static_cast<const char*>(lt) : end_;
    raw_ = {p_, static_cast<size_t>(stop - p_)};
    p_ = stop;
    return Event::Text;
}

XmlStream::Event XmlStream::start_tag() {
    // One root; anything after it but comments and space is left to the tree parser.
    if (open_.empty() && root_seen_) fallback();
    // Steps past the '<'.
    ++p_;
    name_ = scan_name(local_);
    // Emptied for each element, so attributes() and any pointer from find_attribute hold only
    // until the next Start.
    attributes_.clear();
    for (;;) {
        // Remembers the position before the white space, so the check below can tell whether any
        // space came before this attribute.
        const char* before = p_;
        skip_space();
        if (p_ >= end_) fallback();
        if (*p_ == '>') {
            ++p_;
            // open_ keeps views of the names, and end_tag compares against them. Nothing is
            // copied.
            open_.push_back(name_);
            root_seen_ = true;
            return Event::Start;
        }
        if (*p_ == '/') {
            if (end_ - p_ < 2 || p_[1] != '>') fallback();
            p_ += 2;
            open_.push_back(name_);
            root_seen_ = true;
            // The empty element counts as open until the next call gives its End.
            pending_end_ = true;
            return Event::Start;
        }
        if (before == p_) fallback();  // attributes are separated by space
        Attribute a;
        a.name = scan_name(a.local);
        skip_space();
        if (p_ >= end_ || *p_ != '=') fallback();
        ++p_;
        skip_space();
        if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) fallback();
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside it.
        const char quote = *p_++;
        // Values are short: a loop beats memchr's setup.
        const char* close = p_;
        while (close < end_ && *close != quote) ++close;
        if (close == end_) fallback();
        // Kept undecoded. Callers pass it to decode_attribute.
        a.raw = {p_, static_cast<size_t>(close - p_)};
        p_ = close + 1;
        attributes_.push_back(a);
    }
}

// The name must equal the innermost open name exactly, prefix included, or the stream falls back.
XmlStream::Event XmlStream::end_tag() {
    p_ += 2;
    std::string_view local;
    const std::string_view name = scan_name(local);
    skip_space();
    if (p_ >= end_ || *p_ != '>' || open_.empty() || open_.back() != name) fallback();
    ++p_;
    // Set so that name() and local() tell which element ended.
    name_ = name;
    local_ = local;
    open_.pop_back();
    return Event::End;
}

// Matches the local name only, so both "r:id" and "id" match "id". The pointer is into
// attributes(), and its raw value is as written.
const XmlStream::Attribute* find_attribute(const XmlStream& x, std::string_view local) {
    for (const XmlStream::Attribute& a : x.attributes())
        if (a.local == local) return &a;
    return nullptr;
}

// Counts nested Starts and Ends from 1 for the element just started. The loop stops after the End
// that closes that element, leaving the stream just past it.
void skip_element(XmlStream& x) {
    for (int depth = 1; depth > 0;) {
        const XmlStream::Event e = x.next();
        if (e == XmlStream::Event::Start)
            ++depth;
        else if (e == XmlStream::Event::End)
            --depth;
    }
}

std::string_view element_text(XmlStream& x, std::string& scratch) {
    std::string_view text;
    bool found = false;
    bool had_child = false;
    for (int depth = 1; depth > 0;) {
        switch (x.next()) {
            case XmlStream::Event::Start:
                // Notes a child at the element's own level, which changes how whitespace-only text
                // is treated below.
                if (depth == 1) had_child = true;
                ++depth;
                break;
            case XmlStream::Event::End:
                --depth;
                break;
            case XmlStream::Event::CData:
                // Only the first CDATA or text at the element's own level is taken. Later ones are
                // read past without decoding, so scratch and the returned view stay valid.
                if (depth == 1 && !found) {
                    text = decode_cdata(x.raw(), scratch);
                    found = true;
                }
                break;
            case XmlStream::Event::Text:
                if (depth != 1 || found) break;
                // Whitespace-only text is skipped when the element has had a child, or when more
                // follows before the end tag. "<t> </t>" gives " ", while "<t> <b/>x</t>" skips
                // the space and gives "x".
                if (x.whitespace_only() && (had_child || !x.end_tag_follows())) break;
                text = decode_text(x.raw(), scratch);
                found = true;
                break;
            case XmlStream::Event::Done:
                // Done inside an element cannot be well-formed, so the stream falls back.
                fallback();
        }
    }
    // An empty view when the element has no text.
    return text;
}

}  // namespace host::xlsx::detail
