// Keeping the elements the document does not model, putting them back in schema order, and
// moving the references in them when rows move. See keep.hpp.
#include "host/xlsx/detail/keep.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "host/text/compare.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

constexpr std::array<std::string_view, 39> kWorksheetOrder = {"sheetPr",
                                                              "dimension",
                                                              "sheetViews",
                                                              "sheetFormatPr",
                                                              "cols",
                                                              "sheetData",
                                                              "sheetCalcPr",
                                                              "sheetProtection",
                                                              "protectedRanges",
                                                              "scenarios",
                                                              "autoFilter",
                                                              "sortState",
                                                              "dataConsolidate",
                                                              "customSheetViews",
                                                              "mergeCells",
                                                              "phoneticPr",
                                                              "conditionalFormatting",
                                                              "dataValidations",
                                                              "hyperlinks",
                                                              "printOptions",
                                                              "pageMargins",
                                                              "pageSetup",
                                                              "headerFooter",
                                                              "rowBreaks",
                                                              "colBreaks",
                                                              "customProperties",
                                                              "cellWatches",
                                                              "ignoredErrors",
                                                              "smartTags",
                                                              "drawing",
                                                              "legacyDrawing",
                                                              "legacyDrawingHF",
                                                              "drawingHF",
                                                              "picture",
                                                              "oleObjects",
                                                              "controls",
                                                              "webPublishItems",
                                                              "tableParts",
                                                              "extLst"};

constexpr std::array<std::string_view, 19> kWorkbookOrder = {
    "fileVersion",    "fileSharing",
    "workbookPr",     "workbookProtection",
    "bookViews",      "sheets",
    "functionGroups", "externalReferences",
    "definedNames",   "calcPr",
    "oleSize",        "customWorkbookViews",
    "pivotCaches",    "smartTagPr",
    "smartTagTypes",  "webPublishing",
    "fileRecoveryPr", "webPublishObjects",
    "extLst"};

template <size_t N>
int rank_in(const std::array<std::string_view, N>& order, std::string_view local) {
    const auto it = std::find(order.begin(), order.end(), local);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Attributes a writer owns: when its element lacks one, the kept element's is not taken either.
bool owned_attribute(std::string_view element, std::string_view attribute) {
    return (element == "sheetPr" && attribute == "codeName") ||
           (element == "pageSetUpPr" && attribute == "fitToPage") ||
           (element == "pageSetup" &&
            (attribute == "paperSize" || attribute == "orientation" || attribute == "fitToWidth" ||
             attribute == "fitToHeight")) ||
           (element == "sheetView" && attribute == "tabSelected") ||
           (element == "workbookPr" && (attribute == "codeName" || attribute == "date1904"));
}

// The kept element `into` takes the writer's `ours`: its attributes, and its children merged
// into the kept ones of the same name (for a selection, the last one: with a frozen pane the
// active cell is in the last).
void merge_into(pugi::xml_node into, pugi::xml_node ours) {
    const std::string_view element = local_name(into.name());
    for (pugi::xml_attribute a = into.first_attribute(); a;) {
        pugi::xml_attribute next = a.next_attribute();
        if (owned_attribute(element, local_name(a.name())) &&
            !attribute(ours, local_name(a.name())))
            into.remove_attribute(a);
        a = next;
    }
    for (pugi::xml_attribute a = ours.first_attribute(); a; a = a.next_attribute()) {
        pugi::xml_attribute mine = attribute(into, local_name(a.name()));
        if (!mine) mine = into.append_attribute(a.name());
        mine.set_value(a.value());
    }
    if (ours.first_child().empty() && *ours.child_value()) into.text().set(ours.child_value());
    for (pugi::xml_node c = ours.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const std::string_view name = local_name(c.name());
        pugi::xml_node target;
        for (pugi::xml_node k = into.first_child(); k; k = k.next_sibling())
            if (k.type() == pugi::node_element && local_name(k.name()) == name) {
                target = k;
                if (name != "selection") break;
            }
        if (target) {
            merge_into(target, c);
        } else if (element == "headerFooter") {
            into.insert_copy_before(c, into.first_child());  // oddHeader, oddFooter come first
        } else {
            into.append_copy(c);
        }
    }
}

struct Placeholder {
    size_t index;
};

}  // namespace

