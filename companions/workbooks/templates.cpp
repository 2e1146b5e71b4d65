// The three template workbooks. A template table holds "@" settings (sheet name, code name,
// column widths, print orientation), then a header line naming the columns ("行", then column
// letters, and "简图" for the sketch of a rebar row), then one line per sheet row. Cells are
// typed as an estimator types them: the host turns numeric text into numbers.
#include <map>
#include <string>
#include <vector>

#include "companions/workbooks/books.hpp"
#include "companions/workbooks/rebar_sketches.hpp"
#include "companions/workbooks/tsv.hpp"
#include "host/model/model.hpp"

namespace companions {
namespace {

using host::model::Worksheet;

constexpr const char* kSketchColumn = "简图";

struct TemplateTable {
    std::map<std::string, std::vector<std::string>> settings;  // "@sheet" -> values
    std::vector<std::string> columns;                          // after "行"
    struct Row {
        int line;
        int row;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;

    std::string setting(const std::filesystem::path& file, const std::string& key) const {
        auto it = settings.find(key);
        if (it == settings.end() || it->second.empty())
            tsv_fail(file, 1, "the setting " + key + " is missing");
        return it->second.front();
    }
};

TemplateTable read_template(const std::filesystem::path& file) {
    TemplateTable table;
    for (TsvLine& line : read_tsv(file)) {
        const std::string& first = line.fields[0];
        if (first.rfind('@', 0) == 0) {
            table.settings[first].assign(line.fields.begin() + 1, line.fields.end());
        } else if (first == "行") {
            table.columns.assign(line.fields.begin() + 1, line.fields.end());
        } else {
            if (table.columns.empty()) tsv_fail(file, line.number, "rows before the header line");
            int row = 0;
            try {
                row = std::stoi(first);
            } catch (const std::exception&) {
                tsv_fail(file, line.number, "\"" + first + "\" is no row number");
            }
            if (row < 1 || row > 200 || line.fields.size() > table.columns.size() + 1)
                tsv_fail(file, line.number, "row out of range or too many cells");
            table.rows.push_back({line.number, row, {line.fields.begin() + 1, line.fields.end()}});
        }
    }
    return table;
}

void set_widths(Worksheet& sheet, const TemplateTable& table) {
    auto it = table.settings.find("@widths");
    if (it == table.settings.end()) return;
    for (const std::string& item : it->second) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        sheet.set_column_width(host::model::column_from_letters(item.substr(0, eq)),
                               std::stod(item.substr(eq + 1)));
    }
}

void style_titles(Worksheet& sheet, const std::string& last_column) {
    auto title = sheet.range("a1");
    title.font().set_size(18);
    title.font().set_bold(true);
    sheet.range("a1:" + last_column + "1").set_horizontal_alignment(host::model::HAlign::Center);
    sheet.set_row_height(1, 30);
    sheet.range("a3:" + last_column + "3").font().set_bold(true);
    sheet.range("a3:" + last_column + "3").set_horizontal_alignment(host::model::HAlign::Center);
    // Formulas and summaries may run to several lines.
    sheet.range("f4:f200").set_wrap_text(true);
}

void set_print(Worksheet& sheet, const TemplateTable& table) {
    host::model::PageSetup& page = sheet.page_setup();
    page.paper_size = 9;  // A4
    auto it = table.settings.find("@landscape");
    page.orientation = it != table.settings.end() && !it->second.empty() && it->second[0] == "1"
                           ? "landscape"
                           : "portrait";
    page.fit_to_pages = true;
    page.fit_pages_wide = 1;
    page.fit_pages_tall = 0;
    page.print_title_rows = "$1:$3";
    page.left_footer = "&10编制单位：";
    page.center_footer = "&10第 &P 页，共 &N 页";
}

void fill_rows(Worksheet& sheet, const TemplateTable& table) {
    for (const TemplateTable::Row& row : table.rows)
        for (size_t i = 0; i < row.cells.size(); ++i) {
            if (row.cells[i].empty() || table.columns[i] == kSketchColumn) continue;
            sheet.range(table.columns[i] + std::to_string(row.row))
                .set_value(host::Value(row.cells[i]));
        }
}

}  // namespace

void build_template(host::model::Application& app, const std::filesystem::path& source,
                    const std::filesystem::path& out) {
    const TemplateTable table = read_template(source);
    app.set_enable_events(false);
    host::model::Workbook& book = app.add_workbook();
    Worksheet& sheet = book.sheet(1);
    sheet.set_name(table.setting(source, "@sheet"));
    sheet.set_code_name(table.setting(source, "@codename"));
    set_widths(sheet, table);
    fill_rows(sheet, table);
    style_titles(sheet, "o");
    set_print(sheet, table);
    if (!book.save_as(out)) throw std::runtime_error("cannot save " + out.string());
    book.close();
}

// Each sketch is centred on column g of its row, as the sketch command places one, and the row
// is made tall enough to hold it.
void finish_template(host::model::Application& app, const std::filesystem::path& computed,
                     const std::filesystem::path& source, const std::filesystem::path& out) {
    const TemplateTable table = read_template(source);
    app.set_enable_events(false);
    host::model::Workbook& book = app.open_workbook(computed);
    Worksheet& sheet = book.sheet(1);
    // The engine fits the heights of rows 5 down; a summary in row 4 gets its lines too.
    sheet.range("a4:m4").autofit_rows();
    std::map<std::string, RebarSketch> sketches;
    for (RebarSketch& s : draw_rebar_sketches()) sketches[s.name] = std::move(s);
    std::vector<std::pair<int, const RebarSketch*>> placed;
    for (const TemplateTable::Row& row : table.rows)
        for (size_t i = 0; i < row.cells.size(); ++i) {
            if (table.columns[i] != kSketchColumn || row.cells[i].empty()) continue;
            auto it = sketches.find(row.cells[i]);
            if (it == sketches.end())
                tsv_fail(source, row.line, "no sketch named \"" + row.cells[i] + "\"");
            placed.emplace_back(row.row, &it->second);
            sheet.set_row_height(row.row,
                                 std::max(sheet.row_height(row.row), it->second.height + 6));
        }
    for (const auto& [row, sketch] : placed) {
        const host::model::Range cell = sheet.range("g" + std::to_string(row));
        host::model::Shape shape;
        shape.name = sketch->name;
        shape.width = sketch->width;
        shape.height = sketch->height;
        shape.left = sheet.column_left(cell.column()) + (cell.width() - sketch->width) / 2;
        shape.top = sheet.row_top(row) + (cell.height() - sketch->height) / 2;
        shape.picture.assign(sketch->png.begin(), sketch->png.end());
        shape.picture_format = "png";
        shape.alternative_text = "钢筋简图：" + sketch->name;
        sheet.add_shape(std::move(shape));
    }
    // The engine evaluates rebar count expressions in e4; the template starts with it empty.
    if (sheet.code_name().rfind("tzq_suangj", 0) == 0) sheet.range("e4").set_value(host::Value());
    book.set_is_addin(true);
    if (!book.save_as(out)) throw std::runtime_error("cannot save " + out.string());
    book.close();
}

}  // namespace companions
