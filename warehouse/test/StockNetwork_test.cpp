// The card update after a movement and the whole-warehouse recomputation on a company database of
// the loopback server of the network-mode tests (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD,
// FB_TEST_DIR), through a data source filled from a database manager; skipped without it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "WarehouseFixture.h"
#include "app/CompanyDatabase.h"
#include "plat/files.h"
#include "warehouse/LogisticsRegisters.h"
#include "warehouse/StockIssue.h"

namespace whtest {
namespace {

// Every test gets its own company database in a fresh directory on the server. The source takes
// its connection from the manager, and tests change the data through it or through a second
// connection.
class StockNetworkTest : public dwtest::StoreTest {
protected:
    void SetUp() override {
        // The server name is read before anything else because TearDown uses it to tell whether
        // the set-up was skipped.
        server = dwtest::Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        StoreTest::SetUp();
        const std::string admin = dwtest::Env("FB_TEST_USER");
        const std::string password = dwtest::Env("FB_TEST_PASSWORD");
        const std::string top = dwtest::Env("FB_TEST_DIR");
        // The process number keeps the directories of test runs going on at the same time apart.
        dir = top + "/stock_" + std::to_string(getpid() % 100000);
        std::filesystem::create_directory(dir);
        struct stat owner {};
        stat(top.c_str(), &owner);
        // The server creates the database file itself, so the directory is given to the owner of
        // FB_TEST_DIR; otherwise a server running as that user could not write into it.
        ASSERT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
        plat::SetDataFolder(folder.Path());
        CString error;
        ASSERT_TRUE(CreateTemplateDatabase(server.c_str(), admin.c_str(), password.c_str(),
                                           (dir + "/DATAQUORVEL.FDB").c_str(), error))
            << error.str();
        manager = std::make_unique<QuorvelFBManagerCore>(dir.c_str(), "DATAQUORVEL.FDB");
        // Server, user and password have to be in place before SetManager, which fills the source
        // from them.
        manager->settings->server = server.c_str();
        gDbUserName = admin.c_str();
        gDbPassword = password.c_str();
        source.SetManager(manager.get());
    }
    void TearDown() override {
        // TearDown also runs after a skip. The base SetUp was not called then, so its TearDown
        // must not be either.
        if (server.empty())
            return;
        // The manager goes before its database directory is deleted. The error_code form of
        // remove_all keeps a failed removal from throwing out of TearDown.
        manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        plat::SetDataFolder("");
        StoreTest::TearDown();
    }
    // Each statement is committed on its own, so stores opened later and other connections see it.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void Run(const char* statement) {
        auto tr = source.Begin();
        ASSERT_GE(tr->Execute(statement), 0) << statement;
        ASSERT_TRUE(tr->Commit());
    }

