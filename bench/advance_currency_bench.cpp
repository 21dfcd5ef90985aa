// The upgrade step that gives the advances of an older release their currency (AddAdvanceCurrencies)
// on a company database whose book holds 100,000 invoices and whose advances registers hold 3,000
// advances without one (the size, the number of invoices, is the benchmark's argument; the
// advances are 3 in 100 of it), next to its baseline measured in the same run: a plain fetch
// through the Firebird layer of the book's and the advances' columns the step decides by, every
// value read into a local of its type. Target: the step within 2x of the plain fetch, so that the
// start that fills the currencies takes about as long as one with nothing to fill. Beside it, the
// step on the same database once every advance has its currency (one look-up per table).
//
// Before each run of the step the advances lose their currency again (not timed): the column
// stays, so the step's work is the fill itself.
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
#include "app/SchemaUpgrades.h"
#include "app/StartupRules.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

using namespace QuorvelUniDLL;

namespace {

const int kInvoices = BenchSize(100000, 1000);

std::string gFolder;
std::string gDatabase; // native path of the company database

IBPP::Database Connect() {
    return fbtest::AttachEmbedded(gDatabase);
}

// Runs the statement on a connection of its own.
void Exec(const std::string& sql) {
    IBPP::Database db = Connect();
    fbtest::Exec(db, sql);
    db->Disconnect();
}

// The company database of the template with the book and the advances of the size: invoices of
// series FA numbered 24000001 and on, every 100th one a second series ZF of its predecessor's
// number, one in ten in EUR; each advance names an invoice (every 10th one a document that is
// none), two in three in the register, the others settled.
bool MakeCompany(int invoices) {
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-advancebench-XXXXXX";
    gFolder = mkdtemp(pattern);
    if (!plat::PrepareDataFolder(gFolder))
        return false;
    LoadQuorvelConfText("admin_user=SYSDBA\nadmin_password=\napp_user=SYSDBA\napp_password=\n"
                        "second_user=QVREAD\nsecond_password=x\n");
    CString error, companyFile;
    companyFile.Format("%s\\%s", FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
    if (!CreateTemplateDatabase("", "SYSDBA", "", companyFile, error)) {
        std::fprintf(stderr, "%s\n", error.GetString());
        return false;
    }
    gDatabase = plat::NativePath(companyFile.GetString());
    const std::string rows = std::to_string(invoices), advances = std::to_string(invoices * 3 / 100);
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + rows +
         ") DO BEGIN INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, DATUMVYSTA, NUMODBERATEL, CELKEMKUHRADE, "
         "MENA, INDEXZAZNAMU) VALUES (24000000 + IIF(MOD(:I, 100) = 0, :I - 1, :I), IIF(MOD(:I, 100) = 0, "
         "'ZF', 'FA'), 20240101, :I, :I * 12.1, IIF(MOD(:I, 10) = 3, 'EUR', 'CZK'), :I + 1000); I = I + 1; "
         "END END");
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D VARCHAR(20); BEGIN WHILE (I <= " + advances +
         ") DO BEGIN D = IIF(MOD(:I, 10) = 0, 'Z' || :I, CAST(24000000 + :I * 33 AS VARCHAR(20))); IF "
         "(MOD(:I, 3) = 0) THEN INSERT INTO VYUCTOVANEZALOHY (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, "
         "RADAFA, CISLOFA, INDEXZAZNAMU) VALUES (20240201, :D, :I * 33 * 12.1, 'FA', 24000000 + :I * 33, "
         ":I + 1000); ELSE INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, "
         "INDEXZAZNAMU) VALUES (20240201, :D, 500, :I + 1000); I = I + 1; END END");
    return true;
}

// The station's company: the manager and the advances register's store, open as at the start.
struct Company {
    GlobalTables tables;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::unique_ptr<QuorvelDw> register_;
    Company() {
        manager = std::make_unique<QuorvelFBManagerCore>(FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
        tables.gFbManager = manager.get();
        register_ = std::make_unique<QuorvelDw>("EvidenceZaloh",
                                                "SELECT * FROM EVIDENCEZALOH ORDER BY DATUMVYSTAVENI, "
                                                "INDEXZAZNAMU",
                                                "SYSDBA", "", "", gDatabase.c_str(), DB_KIND_COMPANY, true);
        tables.gStoreEvidenceZaloh = register_.get();
    }
};

// The number of advances still without a currency.
std::string WithoutCurrency() {
    IBPP::Database db = Connect();
    const std::string count =
        fbtest::Scalar(db, "SELECT (SELECT COUNT(*) FROM EVIDENCEZALOH WHERE MENAZALOHY IS "
                           "NULL) + (SELECT COUNT(*) FROM VYUCTOVANEZALOHY WHERE MENAZALOHY IS "
                           "NULL) FROM RDB$DATABASE");
    db->Disconnect();
    return count;
}

void ForgetCurrencies() {
    Exec("UPDATE EVIDENCEZALOH SET MENAZALOHY = NULL");
    Exec("UPDATE VYUCTOVANEZALOHY SET MENAZALOHY = NULL");
}

void BM_PlainFetchOfBookAndAdvances(benchmark::State& state) {
    IBPP::Database db = Connect();
    const char* const selects[] = {
        "SELECT CISLOFA, RADAFA, MENA, CELKEMKUHRADE, INDEXZAZNAMU FROM KNIHAFAKTUR",
        "SELECT CISLOFA, DOKLADZALOHY, MENAZALOHY, CASTKAZALOHY, INDEXZAZNAMU FROM VYUCTOVANEZALOHY",
        "SELECT DATUMVYSTAVENI, DOKLADZALOHY, MENAZALOHY, CASTKAZALOHY, INDEXZAZNAMU FROM EVIDENCEZALOH",
    };
    long total = 0;
    for (auto _ : state) {
        for (const char* select : selects) {
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr);
            st->Execute(select);
            int32_t number = 0, key = 0;
            std::string series, currency;
            double amount = 0;
            while (st->Fetch()) {
                st->Get(1, number);
                st->Get(2, series);
                st->Get(3, currency);
                st->Get(4, amount);
                st->Get(5, key);
                benchmark::DoNotOptimize(number + key + amount + series.size() + currency.size());
                ++total;
            }
            tr->Rollback();
        }
    }
    state.SetItemsProcessed(total);
    db->Disconnect();
}

void BM_FillAdvanceCurrencies(benchmark::State& state) {
    Company company;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetCurrencies();
        state.ResumeTiming();
        AddAdvanceCurrencies(company.tables);
        state.PauseTiming();
        if (WithoutCurrency() != "0")
            state.SkipWithError("an advance was left without its currency");
        state.ResumeTiming();
    }
}

void BM_AdvanceCurrenciesAllThere(benchmark::State& state) {
    Company company;
    AddAdvanceCurrencies(company.tables);
    for (auto _ : state)
        AddAdvanceCurrencies(company.tables);
    if (WithoutCurrency() != "0")
        state.SkipWithError("an advance was left without its currency");
}

BENCHMARK(BM_PlainFetchOfBookAndAdvances)
    ->Arg(kInvoices)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_FillAdvanceCurrencies)
    ->Arg(kInvoices)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AdvanceCurrenciesAllThere)
    ->Arg(kInvoices)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2.0));

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const bool made = MakeCompany(kInvoices);
    const std::string size = "/" + std::to_string(kInvoices);
    const std::string fill = "BM_FillAdvanceCurrencies" + size, there = "BM_AdvanceCurrenciesAllThere" + size,
                      plain = "BM_PlainFetchOfBookAndAdvances" + size;
    const int status =
        made ? RunBenchmarks(argc, argv,
                             {{fill.c_str(), plain.c_str(), 2}, {there.c_str(), plain.c_str(), 0.1}})
             : 1;
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
