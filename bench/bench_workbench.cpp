// The workbench on the 60,000-row installation workbook: opening it into the window and
// showing the first screen (without the add-in, and with Calcbridge connected), painting one
// screen of the grid at the top, the middle and the end of the sheet (a frame of scrolling),
// typing a formula into a new row up to the repaint, and with Calcbridge connected: typing a
// quantity formula up to the repaint that shows its quantity (the engine's writes reach the
// grid through the model's change channel), and taking that entry back with undo.
// Runs on the offscreen platform; the window is 1200 x 800 pixels at 100 %.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <filesystem>

#include "bench/installation_workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/addins.hpp"
#include "workbench/sheet_view.hpp"
#include "workbench/workbench.hpp"
#include "workbench/workbench_window.hpp"

namespace {

constexpr int kItems = 60000;

QApplication& Qt() {
    static int argc = 1;
    static char name[] = "bench_workbench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        quvero::workbench::set_up_application();
        return a;
    }();
    return *app;
}

// The workbook, made once per process.
const std::filesystem::path& Workbook() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() / "bench_workbench_60000.xlsx";
        bench::InstallationHost host;
        if (!bench::make_installation_workbook(host, kItems, path)) std::abort();
        return path;
    }();
    return file;
}

std::unique_ptr<quvero::workbench::Workbench> OpenWindow() {
    auto bench = std::make_unique<quvero::workbench::Workbench>();
    bench->window().resize(1200, 800);
    bench->window().show();
    bench->window().open_file(QString::fromStdString(Workbook().string()));
    return bench;
}

// One frame of the grid, painted into an image as the screen would be.
void PaintFrame(quvero::workbench::SheetView& view, QImage& frame) {
    view.viewport()->render(&frame);
}

// The window on the workbook, settled: what opening queued (the bars rebuilt after the
// add-in filled them, the first paint) is done before anything is measured.
struct OpenedWindow {
    OpenedWindow() : bench(OpenWindow()), view(*bench->window().view()), sheet(*view.sheet()) {
        QApplication::processEvents();
        frame = QImage(view.viewport()->size(), QImage::Format_RGB32);
    }
    void paint() { PaintFrame(view, frame); }
    // The active cell on a row, in sight, its editor open with text typed, as the user leaves
    // it before pressing Enter.
    void type(int row, int column, const QString& text) {
        bench->session().select(sheet.cells(row, column));
        view.ensure_visible(row, column);
        view.begin_edit(false);
        view.set_editor_text(text);
    }

    std::unique_ptr<quvero::workbench::Workbench> bench;
    quvero::workbench::SheetView& view;
    host::model::Worksheet& sheet;
    QImage frame;
};

// The spare row below the table, where a new entry is typed.
constexpr int kNewRow = kItems + 4;

void BM_OpenAndShow(benchmark::State& state) {
    Qt();
    Workbook();
    for (auto _ : state) {
        auto bench = OpenWindow();
        QImage frame(bench->window().view()->viewport()->size(), QImage::Format_RGB32);
        PaintFrame(*bench->window().view(), frame);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndShow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollFrame(benchmark::State& state) {
    Qt();
    OpenedWindow w;
    const int top = static_cast<int>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        // Each frame scrolls by three rows, as one notch of the wheel does.
        w.view.verticalScrollBar()->setValue(top + (step++ % 20) * 3);
        w.paint();
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(30000)->Arg(59950)->Unit(benchmark::kMillisecond);

void BM_TypeFormulaToRepaint(benchmark::State& state) {
    Qt();
    OpenedWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.type(kNewRow, 6, QStringLiteral("3.6*2"));
        state.ResumeTiming();
        w.view.commit_edit();
        QApplication::processEvents();  // the change channel's repaint
        w.paint();
    }
}
BENCHMARK(BM_TypeFormulaToRepaint)->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef QUVERO_CALCBRIDGE_LIBRARY
// This build's Calcbridge registered, so the next window connects it.
void RegisterCalcbridge() {
    const auto config = std::filesystem::temp_directory_path() / "bench_workbench_config";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    host::ui::AddinRegistration calcbridge;
    calcbridge.prog_id = "Calcbridge.Connect";
    calcbridge.friendly_name = "Quvero软件";
    calcbridge.library = QUVERO_CALCBRIDGE_LIBRARY;
    host::ui::write_registration(host::ui::addin_registration_folder(), calcbridge);
}

// Opening the workbook into the window and showing it with Calcbridge connected: the add-in
// hears the workbook open and the sheet activate, and fills its bar for the sheet. Each run is
// a repetition, so the report carries the median of five.
void BM_OpenAndShowWithCalcbridge(benchmark::State& state) {
    Qt();
    Workbook();
    RegisterCalcbridge();
    for (auto _ : state) {
        auto bench = OpenWindow();
        QApplication::processEvents();  // what opening queued: the bars rebuilt, the first paint
        QImage frame(bench->window().view()->viewport()->size(), QImage::Format_RGB32);
        PaintFrame(*bench->window().view(), frame);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndShowWithCalcbridge)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Enter on "3.6[轴线长]*2" in f of the row below the table: the add-in computes e (7.2) and
// inserts the spare row, the view hears of it and the frame is painted. Each entry is taken
// back with undo, unmeasured, so every iteration types into the same new row.
void BM_TypeQuantityToRepaint(benchmark::State& state) {
    Qt();
    RegisterCalcbridge();
    OpenedWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.type(kNewRow, 6, QStringLiteral("3.6[轴线长]*2"));
        state.ResumeTiming();
        w.view.commit_edit();
        QApplication::processEvents();  // the change channel's repaint
        w.paint();
        state.PauseTiming();
        if (w.sheet.cells(kNewRow, 5).value() != host::Value(7.2))
            state.SkipWithError("e is not 7.2");
        w.bench->window().undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeQuantityToRepaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// Ctrl+Z on that entry: the quantity, the formula and the spare row go, and the frame is
// painted again.
void BM_UndoTypedQuantity(benchmark::State& state) {
    Qt();
    RegisterCalcbridge();
    OpenedWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.bench->session().type_into_cell(w.sheet.cells(kNewRow, 6), "3.6[轴线长]*2");
        QApplication::processEvents();
        state.ResumeTiming();
        w.bench->window().undo();
        QApplication::processEvents();
        w.paint();
    }
}
BENCHMARK(BM_UndoTypedQuantity)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

}  // namespace
