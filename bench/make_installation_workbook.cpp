// make_installation_workbook ROWS OUT.xlsx [SHEETS]: writes the installation workbook of the
// file benchmarks (see installation_workbook.hpp) with ROWS item rows (in each of SHEETS
// quantity sheets, default 1), through our own writer. The comparison scripts use it to make
// their input; several sheets show how a recalculation scales.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "bench/installation_workbook.hpp"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: make_installation_workbook ROWS OUT.xlsx [SHEETS]\n";
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    const int sheets = argc == 4 ? std::atoi(argv[3]) : 1;
    if (sheets < 1 || sheets > 20) {
        std::cerr << "make_installation_workbook: SHEETS must be between 1 and 20\n";
        return 2;
    }
    if (rows < 1 || rows > 65000) {
        std::cerr << "make_installation_workbook: ROWS must be between 1 and 65000\n";
        return 2;
    }
    try {
        bench::InstallationHost host;
        if (!bench::make_installation_workbook(host, rows, argv[2], sheets)) {
            std::cerr << "make_installation_workbook: the engine's recalculation failed\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "make_installation_workbook: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
