// The text of a worksheet's sheetData, written from a cell source (cell_source.hpp) straight
// into the part's text: it holds nearly all of a big sheet, so no tree is built for it and no
// cell is copied on the way. The text is handed on in pieces as it grows (PartText).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

class SharedStringTable;

// A part's text, written front to back. Once it holds `chunk` bytes or more, the writer may
// hand it to `flush`, which takes the bytes and leaves `text` empty; without `flush` the
// whole part stays in `text`.
struct PartText {
    std::string text;
    std::function<void(std::string&)> flush;
    std::size_t chunk = 1 << 20;
    // Lends work to the thread that takes the flushed pieces, between them (see
    // ZipFileWriter::lend_helper); null: there is none.
    std::function<void(std::function<bool()>)> lend_helper;
    // Does some of that thread's work on the writer's, for a writer that would wait; false
    // when there is none to do.
    std::function<bool()> help_helper;

    void maybe_flush() {
        if (flush && text.size() >= chunk) flush(text);
    }
};

// The cells of a document's sheet (`cells` and `formula_attributes`) as a source.
std::unique_ptr<CellSource> document_cells(const Worksheet& sheet);

// Appends `<sheetData>...</sheetData>`: the rows of `sheet.rows` and the cells of `cells`,
// each text cell without a formula taking its shared string from `strings`.
void write_sheet_data(const Worksheet& sheet, CellSource& cells, SharedStringTable& strings,
                      PartText& out);

}  // namespace host::xlsx::detail
