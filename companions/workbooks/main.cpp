// Build-time generator of the companion workbooks:
//   companion_workbooks library TABLE_FOLDER GJMUBAN.xla OUT.xla
//   companion_workbooks template TABLE.tsv OUT.xlsx
//   companion_workbooks finish COMPUTED.xlsx TABLE.tsv OUT.xla
// The template is built in two steps around `quvero recalc`, so the sample quantities are the
// engine's own. Runs on the offscreen platform: the sketches are only painted into images.
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "companions/workbooks/books.hpp"
#include "host/model/model.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: companion_workbooks library TABLE_FOLDER GJMUBAN.xla OUT.xla\n"
                 "       companion_workbooks template TABLE.tsv OUT.xlsx\n"
                 "       companion_workbooks finish COMPUTED.xlsx TABLE.tsv OUT.xla\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    auto path = [&](int i) { return std::filesystem::u8path(argv[i]); };
    try {
        host::model::Application app;
        host::xlsx::install_xlsx_io(app);
        if (command == "library" && argc == 5) {
            companions::build_names_library(app, path(2), path(3), path(4));
        } else if (command == "template" && argc == 4) {
            companions::build_template(app, path(2), path(3));
        } else if (command == "finish" && argc == 5) {
            companions::finish_template(app, path(2), path(3), path(4));
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "companion_workbooks: %s\n", e.what());
        return 1;
    }
    return 0;
}
