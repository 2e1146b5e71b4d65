// xl/sharedStrings.xml and the string items it shares with inline strings: plain text, rich
// text runs, phonetic runs (`rPh`) and their properties (`phoneticPr`), in the schema's order
// `t` or `r*`, then `rPh*`, then `phoneticPr`.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_stream.hpp"
#include "host/xlsx/detail/xml_text.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

using namespace std::string_view_literals;

namespace {

bool needs_preserve(std::string_view text) {
    if (text.empty()) return false;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return space(text.front()) || space(text.back());
}

void append_t(std::string& out, const std::string& text) {
    out += needs_preserve(text) ? "<t xml:space=\"preserve\">"sv : "<t>"sv;
    append_xstring(out, text);
    out += "</t>"sv;
}

// Nearly every item with guides has the same properties: their element is kept, per thread,
// and written again while they repeat.
void append_phonetic_properties(std::string& out, const PhoneticProperties& p) {
    thread_local PhoneticProperties last;
    thread_local std::string last_element;
    if (last_element.empty() || !(p == last)) {
        last = p;
        last_element = "<phoneticPr";
        append_attr(last_element, "fontId", p.font_id);
        append_attr(last_element, "type", p.type);
        append_attr(last_element, "alignment", p.alignment);
        last_element += "/>"sv;
    }
    out += last_element;
}

struct StringSink : pugi::xml_writer {
    explicit StringSink(std::string& text) : out(text) {}
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
    std::string& out;
};

std::string read_t(pugi::xml_node t) { return unescape_xstring(t.text().get()); }

PhoneticProperties read_phonetic_properties(pugi::xml_node node) {
    PhoneticProperties p;
    p.font_id = static_cast<int>(attr_int(node, "fontId").value_or(0));
    if (auto a = attribute(node, "type")) p.type = a.value();
    if (auto a = attribute(node, "alignment")) p.alignment = a.value();
    return p;
}

// Guides must ascend without overlapping and stay inside the text; another application's
// importer rejects anything else. Guides already in order (the usual case) are not copied.
bool guide_fits(const PhoneticRun& r, std::uint32_t length, std::uint32_t covered) {
    return r.start < r.end && r.end <= length && r.start >= covered;
}

// Whether every guide is written as it stands: ascending, apart and inside the text.
bool guides_written_as_they_stand(const RichString& rich) {
    const std::uint32_t length = utf16_length(rich.text);
    std::uint32_t covered = 0;
    for (const PhoneticRun& r : rich.phonetics) {
        if (!guide_fits(r, length, covered)) return false;
        covered = r.end;
    }
    return true;
}

template <class Visit>
void for_each_written_guide(const RichString& rich, Visit visit) {
    if (rich.phonetics.empty()) return;
    if (guides_written_as_they_stand(rich)) {
        for (const PhoneticRun& r : rich.phonetics) visit(r);
        return;
    }
    const std::uint32_t length = utf16_length(rich.text);
    std::uint32_t covered = 0;
    std::vector<PhoneticRun> runs = rich.phonetics;
    std::stable_sort(runs.begin(), runs.end(),
                     [](const PhoneticRun& a, const PhoneticRun& b) { return a.start < b.start; });
    covered = 0;
    for (const PhoneticRun& r : runs) {
        if (!guide_fits(r, length, covered)) continue;
        visit(r);
        covered = r.end;
    }
}

// The items of a big table are nearly all a text, maybe with guides in order and the
// properties, whose texts need at most the markup characters escaped. Such an item is put
// together in a buffer and appended once (appending it piece by piece was most of the cost of
// finding a big sheet's strings); FastItem gives up on anything else, which append then writes.
class FastItem {
  public:
    // The item without its properties and end tag, or false.
    bool put(std::string_view element, const std::string& text, const RichString* rich) {
        if (rich && !rich->runs.empty()) return false;
        if (!room_for(element.size() + 2) || !(put_text("<") && put_text(element) && put_text(">")))
            return false;
        if (!put_t(text)) return false;
        if (!rich || rich->phonetics.empty()) return true;
        // Guides out of order or outside the text are sorted and sifted by append.
        if (!guides_written_as_they_stand(*rich)) return false;
        for (const PhoneticRun& r : rich->phonetics) {
            if (!room_for(40)) return false;
            put_text("<rPh sb=\"");
            put_number(r.start);
            put_text("\" eb=\"");
            put_number(r.end);
            put_text("\">");
            if (!put_t(r.text) || !room_for(6)) return false;
            put_text("</rPh>");
        }
        return true;
    }
    std::string_view bytes() const { return {buffer_, size_}; }

