// A big sheet's shared strings found by the deflating thread (from a second cursor over the
// model) give the part and the strings table byte for byte as one thread writing alone does:
// repeated names, coloured runs, guides, formulas with text results, formatted empty cells,
// and kept formulas that turn a text into a formula result.
#include "host/xlsx/detail/sheet_data_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/model/model.hpp"
#include "host/xlsx/detail/model_cells.hpp"
#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/zip_stream.hpp"
#include "xlsx_test_support.hpp"

using namespace host::model;
namespace xlsx = host::xlsx;
namespace xd = host::xlsx::detail;

namespace {

constexpr int kRows = 3000;

void fill(Application& app, Worksheet& ws) {
    app.set_enable_events(false);
    for (int row = 1; row <= kRows; ++row) {
        ws.cells(row, 1).set_value(static_cast<double>(row) * 0.5);
        Range name = ws.cells(row, 2);
        // Runs of equal names, the same name coloured now and then.
        name.set_value(row % 7 < 4 ? "管道" : "阀门" + std::to_string(row % 5));
        if (row % 13 == 0) name.characters(1, 1).font().set_color_index(3);
        Range formula = ws.cells(row, 3);
        formula.set_value("<V" + std::to_string(row % 40) + ">*0.24+" + std::to_string(row));
        if (row % 2 == 0) formula.characters(1, 4).set_phonetic_characters("7.2");
        if (row % 50 == 0) ws.cells(row, 4).set_formula("=\"m\"&A" + std::to_string(row));
        if (row % 3 == 0) ws.cells(row, 6).set_value("&" + std::to_string(row % 17));
    }
    app.set_enable_events(true);
}

struct Written {
    std::string part;
    std::string strings;
};

// `helped`: the strings are found by a zip writer's helper thread, as when saving.
Written write(const Workbook& wb, const Worksheet& ws, xd::ModelCellPlan plan, bool helped,
              const std::string& scratch) {
    const xlsx::Worksheet sheet;  // no row properties
    xd::SharedStringTable table;
    xd::PartText part;
    const int fd = ::open(scratch.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    EXPECT_GE(fd, 0);
    {
        xd::ZipFileWriter zip(fd);
        if (helped) {
            part.lend_helper = [&](std::function<bool()> work) {
                zip.lend_helper(std::move(work));
            };
            part.help_helper = [&] { return zip.deflate_one(); };
        }
        const auto cells = xd::model_cells(wb, ws, std::move(plan));
        xd::write_sheet_data(sheet, *cells, table, part);
    }
    ::close(fd);
    return {part.text, table.take()};
}

TEST(XlsxSheetDataWriter, StringsFoundApartGiveWhatOneThreadWrites) {
    xlsx_test::ScratchDir dir;
    Application app;
    Workbook& wb = app.add_workbook();
    Worksheet& ws = wb.sheet(1);
    fill(app, ws);

    auto kept = std::make_shared<xlsx::SheetKeep>();
    for (int row = 5; row <= kRows; row += 37) {
        // Where the cell still holds the cached result, the text is the formula's result.
        kept->formulas[{static_cast<std::uint32_t>(row), 2}] = {"X1", "", ws.cells(row, 2).value()};
        kept->formulas[{static_cast<std::uint32_t>(row), 7}] = {"Y1", "", host::Value()};
    }
    struct Case {
        const char* what;
        std::shared_ptr<const xlsx::SheetKeep> keep;
    };
    const Case cases[] = {{"without kept formulas", nullptr}, {"with kept formulas", kept}};
    for (const Case& c : cases) {
        xd::ModelCellPlan plan;
        plan.keep = c.keep;
        for (int row = 9; row <= kRows; row += 9)
            plan.empties.push_back({row, 8, {}});  // formatted
        const Written alone = write(wb, ws, plan, false, dir.file("alone.zip"));
        const Written helped = write(wb, ws, plan, true, dir.file("helped.zip"));
        EXPECT_GT(alone.strings.size(), 1000u) << c.what;
        EXPECT_EQ(helped.part, alone.part) << c.what;
        EXPECT_EQ(helped.strings, alone.strings) << c.what;
    }
}

}  // namespace
