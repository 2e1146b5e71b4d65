// The .xlsx file module of the host: Application::open_workbook, Workbook::save, save_as and
// close(save) come here once it is registered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/model/application.hpp"
#include "host/model/workbook.hpp"
#include "host/xlsx/package.hpp"

namespace host::xlsx {

class XlsxWorkbookIO : public model::WorkbookIO {
  public:
    // The time written into saved files, as W3CDTF ("2026-12-15T03:00:00Z"); the system
    // clock unless a test injects its own.
    using Clock = std::function<std::string()>;
    // Told what a save could not keep of the file that was opened ("FILE: warning: ..."); the
    // standard error stream unless a test or a front end gives its own.
    using WarningSink = std::function<void(const std::string&)>;

    explicit XlsxWorkbookIO(PackageLimits limits = {}, Clock clock = {}, WarningSink warn = {});

    // Files named "*.xla" and packages of the add-in type open as hidden add-in workbooks.
    // Failures throw HostError 1004 whose description names the file and the problem; the
    // workbook is then left for the application to discard.
    void read(const std::filesystem::path& file, model::Workbook& into) override;
    // Saving to a "*.xla" name writes an add-in package. Atomic: on failure the file on disk
    // is unchanged. Failures throw HostError 1004 naming the file.
    void write(const model::Workbook& workbook, const std::filesystem::path& file) override;

  private:
    PackageLimits limits_;
    Clock clock_;
    WarningSink warn_;
};

// Registers the module with the application.
void install_xlsx_io(model::Application& app, PackageLimits limits = {});

// The current UTC time as W3CDTF.
std::string utc_timestamp();

}  // namespace host::xlsx
