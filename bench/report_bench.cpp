// Two reports against their baselines, each measured in the same run:
// - the receivables book by VAT date over an invoice book of 100,000 invoices on an embedded
//   company database from the schema (rows read into the report's store and written as KMX text)
//   against the same SELECT fetched plainly through the Firebird layer, every column read; the
//   store's read and the text alone are measured too, to show where the time goes;
// - the complete price list of 100,000 listed cards against the same cells formatted into one
//   string with snprintf.
// Targets: the receivables book within 2x of its baseline, the price list within 1.8x.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FbTestSupport.h"
#include "RatioReporter.h"
#include "app/CompanyDatabase.h"
#include "fb/ibpp.h"
#include "invoicebook/OverviewReports.h"
#include "warehouseprint/StockReports.h"

using namespace QuorvelUniDLL;

namespace {

// Fills a temporary Firebird database with invoices, and a vector with stock cards, and times a
// report over each. MakeBook must run before the benchmarks, since those on the invoice book open
// the file named here. Request gives the store, the text and the plain fetch the same SELECT, so
// they work on the same rows. BM_StoreOnly and BM_TextOnly split the cost of BM_ReceivablesBook
// into reading and writing. The card benchmarks need no database: both take their rows from Cards.
std::string gFolder;
std::string gFile;

// A book of 100,000 invoices of March 2024 in CZK and EUR, each with its receivable, for 50
// customers.
void MakeBook() {
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-reportbench-XXXXXX";
    gFolder = mkdtemp(pattern);
    gFile = gFolder + "/book.fdb";
    CString error;
    if (!CreateTemplateDatabase("", "SYSDBA", "", gFile.c_str(), error)) {
        std::fprintf(stderr, "template: %s\n", error.GetString());
        std::exit(1);
    }
    IBPP::Database db = fbtest::AttachEmbedded(gFile);
    fbtest::Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50) DO BEGIN "
                     "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Odběratel ' || :I, :I); "
                     "I = I + 1; END END");
    // Every date falls on 1 to 28 March, inside the range in Request, so the report should return
    // all the invoices. Invoice 100 gets date 20240317, customer 1 and CZK; invoice 99 gets EUR
    // because 99 divides by 3. Customers run from 1 to 50, matching the keys inserted above. The
    // receivable shares the number and series of its invoice and is half settled, 605 of 1210. The
    // row checks in the benchmarks repeat the 100,000, so they change with it.
    fbtest::Exec(db,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100000) DO BEGIN "
                 "INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, NUMODBERATEL, "
                 "SUMBDPHZAKLADNI, SUMDPHZAKLADNI, SUMSDPHZAKLADNI, MENA, INDEXZAZNAMU) VALUES (:I, 'FA', "
                 "20240301 + MOD(:I, 28), 20240301 + MOD(:I, 28), 20240401, 1 + MOD(:I, 50), 1000, 210, "
                 "1210, IIF(MOD(:I, 3) = 0, 'EUR', 'CZK'), :I); "
                 "INSERT INTO ODBERATELE_311 (CISLODOKLADU, RADADOKLADU, CELKEMMD, CELKEMDAL, MENA, "
                 "INDEXZAZNAMU) VALUES (:I, 'FA', 1210, 605, 'CZK', :I); I = I + 1; END END");
    db->Disconnect();
}

// All values are fixed, the print stamp included, so the report text does not depend on the day of
// the run.
OverviewRequest Request() {
    OverviewRequest request;
    request.kind = OVERVIEW_RECEIVABLES_VAT_DATE;
    request.from = 20240301;
    request.to = 20240331;
    request.companyName = "Vlastní firma s.r.o.";
    request.stamp = OverviewPrintStamp(20261214, "9:05");
    return request;
}

void BM_ReceivablesBook(benchmark::State& state) {
    const OverviewRequest request = Request();
    for (auto _ : state) {
        // The store is created inside the loop, so reading the rows, writing the text and freeing
        // the store are all timed.
        QuorvelDw rows("KNIHAFAKTUR", OverviewSelect(request), "SYSDBA", "", "", gFile.c_str(),
                       DB_KIND_COMPANY, true);
        const CString text = BuildOverviewText(request, rows);
        if (rows.recordCount != 100000)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(text.GetLength());
    }
}

// The same store as in BM_ReceivablesBook without the text, so the gap between the two is roughly
// the cost of the text.
void BM_StoreOnly(benchmark::State& state) {
    const OverviewRequest request = Request();
    for (auto _ : state) {
        QuorvelDw rows("KNIHAFAKTUR", OverviewSelect(request), "SYSDBA", "", "", gFile.c_str(),
                       DB_KIND_COMPANY, true);
        benchmark::DoNotOptimize(rows.recordCount);
    }
}
BENCHMARK(BM_StoreOnly)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
void BM_TextOnly(benchmark::State& state) {
    const OverviewRequest request = Request();
    // Loaded once before the loop; each pass writes the text from the same rows.
    QuorvelDw rows("KNIHAFAKTUR", OverviewSelect(request), "SYSDBA", "", "", gFile.c_str(), DB_KIND_COMPANY,
                   true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildOverviewText(request, rows).GetLength());
    }
}
BENCHMARK(BM_TextOnly)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

