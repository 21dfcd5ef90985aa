// The valuation engine on an embedded company database from the schema with 1,000 cards and
// 100,000 movements (one card holds 10,000 of them), valued by FIFO at purchase prices:
// - the in-memory totals of every card, next to its baseline measured in the same run: the same
//   grouped sums and per-card receipt reads fetched directly through the Firebird layer;
// - the card update after a movement of the 10,000-movement card, after a receipt dated before
//   all others, next to the same sums and receipt read through the Firebird layer.
// Target: each within 2x of its baseline.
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
#include "warehouse/StockValuationEngine.h"

using namespace QuorvelUniDLL;

namespace {

const int kCards = BenchSize(1000, 100);
const int kMovements = BenchSize(100000, 5000);
const int kPerDay = kMovements / 250;
const int kBigCard = 1; // 10,000 movements

std::string gFolder;
std::string gFile;

using fbtest::Exec;

IBPP::Database Attach() {
    return fbtest::AttachEmbedded(gFile);
}

// Cards 1-1000; movements in runs of ten of one kind, three receipt runs in every five, spread
// over 250 days.
// The big card gets every tenth movement (10,000, both kinds); the others share the rest.
void MakeDatabase() {
    fbtest::PrepareLockFolder();
    char pattern[] = "/tmp/qv-stockbench-XXXXXX";
    gFolder = mkdtemp(pattern);
    gFile = gFolder + "/firma.fdb";
    CString error;
    if (!CreateTemplateDatabase("", "SYSDBA", "", gFile.c_str(), error)) {
        std::fprintf(stderr, "template: %s\n", error.GetString());
        std::exit(1);
    }
    IBPP::Database db = Attach();
    Exec(db,
         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kCards) +
             ") DO BEGIN INSERT INTO SKLADI (NAZEV, INDEXZAZNAMU) VALUES ('Karta ' || :I, :I); I = I + 1; "
             "END END");
    Exec(
        db,
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN WHILE (I <= " +
            std::to_string(kMovements) + ") DO BEGIN IF (MOD(I, 10) = 0) THEN K = 1; ELSE K = 2 + MOD(I, " +
            std::to_string(kCards - 1) +
            "); IF (MOD(I / 10, 5) < 3) THEN INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, "
            "CENAZAMJNAKUP, CENACELKEM, DRUHPOHYBU, CENAZAMJPRODEJ, INDEXZAZNAMU) VALUES (20000101 + :I / " +
            std::to_string(kPerDay) + ", "
            ":K, 5, 10 + MOD(:I, 7), 5 * (10 + MOD(:I, 7)), 'P', 20, :I); ELSE INSERT INTO SKLADVYDEJ "
            "(DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, DRUHPOHYBU, INDEXZAZNAMU) "
            "VALUES (20000101 + :I / " + std::to_string(kPerDay) + ", :K, 4, 12, 48, 'V', :I); I = I + 1; END END");
    // The receipt dated before all others.
    Exec(db, "INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, "
             "DRUHPOHYBU, INDEXZAZNAMU) VALUES (19990101, 1, 7, 9, 63, 'P', " +
                 std::to_string(kMovements + 1) + ")");
    Exec(db, "UPDATE PARAMSKLADCEN SET STOCKVALUATIONMETHOD = 1");
    Exec(db, "UPDATE SKLADI SET ZUSTATEKNASKLADEMJ = 100");
    db->Disconnect();
}

StockDataSource Source() {
    StockDataSource source;
    source.user = "SYSDBA";
    source.databaseFile = gFile.c_str();
    return source;
}

GlobalSettings FifoSettings() {
    GlobalSettings settings;
    settings.gStockValuationMethod = VALUATION_FIFO_PURCHASE;
    return settings;
}

// A store that keeps the shared connection open, as the card window's stores do.
std::unique_ptr<QuorvelDw> Keeper() {
    return std::make_unique<QuorvelDw>("MJ", "SELECT * FROM MJ", "SYSDBA", "", "", gFile.c_str(),
                                       DB_KIND_COMPANY, true);
}

double FetchDouble(IBPP::Statement& st, int column) {
    double value = 0;
    st->Get(column, value);
    return value;
}

// The grouped sums of both kinds and each card's receipts, as the totals read them.
void BaselineTotals(const IBPP::Database& db) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    double sum = 0;
    for (const char* kind : {"P", "V"}) {
        st->Execute(std::string("SELECT INDEXPOLOZKY, SUM(MNOZSTVIMJ) AS SUM_MNOZSTVI, SUM(CENACELKEM) AS "
                                "SUM_CENACELKEM, MIN(VYBERZAZNAMU) AS VYBERZAZNAMU, MIN(INDEXZAZNAMU) AS "
                                "INDEXZAZNAMU FROM UNION_SKL_POH_OPT WHERE DRUHPOHYBU = '") +
                    kind + "' GROUP BY INDEXPOLOZKY ORDER BY INDEXPOLOZKY");
        while (st->Fetch())
            sum += FetchDouble(st, 2) + FetchDouble(st, 3);
    }
    st->Execute("SELECT * FROM SKLADI ORDER BY NAZEV");
    while (st->Fetch())
        sum += FetchDouble(st, 15);
    IBPP::Statement receipts = IBPP::StatementFactory(db, tr);
    receipts->Prepare("SELECT MNOZSTVIMJ, CENAZAMJNAKUP,VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADPRIJEM WHERE "
                      "INDEXPOLOZKY = ? ORDER BY DATUMPOHYBU, INDEXZAZNAMU");
    for (int key = 1; key <= kCards; ++key) {
        receipts->Set(1, key);
        receipts->Execute();
        while (receipts->Fetch())
            sum += FetchDouble(receipts, 1) * FetchDouble(receipts, 2);
    }
    benchmark::DoNotOptimize(sum);
    tr->Commit();
}

