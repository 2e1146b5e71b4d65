// The installation workbook that the file benchmarks read and write: one quantity sheet (code
// name tzq_suandk; more for scaling runs) of `items` rows in blocks of twelve — a row defining a variable, ten counted
// items using it, a total of the first 2-10 of them — recalculated once by the engine so that
// it carries the engine's results, spare rows and styles, and a second, empty sheet. The
// content is the one of the engine benchmark's installation sheet, so the numbers of both
// benchmarks describe the same workbook.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace bench {

// A headless host with the add-in loaded and the .xlsx file module installed.
struct InstallationHost {
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    calcbridge::Engine engine{session.application(), session.ui()};
    calcbridge::EventClassModule sink{engine};

    InstallationHost() {
        sink.Bind();
        host::xlsx::install_xlsx_io(session.application());
    }
    host::model::Application& app() { return session.application(); }
};

inline std::string row_text(int row) { return std::to_string(row); }

// Fills `sheet` as an estimator's prepared installation sheet holds it; events are off so the
// engine does not see the writes.
inline void fill_installation_sheet(host::model::Application& app, host::model::Worksheet& sheet,
                                    int items) {
    const auto put = [&](int row, int column, const host::Value& value) {
        sheet.cells(row, column).set_value(value);
    };
    app.set_enable_events(false);
    int reference = 1;
    for (int block = 0, row = 4; row < items + 4; ++block) {
        const std::string variable = "<V" + std::to_string(block) + ">";
        put(row, 3, "轴线");
        put(row, 6, "3.6[轴线长]*" + std::to_string(block % 7 + 2));
        put(row, 15, variable);
        ++row;
        std::string list;
        const int taken = 2 + block % 9;
        for (int n = 0; n < 10 && row < items + 4; ++n, ++row) {
            put(row, 1, row_text(row));
            put(row, 3, "√管道");
            put(row, 6, variable + "*0.24+" + std::to_string(n));
            if (n < taken) {
                put(row, 27, "&" + std::to_string(reference));
                list +=
                    (list.empty() ? "" : "+") + std::string("&") + std::to_string(reference) + "&";
                ++reference;
            }
        }
        if (row >= items + 4) break;
        put(row, 3, "管道");
        put(row, 6, "0");
        put(row, 7, "*合计");
        put(row, 28, list);
        ++row;
    }
    put(3, 27, reference);
    app.set_enable_events(true);
}

// Builds the workbook in `host` with `sheets` quantity sheets of `items` rows each (code names
// tzq_suandk, tzq_suandk2, ...) and the empty sheet, recalculates each with the engine and saves
// it as `file`. Returns false when a recalculation fails.
inline bool make_installation_workbook(InstallationHost& host, int items,
                                       const std::filesystem::path& file, int sheets = 1) {
    host::model::Workbook& book = host.app().add_workbook();
    std::vector<host::model::Worksheet*> quantity_sheets{book.active_sheet()};
    quantity_sheets[0]->set_code_name("tzq_suandk");
    for (int n = 2; n <= sheets; ++n) {
        quantity_sheets.push_back(&book.add_sheet("Sheet" + std::to_string(n)));
        quantity_sheets.back()->set_code_name("tzq_suandk" + std::to_string(n));
    }
    book.add_sheet("other");
    for (host::model::Worksheet* sheet : quantity_sheets) {
        host.session.activate(*sheet);
        fill_installation_sheet(host.app(), *sheet, items);
        if (!host.engine.RecalculateAll(2)) return false;
    }
    book.save_as(file);
    book.close(false);
    return true;
}

}  // namespace bench
