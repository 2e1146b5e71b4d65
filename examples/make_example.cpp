// quvero_example OUT.xlsx: writes the bundled example project. The file's time stamp is fixed
// so that regenerating it gives the same workbook.
#include <iostream>
#include <memory>

#include "examples/example_project.hpp"
#include "host/model/workbook.hpp"
#include "host/xlsx/workbook_io.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quvero_example OUT.xlsx\n";
        return 2;
    }
    host::model::Application app;
    app.set_workbook_io(std::make_shared<host::xlsx::XlsxWorkbookIO>(
        host::xlsx::PackageLimits{}, [] { return std::string("2026-01-05T08:00:00Z"); }));
    try {
        quvero::examples::build_example_project(app).save_as(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "quvero_example: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
