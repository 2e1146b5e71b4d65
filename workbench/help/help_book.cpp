// The help file read through the CHM library. The sitemap reader is our own small tag scanner:
// a sitemap is a fixed, simple subset of HTML (nested <UL>, <LI>, <OBJECT> with <param>s) and
// no Debian library reads it; the CHM library only hands out its bytes.
#include "workbench/help/help_book.hpp"

#include <chm_lib.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quvero::workbench::help {

namespace {

// Lowers ASCII letters byte by byte, leaving other bytes as they are; the cast to unsigned char
// keeps bytes above 0x7F away from std::tolower, which is undefined for negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Checks only the shape of each sequence: the lead byte gives 0 to 3 continuation bytes, and each
// continuation byte must be 10xxxxxx. A lead of 10xxxxxx or 11111xxx fails, and so does a sequence
// cut short by the end of the text.
bool valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // i + extra is the index of the sequence's last byte, so it must lie inside the text.
        if (extra < 0 || i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Converts from the named encoding, or returns the bytes unchanged when iconv cannot open that
// conversion.
std::string convert(std::string_view bytes, const char* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string in(bytes);
    // The initial output size is a guess; E2BIG doubles the buffer and the loop continues from the
    // bytes already written.
    std::string out(in.size() * 2 + 16, '\0');
    char* in_ptr = in.data();
    char* out_ptr = out.data();
    size_t in_left = in.size(), out_left = out.size();
    while (in_left > 0) {
        // A call that does not return -1 has converted all remaining input, so the loop ends.
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            const size_t used = out.size() - out_left;
            out.resize(out.size() * 2);
            out_ptr = out.data() + used;
            out_left = out.size() - used;
        } else {  // a byte that is no character: shown as a replacement mark
            ++in_ptr;
            --in_left;
            if (out_left < 3) continue;
            for (char c : std::string("\xEF\xBF\xBD")) *out_ptr++ = c;
            out_left -= 3;
        }
    }
    iconv_close(cd);
    // Trims the unused end of the buffer.
    out.resize(out.size() - out_left);
    return out;
}

// The value of attribute `name` in a tag's text, with the common entities decoded.
std::string attribute(std::string_view tag, std::string_view name) {
    // The key is searched in a lowered copy, so attribute names match in any case. The copy has
    // the same length as the tag, so its offsets index the tag, whose value keeps its own case.
    const std::string lowered = lower(tag);
    const std::string key = std::string(name) + "=";
    for (size_t at = lowered.find(key); at != std::string::npos; at = lowered.find(key, at + 1)) {
        // The match must follow whitespace or start the text, so "name=" does not match inside
        // "xname=".
        if (at > 0 && !std::isspace(static_cast<unsigned char>(lowered[at - 1]))) continue;
        size_t begin = at + key.size();
        size_t end;
        if (begin < tag.size() && (tag[begin] == '"' || tag[begin] == '\'')) {
            const char quote = tag[begin++];
            end = tag.find(quote, begin);
        } else {
            // An unquoted value ends at whitespace or '>'; a quoted one ends at the matching quote
            // or at the end of the tag.
            end = tag.find_first_of(" \t\r\n>", begin);
        }
        std::string value(
            tag.substr(begin, end == std::string_view::npos ? tag.npos : end - begin));
        static const std::pair<std::string_view, std::string_view> kEntities[] = {
            {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}};
        // "&amp;" is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
        for (const auto& [entity, text] : kEntities) {
            for (size_t p = value.find(entity); p != std::string::npos;
                 p = value.find(entity, p + 1))
                value.replace(p, entity.size(), text);
        }
        return value;
    }
    return {};
}

// "//a.htm" becomes "a.htm".
std::string strip_slash(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

}  // namespace

// Only the first 2048 bytes are searched for "charset=". A declared charset other than utf-8
// (quoted or not) is always read as GB18030. Without a declaration, the page is read as GB18030
// only when it is not valid UTF-8.
std::string to_utf8(std::string_view bytes) {
    const std::string head = lower(bytes.substr(0, 2048));
    const size_t charset = head.find("charset=");
    if (charset != std::string::npos) {
        const std::string_view name = std::string_view(head).substr(charset + 8);
        if (name.starts_with("utf-8") || name.starts_with("\"utf-8")) return std::string(bytes);
    } else if (valid_utf8(bytes)) {
        return std::string(bytes);
    }
    // gb2312 and gbk pages: GB18030 reads both.
    return convert(bytes, "GB18030");
}

// levels is a stack of the lists that open <UL>s add to. The first <UL> adds to root. A nested one
// adds to the children of the last entry in the enclosing list, or to that same list when it has
// no entry yet. An entry is added when its </OBJECT> closes.
std::vector<ContentsEntry> parse_sitemap(std::string_view html) {
    std::vector<ContentsEntry> root;
    std::vector<std::vector<ContentsEntry>*> levels;
    bool in_entry = false;
    ContentsEntry entry;
    // Text between tags is skipped, because each search for '<' starts after the '>' of the tag
    // before.
    for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        const size_t end = html.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = html.substr(at + 1, end - at - 1);
        const std::string name = lower(tag.substr(0, tag.find_first_of(" \t\r\n")));
        if (name == "ul") {
            if (levels.empty())
                levels.push_back(&root);
            else if (!levels.back()->empty())
                levels.push_back(&levels.back()->back().children);
            else
                levels.push_back(levels.back());
        } else if (name == "/ul") {
            if (!levels.empty()) levels.pop_back();
        } else if (name == "object") {
            // Only objects of type text/sitemap make entries; params of any other object are
            // ignored.
            in_entry = lower(attribute(tag, "type")) == "text/sitemap";
            entry = {};
        } else if (name == "param" && in_entry) {
            const std::string param = lower(attribute(tag, "name"));
            // The first "Name" and the first "Local" of an entry are kept; later ones are ignored.
            if (param == "name" && entry.title.empty()) entry.title = attribute(tag, "value");
            if (param == "local" && entry.page.empty())
                entry.page = strip_slash(attribute(tag, "value"));
        } else if (name == "/object" && in_entry) {
            in_entry = false;
            (levels.empty() ? root : *levels.back()).push_back(std::move(entry));
        }
        at = end;
    }
    return root;
}