void BM_TotalsBaseline(benchmark::State& state) {
    IBPP::Database db = Attach();
    for (auto _ : state)
        BaselineTotals(db);
    db->Disconnect();
}

void BM_ComputeCardTotalsForAll(benchmark::State& state) {
    auto keeper = Keeper();
    const StockDataSource source = Source();
    const GlobalSettings settings = FifoSettings();
    StockValuationEngine engine(source, nullptr, nullptr, settings);
    for (auto _ : state) {
        std::unique_ptr<QuorvelDw> totals(engine.ComputeCardTotalsForAll(-1));
        if (totals->recordCount != kCards)
            state.SkipWithError("wrong card count");
    }
}

// The big card's receipts and issues sums and its receipts, in one transaction.
void BM_CardUpdateBaseline(benchmark::State& state) {
    IBPP::Database db = Attach();
    for (auto _ : state) {
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        double sum = 0;
        for (const char* table : {"SKLADPRIJEM", "SKLADVYDEJ"}) {
            st->Prepare(
                std::string("SELECT SUM(MNOZSTVIMJ) AS MN, SUM(CENACELKEM) AS CEL, SUM(VYBERZAZNAMU) AS "
                            "VYBERZAZNAMU, COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM ") +
                table + " WHERE INDEXPOLOZKY = ?");
            st->Set(1, kBigCard);
            st->Execute();
            while (st->Fetch())
                sum += FetchDouble(st, 1) + FetchDouble(st, 2);
        }
        st->Prepare("SELECT MNOZSTVIMJ, CENAZAMJNAKUP,VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADPRIJEM WHERE "
                    "INDEXPOLOZKY = ? ORDER BY DATUMPOHYBU, INDEXZAZNAMU");
        st->Set(1, kBigCard);
        st->Execute();
        while (st->Fetch())
            sum += FetchDouble(st, 1) * FetchDouble(st, 2);
        benchmark::DoNotOptimize(sum);
        tr->Commit();
    }
    db->Disconnect();
}

// The card window's side of the update: the movement's card is the big one.
class BenchDisplay : public StockDisplay {
public:
    explicit BenchDisplay(QuorvelDw* cards) : cards_(cards) {}
    int SelectRecordByIndex(int key) override {
        const int position = cards_->FindPosition(key);
        cards_->currentPosition = position >= 0 ? position : 0;
        return position >= 0;
    }
    void ShowDetailRow(int, const CString&) override {}
    int AskYesNo(const CString&, const CString&) override { return IDYES; }
    void SetWaitCursor(bool) override {}
    void NaplnList() override {}
    int MovementMode() override { return 1; }
    int PreviousMovementItem() override { return -1; }
    int LastRemovedMovementItem() override { return kBigCard; }
    void ReloadMovementCard() override { SelectRecordByIndex(kBigCard); }

private:
    QuorvelDw* cards_;
};

void BM_UpdateCardsAfterMovement(benchmark::State& state) {
    const StockDataSource source = Source();
    auto cards = source.Open("SkladI", "SELECT * FROM SKLADI ORDER BY NAZEV");
    const GlobalSettings settings = FifoSettings();
    BenchDisplay display(cards);
    StockValuationEngine engine(source, cards, &display, settings);
    for (auto _ : state)
        engine.UpdateCardsAfterMovement();
    const int position = cards->FindPosition(kBigCard);
    state.counters["balance"] = cards->viewOrder[position]->cells[SKL_ZUSTATEKNASKLADEMJ].dblVal;
    delete cards;
}

BENCHMARK(BM_TotalsBaseline)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ComputeCardTotalsForAll)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_CardUpdateBaseline)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_UpdateCardsAfterMovement)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    MakeDatabase();
    const int status = RunBenchmarks(argc, argv, {{"BM_ComputeCardTotalsForAll", "BM_TotalsBaseline", 2},
         {"BM_UpdateCardsAfterMovement", "BM_CardUpdateBaseline", 2}});
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