int worksheet_rank(std::string_view local) { return rank_in(kWorksheetOrder, local); }
int workbook_rank(std::string_view local) { return rank_in(kWorkbookOrder, local); }

KeepPolicy worksheet_policy(std::string_view local) {
    if (local == "dimension" || local == "cols" || local == "sheetData" || local == "mergeCells" ||
        local == "drawing" || local == "conditionalFormatting")
        return KeepPolicy::Drop;  // conditional formats the model cannot hold are kept apart
    if (local == "sheetPr" || local == "sheetViews" || local == "sheetFormatPr" ||
        local == "headerFooter" || local == "pageSetup")
        return KeepPolicy::Merge;
    if (local == "pageMargins") return KeepPolicy::KeptFirst;
    if (local == "phoneticPr") return KeepPolicy::OursFirst;
    return KeepPolicy::Insert;
}

KeepPolicy workbook_policy(std::string_view local) {
    if (local == "sheets" || local == "definedNames") return KeepPolicy::Drop;
    if (local == "workbookPr" || local == "bookViews") return KeepPolicy::Merge;
    return KeepPolicy::Insert;
}

std::string node_xml(pugi::xml_node node) {
    struct Out : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(out.text);
}

void keep_children(pugi::xml_node root, int (*rank)(std::string_view),
                   KeepPolicy (*policy)(std::string_view),
                   std::vector<std::pair<std::string, std::string>>& root_attributes,
                   std::vector<KeptElement>& elements) {
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name == "xmlns" || name == "xmlns:r") continue;
        root_attributes.emplace_back(a.name(), a.value());
    }
    int previous = -1;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const std::string_view local = local_name(n.name());
        const int r = rank(local);
        previous = r >= 0 ? r : previous;
        if (r >= 0 && policy(local) == KeepPolicy::Drop) continue;
        elements.push_back({std::string(local), previous, node_xml(n)});
    }
}

