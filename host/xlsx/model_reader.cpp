// Document -> the object model. Cells go straight into the sheet's storage: a file's text is
// text even when it looks like a number, formulas keep their cached results, and loading raises
// no events and recalculates nothing.
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>

#include "host/formula/formula.hpp"
#include "host/model/application.hpp"
#include "host/model/cell_ops.hpp"
#include "host/model/error.hpp"
#include "host/model/internal/application_internals.hpp"
#include "host/model/sheet_data.hpp"
#include "host/model/worksheet.hpp"
#include "host/text/utf.hpp"
#include "host/xlsx/detail/drawing_groups.hpp"
#include "host/xlsx/detail/file_extras.hpp"
#include "host/xlsx/detail/header_footer.hpp"
#include "host/xlsx/detail/helper_cpu.hpp"
#include "host/xlsx/detail/keep.hpp"
#include "host/xlsx/detail/style_mapping.hpp"
#include "host/xlsx/detail/xml_util.hpp"
#include "host/xlsx/model_io.hpp"

namespace host::xlsx {

namespace {

constexpr double kEmuPerPoint = 12700;
constexpr std::string_view kOlePrefix = "OLEObject:";

bool on_sheet(std::uint32_t row, std::uint32_t col) {
    return row >= 1 && row <= static_cast<std::uint32_t>(model::kMaxRow) && col >= 1 &&
           col <= static_cast<std::uint32_t>(model::kMaxColumn);
}

model::Area area_of(const CellRange& r) {
    return {static_cast<int>(r.first_row), static_cast<int>(r.first_col),
            static_cast<int>(std::min<std::uint32_t>(r.last_row, model::kMaxRow)),
            static_cast<int>(std::min<std::uint32_t>(r.last_col, model::kMaxColumn))};
}

// Whether the formula text uses one of the names (lower case): the engine has no defined
// names, so such a formula is kept as written with the result the file gave.
bool uses_name(std::string_view text, const std::set<std::string>& names) {
    if (names.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '"') {
            i = text.find('"', i + 1);
            i = i == std::string_view::npos ? text.size() : i + 1;
            continue;
        }
        const auto name_char = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                   c == '\\' || static_cast<unsigned char>(c) >= 0x80;
        };
        if (!name_char(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && name_char(text[j])) ++j;
        std::string word(text.substr(i, j - i));
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (names.count(word) && (j >= text.size() || text[j] != '(')) return true;
        i = j;
    }
    return false;
}

// A conditional format the model holds without loss: cell-value rules whose format is a
// palette fill or font colour and nothing else. Others are kept as the file gave them.
bool model_holds(const ConditionalFormat& cf, const Stylesheet& styles) {
    static const char* const kOperators[] = {
        "between",  "notBetween",         "equal",          "notEqual", "greaterThan",
        "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};
    const auto palette = [](const std::optional<Color>& c) {
        return !c || (c->kind == Color::Kind::Indexed && c->tint == 0 &&
                      detail::file_color(detail::model_color_index(c)) == c);
    };
    for (const ConditionalRule& rule : cf.rules) {
        if (rule.type != "cellIs" || rule.formulas.empty() || rule.stop_if_true) return false;
        if (std::find(std::begin(kOperators), std::end(kOperators), rule.op) ==
            std::end(kOperators))
            return false;
        if (!rule.dxf_id) continue;
        const int id = *rule.dxf_id;
        if (id < 0 || id >= static_cast<int>(styles.dxfs.size())) return false;
        const Dxf& d = styles.dxfs[static_cast<size_t>(id)];
        if (d.num_fmt || d.border) return false;
        if (d.font) {
            Font only_color;
            only_color.color = d.font->color;
            if (!(*d.font == only_color) || !palette(d.font->color)) return false;
        }
        if (d.fill && (d.fill->pattern != "solid" || d.fill->fg || !palette(d.fill->bg)))
            return false;
    }
    return !cf.rules.empty() && !cf.ranges.empty();
}

struct SheetReader {
    const Document& doc;
    Worksheet& in;  // its cells are moved into the sheet and then let go
    model::Workbook& book;
    model::Worksheet& ws;
    std::map<std::pair<int, bool>, model::StyleId> style_of_xf;
    // Shared formula groups: the parsed formula of each group's first cell.
    std::unordered_map<int, std::shared_ptr<const formula::Formula>> shared;
    // Formulas whose file gave no cached result (some writers leave it out).
    std::vector<model::detail::FormulaSite>& uncomputed;
    const std::set<std::string>& names;  // defined names, lower case
    std::set<int> kept_groups;           // shared formulas kept as written

    model::StyleId style(int xf, bool show_phonetic) {
        const auto key = std::pair{xf, show_phonetic};
        auto it = style_of_xf.find(key);
        if (it == style_of_xf.end()) {
            model::CellStyle s = detail::model_style(doc.styles, xf);
            s.show_phonetic = show_phonetic;
            it = style_of_xf.emplace(key, book.styles().intern(s)).first;
        }
        return it->second;
    }

    // A formula our engine does not take (it cannot parse it, it is an array formula, it uses
    // defined names) is kept as written, with the result the file cached, so opening never
    // fails on it and saving writes it back as it came.
    std::shared_ptr<const formula::Formula> parse(const Cell& c) {
        const formula::CellPos base{static_cast<int>(c.row), static_cast<int>(c.col)};
        const CellPosition at{c.row, c.col};
        const auto attributes = in.formula_attributes.find(at);
        const bool special = attributes != in.formula_attributes.end() &&
                             attributes->second.find(" t=\"shared\"") == std::string::npos;
        if (c.shared_index >= 0 && c.formula.empty()) {
            if (kept_groups.count(c.shared_index)) {
                keep({"", " t=\"shared\" si=\"" + std::to_string(c.shared_index) + "\"", c.value},
                     at);
                return nullptr;
            }
            auto it = shared.find(c.shared_index);
            return it == shared.end() ? nullptr : it->second;
        }
        formula::ParseResult result;
        if (!special && !uses_name(c.formula, names))
            result = formula::parse(formula::strip_file_prefixes(c.formula), formula::Notation::A1,
                                    base);
        if (!result) {
            keep({std::string(c.formula.view()),
                  attributes != in.formula_attributes.end() ? attributes->second : "", c.value},
                 at);
            if (c.shared_index >= 0) kept_groups.insert(c.shared_index);
            return nullptr;
        }
        if (c.shared_index >= 0) shared[c.shared_index] = result.formula;
        return result.formula;
    }

    void keep(KeptFormula f, const CellPosition& at) {
        if (!in.keep) in.keep = std::make_shared<SheetKeep>();
        in.keep->formulas.emplace(at, std::move(f));
    }

    void apply_runs(const RichString& rich, const model::Font& cell_font,
                    model::detail::CellExtra& extra) {
        extra.font_runs.reserve(extra.font_runs.size() + rich.runs.size());
        extra.phonetics.reserve(extra.phonetics.size() + rich.phonetics.size());
        int start = 1;
        for (const TextRun& run : rich.runs) {
            const int length = static_cast<int>(text::utf16_length(run.text));
            const model::Font font =
                run.font ? detail::model_font(*run.font, cell_font) : cell_font;
            if (length > 0) extra.font_runs.push_back({start, length, font});
            start += length;
        }
        for (const PhoneticRun& p : rich.phonetics)
            extra.phonetics.push_back(
                {static_cast<int>(p.start) + 1, static_cast<int>(p.end - p.start), p.text});
    }

    void load_cell(Cell& c) {
        model::detail::Column& column = ws.data().column(static_cast<int>(c.col));
        const int row = static_cast<int>(c.row);
        model::detail::Cell& cell = column.ensure(row);
        const bool has_result = !c.value.is_empty();
        const bool rich_text = c.rich && c.value.is_text();
        cell.value = std::move(c.value);
        if (!c.formula.empty() || c.shared_index >= 0)
            if (auto f = parse(c)) {
                cell.ensure_extra().formula = std::move(f);
                if (!has_result) uncomputed.push_back({&ws, row, static_cast<int>(c.col)});
            }
        if (rich_text) {
            const model::Font& font =
                book.styles().get(ws.style_id(row, static_cast<int>(c.col))).font;
            apply_runs(*c.rich, font, cell.ensure_extra());
        }
        if (cell.extra && cell.extra->empty()) cell.extra.reset();
        column.touched(row);
    }

    void load_columns() {
        const bool other_default =
            in.default_col_width &&
            std::abs(*in.default_col_width - model::kDefaultColumnWidth) > 0.01;
        if (other_default)
            for (int c = 1; c <= model::kMaxColumn; ++c)
                ws.set_column_width(c, *in.default_col_width);
        for (const ColumnInfo& info : in.columns) {
            const int last = static_cast<int>(std::min<std::uint32_t>(info.max, model::kMaxColumn));
            for (int c = static_cast<int>(info.min); c <= last; ++c) {
                if (info.width > 0) ws.set_column_width(c, std::min(info.width, 255.0));
                if (info.hidden) ws.set_column_hidden(c, true);
                if (info.style)
                    ws.set_style_id({1, c, model::kMaxRow, c}, style(info.style, false));
            }
        }
    }

    // How far a row's own format reaches: column IV, or the sheet's rightmost cell when that
    // lies further. Given to all 16,384 columns, a few formatted rows would give every column
    // storage, make each row insertion touch them all and be saved as 16,384 cells a row.
    int row_format_width() const {
        std::uint32_t right = 256;
        for (const Cell& c : in.cells)
            if (on_sheet(c.row, c.col)) right = std::max(right, c.col);
        return static_cast<int>(right);
    }

    void load_rows() {
        const bool any_row_format = std::any_of(in.rows.begin(), in.rows.end(), [](const auto& r) {
            return r.second.style.has_value();
        });
        const int row_format_right = any_row_format ? row_format_width() : 0;
        // Heights go in by runs of consecutive rows of one height: a quantity sheet gives
        // every row the same one.
        int run_first = 0, run_last = 0;
        double run_height = 0;
        const auto end_run = [&] {
            if (run_first != 0)
                model::Range(ws, {run_first, 1, run_last, 1}).set_row_height(run_height);
            run_first = 0;
        };
        for (const auto& [r, info] : in.rows) {
            if (r > static_cast<std::uint32_t>(model::kMaxRow)) break;
            const int row = static_cast<int>(r);
            if (info.height && info.custom_height) {
                const double height = std::clamp(*info.height, 0.0, 409.0);
                if (run_first == 0 || row != run_last + 1 || height != run_height) {
                    end_run();
                    run_first = row;
                    run_height = height;
                }
                run_last = row;
            }
            if (info.hidden) ws.set_row_hidden(row, true);
            if (info.style)
                ws.set_style_id({row, 1, row, row_format_right}, style(*info.style, false));
        }
        end_run();
    }

    // Cell styles go in as runs of equal styles down each column.
    void load_cell_styles() {
        std::vector<bool> column_styled(model::kMaxColumn + 1, false);
        for (const ColumnInfo& info : in.columns)
            for (std::uint32_t c = info.min;
                 c <= std::min<std::uint32_t>(info.max, model::kMaxColumn); ++c)
                column_styled[c] = column_styled[c] || info.style != 0;
        // Rows with a format of their own, looked up per cell without searching the map.
        std::vector<bool> row_styled_at;
        for (const auto& [r, info] : in.rows)
            if (info.style && r <= static_cast<std::uint32_t>(model::kMaxRow)) {
                if (row_styled_at.size() <= r) row_styled_at.resize(r + 1, false);
                row_styled_at[r] = true;
            }
        std::vector<std::vector<std::pair<int, model::StyleId>>> by_column(model::kMaxColumn + 1);
        for (const Cell& c : in.cells) {
            if (!on_sheet(c.row, c.col)) continue;
            const bool row_styled = c.row < row_styled_at.size() && row_styled_at[c.row];
            if (c.style == 0 && !c.show_phonetic && !row_styled && !column_styled[c.col]) continue;
            by_column[c.col].push_back({static_cast<int>(c.row), style(c.style, c.show_phonetic)});
        }
        for (int col = 1; col <= model::kMaxColumn; ++col) {
            const auto& cells = by_column[static_cast<size_t>(col)];
            for (size_t i = 0; i < cells.size();) {
                size_t j = i + 1;
                while (j < cells.size() && cells[j].first == cells[j - 1].first + 1 &&
                       cells[j].second == cells[i].second)
                    ++j;
                ws.set_style_id({cells[i].first, col, cells[j - 1].first, col}, cells[i].second);
                i = j;
            }
        }
    }

    void load_merges_and_formats() {
        auto& data = ws.data();
        for (const CellRange& m : in.merges)
            if (on_sheet(m.first_row, m.first_col)) data.merges.push_back(area_of(m));
        static const char* const kOperators[] = {
            "between",  "notBetween",         "equal",          "notEqual", "greaterThan",
            "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};
        for (const ConditionalFormat& cf : in.conditional_formats) {
            if (!model_holds(cf, doc.styles)) {
                if (!in.keep) in.keep = std::make_shared<SheetKeep>();
                in.keep->elements.push_back({"conditionalFormatting",
                                             detail::worksheet_rank("conditionalFormatting"),
                                             cf.xml});
                continue;
            }
            model::ConditionalFormat f;
            for (const CellRange& r : cf.ranges)
                if (on_sheet(r.first_row, r.first_col)) f.areas.push_back(area_of(r));
            for (const ConditionalRule& rule : cf.rules) {
                if (rule.type != "cellIs" || rule.formulas.empty()) continue;  // others not kept
                const auto op = std::find(std::begin(kOperators), std::end(kOperators), rule.op);
                if (op == std::end(kOperators)) continue;
                model::ConditionalRule r;
                r.op = static_cast<model::CfOperator>(op - std::begin(kOperators));
                r.formula1 = rule.formulas[0];
                if (rule.formulas.size() > 1) r.formula2 = rule.formulas[1];
                std::tie(r.fill_color_index, r.font_color_index) =
                    detail::dxf_colors(doc.styles, rule.dxf_id.value_or(-1));
                f.rules.push_back(std::move(r));
            }
            if (!f.areas.empty() && !f.rules.empty())
                data.conditional_formats.push_back(std::move(f));
        }
    }

    void load_page_setup() {
        model::PageSetup& p = ws.page_setup();
        const auto header = detail::split_sections(in.page.odd_header);
        const auto footer = detail::split_sections(in.page.odd_footer);
        p.left_header = header[0], p.center_header = header[1], p.right_header = header[2];
        p.left_footer = footer[0], p.center_footer = footer[1], p.right_footer = footer[2];
        p.paper_size = in.page.paper_size;
        p.orientation = in.page.orientation;
        p.fit_to_pages = in.page.fit_to_page;
        p.fit_pages_wide = in.page.fit_to_width;
        p.fit_pages_tall = in.page.fit_to_height;
        p.print_title_rows = print_title_rows();
    }

    // The row part ("$1:$3") of the sheet's Print_Titles name; columns repeated at the left
    // are not kept.
    std::string print_title_rows() const {
        const int index = static_cast<int>(&in - doc.sheets.data());
        for (const DefinedName& n : doc.defined_names) {
            if (n.local_sheet != index || n.name != "_xlnm.Print_Titles") continue;
            std::string_view value = n.value;
            for (std::string_view part = value; !part.empty();) {
                const auto comma = part.find(',');
                std::string_view area = part.substr(0, comma);
                area = area.substr(area.rfind('!') == std::string_view::npos ? 0
                                                                             : area.rfind('!') + 1);
                if (area.size() > 1 && area[0] == '$' && area[1] >= '0' && area[1] <= '9')
                    return std::string(area);
                part =
                    comma == std::string_view::npos ? std::string_view{} : part.substr(comma + 1);
            }
        }
        return {};
    }

    double left_of(const Anchor& a) const {
        const int col = static_cast<int>(std::min<std::uint32_t>(a.col + 1, model::kMaxColumn));
        return ws.column_left(col) + static_cast<double>(a.col_offset) / kEmuPerPoint;
    }
    double top_of(const Anchor& a) const {
        const int row = static_cast<int>(std::min<std::uint32_t>(a.row + 1, model::kMaxRow));
        return ws.row_top(row) + static_cast<double>(a.row_offset) / kEmuPerPoint;
    }

    void load_drawing() {
        for (const DrawingObject& o : in.drawing) {
            if (o.kind == DrawingObject::Kind::Shape && o.title.rfind(kOlePrefix, 0) == 0) {
                ws.add_ole_object(o.name, o.title.substr(kOlePrefix.size()));
                continue;
            }
            model::Shape s;
            s.name = o.name;
            s.alternative_text = o.description;
            s.left = left_of(o.from);
            s.top = top_of(o.from);
            s.width = std::max(0.0, left_of(o.to) - s.left);
            s.height = std::max(0.0, top_of(o.to) - s.top);
            s.picture.assign(o.image.begin(), o.image.end());
            s.picture_format = o.image_extension;
            if (o.kind == DrawingObject::Kind::Group) detail::take_group_items(o, s);
            ws.add_shape(std::move(s));
        }
    }

    // Formats beyond the host's grid are dropped quietly; content there would be lost, so
    // such a file is refused instead.
    void check_content_fits() const {
        for (const Cell& c : in.cells)
            if (!on_sheet(c.row, c.col) && (!c.value.is_empty() || !c.formula.empty()))
                model::raise_1004("sheet \"" + in.name + "\" has content in cell " +
                                  detail::cell_ref(c.row, c.col) +
                                  ", beyond XFD1048576, the last cell of a sheet");
    }

    // A cell of the sheet with a value or a formula: the cells load_cell stores.
    static bool goes_into_model(const Cell& c) {
        return on_sheet(c.row, c.col) &&
               (!c.value.is_empty() || !c.formula.empty() || c.shared_index >= 0);
    }

    // Putting the cells into the model is most of opening a big sheet once its part is read,
    // and the columns are independent: columns of plain values go into the model on a second
    // thread while this one loads the others, each column filled by one thread only. Nothing
    // both write is shared: every column exists beforehand (with room for its cells) and the
    // sheet's used width already reaches the widest one. Columns with formulas (they share the
    // parse state) or texts with runs or guides stay here: those cells allocate, and memory
    // the second thread allocated would not serve this one again (60,000 rows: 9 MB more peak).
    // Each column's storage is made as large as the cells it gets, once, before any is loaded.
    void load_cells() {
        constexpr std::size_t kRichWeight = 4;  // a text with runs or guides costs about that
        constexpr std::size_t kWorthASecondThread = 20000;
        std::vector<std::size_t> count(model::kMaxColumn + 1, 0);
        std::vector<std::size_t> weight(model::kMaxColumn + 1, 0);
        std::vector<bool> stays(model::kMaxColumn + 1, false);
        std::size_t total = 0;
        int widest = 0;
        for (const Cell& c : in.cells) {
            if (!goes_into_model(c)) continue;
            const bool rich = c.rich && c.value.is_text();
            const std::size_t w = rich ? kRichWeight : 1;
            ++count[c.col];
            weight[c.col] += w;
            total += w;
            widest = std::max(widest, static_cast<int>(c.col));
            if (rich || !c.formula.empty() || c.shared_index >= 0) stays[c.col] = true;
        }
        for (int col = 1; col <= widest; ++col)
            if (count[static_cast<std::size_t>(col)] > 0)
                ws.data().column(col).reserve(ws.data().column(col).size() +
                                              count[static_cast<std::size_t>(col)]);
        std::vector<bool> second(model::kMaxColumn + 1, false);
        std::size_t second_weight = 0;
        if (total >= kWorthASecondThread && std::thread::hardware_concurrency() >= 2)
            for (int col = widest; col >= 1; --col)
                if (!stays[col] && weight[col] > 0 && second_weight + weight[col] <= total / 2) {
                    second[col] = true;
                    second_weight += weight[col];
                }
        if (second_weight == 0) {
            for (Cell& c : in.cells)
                if (goes_into_model(c)) load_cell(c);
            return;
        }
        model::detail::SheetData& data = ws.data();
        data.used_width = std::max(data.used_width, widest);
        std::exception_ptr failed;
        std::thread helper(detail::off_caller_cpu([&] {
            try {
                for (Cell& c : in.cells)
                    if (goes_into_model(c) && second[c.col]) load_cell(c);
            } catch (...) {
                failed = std::current_exception();
            }
        }));
        try {
            for (Cell& c : in.cells)
                if (goes_into_model(c) && !second[c.col]) load_cell(c);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (failed) std::rethrow_exception(failed);
    }

    void load() {
        check_content_fits();
        if (!in.code_name.empty()) ws.set_code_name(in.code_name);
        load_columns();
        load_rows();
        load_cell_styles();
        load_cells();
        std::vector<Cell>().swap(in.cells);  // the sheet has them now
        load_merges_and_formats();
        load_page_setup();
        load_drawing();
        if (in.keep) ws.set_file_extras(std::make_shared<detail::SheetExtras>(in.keep, doc.keep));
    }
};

// The sheet's selection can only be set on the active sheet of the active workbook, so each
// sheet is activated in turn with events off, and the previous state is put back.
void restore_selections(const Document& doc, model::Workbook& book) {
    model::Application& app = book.application();
    if (book.is_addin()) return;
    const bool events = app.enable_events();
    model::Workbook* previous = app.active_workbook();
    app.set_enable_events(false);
    try {
        internals(app).set_active_workbook(&book);
        for (size_t i = 0; i < doc.sheets.size(); ++i) {
            model::Worksheet& ws = book.sheet(static_cast<int>(i) + 1);
            const SheetView& v = doc.sheets[i].view;
            if (!ws.visible() || !on_sheet(v.active_row, v.active_col)) continue;
            book.set_active_sheet(&ws);
            if (!v.selection.empty() &&
                on_sheet(v.selection[0].first_row, v.selection[0].first_col))
                model::Range(ws, area_of(v.selection[0])).select();
            model::Range(ws, {static_cast<int>(v.active_row), static_cast<int>(v.active_col),
                              static_cast<int>(v.active_row), static_cast<int>(v.active_col)})
                .activate();
        }
        internals(app).set_active_workbook(previous);
    } catch (...) {
        internals(app).set_active_workbook(previous);
        app.set_enable_events(events);
        throw;
    }
    app.set_enable_events(events);
}

// Names go with what they belong to: a sheet's own names with the sheet, the others with the
// workbook.
void place_names(Document& doc) {
    if (!doc.keep) doc.keep = std::make_shared<PackageKeep>();
    std::vector<DefinedName> modelled;
    for (DefinedName& n : doc.defined_names) {
        if (n.local_sheet && n.name == "_xlnm.Print_Titles") {  // the sheets' title rows
            modelled.push_back(std::move(n));
            continue;
        }
        if (!n.local_sheet) {
            doc.keep->names.push_back(std::move(n));
            continue;
        }
        Worksheet& sheet = doc.sheets[static_cast<size_t>(*n.local_sheet)];
        if (!sheet.keep) sheet.keep = std::make_shared<SheetKeep>();
        n.local_sheet.reset();
        sheet.keep->local_names.push_back(std::move(n));
    }
    doc.defined_names = std::move(modelled);
}

}  // namespace

void fill_workbook(Document doc, model::Workbook& book) {
    std::set<std::string> names;
    for (const DefinedName& n : doc.defined_names) {
        std::string lower = n.name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(lower);
    }
    for (const DefinedName& n : doc.defined_names)
        if (n.local_sheet &&
            (*n.local_sheet < 0 || *n.local_sheet >= static_cast<int>(doc.sheets.size())))
            model::raise_1004("the name \"" + n.name + "\" belongs to a sheet the file lacks");
    place_names(doc);
    std::vector<model::detail::FormulaSite> uncomputed;
    for (Worksheet& in : doc.sheets) {
        model::Worksheet& ws = book.add_sheet(in.name);
        SheetReader{doc, in, book, ws, {}, {}, uncomputed, names, {}}.load();
    }
    book.set_file_extras(std::make_shared<detail::WorkbookExtras>(doc.keep));
    if (!uncomputed.empty()) model::detail::recalculate(book, nullptr, nullptr, uncomputed);
    book.set_is_addin(doc.is_addin || book.is_addin());
    restore_selections(doc, book);
    // Hidden sheets last: the model refuses to hide its last visible sheet.
    std::vector<model::Worksheet*> sheets = book.sheets();
    size_t visible = sheets.size();
    for (size_t i = 0; i < doc.sheets.size(); ++i)
        if (doc.sheets[i].state != "visible" && i != static_cast<size_t>(doc.active_tab) &&
            visible > 1) {
            sheets[i]->set_visible(false);
            --visible;
        }
    if (doc.active_tab >= 0 && static_cast<size_t>(doc.active_tab) < sheets.size())
        book.set_active_sheet(sheets[static_cast<size_t>(doc.active_tab)]);
}

}  // namespace host::xlsx
