// A pull reader over the bytes of a part, for the two parts that hold nearly all of a big
// workbook (the worksheets' cells and the shared strings). Building a tree for them costs more
// time and page faults than reading them: the tree is as large as the part again.
//
// It reads exactly the XML the tree parser reads, with the same text rules: character and
// predefined entity references decoded, line ends normalised, tabs and line ends in attribute
// values turned into spaces, CDATA sections taken as they stand. Whatever it does not handle in
// exactly the tree parser's way (a document type, a processing instruction inside the root,
// an unknown entity, other encodings, malformed markup) throws StreamFallback, and the caller
// reads the part through the tree, which also gives the one error message for broken parts.
//
// Neither expat nor libxml2's reader is used: both copy names and text into their own buffers
// and call back (or are called) per token. On the 10 MB sheet of 60,000 rows expat alone, with
// handlers that do nothing, took 75-150 ms, this reader 18-32 ms: it hands out views into the
// part's bytes and decodes only text that needs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host::xlsx::detail {

struct StreamFallback {};

class XmlStream {
  public:
    enum class Event { Start, End, Text, CData, Done };
    struct Attribute {
        std::string_view name;   // qualified
        std::string_view raw;    // undecoded; see decode_attribute
        std::string_view local;  // the name after its prefix
    };

    explicit XmlStream(std::string_view bytes);

    Event next();
    // For Start and End: the element's names.
    std::string_view name() const { return name_; }
    std::string_view local() const { return local_; }
    // For Start: the attributes in document order.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // For Text and CData: the chunk as written.
    std::string_view raw() const { return raw_; }
    // For Text: only spaces, tabs and line ends, and an end tag right after it.
    bool whitespace_only() const;
    bool end_tag_follows() const;
    // Offset of the first byte of the current token and of the byte after it.
    std::size_t token_begin() const { return static_cast<std::size_t>(token_ - begin_); }
    std::size_t token_end() const { return static_cast<std::size_t>(p_ - begin_); }
    int depth() const { return static_cast<int>(open_.size()); }

    // The bytes from the read position on, for a caller that recognises a whole element of a
    // form it knows at once; empty while an empty element's End is still to come.
    std::string_view ahead() const {
        return pending_end_ ? std::string_view() : std::string_view(p_, end_ - p_);
    }
    // Consumes `n` bytes of ahead() that the caller has checked to be one or more complete,
    // well-formed elements inside the current one, as next() would have read them.
    void skip_ahead(std::size_t n) {
        token_ = p_;
        p_ += n;
    }
    // Consumes `n` bytes of ahead() that the caller has checked to be the well-formed start tag
    // of a non-empty element named `name` (a view into the bytes), whose attributes it has
    // taken itself: the element is open as after next(), without its attributes.
    void enter_ahead(std::size_t n, std::string_view name) {
        skip_ahead(n);
        open_.push_back(name);
    }
    // When ahead() is the end tag "</name>" of the element open now, consumes it as next()
    // would (without telling its names) and returns true.
    bool leave_ahead(std::string_view name) {
        if (pending_end_ || open_.empty() || open_.back() != name) return false;
        const std::size_t n = name.size() + 3;
        if (static_cast<std::size_t>(end_ - p_) < n || p_[0] != '<' || p_[1] != '/' ||
            std::string_view(p_ + 2, name.size()) != name || p_[n - 1] != '>')
            return false;
        skip_ahead(n);
        open_.pop_back();
        return true;
    }

  private:
    void prolog();
    Event start_tag();
    Event end_tag();
    Event text();
    // The name at the read position, and in `local` the part after its prefix.
    std::string_view scan_name(std::string_view& local);
    void skip_space();
    void skip_comment();

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* token_ = nullptr;
    std::vector<std::string_view> open_;
    std::vector<Attribute> attributes_;
    std::string_view name_, local_, raw_;
    bool pending_end_ = false;  // an empty element's Start was given; its End comes next
    bool root_seen_ = false;
};

// The text as the tree parser stores it; a view of `raw` when nothing changes, else of `scratch`.
std::string_view decode_text(std::string_view raw, std::string& scratch);
std::string_view decode_attribute(std::string_view raw, std::string& scratch);
std::string_view decode_cdata(std::string_view raw, std::string& scratch);

// The first attribute of that local name, decoded; null when absent.
const XmlStream::Attribute* find_attribute(const XmlStream& x, std::string_view local);

// Helpers over a just-started element. Each consumes the element up to its end.
void skip_element(XmlStream& x);
// The element's text as the tree gives it: the first text or CDATA among its direct children,
// a whitespace-only text counting only when it is the element's whole content.
std::string_view element_text(XmlStream& x, std::string& scratch);

}  // namespace host::xlsx::detail
