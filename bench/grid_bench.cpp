// The grid and the report window on 100,000 records, each next to its baseline measured in the
// same run: the period filter with the first page drawn against a plain loop over the same
// dates, the report mark-up against a plain append of the same cells, the mark-up parser against
// a plain split at "<P>" and "<S", and a paint at the end of a 100,000-row report against a paint
// of a 50-row report with as many rows in view. Targets: 2x, 2x, 3x and 2x. Runs offscreen.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStores.h"
#include "RatioReporter.h"

#include "document/QuorvelSestava.h"
#include "document/ReportMarkup.h"
#include "lists/QuorvelWndMriz.h"
#include "plat/files.h"
#include "plat/wnd.h"
#include "ui/GridRules.h"

using namespace QuorvelUniDLL;

namespace {

const int kRecords = BenchSize(100000, 1000);

std::unique_ptr<QuorvelDw> gStore;
std::unique_ptr<QuorvelDw> gPeriods;
QuorvelWndMriz* gGrid = nullptr;
CString gMarkup;

// A store of name, date and amount columns held in memory only.
std::unique_ptr<QuorvelDw> MakeStore(int records, bool periods) {
    auto store = std::make_unique<QuorvelDw>();
    SetBenchColumns(*store, {DW_INTCSTRING, DW_INT, periods ? DW_INT : DW_DOUBLE});
    store->newRecordReserve = records + 100;
    store->records.reserve(static_cast<size_t>(records) + 10);
    for (int i = 0; i < records; ++i) {
        if (store->NewRecord() != 0)
            std::abort();
        QuorvelDwRecord& r = store->records.back();
        r.flags |= DW_REC_SHOWN;
        CString name;
        name.Format("Odběratel %d", i);
        r.cells[0].strVal = name;
        r.cells[1].lVal = 20240101 + (i % 12) * 100 + i % 28;
        if (periods)
            r.cells[2].lVal = 20240630;
        else
            r.cells[2].dblVal = 12.5 * i;
    }
    return store;
}

void BM_PlainPeriodLoop(benchmark::State& state) {
    for (auto _ : state) {
        int shown = 0;
        for (QuorvelDwRecord* r : gStore->viewOrder) {
            const int date = r->cells[1].lVal;
            if (date >= 20240301 && date <= 20240630) {
                r->flags |= DW_REC_SHOWN;
                ++shown;
            } else {
                r->flags &= ~DW_REC_SHOWN;
            }
        }
        benchmark::DoNotOptimize(shown);
    }
}

void BM_ApplyPeriodFilterAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        gGrid->ApplyPeriodFilter();
        gGrid->DataSrcRecord(gGrid->currentPosition);
    }
}

GridReportSpec Spec() {
    GridReportSpec spec;
    spec.columnCount = 4;
    spec.titles[1] = "Odběratel";
    spec.titles[2] = "Datum";
    spec.titles[3] = "Částka";
    spec.fields[1] = 1;
    spec.fields[2] = 2;
    spec.fields[3] = 3;
    spec.kinds = {0, 0, 3, 1};
    return spec;
}

void BM_PlainAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::string out = PlainReportAppend(*gStore);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_GridReportMarkup(benchmark::State& state) {
    GridClearSearch(*gStore);
    const GridReportSpec spec = Spec();
    for (auto _ : state) {
        CString markup = GridReportMarkup(*gStore, spec);
        benchmark::DoNotOptimize(markup.GetString());
    }
}

void BM_PlainSplit(benchmark::State& state) {
    const std::string& text = gMarkup.str();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> rows;
        size_t p = text.find("<P>");
        while (p != std::string::npos) {
            const size_t next = text.find("<P>", p + 3);
            const size_t end = next == std::string::npos ? text.size() : next;
            rows.emplace_back();
            size_t s = text.find("<S", p);
            while (s != std::string::npos && s < end) {
                const size_t n = text.find("<S", s + 2);
                const size_t stop = n == std::string::npos || n > end ? end : n;
                rows.back().push_back(text.substr(s + 5, stop > s + 5 ? stop - s - 5 : 0));
                s = n;
            }
            p = next;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ParseReportMarkup(benchmark::State& state) {
    for (auto _ : state) {
        ReportTable table;
        ParseReportMarkup(gMarkup, table);
        benchmark::DoNotOptimize(table.rows.data());
    }
}

void Paint(benchmark::State& state, int rows, bool atEnd = true) {
    std::string markup;
    for (int r = 0; r < rows; ++r)
        markup +=
            "<P><S00>" + std::to_string(r) + "<S10>Odběratel " + std::to_string(r) + "<S30>125.50<S45></P>";
    auto* report = new QuorvelSestava("Tisk", "Sestava", CString(markup.c_str()), nullptr);
    report->ShowWindow(SW_SHOWNORMAL);
    report->UpdateWindow();
    if (atEnd)
        report->SendMessage(WM_KEYDOWN, VK_END, 0);
    plat::ProcessEvents(0);
    for (auto _ : state) {
        report->Invalidate(FALSE);
        report->UpdateWindow();
    }
    report->DestroyWindow();
    plat::ProcessEvents(0);
}

// The 50-row report at its top, where a full sheet of rows is in view, as it is at the end of
// the long report (whose rows lie 2 units per page lower than its sheets).
void BM_PaintSmallReport(benchmark::State& state) {
    Paint(state, 50, false);
}

void BM_PaintEndOfLargeReport(benchmark::State& state) {
    Paint(state, kRecords);
}

} // namespace

BENCHMARK(BM_PlainPeriodLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPeriodFilterAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridReportMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseReportMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmallReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEndOfLargeReport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    char folder[] = "/tmp/quorvel-grid-bench-XXXXXX";
    if (!StartBenchPlatform(argc, argv, folder))
        return 2;
    gStore = MakeStore(kRecords, false);
    gPeriods = MakeStore(1, true);
    gGrid = new QuorvelWndMriz(gStore.get(), RECT{20, 20, 720, 620});
    gGrid->periodStore = gPeriods.get();
    gGrid->periodFilterOn = 1;
    gGrid->dateColumn = 1;
    gGrid->createGrid(0, 0, 15, 40, 60, 60, {200, 100, 100}, {0, 1, 2}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT},
                      {0, 0, 3, 1});
    gGrid->ShowWindow(SW_SHOWNORMAL);
    gPeriods->records[0].cells[1].lVal = 20240301;
    gMarkup = GridReportMarkup(*gStore, Spec());

    const int status = RunBenchmarks(argc, argv,
                                     {{"BM_ApplyPeriodFilterAndDraw", "BM_PlainPeriodLoop", 2},
                                      {"BM_GridReportMarkup", "BM_PlainAppend", 2},
                                      {"BM_ParseReportMarkup", "BM_PlainSplit", 3},
                                      {"BM_PaintEndOfLargeReport", "BM_PaintSmallReport", 2}});
    gGrid->store = nullptr; // memory-only stores: nothing to save
    gGrid->DestroyWindow();
    plat::ShutdownPlatform();
    gStore.reset();
    gPeriods.reset();
    plat::DeleteFolder(CString(folder));
    return status;
}
