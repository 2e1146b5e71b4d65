// Object model hot paths: Find of an absent value over a full column, End(up) from the last
// row, and inserting one row into a large sheet. None may grow with the sheet's empty rows:
// compare the full-column and used-rows-only variants of Find. Whole-cell searches for many
// different texts (in one column, over the whole sheet, each after a write to the searched
// column) must not grow with the sheet's used rows either.
#include <benchmark/benchmark.h>

#include <string>

#include "host/model/model.hpp"

namespace {

using namespace host::model;

// A workbook whose first sheet has `rows` filled rows in columns A..O (numbers and texts).
struct FilledSheet {
    Application app;
    Worksheet* ws;
    explicit FilledSheet(int rows) {
        ws = app.add_workbook().active_sheet();
        app.set_enable_events(false);
        for (int c = 1; c <= 15; ++c)
            for (int r = 1; r <= rows; ++r)
                ws->cells(r, c).set_value(c % 3 == 0 ? host::Value("项目" + std::to_string(r))
                                                     : host::Value(r * 0.5));
        app.set_enable_events(true);
    }
};

void BM_FindAbsentFullColumn(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range column = s.ws->range("o1:o65536");
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    false};
    for (auto _ : state) benchmark::DoNotOptimize(column.find("absent", std::nullopt, opt));
}
BENCHMARK(BM_FindAbsentFullColumn)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same search over the used rows only: equal time shows that empty rows cost nothing.
void BM_FindAbsentUsedRowsOnly(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range column = s.ws->range("o1:o" + std::to_string(state.range(0)));
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    false};
    for (auto _ : state) benchmark::DoNotOptimize(column.find("absent", std::nullopt, opt));
}
BENCHMARK(BM_FindAbsentUsedRowsOnly)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FindAbsentByRowsWholeTable(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range table = s.ws->range("A1:O65536");
    FindOptions opt{LookIn::Formulas, LookAt::Part, SearchOrder::ByRows, SearchDirection::Next,
                    false};
    for (auto _ : state) benchmark::DoNotOptimize(table.find("absent", std::nullopt, opt));
}
BENCHMARK(BM_FindAbsentByRowsWholeTable)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A part search cannot use the text index: the walk over the used cells of a full column.
void BM_FindAbsentPartFullColumn(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range column = s.ws->range("o1:o65536");
    FindOptions opt{LookIn::Values, LookAt::Part, SearchOrder::ByColumns, SearchDirection::Next,
                    false};
    for (auto _ : state) benchmark::DoNotOptimize(column.find("absent", std::nullopt, opt));
}
BENCHMARK(BM_FindAbsentPartFullColumn)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The text of row r of column O (every third column holds texts).
std::string TextOfRow(int r) { return "项目" + std::to_string(r); }

// A different present row each time, spread over the sheet's rows.
int NextRow(int& k, int rows) {
    k = (k + 7919) % rows;
    return k + 1;
}

void BM_FindWholeManyTextsColumnO(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    FilledSheet s(rows);
    Range column = s.ws->range("o3:o65536");
    Range start = s.ws->range("o3");
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    true};
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(column.find(TextOfRow(NextRow(k, rows)), start, opt));
}
BENCHMARK(BM_FindWholeManyTextsColumnO)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);

// Searches of the whole sheet by columns, case ignored, starting after a cell in column K:
// the texts of column O are found after passing the columns in between.
void BM_FindWholeSheetByColumns(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    FilledSheet s(rows);
    Range sheet = s.ws->range("k3");  // one cell: the whole sheet
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    false};
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.find(TextOfRow(NextRow(k, rows)), std::nullopt, opt));
}
BENCHMARK(BM_FindWholeSheetByColumns)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);

// Each search of column O follows a write to a cell of column O (and one of column N), as the
// add-in searches while it writes row after row: the index follows the writes in place.
void BM_FindWholeColumnOAfterWrites(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    FilledSheet s(rows);
    s.app.set_enable_events(false);
    Range column = s.ws->range("o3:o65536");
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    true};
    int k = 0, n = 0;
    for (auto _ : state) {
        int row = NextRow(k, rows);
        std::string text = TextOfRow(row) + (++n % 2 ? "b" : "");
        s.ws->cells(row, 15).set_value(text);
        s.ws->cells(row, 14).set_value(n);
        benchmark::DoNotOptimize(column.find(text, std::nullopt, opt));
    }
}
BENCHMARK(BM_FindWholeColumnOAfterWrites)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);

// A row inserted near the top moves every indexed row: the first search afterwards pays for
// it (an edit that inserts a total row, then looks up references).
void BM_FindWholeSheetAfterRowInsert(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    FilledSheet s(rows);
    s.app.set_enable_events(false);
    Range sheet = s.ws->range("k3");
    FindOptions opt{LookIn::Values, LookAt::Whole, SearchOrder::ByColumns, SearchDirection::Next,
                    false};
    int k = 0;
    benchmark::DoNotOptimize(sheet.find(TextOfRow(NextRow(k, rows)), std::nullopt, opt));
    for (auto _ : state) {
        s.ws->rows(5, 5).insert_entire_row();
        benchmark::DoNotOptimize(sheet.find(TextOfRow(NextRow(k, rows)), std::nullopt, opt));
        s.ws->rows(5, 5).delete_entire_row();
    }
}
BENCHMARK(BM_FindWholeSheetAfterRowInsert)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_EndUpFromLastRow(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range bottom = s.ws->range("C65536");
    for (auto _ : state) benchmark::DoNotOptimize(bottom.end_up().row());
}
BENCHMARK(BM_EndUpFromLastRow)->Arg(5000)->Arg(60000);

void BM_InsertRowAt5(benchmark::State& state) {
    FilledSheet s(static_cast<int>(state.range(0)));
    Range row5 = s.ws->range("5:5");
    for (auto _ : state) {
        row5.insert_entire_row();
        state.PauseTiming();
        row5.delete_entire_row();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowAt5)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
