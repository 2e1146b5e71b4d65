// The file module: the object model's WorkbookIO over the .xlsx reader and writer. File errors
// are the host's error 1004 naming the file; other host errors raised while filling or reading
// the model get the file's path in front of their description.
#include "host/xlsx/workbook_io.hpp"

#include <algorithm>
#include <ctime>
#include <iostream>

#include "host/error/host_error.hpp"
#include "host/xlsx/model_io.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/writer.hpp"
#include "host/xlsx/xlsx_error.hpp"

namespace host::xlsx {

namespace {

bool is_addin_name(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".xla";
}

}  // namespace

std::string utc_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

XlsxWorkbookIO::XlsxWorkbookIO(PackageLimits limits, Clock clock, WarningSink warn)
    : limits_(limits),
      clock_(clock ? std::move(clock) : Clock(utc_timestamp)),
      warn_(warn ? std::move(warn)
                 : WarningSink([](const std::string& text) { std::cerr << text << '\n'; })) {}

void XlsxWorkbookIO::read(const std::filesystem::path& file, model::Workbook& into) {
    try {
        Document doc = read_document(file.string(), limits_);
        if (is_addin_name(file)) doc.is_addin = true;
        fill_workbook(std::move(doc), into);
    } catch (const XlsxError&) {
        throw;  // already names the file
    } catch (const HostError& e) {
        throw HostError(e.number(), file.string() + ": " + e.description());
    }
}

void XlsxWorkbookIO::write(const model::Workbook& workbook, const std::filesystem::path& file) {
    try {
        Document doc = document_viewing_workbook(workbook, clock_(), is_addin_name(file));
        std::vector<std::string> warnings = std::move(doc.warnings);
        write_document(std::move(doc), file.string());
        std::sort(warnings.begin(), warnings.end());
        warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());
        for (const std::string& w : warnings) warn_(file.string() + ": warning: " + w);
    } catch (const XlsxError&) {
        throw;  // already names the file
    } catch (const HostError& e) {
        throw HostError(e.number(), file.string() + ": " + e.description());
    }
}

void install_xlsx_io(model::Application& app, PackageLimits limits) {
    app.set_workbook_io(std::make_shared<XlsxWorkbookIO>(limits));
}

}  // namespace host::xlsx
