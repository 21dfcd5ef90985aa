// SQL-mode store on an embedded Firebird database with a 100,000-row, 7-column table: loading
// the table into a store, next to its baseline measured in the same run, a plain fetch of the
// same SELECT through the Firebird layer that reads every value of every row into locals.
// Target: the load within 1.5x of the plain fetch. Also reported: 10,000 new records through
// NewRecord (each takes a sequence value and commits its own INSERT).
//
// A loaded store holds about 35 MB of small blocks. The store keeps the heap that a deleted store
// frees for the next load (the C library would give it back to the system, and the next load
// would fault all of it in again); BM_StoreLoadKeptHeap measures the same load with the heap kept
// by the benchmark itself (M_TRIM_THRESHOLD raised), so the two stay alike.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "FbTestSupport.h"
#include "RatioReporter.h"
#include "fb/ibpp.h"
#include "store/QuorvelDw.h"

using namespace QuorvelUniDLL;

namespace {

const int kRows = BenchSize(100000, 2000);
const int kNewRecords = BenchSize(10000, 200);
const char kSelect[] = "SELECT * FROM BENCH ORDER BY INDEXZAZNAMU";

std::string gFolder;
std::string gFile;

using fbtest::Exec;

IBPP::Database Attach() {
    return fbtest::AttachEmbedded(gFile);
}

void MakeDatabase() {
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-sqlbench-XXXXXX";
    gFolder = mkdtemp(pattern);
    gFile = gFolder + "/bench.fdb";
    IBPP::Database db = IBPP::DatabaseFactory("", gFile, "SYSDBA", "", "", "WIN1250",
                                              "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
    db->Create(3);
    const char columns[] =
        "NAZEV VARCHAR(40), MESTO VARCHAR(30), POCET INTEGER, CENA NUMERIC(15,2), "
        "DATUM DATE, KURZ DOUBLE PRECISION, MALE SMALLINT, VYBERZAZNAMU INTEGER DEFAULT 0, "
        "INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY";
    // Every table of a company database has the descending index of its key, by which the load
    // looks up the highest key; without it the load would read the table twice.
    for (const char* table : {"BENCH", "NOVE"}) {
        Exec(db, std::string("CREATE TABLE ") + table + " (" + columns + ")");
        Exec(db, std::string("CREATE DESCENDING INDEX IXD_") + table + " ON " + table + " (INDEXZAZNAMU)");
        Exec(db, std::string("CREATE SEQUENCE SI_") + table);
    }
    Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kRows) +
                 ") DO BEGIN INSERT INTO BENCH VALUES ('Odběratel číslo ' || :I, 'Plzeň', :I, :I * 1.25, "
                 "DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), :I / 7.0, MOD(:I, 100), MOD(:I, 2), :I); "
                 "I = I + 1; END END");
    db->Disconnect();
}

// The plain fetch: every value of every row read into locals of the column's type.
void BM_PlainFetch(benchmark::State& state) {
    IBPP::Database db = Attach();
    for (auto _ : state) {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(kSelect);
        st->Execute();
        std::string name, city, date;
        int32_t count = 0, selected = 0, index = 0;
        int16_t small = 0;
        double price = 0, rate = 0;
        long rows = 0;
        while (st->Fetch()) {
            st->Get(1, name);
            st->Get(2, city);
            st->Get(3, count);
            st->Get(4, price);
            st->Get(5, date);
            st->Get(6, rate);
            st->Get(7, small);
            st->Get(8, selected);
            st->Get(9, index);
            benchmark::DoNotOptimize(name.data());
            ++rows;
        }
        tr->Rollback();
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    db->Disconnect();
}

// A store that keeps the shared connection of the kind open, as the program's global stores do.
std::unique_ptr<QuorvelDw> Keeper() {
    return std::make_unique<QuorvelDw>("NOVE", "SELECT * FROM NOVE", "SYSDBA", "", "", gFile.c_str(),
                                       DB_KIND_COMPANY, true);
}

void BM_StoreLoad(benchmark::State& state) {
    auto keeper = Keeper();
    for (auto _ : state) {
        auto store = std::make_unique<QuorvelDw>("BENCH", kSelect, "SYSDBA", "", "", gFile.c_str(),
                                                 DB_KIND_COMPANY, true);
        if (store->recordCount != kRows)
            state.SkipWithError("wrong record count");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StoreLoadKeptHeap(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    BM_StoreLoad(state);
}

void BM_NewRecord10000(benchmark::State& state) {
    for (auto _ : state) {
        auto store = Keeper();
        for (int i = 0; i < kNewRecords; ++i)
            if (store->NewRecord() != 0)
                state.SkipWithError("NewRecord failed");
        state.PauseTiming();
        store->fbSql->Execute("DELETE FROM NOVE");
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNewRecords);
}

BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_StoreLoadKeptHeap)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_NewRecord10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    MakeDatabase();
    const int status = RunBenchmarks(argc, argv, {{"BM_StoreLoad", "BM_PlainFetch", 1.5}});
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
