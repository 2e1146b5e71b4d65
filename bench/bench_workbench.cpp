// The workbench on the 60,000-row installation workbook: opening it into the window and
// showing the first screen, painting one screen of the grid at the top, the middle and the end
// of the sheet (a frame of scrolling), and typing a formula into a new row up to the repaint.
// Runs on the offscreen platform; the window is 1200 x 800 pixels at 100 %.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <filesystem>

#include "bench/installation_workbook.hpp"
#include "host/model/worksheet.hpp"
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
    auto bench = OpenWindow();
    auto& view = *bench->window().view();
    QImage frame(view.viewport()->size(), QImage::Format_RGB32);
    const int top = static_cast<int>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        // Each frame scrolls by three rows, as one notch of the wheel does.
        view.verticalScrollBar()->setValue(top + (step++ % 20) * 3);
        PaintFrame(view, frame);
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(30000)->Arg(59950)->Unit(benchmark::kMillisecond);

void BM_TypeFormulaToRepaint(benchmark::State& state) {
    Qt();
    auto bench = OpenWindow();
    auto& view = *bench->window().view();
    auto& sheet = *view.sheet();
    QImage frame(view.viewport()->size(), QImage::Format_RGB32);
    const int row = kItems + 4;  // the spare row below the table
    for (auto _ : state) {
        state.PauseTiming();
        bench->session().select(sheet.cells(row, 6));
        view.ensure_visible(row, 6);
        view.begin_edit(false);
        view.set_editor_text(QStringLiteral("3.6*2"));
        state.ResumeTiming();
        view.commit_edit();
        PaintFrame(view, frame);
    }
}
BENCHMARK(BM_TypeFormulaToRepaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
