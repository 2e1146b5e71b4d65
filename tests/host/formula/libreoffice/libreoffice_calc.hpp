// LibreOffice Calc as an outside calculator: our writer puts formulas into a workbook without
// cached results, LibreOffice opens it headless with a throw-away profile that makes it
// recalculate on load, and its CSV export gives back the values it computed.
#pragma once

#include <string>
#include <vector>

#include "formula_generator.hpp"

namespace formula_diff {

// Whether the soffice program is on the PATH (Debian: libreoffice-calc-nogui).
bool have_soffice();

// One field of the CSV. Text cells are quoted in it, so that the text "3" and the number 3 can
// be told apart.
struct CsvField {
    std::string text;
    bool quoted = false;
    friend bool operator==(const CsvField&, const CsvField&) = default;
};

// Formula i goes to cell A(i+1) of one sheet, beside the constant cells; one soffice run
// computes them all. Returns column A of the exported CSV, one field per formula, as
// LibreOffice writes it with en-US formats: raw values at 15 significant digits, TRUE/FALSE,
// error names. Throws std::runtime_error with soffice's output when it gives no CSV.
std::vector<CsvField> libreoffice_results(const std::vector<std::string>& formulas,
                                          const std::vector<ConstantCell>& constants);

// The fields of one CSV line: comma-separated, double quotes around fields with "" for a quote.
std::vector<CsvField> csv_fields(const std::string& line);

}  // namespace formula_diff