// Connecting and building the SELECT stay outside the loop, while the transaction, prepare,
// execute and fetch are timed on each pass.
void BM_PlainFetch(benchmark::State& state) {
    IBPP::Database db = fbtest::AttachEmbedded(gFile);
    const std::string select = OverviewSelect(Request()).GetString();
    for (auto _ : state) {
        IBPP::Transaction tr =
            IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted, IBPP::lrWait);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Prepare(select);
        st->Execute();
        int count = 0;
        int number;
        double amount;
        std::string text;
        while (st->Fetch()) {
            // The three lists group the columns by the type they are read into and together cover
            // 1 to 11 once each. If the SELECT of the report changes its columns, these lists have
            // to follow.
            for (int c : {1, 2, 3, 10, 11})
                st->Get(c, number);
            for (int c : {4, 5, 6, 8})
                st->Get(c, amount);
            for (int c : {7, 9})
                st->Get(c, text);
            ++count;
        }
        tr->Commit();
        // A short read would make the baseline look faster than it is, so it is reported as an
        // error.
        if (count != 100000)
            state.SkipWithError("rows missing");
    }
    db->Disconnect();
}

BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ReceivablesBook)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

constexpr int CARDS = 100000;

// The cards are built on the first call and then shared. Callers fetch them before their timing
// loop, so the building is never measured.
const std::vector<StockRow>& Cards() {
    static const std::vector<StockRow> cards = [] {
        std::vector<StockRow> rows(CARDS);
        for (int i = 0; i < CARDS; ++i) {
            StockRow& row = rows[i];
            row.key = i + 1;
            // Gives the row all its cells, empty, so that the SKL_ indexes below are in range.
            row.cells.assign(SKL_CELL_COUNT, CString());
            char text[64];
            std::snprintf(text, sizeof text, "Šroub M%d pozinkovaný", i);
            row.cells[SKL_NAZEV] = text;
            std::snprintf(text, sizeof text, "859%07d", i);
            row.cells[SKL_KODPOLOZKY] = text;
            row.cells[SKL_MERNAJEDNOTKA] = "ks";
            // The remainder is taken first, so prices repeat every 1,000 cards and run from 10 to
            // 379.63; card 1001 gets "10.370000".
            std::snprintf(text, sizeof text, "%f", 10 + i % 1000 * 0.37);
            row.cells[SKL_PRODCENA1] = text;
            row.cells[SKL_PRODCENA2] = text;
            row.cells[SKL_PRODCENA3] = text;
            row.cells[SKL_DRUHA_MJ] = "bal";
            // Even cards get a zero ratio, so only half of the lines carry the second unit.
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
            // n is the length of the text and is used below as the write offset and the append
            // size, so a whole line has to stay under 512 bytes. The cells made by Cards need far
            // less.
            int n = std::snprintf(line, sizeof line, "%s%s%s%.2f %s%.2f %s%.2f %s",
                                  card.cells[SKL_NAZEV].GetString(), card.cells[SKL_KODPOLOZKY].GetString(),
                                  card.cells[SKL_MERNAJEDNOTKA].GetString(), card.Number(SKL_PRODCENA1), "Kč",
                                  card.Number(SKL_PRODCENA2), "Kč", card.Number(SKL_PRODCENA3), "Kč");
            // The test also keeps 1 / ratio from dividing by zero; a ratio of 12 adds "1 ks je
            // 0.08 bal".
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
    // A fixed clock keeps the printed date and time the same in every pass.
    settings.clock = StockReportClock{20251231, 14, 3, 9};
    for (auto _ : state) {
        CString text = PriceListText(PRICE_LIST_COMPLETE, cards, settings);
        benchmark::DoNotOptimize(text.GetString());
    }
}

BENCHMARK(BM_SnprintfCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceListComplete)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    // This must follow the LC_ALL call, which would overwrite it. Characters are then handled as
    // UTF-8, while numbers keep the decimal point that the price texts use.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    MakeBook();
    // With a limit of 1.8, a baseline of 100 ms allows the price list 180 ms. BM_StoreOnly and
    // BM_TextOnly are in no pair, so they are measured without a target.
    const int status = RunBenchmarks(
        argc, argv,
        {{"BM_ReceivablesBook", "BM_PlainFetch", 2}, {"BM_PriceListComplete", "BM_SnprintfCells", 1.8}});
    // The overload with an error code does not throw when a file cannot be removed, so the status
    // of the benchmarks is still returned.
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
