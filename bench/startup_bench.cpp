// The load of the global tables at start-up on a company database whose ADRESY and KNIHAFAKTUR
// hold 100,000 rows each, next to its baseline measured in the same run: a plain fetch through
// the Firebird layer of the same SELECTs on the same databases, every value of every row read
// into a local of its column's type. Target: the load within 2x of the plain fetch. The load also
// opens the station files and runs the (then idle) upgrade chain, which the baseline does not.
// Beside them, the work of a first start on a new data folder: the station's templates and
// settings, the template database, the first company and the company list, the grants, and the
// first load of the global tables with its upgrade chain (no window; no baseline).
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "app/CompanyDatabase.h"
#include "app/GlobalTableLoad.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

using namespace QuorvelUniDLL;

namespace {

const int kRows = 100000;
const char kLocal[] = "Data\\source\\";
const char kWarehouse[] = "Data\\source\\Sklad\\";

std::string gFolder;
// The database (native path) and SELECT of every store the load opens.
std::vector<std::pair<std::string, std::string>> gSelects;

void Exec(const IBPP::Database& db, const std::string& sql) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->ExecuteImmediate(sql);
    tr->Commit();
}

std::string Native(const char* programPath) {
    return plat::NativePath(programPath);
}

struct Station {
    GlobalTables tables;
    GlobalSettings settings;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::unique_ptr<QuorvelDw> settingsStore;
    Station() {
        manager = std::make_unique<QuorvelFBManagerCore>(FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
        settingsStore = std::make_unique<QuorvelDw>(GLOB_PARAM_FILE, -1);
        tables.gFbManager = manager.get();
        tables.gStoreGlobParam = settingsStore.get();
    }
    bool Load() { return LoadGlobalTables(tables, settings, kLocal, kWarehouse, nullptr); }
    ~Station() { DeleteGlobalStores(tables); }
};

bool MakeStation() {
    char pattern[] = "/tmp/qv-startupbench-XXXXXX";
    gFolder = mkdtemp(pattern);
    // The engine's lock memory in the bench's own folder, root's too: no other engine maps it.
    const std::string lock = gFolder + "/engine-lock";
    std::filesystem::create_directories(lock);
    setenv("FIREBIRD_LOCK", lock.c_str(), 1);
    if (!plat::PrepareDataFolder(gFolder))
        return false;
    LoadQuorvelConfText("admin_user=SYSDBA\nadmin_password=\napp_user=SYSDBA\napp_password=\n"
                        "second_user=QVREAD\nsecond_password=x\n");
    CString error, companyFile, listFile;
    companyFile.Format("%s\\%s", FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
    listFile.Format("%s\\SEZNAMUCETNICHJEDNOTEK.FDB", FIRST_DATABASE_FOLDER);
    if (!WriteStationTemplates(kLocal, error) || !WriteFirstSettingsFile(GLOB_PARAM_FILE, error) ||
        !CreateTemplateDatabase("", "SYSDBA", "", companyFile, error) ||
        !CreateCompanyList("", "SYSDBA", "", listFile, FIRST_COMPANY_NAME, FIRST_DATABASE_FILE, error)) {
        std::fprintf(stderr, "%s\n", error.GetString());
        return false;
    }
    IBPP::Database db = IBPP::DatabaseFactory("", Native(companyFile), "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    const std::string rows = std::to_string(kRows);
    Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + rows +
                 ") DO BEGIN INSERT INTO ADRESY (NAZEVFIRMY, ICO, DICO, ULICECISLODOMU, PSCODB, OBEC, "
                 "SPLATNOSTDNI, INDEXZAZNAMU) VALUES ('Odběratel ' || :I, :I, 'CZ' || :I, 'Hlavní ' || :I, "
                 "'301 00', 'Plzeň', 14, :I + 1000); I = I + 1; END END");
    Exec(db,
         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + rows +
             ") DO BEGIN INSERT INTO KNIHAFAKTUR (CISLOFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, NUMODBERATEL, "
             "FORMAUHRADY, TEXTTOP, SUMBDPHZAKLADNI, SUMDPHZAKLADNI, CELKEMKUHRADE, MENA, RADAFA, "
             "INDEXZAZNAMU) VALUES (:I, 20240101, 20240101, 20240115, :I + 1000, 'Převodem', "
             "'Fakturujeme Vám', :I * 10.0, :I * 2.1, :I * 12.1, 'CZK', 'FA', :I + 1000); I = I + 1; "
             "END END");
    db->Disconnect();

    // The first load runs the upgrade chain's changes; the SELECTs are those of its stores.
    Station station;
    station.Load();
    for (QuorvelDw* GlobalTables::*member : kGlobalStoreMembers) {
        QuorvelDw* store = station.tables.*member;
        if (store && store->fbSql && store->fbSql->readFailed == false &&
            !store->fbSql->GetSqlText().IsEmpty())
            gSelects.emplace_back(Native(store->fbSql->GetDatabaseFile()), store->fbSql->GetSqlText().str());
    }
    for (const char* select : {"SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU",
                               "SELECT * FROM PARAMPRODEJCEN ORDER BY INDEXZAZNAMU"})
        gSelects.emplace_back(Native(companyFile), select);
    return true;
}

// Reads every value of the fetched row into a local of its column's type.
void ReadRow(IBPP::Statement& st, int columns) {
    std::string text;
    int32_t whole = 0;
    int64_t large = 0;
    double real = 0;
    int16_t small = 0;
    for (int c = 1; c <= columns; ++c) {
        if (st->ColumnScale(c) != 0) {
            st->Get(c, real);
            continue;
        }
        switch (st->ColumnType(c)) {
        case IBPP::sdString:
            st->Get(c, text);
            break;
        case IBPP::sdSmallint:
            st->Get(c, small);
            break;
        case IBPP::sdInteger:
            st->Get(c, whole);
            break;
        case IBPP::sdLargeint:
            st->Get(c, large);
            break;
        default:
            st->Get(c, real);
            break;
        }
    }
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(whole + large + real + small);
}

void BM_PlainFetchOfTheLoad(benchmark::State& state) {
    std::map<std::string, IBPP::Database> databases;
    for (const auto& [file, select] : gSelects)
        if (!databases.count(file)) {
            databases[file] = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
            databases[file]->Connect();
        }
    long total = 0;
    for (auto _ : state) {
        for (const auto& [file, select] : gSelects) {
            IBPP::Transaction tr = IBPP::TransactionFactory(databases[file]);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(databases[file], tr);
            st->Prepare(select);
            st->Execute();
            const int columns = st->Columns();
            while (st->Fetch()) {
                ReadRow(st, columns);
                ++total;
            }
            tr->Rollback();
        }
    }
    state.SetItemsProcessed(total);
    for (auto& entry : databases)
        entry.second->Disconnect();
}

void BM_LoadGlobalTables(benchmark::State& state) {
    for (auto _ : state) {
        auto station = std::make_unique<Station>();
        if (!station->Load() || station->tables.gStoreAdresy->recordCount != kRows ||
            station->tables.gStoreKnihaFaktur->recordCount != kRows)
            state.SkipWithError("the load failed");
        state.PauseTiming();
        station.reset();
        state.ResumeTiming();
    }
}

// The folder of one first start, made afresh for each.
std::string NewFirstStartFolder() {
    char pattern[] = "/tmp/qv-firststart-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

void BM_FirstStartOnANewDataFolder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = NewFirstStartFolder();
        state.ResumeTiming();
        CString error;
        bool done = !folder.empty() && plat::PrepareDataFolder(folder + "/data") &&
                    WriteStationTemplates(STATION_TEMPLATE_FOLDER, error) && CreateFirstDatabases(error) &&
                    WriteFirstSettingsFile(GLOB_PARAM_FILE, error);
        if (done) {
            Station station;
            done = station.Load();
        }
        state.PauseTiming();
        if (!done)
            state.SkipWithError(("the first start failed: " + std::string(error.GetString())).c_str());
        plat::PrepareDataFolder(gFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlainFetchOfTheLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));
BENCHMARK(BM_LoadGlobalTables)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));
BENCHMARK(BM_FirstStartOnANewDataFolder)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const bool made = MakeStation();
    const int status = made ? RunBenchmarks(argc, argv, {{"BM_LoadGlobalTables", "BM_PlainFetchOfTheLoad", 2}}) : 1;
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
