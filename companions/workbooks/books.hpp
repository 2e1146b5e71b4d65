// The companion workbooks, built in the host's object model from the tables under
// companions/workbooks/ and saved through the host's file module.
#pragma once

#include <filesystem>

#include "host/model/application.hpp"

namespace companions {

// "sujuku.xla": the names library sheet "名称库" from the tables in `folder` (one file per
// list), its category memory, and the sketch sheet "钢筋库" seeded from the shapes of the sheet
// "钢筋算量表" of the finished rebar template.
void build_names_library(host::model::Application& app, const std::filesystem::path& folder,
                         const std::filesystem::path& rebar_template,
                         const std::filesystem::path& out);

// A template workbook as an estimator types it: one quantity sheet from the table `source`
// (titles, headings, sample rows, widths, print setup), quantities not yet computed. Saved as
// an ordinary workbook so that the command line can recalculate it.
void build_template(host::model::Application& app, const std::filesystem::path& source,
                    const std::filesystem::path& out);

// The finished template: the recalculated workbook `computed` with the sketches of `source`
// placed in their rows, saved as the add-in workbook `out`.
void finish_template(host::model::Application& app, const std::filesystem::path& computed,
                     const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace companions
