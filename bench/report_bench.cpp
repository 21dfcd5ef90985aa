// The complete price list of 100,000 listed cards against the same cells formatted into one
// string with snprintf, in one run. Target: the price list within 2x of the plain formatting.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include "warehouseprint/StockReports.h"

namespace {

using namespace QuorvelUniDLL;

constexpr int CARDS = 100000;

const std::vector<StockRow>& Cards() {
    static const std::vector<StockRow> cards = [] {
        std::vector<StockRow> rows(CARDS);
        for (int i = 0; i < CARDS; ++i) {
            StockRow& row = rows[i];
            row.key = i + 1;
            row.cells.assign(SKL_CELL_COUNT, CString());
            char text[64];
            std::snprintf(text, sizeof text, "Šroub M%d pozinkovaný", i);
            row.cells[SKL_NAZEV] = text;
            std::snprintf(text, sizeof text, "859%07d", i);
            row.cells[SKL_KODPOLOZKY] = text;
            row.cells[SKL_MERNAJEDNOTKA] = "ks";
            std::snprintf(text, sizeof text, "%f", 10 + i % 1000 * 0.37);
            row.cells[SKL_PRODCENA1] = text;
            row.cells[SKL_PRODCENA2] = text;
            row.cells[SKL_PRODCENA3] = text;
            row.cells[SKL_DRUHA_MJ] = "bal";
            row.cells[SKL_POCET_V_DRUHE_MJ] = i % 2 ? "12.000000" : "0.000000";
        }
        return rows;
    }();
    return cards;
}

void BM_SnprintfCells(benchmark::State& state) {
    const std::vector<StockRow>& cards = Cards();
    for (auto _ : state) {
        std::string text;
        char line[512];
        for (const StockRow& card : cards) {
            const double ratio = card.Number(SKL_POCET_V_DRUHE_MJ);
            int n = std::snprintf(line, sizeof line, "%s%s%s%.2f %s%.2f %s%.2f %s",
                                  card.cells[SKL_NAZEV].GetString(), card.cells[SKL_KODPOLOZKY].GetString(),
                                  card.cells[SKL_MERNAJEDNOTKA].GetString(), card.Number(SKL_PRODCENA1), "Kč",
                                  card.Number(SKL_PRODCENA2), "Kč", card.Number(SKL_PRODCENA3), "Kč");
            if (ratio != 0)
                n += std::snprintf(line + n, sizeof line - n, "1 %s je %.2f %s", "ks", 1 / ratio, "bal");
            text.append(line, n);
        }
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_PriceListComplete(benchmark::State& state) {
    const std::vector<StockRow>& cards = Cards();
    StockReportSettings settings;
    settings.clock = StockReportClock{20251231, 14, 3, 9};
    for (auto _ : state) {
        CString text = PriceListText(PRICE_LIST_COMPLETE, cards, settings);
        benchmark::DoNotOptimize(text.GetString());
    }
}

} // namespace

BENCHMARK(BM_SnprintfCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceListComplete)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_PriceListComplete", "BM_SnprintfCells", 2}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
