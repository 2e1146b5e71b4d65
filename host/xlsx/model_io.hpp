// Moves workbooks between the host's object model and the Document of the .xlsx layer.
#pragma once

#include <string>

#include "host/model/workbook.hpp"
#include "host/xlsx/document.hpp"

namespace host::xlsx {

// Everything of the workbook that a file keeps. `timestamp` (W3CDTF, "2026-12-15T03:00:00Z")
// becomes the document's dates; `as_addin` marks the package as an add-in.
Document document_from_workbook(const model::Workbook& workbook, const std::string& timestamp,
                                bool as_addin);
// The same without copying the cells: each sheet's cell_source reads them from the workbook
// while the writer writes the part, so the workbook must stay as it is until then. Saving
// takes this, which spares a copy of every cell of a big workbook.
Document document_viewing_workbook(const model::Workbook& workbook, const std::string& timestamp,
                                   bool as_addin);

// Fills a fresh workbook (one without sheets) from the document. Throws HostError for content
// the object model refuses (a sheet name it does not accept). Taken by value: the cells' values
// move into the workbook, and each sheet's cells are let go once loaded.
void fill_workbook(Document doc, model::Workbook& into);

}  // namespace host::xlsx
