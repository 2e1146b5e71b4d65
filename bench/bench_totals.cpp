// 全自动合计 of the totals dialog on installation sheets of the sizes estimators reach: 6,000
// item rows of 600 distinct names (ten rows a name, spread over the sheet), and 20,000 rows of
// 600 and of 2,000 names. Each run builds every total, ticks every item and sorts the totals.
// Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "addin/library/totals_dialog.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"

namespace {

using calcbridge::Engine;
using calcbridge::EventClassModule;
using calcbridge::UserForm11;
using host::Value;
using host::model::Worksheet;

struct Host {
    host::ui::HeadlessBackend backend;
    host::ui::Session session{backend};
    Engine engine{session.application(), session.ui()};
    EventClassModule sink{engine};
    UserForm11 dialog{engine};
    Worksheet* sheet = nullptr;

    Host(int rows, int names) {
        sink.Bind();
        auto& book = session.application().add_workbook();
        sheet = book.active_sheet();
        sheet->set_code_name("tzq_suandk");
        book.add_sheet("other");
        session.activate(*sheet);
        Fill(rows, names);
        session.select(sheet->cells(4, 3));
        host::ui::Form& form = dialog.form();
        form.show(false);
        form["开始行"].set_text("4");
        form["TextBox1"].set_text("合计");
    }

    // Items as a recalculated sheet holds them: label, name, unit, quantity and formula. The
    // names repeat in turn, so each name's rows lie spread over the whole sheet.
    void Fill(int rows, int names) {
        auto& app = session.application();
        app.set_enable_events(false);
        static const char* kTrades[] = {"镀锌钢管DN",   "焊接钢管DN",  "PPR给水管De",
                                        "UPVC排水管De", "铜芯电线BV-", "阻燃电缆YJV-",
                                        "镀锌线槽",     "桥架"};
        for (int n = 0; n < rows; ++n) {
            const int row = n + 4;
            const int name = n % names;
            sheet->cells(row, 1).set_value(Value(static_cast<double>(n + 1)));
            sheet->cells(row, 3).set_value(
                Value(std::string(kTrades[name % 8]) + std::to_string(15 + name)));
            sheet->cells(row, 4).set_value(Value("m"));
            const double quantity = 1.5 + (n % 17);
            sheet->cells(row, 5).set_value(Value(quantity));
            sheet->cells(row, 6).set_value(Value(std::to_string(n % 17) + "+1.5"));
        }
        app.set_enable_events(true);
    }
};

void BM_AutomaticTotals(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int names = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<Host>(rows, names);
        state.ResumeTiming();
        host->dialog.合计_Click();
        state.PauseTiming();
        if (host->backend.messages().size() != 1) state.SkipWithError("unexpected messages");
        host.reset();
        state.ResumeTiming();
    }
    state.counters["totals"] = names;
}
BENCHMARK(BM_AutomaticTotals)
    ->Args({6000, 600})
    ->Args({20000, 600})
    ->Args({20000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
