// The names library "sujuku.xla". Each list of the library sheet comes from one table file:
// its first row is the heading of row 6, the rows after it the entries from row 7 down. The
// list columns are fixed by the add-in: name lists with a unit column beside them, and the
// annotation and remark lists with one column per sheet kind.
#include <set>
#include <string>

#include "companions/workbooks/books.hpp"
#include "companions/workbooks/tsv.hpp"
#include "host/model/model.hpp"

namespace companions {
namespace {

using host::model::Worksheet;

struct ListFile {
    const char* file;
    const char* column;       // list column
    const char* unit_column;  // nullptr for annotations and remarks
};

// Categories 1-6, 8, 9 (names), 7 (annotations) and 10 (remarks) by sheet kind.
constexpr ListFile kLists[] = {
    {"电照.tsv", "a", "b"},           {"管道.tsv", "d", "e"},
    {"通风.tsv", "g", "h"},           {"土建.tsv", "j", "k"},
    {"装饰.tsv", "m", "n"},           {"钢筋.tsv", "p", "q"},
    {"标注_安装.tsv", "s", nullptr},  {"标注_土建.tsv", "t", nullptr},
    {"标注_钢筋.tsv", "u", nullptr},  {"市政.tsv", "v", "w"},
    {"弱电.tsv", "y", "z"},           {"备注_安装.tsv", "ab", nullptr},
    {"备注_土建.tsv", "ac", nullptr}, {"备注_钢筋.tsv", "ad", nullptr},
};

constexpr int kHeadingRow = 6;

void put(Worksheet& sheet, const std::string& column, int row, const std::string& text) {
    sheet.range(column + std::to_string(row)).set_value(host::Value(text));
}

// One list: checked for what the toolbar lists cannot show (gaps, repeats, a missing unit).
void fill_list(Worksheet& sheet, const std::filesystem::path& folder, const ListFile& list) {
    const std::filesystem::path file = folder / std::filesystem::u8path(list.file);
    const auto lines = read_tsv(file);
    if (lines.empty()) tsv_fail(file, 1, "the heading line is missing");
    const size_t fields = list.unit_column ? 2 : 1;
    std::set<std::string> seen;
    int row = kHeadingRow;
    for (const TsvLine& line : lines) {
        if (line.fields.size() != fields || line.fields[0].empty())
            tsv_fail(file, line.number,
                     list.unit_column ? "expected a name and a unit" : "expected one entry");
        if (row > kHeadingRow && !seen.insert(line.fields[0]).second)
            tsv_fail(file, line.number, "\"" + line.fields[0] + "\" is listed twice");
        if (list.unit_column && row > kHeadingRow && line.fields[1].empty())
            tsv_fail(file, line.number, "\"" + line.fields[0] + "\" has no unit");
        put(sheet, list.column, row, line.fields[0]);
        if (list.unit_column) put(sheet, list.unit_column, row, line.fields[1]);
        ++row;
    }
    const int column = host::model::column_from_letters(list.column);
    sheet.set_column_width(column, list.unit_column ? 24 : 12);
    if (list.unit_column)
        sheet.set_column_width(host::model::column_from_letters(list.unit_column), 6);
}

void fill_library_sheet(Worksheet& sheet, const std::filesystem::path& folder) {
    put(sheet, "a", 1, "Quvero 名称库");
    sheet.range("a1").font().set_bold(true);
    sheet.range("a1").font().set_size(14);
    put(sheet, "a", 2, "第6行为各列标题，第7行起为条目（中间不留空行）；名称列右侧一列为单位。");
    put(sheet, "a", 3, "类别：1电照 2管道 3通风 4土建 5装饰 6钢筋 7标注 8市政 9弱电 10备注");
    for (const ListFile& list : kLists) fill_list(sheet, folder, list);
    // The category memory: current category, last category on installation and on civil
    // sheets, with their labels out of every list column.
    sheet.range("aa3").set_value(1);
    sheet.range("aa4").set_value(1);
    sheet.range("aa5").set_value(4);
    sheet.range("a" + std::to_string(kHeadingRow) + ":ad" + std::to_string(kHeadingRow))
        .font()
        .set_bold(true);
    sheet.range("a" + std::to_string(kHeadingRow) + ":ad" + std::to_string(kHeadingRow))
        .set_interior_color_index(15);
}

// The sketch sheet is seeded as the add-in seeds a library that lacks it: every shape of the
// rebar template's sheet, in the order of its shape collection, with its name and picture.
void fill_sketch_sheet(Worksheet& sheet, Worksheet& rebar_template) {
    double top = 10;
    for (int i = 1; i <= rebar_template.shape_count(); ++i) {
        host::model::Shape shape = rebar_template.shape(i);
        shape.left = 20;
        shape.top = top;
        top += shape.height + 12;
        sheet.add_shape(std::move(shape));
    }
}

}  // namespace

void build_names_library(host::model::Application& app, const std::filesystem::path& folder,
                         const std::filesystem::path& rebar_template,
                         const std::filesystem::path& out) {
    host::model::Workbook& templates = app.open_workbook(rebar_template);
    host::model::Workbook& book = app.add_workbook();
    Worksheet& names = book.sheet(1);
    names.set_name("名称库");
    fill_library_sheet(names, folder);
    fill_sketch_sheet(book.add_sheet("钢筋库"), templates.sheet("钢筋算量表"));
    templates.close();
    names.activate();
    if (!book.save_as(out)) throw std::runtime_error("cannot save " + out.string());
    book.close();
}

}  // namespace companions