  private:
    static constexpr std::size_t kRoom = 2048;

    bool room_for(std::size_t n) const { return kRoom - size_ >= n; }
    bool put_text(std::string_view s) {
        std::memcpy(buffer_ + size_, s.data(), s.size());
        size_ += s.size();
        return true;
    }
    void put_number(std::uint32_t v) {
        size_ = static_cast<std::size_t>(std::to_chars(buffer_ + size_, buffer_ + kRoom, v).ptr -
                                         buffer_);
    }
    // A t element as append_t writes it, when its text needs no more than the markup
    // characters escaped (no control character, DEL or "_").
    bool put_t(std::string_view text) {
        const std::string_view open =
            needs_preserve(text) ? "<t xml:space=\"preserve\">"sv : "<t>"sv;
        if (!room_for(open.size() + 5 * text.size() + 4)) return false;
        put_text(open);
        for (const char c : text) {
            const auto ch = static_cast<unsigned char>(c);
            if ((ch < 0x20 && ch != '\t' && ch != '\n') || ch == 0x7F || ch == '_') return false;
            if (c == '&')
                put_text("&amp;");
            else if (c == '<')
                put_text("&lt;");
            else if (c == '>')
                put_text("&gt;");
            else
                buffer_[size_++] = c;
        }
        put_text("</t>");
        return true;
    }

    char buffer_[kRoom];
    std::size_t size_ = 0;
};

}  // namespace

void write_phonetic_properties(pugi::xml_node parent, const PhoneticProperties& p) {
    pugi::xml_node node = parent.append_child("phoneticPr");
    node.append_attribute("fontId") = p.font_id;
    node.append_attribute("type") = p.type.c_str();
    node.append_attribute("alignment") = p.alignment.c_str();
}

PhoneticProperties read_phonetic_properties_node(pugi::xml_node node) {
    return read_phonetic_properties(node);
}

SharedString read_string_item(pugi::xml_node item) {
    RichString rich;
    bool plain_t = false;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const std::string_view name = local_name(c.name());
        if (name == "t") {
            rich.text += read_t(c);
            plain_t = true;
        } else if (name == "r") {
            TextRun run;
            if (pugi::xml_node rpr = child(c, "rPr")) run.font = read_font(rpr);
            run.text = read_t(child(c, "t"));
            rich.text += run.text;
            rich.runs.push_back(std::move(run));
        } else if (name == "rPh") {
            PhoneticRun ph;
            ph.start = static_cast<std::uint32_t>(attr_int(c, "sb").value_or(0));
            ph.end = static_cast<std::uint32_t>(attr_int(c, "eb").value_or(0));
            ph.text = read_t(child(c, "t"));
            rich.phonetics.push_back(std::move(ph));
        } else if (name == "phoneticPr") {
            rich.phonetic_properties = read_phonetic_properties(c);
        }
    }
    return finish_item(std::move(rich), plain_t);
}