std::string serialise_with_kept(
    pugi::xml_document& xml, int (*rank)(std::string_view), KeepPolicy (*policy)(std::string_view),
    const std::vector<std::pair<std::string, std::string>>& root_attributes,
    const std::vector<KeptElement>& elements) {
    pugi::xml_node root = xml.first_child();
    for (const auto& [name, value] : root_attributes)
        if (!root.attribute(name.c_str())) root.append_attribute(name.c_str()) = value.c_str();
    const auto rank_of = [&](pugi::xml_node n) {
        if (std::strcmp(n.name(), "quvero-kept") == 0) return n.attribute("rank").as_int();
        return rank(local_name(n.name()));
    };
    const auto ours_named = [&](std::string_view local) {
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
            if (local_name(n.name()) == local) return n;
        return pugi::xml_node();
    };
    std::vector<size_t> spliced;
    for (size_t i = 0; i < elements.size(); ++i) {
        const KeptElement& e = elements[i];
        // An element of a kind the writer makes in whole is kept only when the model could not
        // take it (a conditional format of another kind): it goes in beside the writer's.
        KeepPolicy p = rank(e.name) >= 0 ? policy(e.name) : KeepPolicy::Insert;
        if (p == KeepPolicy::Drop) p = KeepPolicy::Insert;
        pugi::xml_node ours = ours_named(e.name);
        if (p == KeepPolicy::OursFirst && ours) continue;
        if (p == KeepPolicy::Merge && ours) {
            pugi::xml_document kept;
            if (!kept.load_buffer(e.xml.data(), e.xml.size(),
                                  pugi::parse_default | pugi::parse_ws_pcdata_single))
                continue;
            pugi::xml_node merged = root.insert_copy_before(kept.first_child(), ours);
            merge_into(merged, ours);
            root.remove_child(ours);
            continue;
        }
        if (p == KeepPolicy::KeptFirst && ours) root.remove_child(ours);
        pugi::xml_node before;
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element && rank_of(n) > e.rank) {
                before = n;
                break;
            }
        pugi::xml_node mark = before ? root.insert_child_before("quvero-kept", before)
                                     : root.append_child("quvero-kept");
        mark.append_attribute("rank") = e.rank;
        mark.append_attribute("n") = static_cast<unsigned long long>(i);
        spliced.push_back(i);
    }
    std::string text = serialise(xml);
    if (spliced.empty()) return text;
    std::string out;
    out.reserve(text.size() + 1024);
    size_t from = 0;
    for (;;) {
        const size_t at = text.find("<quvero-kept ", from);
        if (at == std::string::npos) break;
        const size_t end = text.find("/>", at);
        const size_t n_at = text.find(" n=\"", at);
        size_t index = 0;
        std::from_chars(text.data() + n_at + 4, text.data() + end, index);
        out.append(text, from, at - from);
        out += elements[index].xml;
        from = end + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// ---------------------------------------------------------------- rows moving

namespace {

constexpr int kLastRow = 1048576;  // the format's last row

// Rows first..last after the move; nothing when all were deleted.
std::optional<std::pair<int, int>> moved_rows(int first, int last, const RowMove& m) {
    if (m.count > 0) {
        if (first >= m.at) first += m.count;
        if (last >= m.at) last += m.count;
        if (first > kLastRow) return std::nullopt;
        return std::pair{first, std::min(last, kLastRow)};
    }
    const int n = -m.count, lo = m.at, hi = m.at + n - 1;
    const int t = first < lo ? first : (first > hi ? first - n : lo);
    const int b = last < lo ? last : (last > hi ? last - n : lo - 1);
    if (b < t) return std::nullopt;
    return std::pair{t, b};
}

// One reference as written: "$A$1", "A1", "3", "$3" (a whole row, in a range), "B" (a whole
// column).
struct RefEnd {
    std::string column;  // with its "$"
    bool row_absolute = false;
    int row = 0;  // 0: none (a column)
};

std::optional<RefEnd> parse_end(std::string_view t) {
    RefEnd e;
    size_t i = 0;
    if (i < t.size() && t[i] == '$' && i + 1 < t.size() &&
        std::isalpha(static_cast<unsigned char>(t[i + 1])))
        e.column += t[i++];
    const size_t letters = i;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) e.column += t[i++];
    if (i - letters > 3) return std::nullopt;
    if (i < t.size() && t[i] == '$') {
        e.row_absolute = true;
        ++i;
    }
    const size_t digits = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i != t.size() || (digits == i && e.column.empty())) return std::nullopt;
    if (digits < i) {
        std::from_chars(t.data() + digits, t.data() + i, e.row);
        if (e.row < 1) return std::nullopt;
    } else if (e.row_absolute) {
        return std::nullopt;
    }
    return e;
}

std::string write_end(const RefEnd& e, int row) {
    std::string out = e.column;
    if (e.row) {
        if (e.row_absolute) out += '$';
        out += std::to_string(row);
    }
    return out;
}

// A reference or range after the move; nothing when deleted. Not a reference: unchanged.
std::optional<std::string> shift_reference(std::string_view ref, const RowMove& m) {
    const size_t colon = ref.find(':');
    const auto a = parse_end(ref.substr(0, colon));
    const auto b = colon == std::string_view::npos ? a : parse_end(ref.substr(colon + 1));
    if (!a || !b) return std::string(ref);
    if (!a->row || !b->row) return std::string(ref);  // whole columns do not move
    if (colon == std::string_view::npos && a->column.empty()) return std::string(ref);
    const auto rows = moved_rows(a->row, b->row, m);
    if (!rows) return std::nullopt;
    if (colon == std::string_view::npos) return write_end(*a, rows->first);
    return write_end(*a, rows->first) + ":" + write_end(*b, rows->second);
}

bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::optional<std::string> shift_ranges(std::string_view sqref, const RowMove& move) {
    std::string out;
    size_t pos = 0;
    while (pos < sqref.size()) {
        while (pos < sqref.size() && sqref[pos] == ' ') ++pos;
        size_t end = sqref.find(' ', pos);
        if (end == std::string_view::npos) end = sqref.size();
        if (end > pos) {
            if (auto moved = shift_reference(sqref.substr(pos, end - pos), move)) {
                if (!out.empty()) out += ' ';
                out += *moved;
            }
        }
        pos = end;
    }
    if (out.empty() && !sqref.empty()) return std::nullopt;
    return out;
}

