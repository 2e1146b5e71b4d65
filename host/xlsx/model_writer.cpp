// The object model -> Document: cells (given to the writer straight from the model, see
// detail/model_cells.hpp) with their formulas in A1, runs and guides, styles as shared file
// formats, row and column properties, merges, conditional formats, page setup, drawings and the
// view.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "host/formula/formula.hpp"
#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/utf.hpp"
#include "host/xlsx/detail/drawing_groups.hpp"
#include "host/xlsx/detail/file_extras.hpp"
#include "host/xlsx/detail/header_footer.hpp"
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/model_cells.hpp"
#include "host/xlsx/detail/style_mapping.hpp"
#include "host/xlsx/model_io.hpp"

namespace host::xlsx {

namespace {

using detail::StylesheetBuilder;
// Builds a Document from the workbook model, with one SheetWriter per worksheet and a single
// StylesheetBuilder shared by all of them, so file formats are numbered across the whole workbook.
// Each SheetWriter's write() runs in a fixed order. plan_cells numbers every style the sheet uses
// before the cell source is made. add_kept then raises the priority counter past the kept
// conditional formats, and add_merges_and_formats continues numbering from there.
// document_viewing_workbook leaves each sheet's cells behind a source that yields them one at a
// time, and document_from_workbook drains every source into the sheet's cell list.
constexpr double kEmuPerPoint = 12700;
// Title prefix for the hidden shapes that stand for embedded objects, followed by the object's
// prog id.
constexpr const char* kOlePrefix = "OLEObject:";

// The kept conditional formats point at the file's differential formats by number; the saved
// file numbers them anew.
void renumber_dxfs(KeptElement& e, const PackageKeep* package, StylesheetBuilder& styles,
                   int& top_priority) {
    // If the kept XML does not parse, the element is left exactly as it was kept.
    pugi::xml_document xml;
    if (!xml.load_buffer(e.xml.data(), e.xml.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return;
    // Each child of the root is a rule. The highest priority seen is tracked so the model's own
    // rules can be numbered after every kept one.
    for (pugi::xml_node rule : xml.first_child().children()) {
        top_priority = std::max(top_priority, rule.attribute("priority").as_int());
        pugi::xml_attribute dxf = rule.attribute("dxfId");
        if (!dxf) continue;
        // A missing or unreadable id gives -1 and the attribute is dropped. For example, with 5
        // kept formats, dxfId="3" becomes the new number kept_dxf returns for format 3, while
        // dxfId="7" is removed.
        const int id = dxf.as_int(-1);
        if (package && id >= 0 && id < static_cast<int>(package->dxfs.size()))
            dxf.set_value(styles.kept_dxf(package->dxfs[static_cast<size_t>(id)]));
        else
            rule.remove_attribute(dxf);
    }
    // The edited tree replaces the kept XML, so the saved element carries the new numbers.
    e.xml = detail::node_xml(xml.first_child());
}

// Writes one model worksheet into one Document sheet; write() is the only entry point and sets the
// column vectors up before anything reads them.
struct SheetWriter {
    const model::Workbook& book;
    model::Worksheet& ws;
    StylesheetBuilder& styles;
    const PackageKeep* package;
    Worksheet& out;
    // Cache from model style to file format number, copied into the cell plan so the cell writer
    // uses the same numbers.
    std::unordered_map<model::StyleId, int> xf_of_style;
    // Per column (index 0 unused, sized by write()): its file format, its style, the first
    // row that style covers.
    std::vector<int> column_style;
    std::vector<model::StyleId> column_style_id;
    std::vector<int> column_style_from;

    // The first request for a style registers its format with the shared builder, so the order of
    // first calls decides the numbering; later calls only look it up.
    int xf(model::StyleId id) {
        auto it = xf_of_style.find(id);
        if (it == xf_of_style.end())
            it = xf_of_style.emplace(id, styles.cell_format(book.styles().get(id))).first;
        return it->second;
    }

    // A style that runs to the sheet's last row becomes the column's style when that takes
    // fewer cells than writing the formatted empty cells one by one.
    void choose_column_style(int col, const std::vector<model::StyleBand>& bands) {
        // A column without bands, or whose last band is the default style 0 or stops short of the
        // last row, keeps no column style.
        if (bands.empty()) return;
        const model::StyleBand& last = bands.back();
        if (last.style == 0 || last.last_row != model::kMaxRow) return;
        // Visible guides are a cell attribute in the file; a column style cannot carry them.
        if (book.styles().get(last.style).show_phonetic) return;
        // A column style is chosen only when the rows above the band are fewer than the rows it
        // covers. For a band starting at row 101 that means 100 cells written one by one, against
        // kMaxRow - 100 rows covered by the style.
        if (last.first_row - 1 >= model::kMaxRow - last.first_row + 1) return;
        column_style_id[static_cast<size_t>(col)] = last.style;
        column_style_from[static_cast<size_t>(col)] = last.first_row;
    }

    std::vector<detail::EmptyCell> formatted_empty_cells() {
        std::vector<detail::EmptyCell> cells;
        // Columns right of the sheet's width are unformatted: no cells, no column style.
        for (int col = 1; col <= ws.data().width(); ++col) {
            const std::vector<model::StyleBand> bands = ws.style_bands(col);
            choose_column_style(col, bands);
            const int from = column_style_from[static_cast<size_t>(col)];
            // Rows from a chosen column style down are covered by it, so cells are only needed
            // above it; without one, every banded row counts.
            const int until = from ? from - 1 : model::kMaxRow;
            const model::detail::Column& used = ws.data().peek(col);
            auto add = [&](int row, model::StyleId style) {
                // Rows that already hold a cell are skipped, since the cell writer gives those
                // with their own style.
                if (!used.find(row)) cells.push_back({row, col, style});
            };
            if (from) {
                // Under a column style every row above it needs its own (possibly default) cell.
                for (int row = 1; row < from; ++row) add(row, ws.style_id(row, col));
                continue;
            }
            for (const model::StyleBand& band : bands) {
                // Default-style bands need no cells, and bands below the column style's start are
                // left to the column style.
                if (band.style == 0 || band.first_row > until) continue;
                for (int row = band.first_row; row <= std::min(band.last_row, until); ++row)
                    add(row, band.style);
            }
        }
        return cells;
    }

    // Every style the cells use gets its file format before the writer asks for any cell,
    // numbered in a column-by-column walk: content cells first, then each column's style and
    // formatted empty cells.
    void plan_cells(detail::ModelCellPlan& plan) {
        bool rich = false;
        const int width = ws.data().width();
        for (int col = 1; col <= width; ++col) {
            const model::detail::Column& column = ws.data().peek(col);
            const auto& bands = column.styles.segments();
            size_t band = 0;
            for (size_t i = 0; i < column.size(); ++i) {
                const int row = column.row_at(i);
                while (band + 1 < bands.size() && bands[band + 1].start <= row) ++band;
                xf(bands[band].value);
                if (!detail::has_rich_text(column.cell_at(i))) continue;
                rich = true;
                // The phonetic font is registered as soon as a rich cell has phonetics, which
                // fixes its number at this point of the walk.
                if (!column.cell_at(i).extra->phonetics.empty()) styles.phonetic_font();
            }
        }
        plan.empties = formatted_empty_cells();
        size_t e = 0;
        for (int col = 1; col <= width; ++col) {
            if (const model::StyleId id = column_style_id[static_cast<size_t>(col)])
                column_style[static_cast<size_t>(col)] = xf(id);
            // The empty cells come out column by column in rising order, so one index walks them
            // in step with the column loop.
            for (; e < plan.empties.size() && plan.empties[e].col == col; ++e)
                xf(plan.empties[e].style);
        }
        if (rich) {
            // Once any rich text is seen, the sheet gets phonetic properties pointing at the
            // phonetic font.
            plan.phonetic_font = styles.phonetic_font();
            out.phonetic_properties =
                PhoneticProperties{plan.phonetic_font, "noConversion", "left"};
        }
        plan.xf_of_style = xf_of_style;
    }

    void add_columns() {
        for (int col = 1; col <= model::kMaxColumn; ++col) {
            ColumnInfo info;
            info.min = info.max = static_cast<std::uint32_t>(col);
            info.width = ws.column_width(col);
            info.hidden = ws.column_hidden(col);
            info.style = column_style[static_cast<size_t>(col)];
            // Width, visibility and style are compared together below; a column that matches the
            // defaults in all three gets no entry.
            info.custom_width = true;
            if (std::abs(info.width - model::kDefaultColumnWidth) < 1e-9 && !info.hidden &&
                info.style == 0)
                continue;
            if (!out.columns.empty()) {
                ColumnInfo& prev = out.columns.back();
                // Adjacent columns with identical properties extend the previous entry. For
                // example, columns 2 to 4 all at width 20 become one entry with min 2 and max 4.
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
            // A negative height means no height is set, so the row keeps the default.
            if (r.height >= 0) {
                info.height = r.height;
                info.custom_height = true;
            }
            info.hidden = r.hidden;
            // Rows with neither a height nor the hidden flag need no entry.
            if (!info.height && !info.hidden) continue;
            // Rows come in order: each goes at the end of the map without a search.
            const auto row = static_cast<std::uint32_t>(r.row);
            // A row at or before the last stored one is written by key instead, overwriting any
            // earlier entry for it.
            if (out.rows.empty() || out.rows.rbegin()->first < row)
                out.rows.emplace_hint(out.rows.end(), row, info);
            else
                out.rows[row] = info;
        }
    }

    static CellRange range_of(const model::Area& a) {
        return {static_cast<std::uint32_t>(a.top), static_cast<std::uint32_t>(a.left),
                static_cast<std::uint32_t>(a.bottom), static_cast<std::uint32_t>(a.right)};
    }

    // What the file kept beyond the model goes back: elements (conditional formats with their
    // formats renumbered) and formulas the engine does not take (given with the cells).
    void add_kept(int& priority, detail::ModelCellPlan& plan) {
        const auto* extras = dynamic_cast<const detail::SheetExtras*>(ws.file_extras().get());
        if (!extras || !extras->keep) return;
        // The kept data is copied so renumbering and clearing do not change what the model holds.
        auto keep = std::make_shared<SheetKeep>(*extras->keep);
        // Kept formulas leave the sheet's copy and reach the writer through the plan, together
        // with their cells.
        keep->formulas.clear();
        for (KeptElement& e : keep->elements)
            if (e.name == "conditionalFormatting") renumber_dxfs(e, package, styles, priority);
        if (!extras->keep->formulas.empty()) plan.keep = extras->keep;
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
                // Indexed by the operator's enum value, so the table's order must follow
                // model::CfOperator.
                rule.op = kOperators[static_cast<int>(r.op)];
                rule.dxf_id = styles.dxf(r.fill_color_index, r.font_color_index);
                // Numbering continues after the highest kept priority. With kept rules up to 4,
                // the first two model rules get 5 and 6.
                rule.priority = ++priority;
                rule.formulas.push_back(r.formula1);
                // Only the two range operators take a second formula.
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
        // The three header parts are joined into the one string the file holds.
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
        // Binary search for the last index in [lo, hi] whose edge is at or before the point,
        // relying on edges that rise with the index. Rounding mid up lets lo = mid always make
        // progress, and a point before every edge gives lo.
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
        // Anchors count from zero while the model counts from one. With column lefts 0, 48 and 96
        // points, left 60 falls in column 2, stored as 1 with offset 12 points, or 152400 EMU.
        a.col = static_cast<std::uint32_t>(col - 1);
        a.col_offset = std::llround((left - ws.column_left(col)) * kEmuPerPoint);
        a.row = static_cast<std::uint32_t>(row - 1);
        a.row_offset = std::llround((top - ws.row_top(row)) * kEmuPerPoint);
        return a;
    }

    void add_drawing() {
        // Ids are bumped before use, so the first object gets 2.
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
            // A picture without a recorded format is saved as png.
            o.image_extension = s.picture_format.empty() ? "png" : s.picture_format;
            if (s.is_group()) detail::give_group_items(s, o, id);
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
        // Sized by kMaxColumn + 1 so 1-based column numbers index them directly; zero means no
        // column style.
        column_style.assign(model::kMaxColumn + 1, 0);
        column_style_id.assign(model::kMaxColumn + 1, 0);
        column_style_from.assign(model::kMaxColumn + 1, 0);
        detail::ModelCellPlan plan;
        // Planning must come first because the plan is moved into the cell source, and all formats
        // have to exist before any cell asks for one.
        plan_cells(plan);
        int priority = 0;
        // Kept formats are handled before the model's, so the priority passed on already sits past
        // every kept rule.
        add_kept(priority, plan);
        out.cell_source = detail::model_cells(book, ws, std::move(plan));
        add_columns();
        add_rows();
        add_merges_and_formats(priority);
        add_page_setup();
        add_drawing();
        add_view();
    }
};

// The rows repeated on every printed page are the sheet's built-in name Print_Titles.
DefinedName print_titles(const model::Worksheet& ws, int index) {
    std::string quoted = "'";
    // Apostrophes in the sheet name are doubled inside the quotes. For example, a sheet named Q1's
    // gives 'Q1''s'! followed by the title rows.
    for (char c : ws.name()) {
        quoted += c;
        if (c == '\'') quoted += c;
    }
    DefinedName titles;
    titles.name = "_xlnm.Print_Titles";
    titles.value = quoted + "'!" + ws.page_setup().print_title_rows;
    // The name is local to the sheet at this position in the workbook.
    titles.local_sheet = index;
    return titles;
}

// The cells a source gives, copied into the sheet.
void copy_cells(Worksheet& sheet) {
    CellOut c;
    while (sheet.cell_source->next(c)) {
        Cell& cell = sheet.cells.emplace_back();
        cell.row = c.row;
        cell.col = c.col;
        cell.style = c.style;
        cell.show_phonetic = c.show_phonetic;
        // Each cell's value is copied out of the source's output, and rich text gets its own
        // shared copy.
        cell.value = *c.value;
        if (c.rich) cell.rich = std::make_shared<const RichString>(*c.rich);
        cell.formula = c.formula;
        // Extra formula attributes are kept by row and column, next to the cell list.
        if (c.f_attributes) sheet.formula_attributes[{c.row, c.col}] = *c.f_attributes;
    }
    // Once the source is drained, the sheet holds its cells directly and the source is released.
    sheet.cell_source.reset();
}

}  // namespace

Document document_from_workbook(const model::Workbook& workbook, const std::string& timestamp,
                                bool as_addin) {
    // Builds the full Document and then turns every sheet's cell source into a stored cell list.
    Document doc = document_viewing_workbook(workbook, timestamp, as_addin);
    for (Worksheet& sheet : doc.sheets) copy_cells(sheet);
    return doc;
}

Document document_viewing_workbook(const model::Workbook& workbook, const std::string& timestamp,
                                   bool as_addin) {
    Document doc;
    // One builder serves every sheet, so all sheets draw on the same numbered formats.
    StylesheetBuilder styles;
    const auto* extras = dynamic_cast<const detail::WorkbookExtras*>(workbook.file_extras().get());
    if (extras) doc.keep = extras->package;
    const std::vector<model::Worksheet*> sheets = workbook.sheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The writer fills the sheet just added to the document; the trailing members start empty,
        // and write() sizes the column vectors.
        SheetWriter w{workbook, *sheets[i], styles, doc.keep.get(), doc.sheets.emplace_back(), {},
                      {},       {},         {}};
        w.write();
        if (sheets[i] == workbook.active_sheet()) doc.active_tab = static_cast<int>(i);
        if (!sheets[i]->page_setup().print_title_rows.empty())
            doc.defined_names.push_back(print_titles(*sheets[i], static_cast<int>(i)));
        // Sheet-local names kept from the file are tagged with this sheet's position.
        if (const Worksheet& out = doc.sheets.back(); out.keep)
            for (DefinedName n : out.keep->local_names) {
                n.local_sheet = static_cast<int>(i);
                doc.defined_names.push_back(std::move(n));
            }
    }
    if (doc.keep) {
        // Workbook names kept from the file go ahead of the print titles and local names gathered
        // in the loop.
        doc.defined_names.insert(doc.defined_names.begin(), doc.keep->names.begin(),
                                 doc.keep->names.end());
        // What the loaded file could not keep is reported as the document's warnings.
        doc.warnings = doc.keep->losses;
    }
    doc.styles = styles.take();
    // The document is an add-in when the caller asks for one or when the workbook already is one.
    doc.is_addin = as_addin || workbook.is_addin();
    doc.properties.creator = "Quvero";
    doc.properties.created = timestamp;
    doc.properties.modified = timestamp;
    return doc;
}

}  // namespace host::xlsx