namespace {

std::optional<long long> stream_attr_int(const XmlStream& x, std::string_view local) {
    const XmlStream::Attribute* a = find_attribute(x, local);
    if (!a) return std::nullopt;
    std::string scratch;
    const std::string_view text = decode_attribute(a->raw, scratch);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string stream_attr_text(const XmlStream& x, std::string_view local) {
    const XmlStream::Attribute* a = find_attribute(x, local);
    if (!a) return {};
    std::string scratch;
    return std::string(decode_attribute(a->raw, scratch));
}

// The text of the first `t` among the children of the element just started.
std::string stream_child_t(XmlStream& x, std::string& scratch) {
    std::string text;
    bool found = false;
    for (;;) {
        const XmlStream::Event e = x.next();
        if (e == XmlStream::Event::End) return text;
        if (e != XmlStream::Event::Start) continue;
        if (!found && x.local() == "t") {
            text = unescape_xstring(element_text(x, scratch));
            found = true;
        } else {
            skip_element(x);
        }
    }
}

// Run properties are rare and small: the tree reader of fonts reads them from their own bytes.
Font stream_run_font(XmlStream& x, std::string_view part) {
    const size_t begin = x.token_begin();
    skip_element(x);
    const std::string_view bytes = part.substr(begin, x.token_end() - begin);
    pugi::xml_document xml;
    if (!xml.load_buffer(
            bytes.data(), bytes.size(),
            pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata,
            pugi::encoding_utf8))
        throw StreamFallback{};
    return read_font(xml.first_child());
}

TextRun stream_run(XmlStream& x, std::string_view part, std::string& scratch) {
    TextRun run;
    bool have_font = false, have_text = false;
    for (;;) {
        const XmlStream::Event e = x.next();
        if (e == XmlStream::Event::End) return run;
        if (e != XmlStream::Event::Start) continue;
        if (!have_font && x.local() == "rPr") {
            run.font = stream_run_font(x, part);
            have_font = true;
        } else if (!have_text && x.local() == "t") {
            run.text = unescape_xstring(element_text(x, scratch));
            have_text = true;
        } else {
            skip_element(x);
        }
    }
}

// Nearly every item of a big table is in one of the plain forms writers give it:
//   <si><t>管道</t></si>
//   <si><t>&lt;V0&gt;*0.24</t><rPh sb="0" eb="4"><t>7.2</t></rPh>
//       <phoneticPr fontId="1" type="noConversion" alignment="left"/></si>
// (`t` also with xml:space="preserve"; rPh's attributes in this order; phoneticPr's each at most
// once and in this order; double quotes), with no byte in an attribute value that decoding
// changes, and texts without markup inside (decoded as the general reader decodes them).
// Such an item is taken from the bytes at once, as the general reader below takes it (the
// general reading was most of the strings thread's time); any other form, or any doubt, leaves
// the bytes to the general reader.
class PlainItem {
  public:
    PlainItem(std::string_view bytes, std::string& scratch) : b_(bytes), scratch_(scratch) {}

    // The length of the item read into `out`, or 0 when the bytes are not of a plain form.
    std::size_t read(SharedString& out) {
        RichString rich;
        if (!take("<si>") || !t_element(rich.text)) return 0;
        while (take("<rPh sb=\"")) {
            PhoneticRun& ph = rich.phonetics.emplace_back();
            if (!digits(ph.start) || !take(" eb=\"") || !digits(ph.end) || !take(">") ||
                !t_element(ph.text) || !take("</rPh>"))
                return 0;
        }
        if (take("<phoneticPr") && !phonetic_properties(rich.phonetic_properties.emplace()))
            return 0;
        if (!take("</si>")) return 0;
        out = finish_item(std::move(rich), true);
        return i_;
    }

  private:
    // Consumes `s` if the bytes go on with it.
    bool take(std::string_view s) {
        if (b_.size() - i_ < s.size()) return false;
        for (std::size_t j = 0; j < s.size(); ++j)
            if (b_[i_ + j] != s[j]) return false;
        i_ += s.size();
        return true;
    }

    // The text, decoded as the general reader decodes it (which throws on a reference it does
    // not know, as the general reader would).
    bool t_element(std::string& into) {
        if (!take("<t>") && !take("<t xml:space=\"preserve\">")) return false;
        const std::size_t start = i_;
        while (i_ < b_.size() && b_[i_] != '<') ++i_;
        const std::string_view raw = b_.substr(start, i_ - start);
        if (!take("</t>")) return false;
        into = unescape_xstring(decode_text(raw, scratch_));
        return true;
    }

    // An attribute value of up to nine digits and its closing quote.
    bool digits(std::uint32_t& into) {
        const std::size_t start = i_;
        std::uint32_t value = 0;
        while (i_ < b_.size() && i_ - start < 10 && b_[i_] >= '0' && b_[i_] <= '9')
            value = value * 10 + static_cast<std::uint32_t>(b_[i_++] - '0');
        if (i_ == start || i_ - start > 9 || !take("\"")) return false;
        into = value;
        return true;
    }

    // An attribute value that decoding leaves as it is, and its closing quote.
    bool plain_value(std::string& into) {
        const std::size_t start = i_;
        while (i_ < b_.size() && b_[i_] != '"' && b_[i_] != '&' && b_[i_] != '<' &&
               b_[i_] != '\t' && b_[i_] != '\n' && b_[i_] != '\r')
            ++i_;
        const std::size_t end = i_;
        if (!take("\"")) return false;
        into.assign(b_.data() + start, end - start);
        return true;
    }

    // After "<phoneticPr": fontId, type and alignment, each optional, up to "/>".
    bool phonetic_properties(PhoneticProperties& p) {
        if (take(" fontId=\"")) {
            std::uint32_t font = 0;
            if (!digits(font)) return false;
            p.font_id = static_cast<int>(font);
        }
        if (take(" type=\"") && !plain_value(p.type)) return false;
        if (take(" alignment=\"") && !plain_value(p.alignment)) return false;
        return take("/>");
    }

    std::string_view b_;
    std::size_t i_ = 0;
    std::string& scratch_;
};

}  // namespace

SharedString stream_string_item(XmlStream& x, std::string_view part, std::string& scratch) {
    RichString rich;
    bool plain_t = false;
    for (;;) {
        const XmlStream::Event e = x.next();
        if (e == XmlStream::Event::End) break;
        if (e != XmlStream::Event::Start) continue;
        const std::string_view name = x.local();
        if (name == "t") {
            rich.text += unescape_xstring(element_text(x, scratch));
            plain_t = true;
        } else if (name == "r") {
            TextRun run = stream_run(x, part, scratch);
            rich.text += run.text;
            rich.runs.push_back(std::move(run));
        } else if (name == "rPh") {
            PhoneticRun ph;
            ph.start = static_cast<std::uint32_t>(stream_attr_int(x, "sb").value_or(0));
            ph.end = static_cast<std::uint32_t>(stream_attr_int(x, "eb").value_or(0));
            ph.text = stream_child_t(x, scratch);
            rich.phonetics.push_back(std::move(ph));
        } else if (name == "phoneticPr") {
            PhoneticProperties p;
            p.font_id = static_cast<int>(stream_attr_int(x, "fontId").value_or(0));
            if (find_attribute(x, "type")) p.type = stream_attr_text(x, "type");
            if (find_attribute(x, "alignment")) p.alignment = stream_attr_text(x, "alignment");
            rich.phonetic_properties = std::move(p);
            skip_element(x);
        } else {
            skip_element(x);
        }
    }
    return finish_item(std::move(rich), plain_t);
}

bool stream_shared_strings(std::string_view part, std::vector<SharedString>& strings) {
    try {
        XmlStream x(part);
        if (x.next() != XmlStream::Event::Start || x.local() != "sst") return false;
        if (auto unique = stream_attr_int(x, "uniqueCount");
            unique && *unique > 0 && *unique < (1 << 24))
            strings.reserve(static_cast<size_t>(*unique));
        std::string scratch;
        SharedString item;
        for (;;) {
            if (const std::size_t n = PlainItem(x.ahead(), scratch).read(item)) {
                strings.push_back(std::move(item));
                x.skip_ahead(n);
                continue;
            }
            const XmlStream::Event e = x.next();
            if (e == XmlStream::Event::End) break;
            if (e != XmlStream::Event::Start) continue;
            if (x.local() == "si")
                strings.push_back(stream_string_item(x, part, scratch));
            else
                skip_element(x);
        }
        if (x.next() != XmlStream::Event::Done) return false;
        return true;
    } catch (const StreamFallback&) {
        strings.clear();
        return false;
    }
}

SharedString finish_item(RichString&& rich, bool plain_t) {
    // A run list mixed with a bare `t` is not valid; the text stands, the runs go.
    if (plain_t) rich.runs.clear();
    SharedString s;
    if (rich.runs.empty() && rich.phonetics.empty() && !rich.phonetic_properties) {
        s.text = std::move(rich.text);
        return s;
    }
    s.text = rich.text;
    s.rich = std::make_shared<const RichString>(std::move(rich));
    return s;
}

const std::string& StringItemWriter::run_properties(const Font& font) {
    if (last_font_ && last_font_->first == font) return last_font_->second;
    auto it = fonts_.find(font);
    if (it == fonts_.end()) {
        // Fonts are written by the one function the styles part uses too.
        pugi::xml_document xml;
        write_font(xml.append_child("rPr"), font, FontElement::Run);
        std::string text;
        StringSink sink{text};
        xml.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        it = fonts_.emplace(font, std::move(text)).first;
    }
    last_font_ = &*it;
    return it->second;
}

void StringItemWriter::append(std::string& out, std::string_view element, const std::string& text,
                              const RichString* rich) {
    if (FastItem item; item.put(element, text, rich)) {
        out += item.bytes();
        if (rich && rich->phonetic_properties)
            append_phonetic_properties(out, *rich->phonetic_properties);
        out += "</"sv;
        out += element;
        out += '>';
        return;
    }
    out += '<';
    out += element;
    out += '>';
    if (!rich || rich->runs.empty()) {
        append_t(out, text);
    } else {
        for (const TextRun& run : rich->runs) {
            out += "<r>"sv;
            if (run.font) out += run_properties(*run.font);
            append_t(out, run.text);
            out += "</r>"sv;
        }
    }
    if (rich) {
        for_each_written_guide(*rich, [&](const PhoneticRun& ph) {
            out += "<rPh"sv;
            append_attr(out, "sb", ph.start);
            append_attr(out, "eb", ph.end);
            out += '>';
            append_t(out, ph.text);
            out += "</rPh>"sv;
        });
        if (rich->phonetic_properties) append_phonetic_properties(out, *rich->phonetic_properties);
    }
    out += "</"sv;
    out += element;
    out += '>';
}

std::vector<SharedString> read_shared_strings(const pugi::xml_document& xml) {
    std::vector<SharedString> strings;
    const pugi::xml_node sst = child(xml, "sst");
    if (auto unique = attr_int(sst, "uniqueCount"); unique && *unique > 0 && *unique < (1 << 24))
        strings.reserve(static_cast<size_t>(*unique));
    for (pugi::xml_node si = sst.first_child(); si; si = si.next_sibling())
        if (local_name(si.name()) == "si") strings.push_back(read_string_item(si));
    return strings;
}

namespace {

// A piece of items is filled up to this size, in room reserved once a little larger.
constexpr size_t kItemPiece = 1 << 20;
constexpr size_t kItemRoom = kItemPiece + (kItemPiece >> 4);

}  // namespace

bool SharedStringTable::SameItem::operator()(const Entry& a, const Entry& b) const {
    return a.length == b.length && std::memcmp((*pieces)[a.piece].data() + a.offset,
                                               (*pieces)[b.piece].data() + b.offset, a.length) == 0;
}

SharedStringTable::SharedStringTable() : seen_(1024, EntryHash{}, SameItem{&pieces_}) {}

void SharedStringTable::expect(size_t cells) {
    // Not every cell is a text nor every text another string: half the cells, and at most as
    // many entries as a table of a few million strings has.
    seen_.reserve(std::min(cells / 2, size_t{1} << 22));
}

// Equal items are equal strings: the same text, runs and guides always give the same bytes.
int SharedStringTable::add(const std::string& text, const RichString* rich) {
    ++references_;
    const bool plain =
        !rich || (rich->runs.empty() && rich->phonetics.empty() && !rich->phonetic_properties);
    if (pieces_.empty() || pieces_.back().size() >= kItemPiece)
        pieces_.emplace_back().reserve(kItemRoom);
    Entry entry;
    entry.piece = pieces_.size() - 1;
    entry.offset = pieces_.back().size();
    writer_.append(pieces_.back(), "si", text, plain ? nullptr : rich);
    bool moved = false;
    if (entry.offset > 0 && pieces_.back().size() > kItemRoom) {
        // Past the room of its piece the item starts the next one, so that a full piece is
        // never grown and copied.
        std::string next;
        next.reserve(std::max(kItemRoom, pieces_.back().size() - entry.offset));
        next.append(pieces_.back(), entry.offset);
        pieces_.back().resize(entry.offset);
        pieces_.push_back(std::move(next));
        entry.piece = pieces_.size() - 1;
        entry.offset = 0;
        moved = true;
    }
    std::string& piece = pieces_.back();
    entry.length = piece.size() - entry.offset;
    entry.hash =
        std::hash<std::string_view>{}(std::string_view(piece.data() + entry.offset, entry.length));
    entry.index = static_cast<int>(seen_.size());
    const auto [it, fresh] = seen_.insert(entry);
    if (!fresh) {
        piece.resize(entry.offset);
        if (moved) pieces_.pop_back();
    }
    return it->index;
}

std::string SharedStringTable::head() const {
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst";
    append_attr(head, "xmlns", kNsMain);
    append_attr(head, "count", static_cast<std::int64_t>(references_));
    append_attr(head, "uniqueCount", static_cast<std::int64_t>(seen_.size()));
    head += '>';
    return head;
}

std::string SharedStringTable::take() {
    std::string part = head();
    for (const std::string& piece : pieces_) part += piece;
    part += kTail;
    seen_.clear();
    pieces_.clear();
    return part;
}

}  // namespace host::xlsx::detail
