// The exchange-rate look-up on the loopback server (FB_TEST_SERVER, FB_TEST_USER,
// FB_TEST_PASSWORD, FB_TEST_DIR; skipped without it): a rate that a second connection inserts
// is found by the next look-up while an exchange-rate list stays open over the store, and the
// list keeps working on the same store with its new rows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FbTestSupport.h"
#include "SqlFixture.h"
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanyDatabase.h"
#include "app/GlobalTables.h"
#include "app/WndKurzyMen.h"
#include "codelists/RateLookup.h"
#include "fb/ibpp.h"
#include "plat/testing.h"
#include "store/QuorvelFBManagerCore.h"

namespace {

using namespace QuorvelUniDLL;

// Builds a database of its own on the server and wires an application object to it by hand,
// without InitInstance: the manager, the login globals and the rate store are all that the look-up
// and the list get.
class ExchangeRateRereadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = dwtest::Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        user = dwtest::Env("FB_TEST_USER");
        password = dwtest::Env("FB_TEST_PASSWORD");
        const std::string top = dwtest::Env("FB_TEST_DIR");
        // The process number keeps simultaneous runs apart; the remainder limits it to five
        // digits, so process 123456 uses rates_23456.
        dir = top + "/rates_" + std::to_string(getpid() % 100000);
        std::filesystem::create_directory(dir);
        // The server process writes the database file, not this test, so the new folder is given
        // the same owner as FB_TEST_DIR. Without that the server could be refused when it creates
        // the file.
        struct stat owner {};
        stat(top.c_str(), &owner);
        ASSERT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
        file = dir + "/KURZY.FDB";
        CString error;
        ASSERT_TRUE(
            CreateTemplateDatabase(server.c_str(), user.c_str(), password.c_str(), file.c_str(), error))
            << error.str();
        manager = std::make_unique<QuorvelFBManagerCore>(dir.c_str(), "KURZY.FDB");
        manager->settings->server = server.c_str();
        app = std::make_unique<CFakturaAplikace>();
        // The tables only borrow the manager; the fixture keeps ownership and must outlive the
        // application with it.
        app->tables.gFbManager = manager.get();
        gDbUserName = user.c_str();
        gDbPassword = password.c_str();
        app->tables.gStoreKurzy =
            new QuorvelDw("Kurzy", "SELECT * FROM KURZY ORDER BY KODMENY", user.c_str(), password.c_str(),
                          server.c_str(), file.c_str(), DB_KIND_COMPANY, true);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp, and then there is nothing to take
        // down.
        if (server.empty())
            return;
        app.reset(); // frees the store
        manager.reset();
        // The database is dropped through the server, which needs a live connection. A failure is
        // swallowed so that the folder is still removed afterwards.
        try {
            IBPP::Database db = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250", "");
            db->Connect();
            db->Drop();
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string server, user, password, dir, file;
    // Declared before the application, so that even without TearDown the manager would be
    // destroyed after it.
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::unique_ptr<CFakturaAplikace> app;
};

TEST_F(ExchangeRateRereadTest, ARateInsertedElsewhereIsFoundByTheNextLookUpUnderAnOpenList) {
    auto* owner = new CFrameWnd();
    owner->Create(nullptr, "Faktura", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400));
    QuorvelDw* store = app->tables.gStoreKurzy;
    WndKurzyMen* rates = OpenWndKurzyMen(owner); // holds the owner modal
    ASSERT_NE(nullptr, rates);
    plat::PumpMessages();
    ASSERT_EQ(1, rates->list.GetCount()); // the template's own currency
    // No EUR row exists yet, and a rate that is not found comes back as 0. This look-up also makes
    // sure the store was already read before the insert.
    EXPECT_EQ(0, GetExchangeRateAtDate("EUR", 20240301));

    {
        IBPP::Database other = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250", "");
        other->Connect();
        // The validity range includes the date asked for: 20240101 <= 20240301 <= 20241231.
        fbtest::Exec(other, "INSERT INTO KURZY (KODMENY, KURZOD, KURZDO, KURZ, INDEXZAZNAMU) VALUES "
                            "('EUR', 20240101, 20241231, 25.25, NEXT VALUE FOR SI_KURZY)");
        other->Disconnect();
    }
    // The same question as before now has to give 25.25, which works only if the look-up reads the
    // table again instead of relying on the rows loaded earlier.
    EXPECT_EQ(25.25, GetExchangeRateAtDate("EUR", 20240301));
    // The same store object, now with the new row, under the open list.
    EXPECT_EQ(store, app->tables.gStoreKurzy);
    // The open list keeps a pointer to the store, so a reread has to refill that object; a
    // replacement would leave the list on the old one.
    EXPECT_EQ(store, rates->store);
    ASSERT_EQ(2, rates->list.GetCount());
    // Setting the selection from code sends no selection notice, so the test itself calls the two
    // steps that move the store to row 1 and fill the fields.
    rates->list.SetCurSel(1);
    rates->ShowRecordPosition();
    rates->ShowCurrentRecord();
    EXPECT_EQ("EUR", rates->valueFields[0].GetText());
    EXPECT_EQ(1, store->currentPosition);

    rates->OnButZavrit();
    plat::PumpMessages();
    EXPECT_FALSE(owner->InModalState());
    owner->DestroyWindow();
    plat::PumpMessages();
}

} // namespace
