// The add-in shell: connecting Calcbridge (names library opened, bar built with a button per
// rebar sketch) with the library as it is every day and on the first start (the sketch sheet
// seeded from the rebar template), and the window refresh that runs on every sheet
// activation with a 1,000-entry names category. Run with --benchmark_repetitions=5 for
// medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "addin/shell/connect.hpp"
#include "addin/shell/window.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"
#include "host/xlsx/workbook_io.hpp"

namespace {

namespace fs = std::filesystem;
using host::Value;
using host::model::Workbook;
using host::model::Worksheet;

constexpr int kSketches = 12;

host::model::Shape Sketch(const std::string& name, int i) {
    host::model::Shape shape;
    shape.name = name;
    shape.top = 40.0 * i;
    shape.width = 120;
    shape.height = 36;
    const std::string bytes = "\x89PNG\r\n\x1a\n" + std::string(2000, static_cast<char>('a' + i));
    shape.picture.assign(bytes.begin(), bytes.end());
    shape.picture_format = "png";
    return shape;
}

// A library of `entries` names in each of the eight name categories (with units),
// annotations and remarks; with its sketch sheet when `seeded`.
void WriteLibrary(const fs::path& folder, int entries, bool seeded) {
    host::model::Application maker;
    host::xlsx::install_xlsx_io(maker);
    Workbook& book = maker.add_workbook();
    Worksheet& names = *book.active_sheet();
    names.set_name("名称库");
    const int list_columns[] = {1, 4, 7, 10, 13, 16, 22, 25};
    for (int column : list_columns) {
        names.cells(6, column).set_value(Value("名称"));
        names.cells(6, column + 1).set_value(Value("单位"));
        for (int row = 7; row < 7 + entries; ++row) {
            names.cells(row, column).set_value(Value("项目名称" + std::to_string(row)));
            names.cells(row, column + 1).set_value(Value("m3"));
        }
    }
    for (int column : {19, 20, 21, 28, 29, 30}) {
        names.cells(6, column).set_value(Value("内容"));
        for (int row = 7; row < 27; ++row)
            names.cells(row, column).set_value(Value("标注" + std::to_string(row)));
    }
    names.range("AA3").set_value(Value(4.0));
    names.range("AA4").set_value(Value(1.0));
    names.range("AA5").set_value(Value(4.0));
    if (seeded) {
        Worksheet& sketches = book.add_sheet("钢筋库");
        for (int i = 0; i < kSketches; ++i) sketches.add_shape(Sketch("草图" + std::to_string(i), i));
    }
    book.save_as(folder / "sujuku.xla");
}

void WriteRebarTemplate(const fs::path& folder) {
    host::model::Application maker;
    host::xlsx::install_xlsx_io(maker);
    Workbook& book = maker.add_workbook();
    Worksheet& sheet = *book.active_sheet();
    sheet.set_name("钢筋算量表");
    sheet.set_code_name("tzq_suangj");
    for (int i = 0; i < kSketches; ++i) sheet.add_shape(Sketch("草图" + std::to_string(i), i));
    book.save_as(folder / "gjmuban.xla");
}

fs::path Folder(const std::string& name, int entries, bool seeded) {
    const fs::path folder =
        fs::temp_directory_path() / ("quvero_bench_shell_" + name + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteLibrary(folder, entries, seeded);
    WriteRebarTemplate(folder);
    return folder;
}

struct Host {
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    calcbridge::Connect addin;
    Host() { host::xlsx::install_xlsx_io(session.application()); }
    void connect(const fs::path& folder) {
        host::ui::AddinRegistration instance{"Calcbridge.Connect", "", "", 3,
                                             folder / "libCalcbridge.so"};
        host::ui::CustomArray custom;
        addin.IDTExtensibility2_OnConnection(session, host::ui::ConnectMode::Startup, instance,
                                             custom);
    }
};

void Connection(benchmark::State& state, bool seeded) {
    const fs::path folder = Folder(seeded ? "daily" : "first", 200, seeded);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<Host>();
        state.ResumeTiming();
        host->connect(folder);
        benchmark::DoNotOptimize(host->addin.LibrarySheet);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}

void BM_ConnectDaily(benchmark::State& state) { Connection(state, true); }
void BM_ConnectFirstStart(benchmark::State& state) { Connection(state, false); }

// Activating a civil-works sheet: bar states, interceptors, category AA5 with 1,000 names
// refilled into the name box, annotations, remarks, variable list, caption and icon.
void BM_RefreshWindowForSheet(benchmark::State& state) {
    const fs::path folder = Folder("refresh", 1000, true);
    Host host;
    host.connect(folder);
    Workbook& book = host.session.application().add_workbook();
    Worksheet& sheet = *book.active_sheet();
    sheet.set_code_name("tzq_suantj");
    host.session.activate(sheet);
    for (auto _ : state) calcbridge::RefreshWindowForSheet(host.addin);
    state.counters["names"] = host.session.ui().command_bars()["Quvero"].controls()["名称"].list_count();
    fs::remove_all(folder);
}

BENCHMARK(BM_ConnectDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectFirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshWindowForSheet)->Unit(benchmark::kMillisecond);

}  // namespace
