// Running LibreOffice Calc on a generated workbook. The profile forces recalculation on load
// (LibreOffice keeps an .xlsx file's cached results by default) and an en-US locale, so the CSV
// has a decimal point whatever the machine's locale. A fresh profile per run lets parallel
// runs coexist.
#include "libreoffice_calc.hpp"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/formula/formula.hpp"
#include "host/xlsx/writer.hpp"

namespace formula_diff {

namespace {

namespace fs = std::filesystem;

const char* const kProfile = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
           xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
  <prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N">
  <prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>en-US</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N">
  <prop oor:name="ooLocale" oor:op="fuse"><value>en-US</value></prop></item>
</oor:items>
)";

// CSV filter options: comma, double quote, UTF-8, from line 1, no column formats, language
// en-US (1033), every text cell quoted, raw values rather than as shown, no formulas, every
// sheet.
const char* const kCsvFilter =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true,false,false,false,-1";

// A scratch folder removed when the run ends, whatever happens.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "formula-lo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

int run(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The formula as a file spells it: newer functions carry the "_xlfn." prefix.
std::string with_file_prefixes(const std::string& formula) {
    std::string out;
    bool in_text = false;
    for (std::size_t i = 0; i < formula.size();) {
        const char c = formula[i];
        if (c == '"') in_text = !in_text;
        const bool starts_word =
            !in_text && std::isalpha(static_cast<unsigned char>(c)) &&
            (i == 0 || !std::isalnum(static_cast<unsigned char>(formula[i - 1])));
        if (!starts_word) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < formula.size() &&
               (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '.'))
            ++end;
        const std::string word = formula.substr(i, end - i);
        if (end < formula.size() && formula[end] == '(' && host::formula::needs_file_prefix(word))
            out += host::formula::kFilePrefix;
        out += word;
        i = end;
    }
    return out;
}

void write_book(const std::vector<std::string>& formulas,
                const std::vector<ConstantCell>& constants, const std::string& path) {
    host::xlsx::Worksheet sheet;
    sheet.name = "Formulas";
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        host::xlsx::Cell cell;
        cell.row = static_cast<std::uint32_t>(i + 1);
        cell.col = 1;
        cell.formula =
            with_file_prefixes(formulas[i]);  // no cached value: the reader must compute it
        sheet.cells.push_back(std::move(cell));
    }
    for (const ConstantCell& c : constants) {
        host::xlsx::Cell cell;
        cell.row = static_cast<std::uint32_t>(c.row);
        cell.col = static_cast<std::uint32_t>(c.col);
        cell.value = c.value;
        sheet.cells.push_back(std::move(cell));
    }
    std::sort(sheet.cells.begin(), sheet.cells.end(), [](const auto& a, const auto& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    host::xlsx::Document doc;
    doc.sheets.push_back(std::move(sheet));
    host::xlsx::write_document(std::move(doc), path);
}

std::string read_csv(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".csv") {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    return {};
}

}  // namespace

bool have_soffice() {
    std::string ignored;
    return run("command -v soffice >/dev/null", ignored) == 0;
}

std::vector<CsvField> csv_fields(const std::string& line) {
    std::vector<CsvField> fields(1);
    bool in_quotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_quotes && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back().text += '"';
            ++i;
        } else if (c == '"') {
            in_quotes = !in_quotes;
            fields.back().quoted = true;
        } else if (c == ',' && !in_quotes) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back().text += c;
        }
    }
    return fields;
}

std::vector<CsvField> libreoffice_results(const std::vector<std::string>& formulas,
                                          const std::vector<ConstantCell>& constants) {
    ScratchDir dir;
    const fs::path book = dir.path() / "formulas.xlsx";
    write_book(formulas, constants, book.string());
    fs::create_directories(dir.path() / "profile" / "user");
    std::ofstream(dir.path() / "profile" / "user" / "registrymodifications.xcu") << kProfile;

    std::string output;
    const std::string command = "cd '" + dir.path().string() +
                                "' && LC_ALL=C.UTF-8 timeout 120 soffice "
                                "-env:UserInstallation=file://" +
                                (dir.path() / "profile").string() +
                                " --headless --norestore --convert-to '" + kCsvFilter +
                                "' --outdir out formulas.xlsx";
    const int status = run(command, output);
    const std::string csv = fs::exists(dir.path() / "out") ? read_csv(dir.path() / "out") : "";
    if (status != 0 || csv.empty())
        throw std::runtime_error("soffice gave no CSV (exit " + std::to_string(status) +
                                 "): " + output);

    std::vector<CsvField> results;
    std::istringstream lines(csv);
    std::string line;
    while (results.size() < formulas.size() && std::getline(lines, line))
        results.push_back(csv_fields(line).front());
    results.resize(formulas.size());
    return results;
}

}  // namespace formula_diff
