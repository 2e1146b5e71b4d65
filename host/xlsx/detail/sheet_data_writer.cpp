// sheetData as text: rows ascending, each once, with their cells in column order; a row with a
// height or hidden but no cells still gets its element. Cells come one at a time from a
// source, so the writer keeps nothing per cell.
#include "host/xlsx/detail/sheet_data_writer.hpp"

#include <algorithm>
#include <climits>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_text.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

// The cells a document holds, with the `f` attributes it keeps beside them.
class DocumentCells : public CellSource {
  public:
    explicit DocumentCells(const Worksheet& sheet) : sheet_(sheet) {}

    bool next(CellOut& out) override {
        if (i_ >= sheet_.cells.size()) return false;
        const Cell& c = sheet_.cells[i_++];
        out.row = c.row;
        out.col = c.col;
        out.style = c.style;
        out.show_phonetic = c.show_phonetic;
        out.value = &c.value;
        out.rich = c.rich.get();
        out.formula = c.formula;
        out.f_attributes = nullptr;
        if (!sheet_.formula_attributes.empty()) {
            const auto it = sheet_.formula_attributes.find({c.row, c.col});
            if (it != sheet_.formula_attributes.end()) out.f_attributes = &it->second;
        }
        return true;
    }

    std::optional<CellBounds> bounds() const override {
        if (sheet_.cells.empty()) return std::nullopt;
        const Cell& first = sheet_.cells.front();
        CellBounds b{first.row, first.col, first.row, first.col};
        for (const Cell& c : sheet_.cells) {
            b.first_row = std::min(b.first_row, c.row);
            b.last_row = std::max(b.last_row, c.row);
            b.first_col = std::min(b.first_col, c.col);
            b.last_col = std::max(b.last_col, c.col);
        }
        return b;
    }

  private:
    const Worksheet& sheet_;
    size_t i_ = 0;
};

struct SheetDataWriter {
    std::string& out;
    SharedStringTable& strings;
    // The shared string of each column's last text without formula, or -1.
    std::vector<int> last_string_of_column{};

    int shared_string(const CellOut& cell) {
        if (last_string_of_column.size() <= cell.col)
            last_string_of_column.resize(cell.col + 1, -1);
        int& last = last_string_of_column[cell.col];
        last = cell.repeats_column_string && last >= 0 ? strings.add_again(last)
                                                       : strings.add(cell.value->text(), cell.rich);
        return last;
    }

    void value(const CellOut& cell, bool has_formula) {
        const Value& v = *cell.value;
        if (v.is_number()) {
            out += "<v>";
            append_number(out, v.number());
            out += "</v>";
        } else if (v.is_bool()) {
            out += v.boolean() ? "<v>1</v>" : "<v>0</v>";
        } else if (v.is_error()) {
            out += "<v>";
            append_text(out, error_text(v.error()));
            out += "</v>";
        } else if (v.is_text() && has_formula) {
            const std::string& text = v.text();
            const bool keep_spaces = !text.empty() && (text.front() == ' ' || text.back() == ' ');
            out += keep_spaces ? "<v xml:space=\"preserve\">" : "<v>";
            append_xstring(out, text);
            out += "</v>";
        } else if (v.is_text()) {
            out += "<v>";
            append_int(out, shared_string(cell));
            out += "</v>";
        }
    }

    void cell(const CellOut& cell) {
        const Value& v = *cell.value;
        const bool has_formula = !cell.formula.empty() || cell.f_attributes;
        out += "<c r=\"";
        append_cell_ref(out, cell.row, cell.col);
        out += '"';
        if (cell.style) append_attr(out, "s", cell.style);
        if (v.is_bool())
            out += " t=\"b\"";
        else if (v.is_error())
            out += " t=\"e\"";
        else if (v.is_text())
            out += has_formula ? " t=\"str\"" : " t=\"s\"";
        if (cell.show_phonetic) out += " ph=\"1\"";
        if (!has_formula && v.is_empty()) {
            out += "/>";
            return;
        }
        out += '>';
        if (has_formula) {
            out += "<f";
            if (cell.f_attributes) out += *cell.f_attributes;
            if (cell.formula.empty()) {
                out += "/>";
            } else {
                out += '>';
                append_text(out, cell.formula);
                out += "</f>";
            }
        }
        value(cell, has_formula);
        out += "</c>";
    }

    void row_start(std::uint32_t r, const RowInfo* info) {
        out += "<row";
        append_attr(out, "r", r);
        if (!info) return;
        if (info->style) {
            append_attr(out, "s", *info->style);
            out += " customFormat=\"1\"";
        }
        if (info->height) {
            out += " ht=\"";
            append_number(out, *info->height);
            out += '"';
        }
        if (info->hidden) out += " hidden=\"1\"";
        if (info->custom_height) out += " customHeight=\"1\"";
    }
};

}  // namespace

std::unique_ptr<CellSource> document_cells(const Worksheet& sheet) {
    return std::make_unique<DocumentCells>(sheet);
}

void write_sheet_data(const Worksheet& sheet, CellSource& cells, SharedStringTable& strings,
                      PartText& part) {
    SheetDataWriter w{part.text, strings};
    part.text += "<sheetData>";
    auto info = sheet.rows.begin();
    CellOut cell;
    bool pending = cells.next(cell);
    while (pending || info != sheet.rows.end()) {
        const std::uint32_t next_cell_row = pending ? cell.row : UINT32_MAX;
        const std::uint32_t next_info_row = info != sheet.rows.end() ? info->first : UINT32_MAX;
        const std::uint32_t r = std::min(next_cell_row, next_info_row);
        const RowInfo* row_info = next_info_row == r ? &info->second : nullptr;
        if (row_info) ++info;
        w.row_start(r, row_info);
        if (!pending || cell.row != r) {
            part.text += "/>";
            continue;
        }
        part.text += '>';
        for (; pending && cell.row == r; pending = cells.next(cell)) w.cell(cell);
        part.text += "</row>";
        part.maybe_flush();
    }
    part.text += "</sheetData>";
}

}  // namespace host::xlsx::detail
