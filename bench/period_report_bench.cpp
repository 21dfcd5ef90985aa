// The period inventory list and the purchase and sales recapitulation on an embedded company
// database from the schema with 1,000 cards and 100,000 movements: each report from its statement
// through the store to its KMX text, next to its baseline measured in the same run: the same
// statement with the same values run directly through the Firebird layer, every column of every
// row fetched as text. Target: each within 1.5x of its baseline.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "FbTestSupport.h"
#include "RatioReporter.h"
#include "app/CompanyDatabase.h"
#include "fb/ibpp.h"
#include "warehouseprint/PeriodReportTexts.h"

using namespace QuorvelUniDLL;

namespace {

const int kCards = BenchSize(1000, 100);
const int kMovements = BenchSize(100000, 5000);
const int kPerDay = kMovements / 250;
const DateInt kFrom = 20000201; // about a third of the movements lie before the period
const DateInt kTo = 20000301;

std::string gFolder;
std::string gFile;

// Cards 1-1000 with codes and units; movements in runs of ten of one kind, three receipt runs in
// every five, spread over 250 days from 1 January 2000.
void MakeDatabase() {
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-periodbench-XXXXXX";
    gFolder = mkdtemp(pattern);
    gFile = gFolder + "/firma.fdb";
    CString error;
    if (!CreateTemplateDatabase("", "SYSDBA", "", gFile.c_str(), error)) {
        std::fprintf(stderr, "template: %s\n", error.GetString());
        std::exit(1);
    }
    IBPP::Database db = fbtest::AttachEmbedded(gFile);
    fbtest::Exec(db,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kCards) +
                     ") DO BEGIN INSERT INTO SKLADI (NAZEV, KODPOLOZKY, MERNAJEDNOTKA, INDEXZAZNAMU) VALUES "
                     "('Karta ' || :I, 'K' || :I, 'ks', :I); I = I + 1; END END");
    fbtest::Exec(db,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN WHILE (I <= " +
                     std::to_string(kMovements) + ") DO BEGIN K = 1 + MOD(I, " + std::to_string(kCards) +
                     "); IF (MOD(I / 10, 5) < 3) THEN INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, "
                     "MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, DRUHPOHYBU, INDEXZAZNAMU) VALUES (20000101 + "
                     ":I / " + std::to_string(kPerDay) + ", :K, 5, 10, 50, 'P', :I); ELSE INSERT INTO SKLADVYDEJ (DATUMPOHYBU, "
                     "INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, DRUHPOHYBU, INDEXZAZNAMU) VALUES "
                     "(20000101 + :I / " + std::to_string(kPerDay) + ", :K, 4, 12, 48, 'V', :I); I = I + 1; END END");
    db->Disconnect();
}

StockDataSource Source() {
    StockDataSource source;
    source.user = "SYSDBA";
    source.databaseFile = gFile.c_str();
    return source;
}

// A store that keeps the shared connection open, as the card window's stores do.
std::unique_ptr<QuorvelDw> Keeper() {
    return std::make_unique<QuorvelDw>("MJ", "SELECT * FROM MJ", "SYSDBA", "", "", gFile.c_str(),
                                       DB_KIND_COMPANY, true);
}

StockReportSettings Settings() {
    StockReportSettings settings;
    settings.clock = StockReportClock{20000301, 12, 0, 0};
    return settings;
}

// The statement with its values run through the Firebird layer, every column fetched as text.
void Baseline(benchmark::State& state, const CString& select, const std::vector<int>& values) {
    IBPP::Database db = fbtest::AttachEmbedded(gFile);
    for (auto _ : state) {
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(select.GetString());
        for (size_t i = 0; i < values.size(); ++i)
            st->Set(static_cast<int>(i + 1), static_cast<int32_t>(values[i]));
        st->Execute();
        size_t bytes = 0;
        std::string text;
        while (st->Fetch())
            for (int c = 1; c <= st->Columns(); ++c)
                if (!st->Get(c, text))
                    bytes += text.size();
        benchmark::DoNotOptimize(bytes);
        tr->Commit();
    }
    db->Disconnect();
}

void BM_PeriodInventoryBaseline(benchmark::State& state) {
    Baseline(state, PeriodInventorySelect(), {kFrom, kFrom, kFrom, kFrom, kTo});
}

void BM_PeriodInventory(benchmark::State& state) {
    auto keeper = Keeper();
    const StockDataSource source = Source();
    for (auto _ : state) {
        std::unique_ptr<QuorvelDw> store(
            source.Open("UNION_SKL_POH_OPT", PeriodInventorySelect(), {kFrom, kFrom, kFrom, kFrom, kTo}));
        const CString text =
            PeriodInventoryText(PeriodInventoryLines(AllRows(*store)), kFrom, kTo, false, Settings());
        if (store->recordCount != kCards)
            state.SkipWithError("wrong card count");
        benchmark::DoNotOptimize(text.GetLength());
    }
}

void BM_RecapitulationBaseline(benchmark::State& state) {
    Baseline(state, PurchaseSalesRecapSelect(), {kFrom, kTo});
}

void BM_Recapitulation(benchmark::State& state) {
    auto keeper = Keeper();
    const StockDataSource source = Source();
    for (auto _ : state) {
        std::unique_ptr<QuorvelDw> store(
            source.Open("UNION_SKL_POH_OPT", PurchaseSalesRecapSelect(), {kFrom, kTo}));
        const CString text = PurchaseSalesRecapText(AllRows(*store), kFrom, kTo, Settings());
        if (store->recordCount < kCards)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(text.GetLength());
    }
}

BENCHMARK(BM_PeriodInventoryBaseline)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_PeriodInventory)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_RecapitulationBaseline)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Recapitulation)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    MakeDatabase();
    const int status = RunBenchmarks(argc, argv, {{"BM_PeriodInventory", "BM_PeriodInventoryBaseline", 1.5},
         {"BM_Recapitulation", "BM_RecapitulationBaseline", 1.5}});
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