// Example: "7\tfee\t/fee.htm" maps 7 to "fee.htm". The id field must be a whole integer. Lines
// with fewer than three fields are skipped, and a repeated id keeps its last page.
std::map<int, std::string> parse_topic_table(std::string_view tsv) {
    std::map<int, std::string> topics;
    size_t start = 0;
    while (start < tsv.size()) {
        size_t end = tsv.find('\n', start);
        if (end == std::string_view::npos) end = tsv.size();
        std::string_view line = tsv.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(
                line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        int id = 0;
        if (fields.size() < 3) continue;
        const auto [ptr, ec] =
            std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), id);
        if (ec != std::errc() || ptr != fields[0].data() + fields[0].size()) continue;
        topics[id] = strip_slash(fields[2]);
    }
    return topics;
}

// The error_code overload keeps a filesystem error from throwing; such an error counts as a
// missing file.
HelpBook::HelpBook(const std::filesystem::path& file) : file_(file) {
    const std::string shown = "“" + file.string() + "”";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw HelpFileError("找不到帮助文件" + shown + "。");
    chm_ = chm_open(file.c_str());
    if (chm_ == nullptr)
        throw HelpFileError("无法打开帮助文件" + shown + "：它不是帮助文件，或已经损坏。");
    const std::string contents_file = find_contents_file();
    // When no .hhc file is found, the contents stay empty.
    if (auto sitemap = read(contents_file); sitemap && !contents_file.empty())
        contents_ = parse_sitemap(to_utf8(*sitemap));
    if (auto table = read("help_topics.tsv")) topics_ = parse_topic_table(to_utf8(*table));
    // The start page: topic 0, else the usual name, else the first entry of the contents.
    for (const std::string& candidate :
         {topics_.count(0) ? topics_.at(0) : std::string(), std::string("index.htm"),
          contents_.empty() ? std::string() : contents_.front().page}) {
        if (!candidate.empty() && read(candidate)) {
            start_page_ = candidate;
            break;
        }
    }
    if (start_page_.empty()) {
        // A constructor that throws runs no destructor, so the open file is closed here.
        chm_close(chm_);
        throw HelpFileError("帮助文件" + shown + "已经损坏：其中找不到可以显示的页面。");
    }
}

HelpBook::~HelpBook() {
    if (chm_ != nullptr) chm_close(chm_);
}

// Paths are resolved with a single leading "/", so "index.htm" and "/index.htm" name the same
// object.
std::optional<std::string> HelpBook::read(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    const std::string object = "/" + strip_slash(path);
    chmUnitInfo info;
    if (chm_resolve_object(chm_, object.c_str(), &info) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    std::string bytes(static_cast<size_t>(info.length), '\0');
    // An empty object is returned as an empty string without retrieving it.
    if (info.length == 0) return bytes;
    const LONGINT64 got =
        chm_retrieve_object(chm_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(info.length));
    // A short read counts as a failure.
    if (got != static_cast<LONGINT64>(info.length)) return std::nullopt;
    return bytes;
}

// Topic 0 always gives the start page. Any other id needs a table entry whose page can be read.
std::optional<std::string> HelpBook::topic_page(int topic) const {
    if (topic == 0) return start_page_;
    const auto it = topics_.find(topic);
    if (it == topics_.end() || !read(it->second)) return std::nullopt;
    return it->second;
}

std::string HelpBook::find_contents_file() const {
    std::string found;
    // The callback is a lambda without captures, so it converts to the plain function pointer the
    // C library takes; the result comes back through context.
    chm_enumerate(
        chm_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile*, chmUnitInfo* info, void* context) -> int {
            const std::string path = lower(info->path);
            // The first path ending in ".hhc", in any case, ends the enumeration. The length check
            // rules out a bare ".hhc".
            if (path.size() > 4 && path.ends_with(".hhc")) {
                *static_cast<std::string*>(context) = strip_slash(info->path);
                return CHM_ENUMERATOR_SUCCESS;
            }
            return CHM_ENUMERATOR_CONTINUE;
        },
        &found);
    return found;
}

}  // namespace quvero::workbench::help
