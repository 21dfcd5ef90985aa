// The invoice book's filter chain over 100,000 receivables: the period, the payment state, the
// series (FA) and the currency (CZK) filter followed by the per-currency totals, against a plain
// pass over the same records that reads the same cells, keeps the same records and sums them,
// measured in the same run. Target: 3x.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include "BenchStores.h"
#include "RatioReporter.h"

#include "invoicebook/BookFilters.h"
#include "ui/GridRules.h"

using namespace QuorvelUniDLL;

namespace {

const int kRecords = BenchSize(100000, 1000);
const char* const kCurrencies[] = {"CZK", "EUR", "USD", "GBP"};
std::unique_ptr<QuorvelDw> gStore;
const std::vector<CString> gCurrencyList = {"CHF", "CZK", "EUR", "GBP", "PLN", "USD"};

// Receivables as a SQL-mode store holds them: dates and numbers, texts, amounts.
std::unique_ptr<QuorvelDw> MakeReceivables() {
    auto store = std::make_unique<QuorvelDw>();
    SetBenchColumns(*store, {DW_INT, DW_INT, DW_INT, DW_INT, DW_INTCSTRING, DW_INT, DW_DOUBLE, DW_DOUBLE,
                             DW_DOUBLE, DW_DOUBLE, DW_INTCSTRING, DW_INTCSTRING});
    store->newRecordReserve = kRecords + 100;
    store->records.reserve(kRecords + 10);
    for (int i = 0; i < kRecords; ++i) {
        if (store->NewRecord() != 0)
            std::abort();
        QuorvelDwRecord& r = store->records.back();
        r.cells[0].lVal = 20240101;
        r.cells[1].lVal = 20240101 + (i % 12) * 100 + i % 28;
        r.cells[2].lVal = i + 1;
        r.cells[4].strVal = "Text";
        r.cells[5].lVal = i % 50;
        r.cells[6].dblVal = 100 + i % 7;
        r.cells[7].dblVal = (i % 3) * 50.0;
        r.cells[10].strVal = kCurrencies[i % 4];
        r.cells[11].strVal = i % 3 ? "FA" : "FB";
    }
    return store;
}

void BM_PlainPass(benchmark::State& state) {
    for (auto _ : state) {
        double invoiced[4] = {}, paid[4] = {};
        int shown = 0;
        for (QuorvelDwRecord* r : gStore->viewOrder) {
            const int due = r->cells[1].lVal;
            const double md = r->cells[6].dblVal, dal = r->cells[7].dblVal;
            const bool keep = due >= 20240301 && due <= 20241031 && std::llround(dal * 100) != 0 &&
                              std::strcmp(r->cells[11].strVal.GetString(), "FA") == 0 &&
                              std::strcmp(r->cells[10].strVal.GetString(), "CZK") == 0;
            r->flags = keep ? (r->flags | DW_REC_SHOWN) : (r->flags & ~static_cast<uint32_t>(DW_REC_SHOWN));
            if (!keep)
                continue;
            ++shown;
            const int k = r->cells[10].strVal.GetString()[0] == 'C' ? 0 : 1;
            invoiced[k] += md;
            paid[k] += dal;
        }
        benchmark::DoNotOptimize(invoiced);
        benchmark::DoNotOptimize(paid);
        benchmark::DoNotOptimize(shown);
        state.counters["shown"] = shown;
    }
}

void BM_ApplyBookFiltersAndTotals(benchmark::State& state) {
    BookFilterState filters;
    filters.paymentState = FILTER_PAID;
    filters.seriesFilter = 1;
    filters.currencyFilter = 1;
    const BookFilterChoice choice{"FA", -1, "CZK"};
    CString suffix;
    for (auto _ : state) {
        // The period filter marks every receivable anew, as the book's first step.
        GridApplyPeriod(*gStore, 20240301, 20241031, RECEIVABLE_DUE_DATE, false);
        ApplyBookFilterChain(*gStore, filters, choice, suffix);
        BookTotals totals = ComputeBookTotals(*gStore, gCurrencyList);
        benchmark::DoNotOptimize(totals);
    }
    state.counters["shown"] = static_cast<double>(
        std::count_if(gStore->viewOrder.begin(), gStore->viewOrder.end(),
                      [](const QuorvelDwRecord* r) { return (r->flags & DW_REC_SHOWN) != 0; }));
}

} // namespace

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyBookFiltersAndTotals)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    gStore = MakeReceivables();
    const int status = RunBenchmarks(argc, argv, {{"BM_ApplyBookFiltersAndTotals", "BM_PlainPass", 3}});
    gStore.reset();
    return status;
}
