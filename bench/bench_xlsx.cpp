// The .xlsx file module at the size estimators reach: opening the installation workbook of
// 6,000 and 60,000 rows into the object model, and saving it from there. The document-level
// steps (the package to a Document and back) are measured too, to tell the XML and ZIP work
// from the object model's. Each benchmark reports the process's peak resident memory during
// its runs (peak_MB; it includes the workbook held between runs). Run with
// --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/installation_workbook.hpp"
#include "host/xlsx/reader.hpp"
#include "host/xlsx/writer.hpp"

namespace {

namespace fs = std::filesystem;

// One scratch folder per process, removed at exit.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("quvero-bench-xlsx-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// The workbook of `items` rows, made once per process.
const fs::path& workbook_file(int items) {
    static std::map<int, fs::path> made;
    auto it = made.find(items);
    if (it != made.end()) return it->second;
    const fs::path file = scratch().dir / ("installation-" + std::to_string(items) + ".xlsx");
    bench::InstallationHost host;
    if (!bench::make_installation_workbook(host, items, file)) fs::remove(file);
    return made.emplace(items, file).first->second;
}

// Peak resident memory: the kernel's high-water mark, which writing 5 to clear_refs resets.
void reset_peak_memory() {
    malloc_trim(0);  // memory freed by earlier runs would otherwise count as in use
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peak_memory_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

bool ready(benchmark::State& state, const fs::path& file) {
    if (fs::exists(file)) return true;
    state.SkipWithError("the benchmark workbook could not be made");
    return false;
}

void BM_OpenInstallationWorkbook(benchmark::State& state) {
    const fs::path& file = workbook_file(static_cast<int>(state.range(0)));
    if (!ready(state, file)) return;
    bench::InstallationHost host;
    reset_peak_memory();
    for (auto _ : state) {
        host::model::Workbook& book = host.app().open_workbook(file);
        state.PauseTiming();
        book.close(false);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak_memory_mb();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenInstallationWorkbook)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_SaveInstallationWorkbook(benchmark::State& state) {
    const fs::path& file = workbook_file(static_cast<int>(state.range(0)));
    if (!ready(state, file)) return;
    bench::InstallationHost host;
    host::model::Workbook& book = host.app().open_workbook(file);
    const fs::path copy = scratch().dir / "saved.xlsx";
    reset_peak_memory();
    for (auto _ : state) book.save_as(copy);
    state.counters["peak_MB"] = peak_memory_mb();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveInstallationWorkbook)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_ReadInstallationDocument(benchmark::State& state) {
    const fs::path& file = workbook_file(static_cast<int>(state.range(0)));
    if (!ready(state, file)) return;
    reset_peak_memory();
    for (auto _ : state) benchmark::DoNotOptimize(host::xlsx::read_document(file.string()));
    state.counters["peak_MB"] = peak_memory_mb();
}
BENCHMARK(BM_ReadInstallationDocument)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_WriteInstallationDocument(benchmark::State& state) {
    const fs::path& file = workbook_file(static_cast<int>(state.range(0)));
    if (!ready(state, file)) return;
    const host::xlsx::Document doc = host::xlsx::read_document(file.string());
    const std::string copy = (scratch().dir / "written.xlsx").string();
    reset_peak_memory();
    for (auto _ : state) {
        state.PauseTiming();
        host::xlsx::Document taken = doc;
        state.ResumeTiming();
        host::xlsx::write_document(std::move(taken), copy);
    }
    state.counters["peak_MB"] = peak_memory_mb();
}
BENCHMARK(BM_WriteInstallationDocument)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