std::string shift_formula(std::string_view t, bool on_moved_sheet, const RowMove& move) {
    std::string out;
    out.reserve(t.size() + 8);
    size_t i = 0;
    // The sheet the next reference is qualified with: 0 none, 1 the moved sheet, 2 another.
    int qualified = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {  // a text literal, "" inside it
            size_t j = i + 1;
            while (j < t.size() && !(t[j] == '"' && (j + 1 >= t.size() || t[j + 1] != '"')))
                j += t[j] == '"' ? 2 : 1;
            out.append(t.substr(i, std::min(j + 1, t.size()) - i));
            i = j + 1;
            qualified = 0;
            continue;
        }
        if (c == '[') {  // a structured reference or an external book: as written
            int depth = 0;
            size_t j = i;
            for (; j < t.size(); ++j) {
                if (t[j] == '[') ++depth;
                if (t[j] == ']' && --depth == 0) break;
            }
            out.append(t.substr(i, std::min(j + 1, t.size()) - i));
            i = j + 1;
            qualified = 2;  // what follows an external book is never this workbook's
            continue;
        }
        if (c == '\'') {  // a quoted sheet name, '' inside it
            size_t j = i + 1;
            std::string name;
            while (j < t.size()) {
                if (t[j] == '\'' && j + 1 < t.size() && t[j + 1] == '\'') {
                    name += '\'';
                    j += 2;
                } else if (t[j] == '\'') {
                    break;
                } else {
                    name += t[j++];
                }
            }
            out.append(t.substr(i, std::min(j + 1, t.size()) - i));
            i = j + 1;
            if (i < t.size() && t[i] == '!') {
                out += '!';
                ++i;
                qualified = qualified == 2 ? 2 : (text::same_name(name, move.sheet) ? 1 : 2);
            }
            continue;
        }
        if (name_char(c)) {
            size_t j = i;
            while (j < t.size() && name_char(t[j])) ++j;
            // A range "A1:B2" or "3:5" is one token.
            if (j < t.size() && t[j] == ':' && j + 1 < t.size() && name_char(t[j + 1])) {
                size_t k = j + 1;
                while (k < t.size() && name_char(t[k])) ++k;
                if (k >= t.size() || t[k] != '!') j = k;  // not a 3-D "Sheet1:Sheet2!"
            }
            const std::string_view token = t.substr(i, j - i);
            if (j < t.size() && t[j] == '!') {
                out.append(token);
                out += '!';
                i = j + 1;
                qualified = qualified == 2 || token.find(':') != std::string_view::npos
                                ? 2
                                : (text::same_name(token, move.sheet) ? 1 : 2);
                continue;
            }
            const bool function = j < t.size() && t[j] == '(';
            const bool ours = qualified == 1 || (qualified == 0 && on_moved_sheet);
            if (!function && ours) {
                const auto moved = shift_reference(token, move);
                out += moved ? *moved : "#REF!";
            } else {
                out.append(token);
            }
            i = j;
            qualified = 0;
            continue;
        }
        out += c;
        ++i;
        qualified = 0;
    }
    return out;
}