    fbtest::TempFolder folder;
    std::string server, dir;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    StockDataSource source;
    GlobalSettings settings;
};

// FIFO by hand: 10 units at 100 and 3 at 120 come in, 8 go out of the oldest batch. Left are 2 at
// 100 and 3 at 120, that is 5 units worth 200 + 360 = 560.
TEST_F(StockNetworkTest, CardUpdateAndRecalculationOnTheServer) {
    Run("INSERT INTO SKLADI (NAZEV, INDEXZAZNAMU) VALUES ('A', 7)");
    Run("INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, "
        "DRUHPOHYBU, "
        "INDEXZAZNAMU) VALUES (20240101, 7, 10, 100, 1000, 'P', 1)");
    Run("INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, "
        "DRUHPOHYBU, "
        "INDEXZAZNAMU) VALUES (20240201, 7, 3, 120, 360, 'P', 2)");
    Run("INSERT INTO SKLADVYDEJ (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, "
        "DRUHPOHYBU, "
        "INDEXZAZNAMU) VALUES (20240301, 7, 8, 130, 1040, 'V', 1)");
    Run("UPDATE PARAMSKLADCEN SET STOCKVALUATIONMETHOD = 1");
    settings.gStockValuationMethod = VALUATION_FIFO_PURCHASE;
    std::unique_ptr<QuorvelDw> cards(source.OpenSkladI("SELECT * FROM SKLADI ORDER BY NAZEV"));
    RecordingDisplay display(cards.get());
    display.movementCard = 7;
    StockValuationEngine engine(source, cards.get(), &display, settings);
    engine.UpdateCardsAfterMovement();
    EXPECT_NEAR(5, WarehouseTestCell(*cards, 7, SKL_ZUSTATEKNASKLADEMJ), 1e-9);
    // The unit value is the price of the oldest batch still in stock, not the average 560 / 5 =
    // 112. The issue's own price of 130 plays no part in either figure.
    EXPECT_NEAR(100, WarehouseTestCell(*cards, 7, SKL_JEDNOTKOVEOCENENI), 1e-9);
    EXPECT_NEAR(560, WarehouseTestCell(*cards, 7, SKL_ZUSTATEKNASKLADECENA), 1e-9);

    // Clearing the two cells first means the values checked below can only come from the
    // recomputation. They are read through a new store, so they must have reached the database.
    Run("UPDATE SKLADI SET ZUSTATEKNASKLADECENA = 0, NAKOUPENOMJ = 0");
    responder.Answer(u8"U všech skladových karet", IDOK);
    responder.Answer(u8"Přepočet skladu byl dokončen", IDOK);
    engine.RecalcAllStockCards();
    std::unique_ptr<QuorvelDw> fresh(source.OpenSkladI("SELECT * FROM SKLADI WHERE INDEXZAZNAMU = 7"));
    EXPECT_NEAR(13, WarehouseTestCell(*fresh, 7, SKL_NAKOUPENOMJ), 1e-9);
    EXPECT_NEAR(560, WarehouseTestCell(*fresh, 7, SKL_ZUSTATEKNASKLADECENA), 1e-9);
    // The latest movement is the issue; the last receipt is a month older, so looking at receipts
    // alone would give 20240201.
    EXPECT_EQ(20240301, engine.LatestMovementDate());
}

TEST_F(StockNetworkTest, LogisticsNumbersNeverRepeatAcrossStations) {
    Run("INSERT INTO LOGIST_KOMISE_P (DOKLADODESLANI, DATUMODESLANI, INDEXZAZNAMU) VALUES ('', 20250101, 1)");
    std::unique_ptr<QuorvelDw> records(source.Open("LOGIST_KOMISE_P", "SELECT * FROM LOGIST_KOMISE_P"));
    auto seriesKey = [&] {
        std::unique_ptr<QuorvelDw> series(
            source.Open("CiselnikDokladuSklad", StockDocumentSeriesSelect(STOCK_SERIES_CONSIGNMENT_RECEIPT)));
        return series->recordCount > 0 ? series->viewOrder[0]->index : -1;
    }();
    ASSERT_GT(seriesKey, 0);
    // Another station takes numbers of the series on its own connection meanwhile.
    QuorvelFbConnection station(source.user.str(), source.password.str(), source.server.str(),
                                source.databaseFile.str(), 3);
    constexpr int kEach = 25;
    std::vector<int> taken[2];
    // Each thread fills only its own vector, and both are compared after the join, so no lock is
    // needed.
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i)
            taken[1].push_back(TakeDocumentNumber(station, "CISELNIKDOKLADUSKLAD", seriesKey));
    });
    for (int i = 0; i < kEach; ++i) {
        int number = 0;
        // The same record is numbered again on every turn; what counts is that each call takes a
        // fresh number and returns it both in the text and through the last argument.
        const CString text =
            NumberLogisticsRecord(*records, LOGISTICS_CONSIGNMENT_RECEIVED, seriesKey, "PK", 1, number);
        EXPECT_EQ("PK " + std::to_string(number), text.str());
        taken[0].push_back(number);
    }
    other.join();
    std::set<int> distinct(taken[0].begin(), taken[0].end());
    distinct.insert(taken[1].begin(), taken[1].end());
    EXPECT_EQ(2u * kEach, distinct.size());
    // A single failed take would add one -1 and could still leave 50 distinct values, so the set
    // size alone would not reveal it.
    EXPECT_EQ(0u, distinct.count(-1));
}

TEST_F(StockNetworkTest, InvoiceIssueNumbersNeverRepeatWhileAnotherStationTakesThem) {
    Run("INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, INDEXZAZNAMU) VALUES ('Cihla', 'ks', 7)");
    Run("UPDATE CISELNIKDOKLADUSKLAD SET CISLODOKLADU = 100 WHERE INDEXZAZNAMU = 2");
    std::unique_ptr<QuorvelDw> cards(source.OpenSkladI("SELECT * FROM SKLADI ORDER BY NAZEV"));
    QuorvelFbConnection station(source.user.str(), source.password.str(), source.server.str(),
                                source.databaseFile.str(), 3);
    constexpr int kEach = 50;
    std::vector<int> taken[2];
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i)
            taken[1].push_back(TakeDocumentNumber(station, "CISELNIKDOKLADUSKLAD", 2));
    });
    // Each issue belongs to another invoice, so each takes a new number of the "NSV" series.
    for (int i = 0; i < kEach; ++i) {
        StockIssueRecord issue;
        issue.date = 20260315;
        issue.cardIndex = 7;
        issue.name = "Cihla";
        issue.unit = "ks";
        issue.quantity = 1;
        issue.unitPrice = 10;
        issue.total = 10;
        issue.invoiceReference = InvoiceIssueReference("FA", i + 1);
        ASSERT_TRUE(BookStockIssue(source, settings, cards.get(), issue).written) << i;
        taken[0].push_back(issue.documentNumber);
    }
    other.join();
    std::set<int> distinct(taken[0].begin(), taken[0].end());
    distinct.insert(taken[1].begin(), taken[1].end());
    EXPECT_EQ(2u * kEach, distinct.size());
    // The 100 takes must yield 100 different numbers from 100 on. With the counter at 200
    // afterwards, they are exactly 100 to 199, without a gap.
    EXPECT_EQ(100, *distinct.begin());
    auto tr = source.Begin();
    std::vector<std::vector<QuorvelFbValue>> rows;
    ASSERT_EQ(1, tr->Query("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = 2", {}, rows));
    // The counter holds the next free number: 100 + 2 * 50 = 200. A take lost to the other station
    // would leave it lower.
    EXPECT_EQ(100 + 2 * kEach, rows[0][0].number);
}

} // namespace
} // namespace whtest
