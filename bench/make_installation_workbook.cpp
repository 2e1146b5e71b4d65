// make_installation_workbook ROWS OUT.xlsx: writes the installation workbook of the file
// benchmarks (see installation_workbook.hpp) with ROWS item rows, through our own writer. The
// LibreOffice comparison script uses it to make its input.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "bench/installation_workbook.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_installation_workbook ROWS OUT.xlsx\n";
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    if (rows < 1 || rows > 65000) {
        std::cerr << "make_installation_workbook: ROWS must be between 1 and 65000\n";
        return 2;
    }
    try {
        bench::InstallationHost host;
        if (!bench::make_installation_workbook(host, rows, argv[2])) {
            std::cerr << "make_installation_workbook: the engine's recalculation failed\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "make_installation_workbook: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