namespace {

bool range_attribute(std::string_view name) {
    return name == "ref" || name == "sqref" || name == "activeCell" || name == "topLeftCell";
}

bool formula_element(std::string_view name) {
    return name == "formula" || name == "formula1" || name == "formula2" || name == "f";
}

// Walks one element and its children; false when the element itself must go.
bool shift_node(pugi::xml_node node, bool own, const RowMove& move) {
    const std::string_view name = local_name(node.name());
    if (own) {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view attr = local_name(a.name());
            if (!range_attribute(attr)) continue;
            const auto moved = shift_ranges(a.value(), move);
            if (!moved) return false;
            a.set_value(moved->c_str());
        }
        if (name == "sqref") {  // x14 extensions keep the ranges as text
            const auto moved = shift_ranges(node.child_value(), move);
            if (!moved) return false;
            node.text().set(moved->c_str());
        }
        if (name == "brk" && local_name(node.parent().name()) == "rowBreaks") {
            const int id = node.attribute("id").as_int();
            const auto rows = moved_rows(id, id, move);
            if (!rows) return false;
            node.attribute("id").set_value(rows->first);
        }
    }
    if (name == "hyperlink") {
        pugi::xml_attribute location = attribute(node, "location");
        if (location) location.set_value(shift_formula(location.value(), own, move).c_str());
    }
    if (formula_element(name) && *node.child_value())
        node.text().set(shift_formula(node.child_value(), own, move).c_str());
    for (pugi::xml_node c = node.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && !shift_node(c, own, move)) node.remove_child(c);
        c = next;
    }
    // A list left without entries goes too (hyperlinks, validations, rules).
    if (name == "hyperlinks" || name == "dataValidations" || name == "conditionalFormatting" ||
        name == "rowBreaks" || name == "protectedRanges")
        return static_cast<bool>(
            node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }));
    return true;
}

}  // namespace

std::optional<std::string> shift_element(const std::string& xml, bool own, const RowMove& move) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return xml;
    if (!shift_node(doc.first_child(), own, move)) return std::nullopt;
    return node_xml(doc.first_child());
}

namespace {

// The note's box in a legacy drawing: <x:ClientData> with <x:Row> (0-based) and <x:Anchor>
// "col, dx, row, dy, col, dx, row, dy".
bool shift_vml_shape(pugi::xml_node data, const RowMove& move) {
    pugi::xml_node row = child(data, "Row");
    if (row) {
        const int r = std::atoi(row.child_value()) + 1;
        const auto rows = moved_rows(r, r, move);
        if (!rows) return false;
        row.text().set(rows->first - 1);
    }
    if (pugi::xml_node anchor = child(data, "Anchor")) {
        std::vector<int> v;
        std::string text = anchor.child_value();
        for (size_t p = 0; p < text.size();) {
            v.push_back(std::atoi(text.c_str() + p));
            const size_t comma = text.find(',', p);
            p = comma == std::string::npos ? text.size() : comma + 1;
        }
        if (v.size() == 8) {
            const auto rows = moved_rows(v[2] + 1, v[6] + 1, move);
            if (rows) {
                v[2] = rows->first - 1;
                v[6] = std::max(rows->second - 1, v[2]);
                std::string out;
                for (size_t k = 0; k < 8; ++k) out += (k ? ", " : "") + std::to_string(v[k]);
                anchor.text().set(out.c_str());
            }
        }
    }
    return true;
}

}  // namespace

bool shift_sheet_part(const std::string& type, KeptPart& part, const RowMove& move) {
    const auto ends_with = [&](std::string_view kind) {
        return type.size() >= kind.size() &&
               type.compare(type.size() - kind.size(), kind.size(), kind) == 0;
    };
    const bool comments = ends_with("/comments");
    const bool vml = ends_with("/vmlDrawing");
    const bool table = ends_with("/table");
    if (!comments && !vml && !table) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(
            part.bytes.data(), part.bytes.size(),
            pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration))
        return false;
    pugi::xml_node root;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) root = n;
    if (vml) {
        // Legacy drawings are not always well-formed XML; left alone when they are not.
        for (pugi::xml_node shape = root.first_child(); shape;) {
            pugi::xml_node next = shape.next_sibling();
            pugi::xml_node data = child(shape, "ClientData");
            if (data && !shift_vml_shape(data, move)) root.remove_child(shape);
            shape = next;
        }
    } else {
        if (comments) {
            pugi::xml_node list = child(root, "commentList");
            for (pugi::xml_node c = list.first_child(); c;) {
                pugi::xml_node next = c.next_sibling();
                const auto moved = shift_ranges(attr_text(c, "ref"), move);
                if (!moved)
                    list.remove_child(c);
                else
                    c.attribute("ref").set_value(moved->c_str());
                c = next;
            }
        } else if (!shift_node(root, true, move)) {
            return false;
        }
    }
    struct Out : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    part.bytes = std::move(out.text);
    return true;
}

}  // namespace host::xlsx::detail
