// The object model -> Document: cells with their formulas in A1, runs and guides, styles as
// shared file formats, row and column properties, merges, conditional formats, page setup,
// drawings and the view.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "host/formula/formula.hpp"
#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/utf.hpp"
#include "host/xlsx/detail/file_extras.hpp"
#include "host/xlsx/detail/header_footer.hpp"
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/style_mapping.hpp"
#include "host/xlsx/model_io.hpp"

namespace host::xlsx {

namespace {

using detail::StylesheetBuilder;
constexpr double kEmuPerPoint = 12700;
constexpr const char* kOlePrefix = "OLEObject:";

// A cell's formula in A1, straight from the parsed formula: no text is parsed again, so a
// formula the engine holds can always be saved (even one whose R1C1 text would not parse).
std::string formula_a1(const model::Worksheet& ws, int row, int col) {
    const model::detail::Cell* cell = ws.data().find(row, col);
    if (!cell || !cell->has_formula()) return {};
    std::string a1 = formula::to_a1_for_file(*cell->extra->formula, {row, col});
    return !a1.empty() && a1.front() == '=' ? a1.substr(1) : a1;
}

// The kept conditional formats point at the file's differential formats by number; the saved
// file numbers them anew.
void renumber_dxfs(KeptElement& e, const PackageKeep* package, StylesheetBuilder& styles,
                   int& top_priority) {
    pugi::xml_document xml;
    if (!xml.load_buffer(e.xml.data(), e.xml.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return;
    for (pugi::xml_node rule : xml.first_child().children()) {
        top_priority = std::max(top_priority, rule.attribute("priority").as_int());
        pugi::xml_attribute dxf = rule.attribute("dxfId");
        if (!dxf) continue;
        const int id = dxf.as_int(-1);
        if (package && id >= 0 && id < static_cast<int>(package->dxfs.size()))
            dxf.set_value(styles.kept_dxf(package->dxfs[static_cast<size_t>(id)]));
        else
            rule.remove_attribute(dxf);
    }
    e.xml = detail::node_xml(xml.first_child());
}

struct SheetWriter {
    const model::Workbook& book;
    model::Worksheet& ws;
    StylesheetBuilder& styles;
    const PackageKeep* package;
    Worksheet& out;
    std::unordered_map<model::StyleId, int> xf_of_style;
    // Per column (index 0 unused, sized by write()): its file format, its style, the first
    // row that style covers.
    std::vector<int> column_style;
    std::vector<model::StyleId> column_style_id;
    std::vector<int> column_style_from;

    int xf(model::StyleId id) {
        auto it = xf_of_style.find(id);
        if (it == xf_of_style.end())
            it = xf_of_style.emplace(id, styles.cell_format(book.styles().get(id))).first;
        return it->second;
    }

    std::shared_ptr<const RichString> rich_text(const model::CellView& v,
                                                const model::Font& cell_font) {
        const bool runs = v.font_runs && !v.font_runs->empty();
        const bool guides = v.phonetics && !v.phonetics->empty();
        if (!(runs || guides) || !v.value.is_text()) return nullptr;
        auto rich = std::make_shared<RichString>();
        rich->text = v.value.text();
        if (runs) add_runs(*v.font_runs, cell_font, *rich);
        if (guides) {
            for (const model::PhoneticRun& p : *v.phonetics)
                rich->phonetics.push_back({static_cast<std::uint32_t>(p.start - 1),
                                           static_cast<std::uint32_t>(p.start - 1 + p.length),
                                           p.text});
            rich->phonetic_properties =
                PhoneticProperties{styles.phonetic_font(), "noConversion", "left"};
        }
        return rich;
    }

    // Runs cover the whole text in the file; characters without a run of their own take the
    // cell's font.
    static void add_runs(std::vector<model::FontRun> runs, const model::Font& cell_font,
                         RichString& rich) {
        std::sort(runs.begin(), runs.end(),
                  [](const auto& a, const auto& b) { return a.start < b.start; });
        const std::string& text = rich.text;
        const size_t length = text::utf16_length(text);
        auto piece = [&](size_t from, size_t to) {
            const size_t a = text::utf16_offset_to_byte(text, from);
            return text.substr(a, text::utf16_offset_to_byte(text, to) - a);
        };
        size_t pos = 0;
        for (const model::FontRun& run : runs) {
            const size_t start =
                std::clamp<size_t>(static_cast<size_t>(std::max(run.start - 1, 0)), pos, length);
            const size_t end = std::clamp<size_t>(
                start + static_cast<size_t>(std::max(run.length, 0)), start, length);
            if (start > pos) rich.runs.push_back({detail::file_font(cell_font), piece(pos, start)});
            if (end > start) rich.runs.push_back({detail::file_font(run.font), piece(start, end)});
            pos = end;
        }
        if (pos < length) rich.runs.push_back({detail::file_font(cell_font), piece(pos, length)});
    }

    // Content rows per column up to the sheet's width (columns right of it hold nothing).
    using RowsByColumn = std::vector<std::vector<int>>;

    // A formatted cell without content; its file format is taken once the content cells
    // have taken theirs, so that formats are numbered in the order of a column-by-column walk.
    struct EmptyCell {
        int row;
        int col;
        model::StyleId style;
        bool phonetic;
    };

    void fill_content_cell(Cell& c, const model::CellView& v) {
        c.row = static_cast<std::uint32_t>(v.row);
        c.col = static_cast<std::uint32_t>(v.column);
        const model::StyleId id = ws.style_id(v.row, v.column);
        const model::CellStyle& style = book.styles().get(id);
        c.style = xf(id);
        c.show_phonetic = v.phonetics_visible || style.show_phonetic;
        c.value = v.value;
        if (v.formula_r1c1) c.formula = formula_a1(ws, v.row, v.column);
        c.rich = rich_text(v, style.font);
    }

    // A style that runs to the sheet's last row becomes the column's style when that takes
    // fewer cells than writing the formatted empty cells one by one.
    void choose_column_style(int col, const std::vector<model::StyleBand>& bands) {
        if (bands.empty()) return;
        const model::StyleBand& last = bands.back();
        if (last.style == 0 || last.last_row != model::kMaxRow) return;
        // Visible guides are a cell attribute in the file; a column style cannot carry them.
        if (book.styles().get(last.style).show_phonetic) return;
        if (last.first_row - 1 >= model::kMaxRow - last.first_row + 1) return;
        column_style_id[static_cast<size_t>(col)] = last.style;
        column_style_from[static_cast<size_t>(col)] = last.first_row;
    }

    std::vector<EmptyCell> formatted_empty_cells(const RowsByColumn& content_rows) {
        std::vector<EmptyCell> cells;
        // Columns right of the sheet's width are unformatted: no cells, no column style.
        for (int col = 1; col <= ws.data().width(); ++col) {
            const std::vector<model::StyleBand> bands = ws.style_bands(col);
            choose_column_style(col, bands);
            const int from = column_style_from[static_cast<size_t>(col)];
            const int until = from ? from - 1 : model::kMaxRow;
            const std::vector<int>& used = content_rows[static_cast<size_t>(col)];
            auto add = [&](int row, model::StyleId style) {
                if (std::binary_search(used.begin(), used.end(), row)) return;
                cells.push_back({row, col, style, book.styles().get(style).show_phonetic});
            };
            if (from) {
                // Under a column style every row above it needs its own (possibly default) cell.
                for (int row = 1; row < from; ++row) add(row, ws.style_id(row, col));
                continue;
            }
            for (const model::StyleBand& band : bands) {
                if (band.style == 0 || band.first_row > until) continue;
                for (int row = band.first_row; row <= std::min(band.last_row, until); ++row)
                    add(row, band.style);
            }
        }
        return cells;
    }

    // The file wants cells row by row; the model keeps them column by column. Every cell's
    // place is known before any is made (a counting sort by row), so each is built where it
    // belongs, without a second vector of a big sheet's cells or moving them afterwards.
    void add_cells() {
        const int width = ws.data().width();
        RowsByColumn content_rows(static_cast<size_t>(width) + 1);
        int last_row = 0;
        for (int col = 1; col <= width; ++col) {
            const model::detail::Column& column = ws.data().peek(col);
            if (column.size() > 0) last_row = std::max(last_row, column.row_at(column.size() - 1));
            std::vector<int>& rows = content_rows[static_cast<size_t>(col)];
            rows.reserve(column.size());
            for (size_t i = 0; i < column.size(); ++i) rows.push_back(column.row_at(i));
        }
        const std::vector<EmptyCell> empties = formatted_empty_cells(content_rows);

        for (const EmptyCell& e : empties) last_row = std::max(last_row, e.row);
        std::vector<std::uint32_t> starts(static_cast<size_t>(last_row) + 2, 0);
        for (const std::vector<int>& rows : content_rows)
            for (const int row : rows) ++starts[static_cast<size_t>(row) + 1];
        for (const EmptyCell& e : empties) ++starts[static_cast<size_t>(e.row) + 1];
        for (size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        out.cells.reserve(starts.back());
        out.cells.resize(starts.back());

        ws.for_each_cell([&](const model::CellView& v) {
            fill_content_cell(out.cells[next[static_cast<size_t>(v.row)]++], v);
        });
        size_t e = 0;
        for (int col = 1; col <= width; ++col) {
            if (const model::StyleId id = column_style_id[static_cast<size_t>(col)])
                column_style[static_cast<size_t>(col)] = xf(id);
            for (; e < empties.size() && empties[e].col == col; ++e) {
                Cell& c = out.cells[next[static_cast<size_t>(empties[e].row)]++];
                c.row = static_cast<std::uint32_t>(empties[e].row);
                c.col = static_cast<std::uint32_t>(col);
                c.style = xf(empties[e].style);
                c.show_phonetic = empties[e].phonetic;
            }
        }
        // Rows with both content and formatted empty cells get them in column order.
        const auto by_column = [](const Cell& a, const Cell& b) { return a.col < b.col; };
        for (size_t r = 1; r + 1 < starts.size(); ++r) {
            const auto first = out.cells.begin() + static_cast<std::ptrdiff_t>(starts[r]);
            const auto last = out.cells.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]);
            if (last - first > 1 && !std::is_sorted(first, last, by_column))
                std::sort(first, last, by_column);
        }
    }

    void add_columns() {
        for (int col = 1; col <= model::kMaxColumn; ++col) {
            ColumnInfo info;
            info.min = info.max = static_cast<std::uint32_t>(col);
            info.width = ws.column_width(col);
            info.hidden = ws.column_hidden(col);
            info.style = column_style[static_cast<size_t>(col)];
            info.custom_width = true;
            if (std::abs(info.width - model::kDefaultColumnWidth) < 1e-9 && !info.hidden &&
                info.style == 0)
                continue;
            if (!out.columns.empty()) {
                ColumnInfo& prev = out.columns.back();
                if (prev.max + 1 == info.min && prev.width == info.width &&
                    prev.hidden == info.hidden && prev.style == info.style) {
                    prev.max = info.max;
                    continue;
                }
            }
            out.columns.push_back(info);
        }
        out.default_col_width = model::kDefaultColumnWidth;
        out.default_row_height = model::kDefaultRowHeight;
    }

    void add_rows() {
        for (const model::Worksheet::RowInfo& r : ws.row_infos()) {
            RowInfo info;
            if (r.height >= 0) {
                info.height = r.height;
                info.custom_height = true;
            }
            info.hidden = r.hidden;
            if (info.height || info.hidden) out.rows[static_cast<std::uint32_t>(r.row)] = info;
        }
    }

    static CellRange range_of(const model::Area& a) {
        return {static_cast<std::uint32_t>(a.top), static_cast<std::uint32_t>(a.left),
                static_cast<std::uint32_t>(a.bottom), static_cast<std::uint32_t>(a.right)};
    }

    // What the file kept beyond the model goes back: elements (conditional formats with their
    // formats renumbered) and formulas the engine does not take, where the cell still holds
    // the result the file gave and no formula of its own.
    void add_kept(int& priority) {
        const auto* extras = dynamic_cast<const detail::SheetExtras*>(ws.file_extras().get());
        if (!extras || !extras->keep) return;
        auto keep = std::make_shared<SheetKeep>(*extras->keep);
        keep->formulas.clear();
        for (KeptElement& e : keep->elements)
            if (e.name == "conditionalFormatting") renumber_dxfs(e, package, styles, priority);
        const auto by_position = [](const Cell& c, const CellPosition& at) {
            return c.row != at.first ? c.row < at.first : c.col < at.second;
        };
        for (const auto& [at, f] : extras->keep->formulas) {
            auto it = std::lower_bound(out.cells.begin(), out.cells.end(), at, by_position);
            const bool found = it != out.cells.end() && it->row == at.first && it->col == at.second;
            if (found ? (!it->formula.empty() || !(it->value == f.cached)) : !f.cached.is_empty())
                continue;  // the cell was given something else since
            if (!found) {
                it = out.cells.insert(it, Cell{});
                it->row = at.first;
                it->col = at.second;
            }
            it->formula = f.text;
            if (!f.attributes.empty()) out.formula_attributes[at] = f.attributes;
        }
        out.keep = std::move(keep);
    }

    void add_merges_and_formats(int priority) {
        for (const model::Area& m : ws.merged_areas()) out.merges.push_back(range_of(m));
        static const char* const kOperators[] = {
            "between",  "notBetween",         "equal",          "notEqual", "greaterThan",
            "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};
        for (const model::ConditionalFormat& cf : ws.conditional_formats()) {
            ConditionalFormat f;
            for (const model::Area& a : cf.areas) f.ranges.push_back(range_of(a));
            for (const model::ConditionalRule& r : cf.rules) {
                ConditionalRule rule;
                rule.type = "cellIs";
                rule.op = kOperators[static_cast<int>(r.op)];
                rule.dxf_id = styles.dxf(r.fill_color_index, r.font_color_index);
                rule.priority = ++priority;
                rule.formulas.push_back(r.formula1);
                if (r.op == model::CfOperator::Between || r.op == model::CfOperator::NotBetween)
                    rule.formulas.push_back(r.formula2);
                f.rules.push_back(std::move(rule));
            }
            out.conditional_formats.push_back(std::move(f));
        }
    }

    void add_page_setup() {
        const model::PageSetup& p = ws.page_setup();
        out.page.margins = PageMargins{};
        out.page.odd_header = detail::join_sections(p.left_header, p.center_header, p.right_header);
        out.page.odd_footer = detail::join_sections(p.left_footer, p.center_footer, p.right_footer);
        out.page.paper_size = p.paper_size;
        out.page.orientation = p.orientation;
        out.page.fit_to_page = p.fit_to_pages;
        out.page.fit_to_width = p.fit_pages_wide;
        out.page.fit_to_height = p.fit_pages_tall;
    }

    // The cell whose top-left corner lies at or before the point, and the offset into it.
    Anchor anchor_at(double left, double top) const {
        auto last_at_or_before = [](int lo, int hi, double point, auto&& edge) {
            while (lo < hi) {
                const int mid = lo + (hi - lo + 1) / 2;
                if (edge(mid) <= point)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            return lo;
        };
        const int col =
            last_at_or_before(1, model::kMaxColumn, left, [&](int c) { return ws.column_left(c); });
        const int row =
            last_at_or_before(1, model::kMaxRow, top, [&](int r) { return ws.row_top(r); });
        Anchor a;
        a.col = static_cast<std::uint32_t>(col - 1);
        a.col_offset = std::llround((left - ws.column_left(col)) * kEmuPerPoint);
        a.row = static_cast<std::uint32_t>(row - 1);
        a.row_offset = std::llround((top - ws.row_top(row)) * kEmuPerPoint);
        return a;
    }

    void add_drawing() {
        std::uint32_t id = 1;
        for (int i = 1; i <= ws.shape_count(); ++i) {
            const model::Shape& s = ws.shape(i);
            DrawingObject o;
            o.kind = s.picture.empty() ? DrawingObject::Kind::Shape : DrawingObject::Kind::Picture;
            o.id = ++id;
            o.name = s.name;
            o.description = s.alternative_text;
            o.from = anchor_at(s.left, s.top);
            o.to = anchor_at(s.left + s.width, s.top + s.height);
            o.image.assign(s.picture.begin(), s.picture.end());
            o.image_extension = s.picture_format.empty() ? "png" : s.picture_format;
            out.drawing.push_back(std::move(o));
        }
        // Embedded objects keep their name (a sheet is found by them) as hidden shapes.
        for (const model::OleObject& ole : ws.ole_objects()) {
            DrawingObject o;
            o.kind = DrawingObject::Kind::Shape;
            o.id = ++id;
            o.name = ole.name;
            o.title = kOlePrefix + ole.prog_id;
            o.hidden = true;
            o.to = {1, 0, 1, 0};
            out.drawing.push_back(std::move(o));
        }
    }

    void add_view() {
        const model::Range active = ws.active_cell();
        out.view.active_row = static_cast<std::uint32_t>(active.row());
        out.view.active_col = static_cast<std::uint32_t>(active.column());
        out.view.selection = {range_of(ws.selection().area())};
    }

    void write() {
        out.name = ws.name();
        out.code_name = ws.code_name();
        out.state = ws.visible() ? "visible" : "hidden";
        column_style.assign(model::kMaxColumn + 1, 0);
        column_style_id.assign(model::kMaxColumn + 1, 0);
        column_style_from.assign(model::kMaxColumn + 1, 0);
        add_cells();
        int priority = 0;
        add_kept(priority);
        add_columns();
        add_rows();
        add_merges_and_formats(priority);
        add_page_setup();
        add_drawing();
        add_view();
        if (std::any_of(out.cells.begin(), out.cells.end(), [](const Cell& c) { return c.rich; }))
            out.phonetic_properties =
                PhoneticProperties{styles.phonetic_font(), "noConversion", "left"};
    }
};

// The rows repeated on every printed page are the sheet's built-in name Print_Titles.
DefinedName print_titles(const model::Worksheet& ws, int index) {
    std::string quoted = "'";
    for (char c : ws.name()) {
        quoted += c;
        if (c == '\'') quoted += c;
    }
    return {"_xlnm.Print_Titles", quoted + "'!" + ws.page_setup().print_title_rows, index, false};
}

}  // namespace

Document document_from_workbook(const model::Workbook& workbook, const std::string& timestamp,
                                bool as_addin) {
    Document doc;
    StylesheetBuilder styles;
    const auto* extras = dynamic_cast<const detail::WorkbookExtras*>(workbook.file_extras().get());
    if (extras) doc.keep = extras->package;
    const std::vector<model::Worksheet*> sheets = workbook.sheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetWriter w{workbook, *sheets[i], styles, doc.keep.get(), doc.sheets.emplace_back(), {},
                      {},       {},         {}};
        w.write();
        if (sheets[i] == workbook.active_sheet()) doc.active_tab = static_cast<int>(i);
        if (!sheets[i]->page_setup().print_title_rows.empty())
            doc.defined_names.push_back(print_titles(*sheets[i], static_cast<int>(i)));
        if (const Worksheet& out = doc.sheets.back(); out.keep)
            for (DefinedName n : out.keep->local_names) {
                n.local_sheet = static_cast<int>(i);
                doc.defined_names.push_back(std::move(n));
            }
    }
    if (doc.keep) {
        doc.defined_names.insert(doc.defined_names.begin(), doc.keep->names.begin(),
                                 doc.keep->names.end());
        doc.warnings = doc.keep->losses;
    }
    doc.styles = styles.take();
    doc.is_addin = as_addin || workbook.is_addin();
    doc.properties.creator = "Quvero";
    doc.properties.created = timestamp;
    doc.properties.modified = timestamp;
    return doc;
}

}  // namespace host::xlsx
