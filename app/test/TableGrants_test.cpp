// The grants of the two database logins, on the loopback server of the network-mode tests
// (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR); skipped without it.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/AdminDatabase.h"
#include "app/CompanyDatabase.h"
#include "app/TableGrants.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelFBManagerCore.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;

// Tests against a real Firebird server what each login may do after GrantTableRights. For each
// test the fixture makes two fresh logins, a company database and a company list, and a manager
// holding the administrator's credentials. The tests run the grants and then connect as the logins
// themselves, so the server decides what is allowed. Messages to the user are caught by the
// responder and counted, and since boxes add up, tests clear them between steps. Without a
// configured server each test is skipped.
class GrantTest : public dwtest::StoreTest {
protected:
    void SetUp() override {
        server = dwtest::Env("FB_TEST_SERVER");
        // The skip comes before the base class is set up. TearDown still runs after a skip and
        // uses the same empty server name to leave everything alone.
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        StoreTest::SetUp();
        admin = dwtest::Env("FB_TEST_USER");
        password = dwtest::Env("FB_TEST_PASSWORD");
        const std::string top = dwtest::Env("FB_TEST_DIR");
        // At most five digits remain, so process 1234567 gives 34567 and the login QVG34567. The
        // number keeps the logins and folders of test processes running side by side apart.
        suffix = std::to_string(getpid() % 100000);
        dir = top + "/grants_" + suffix;
        std::filesystem::create_directory(dir);
        struct stat owner {};
        stat(top.c_str(), &owner);
        // The new folder gets the owner of the top folder, so that a server running under that
        // account can create its databases inside. Changing the owner needs the matching
        // privilege, and without it the set-up stops here.
        ASSERT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
        appUser = "QVG" + suffix;
        secondUser = "QVS" + suffix;
        IBPP::Service service = IBPP::ServiceFactory(server, admin, password);
        service->Connect();
        service->AddUser(IBPP::User{appUser, "aplikace1", "", "", ""});
        service->AddUser(IBPP::User{secondUser, "ctenar1", "", "", ""});
        service->Disconnect();
        plat::SetDataFolder(folder.Path());
        // The settings are loaded from text in memory. The application login is given here and in
        // the two globals below, while the manager gets only the administrator and the second
        // login's name.
        LoadQuorvelConfText(("admin_user=" + admin + "\nadmin_password=" + password +
                             "\nsecond_user=" + secondUser +
                             "\nsecond_password=ctenar1\napp_user=" + appUser + "\napp_password=aplikace1\n")
                                .c_str());
        gDbUserName = appUser.c_str();
        gDbPassword = "aplikace1";
        CString error;
        ASSERT_TRUE(CreateTemplateDatabase(server.c_str(), admin.c_str(), password.c_str(),
                                           (dir + "/DATAQUORVEL.FDB").c_str(), error))
            << error.str();
        // The list starts with one company, the number the later counts build on.
        ASSERT_TRUE(CreateCompanyList(server.c_str(), admin.c_str(), password.c_str(),
                                      (dir + "/SEZNAMUCETNICHJEDNOTEK.FDB").c_str(), "Hlavní firma",
                                      "DATAQUORVEL.FDB", error))
            << error.str();
        manager = std::make_unique<QuorvelFBManagerCore>(dir.c_str(), "DATAQUORVEL.FDB");
        manager->settings->server = server.c_str();
        manager->credentials->adminUser = admin.c_str();
        manager->credentials->adminPassword = password.c_str();
        manager->credentials->secondUser = secondUser.c_str();
    }
    void TearDown() override {
        if (server.empty())
            return;
        // The manager goes first, before the logins and the database files it works with are
        // removed.
        manager.reset();
        try {
            IBPP::Service service = IBPP::ServiceFactory(server, admin, password);
            service->Connect();
            service->RemoveUser(appUser);
            service->RemoveUser(secondUser);
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        plat::SetDataFolder("");
        StoreTest::TearDown();
    }
    // A store of the login on the company database (kind: which shared connection).
    std::unique_ptr<QuorvelDw> Open(const std::string& user, const char* userPassword,
                                    const std::string& select, const char* database = "DATAQUORVEL.FDB",
                                    int kind = DB_KIND_COMPANY) {
        // The table name starts six characters after the start of " FROM ", which the query must
        // contain in capitals. For "SELECT * FROM SEZNAMUJ ORDER BY NAZEVUJ" that is position 14,
        // and the name ends at the next space. When nothing follows the name, substr takes the
        // rest of the text.
        size_t from = select.find(" FROM ") + 6;
        std::string table = select.substr(from, select.find_first_of(" ,", from) - from);
        return std::make_unique<QuorvelDw>(table.c_str(), select.c_str(), user.c_str(), userPassword,
                                           server.c_str(), (dir + "/" + database).c_str(), kind, true);
    }

    fbtest::TempFolder folder;
    std::string server, admin, password, suffix, dir, appUser, secondUser;
    std::unique_ptr<QuorvelFBManagerCore> manager;
};

TEST_F(GrantTest, TheApplicationLoginWritesAndTheSecondLoginOnlyReads) {
    EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
    EXPECT_TRUE(responder.Boxes().empty());
    IBPP::Database db =
        IBPP::DatabaseFactory(server, dir + "/DATAQUORVEL.FDB", admin, password, "", "WIN1250", "");
    db->Connect();
    // Views are listed among the relations too, so the count below covers both. TRIM removes the
    // padding of the system table's names, which would otherwise get into the queries.
    auto tables =
        Rows(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1");
    db->Disconnect();
    ASSERT_EQ(62u, tables.size());
    for (const auto& row : tables) {
        // Both logins read every table and view; the application login adds rows.
        auto appStore = Open(appUser, "aplikace1", "SELECT * FROM " + row[0]);
        EXPECT_EQ(0, appStore->fbSql->SQLReadData()) << row[0];
        // rfind from position 0 looks only at the start of the name. The relations beginning with
        // UNION_ are tested for reading alone, by both logins.
        if (row[0].rfind("UNION_", 0) != 0) {
            EXPECT_EQ(0, appStore->NewRecord()) << row[0];
            EXPECT_EQ(0, appStore->fbSql->UpdateRecord(appStore->GetCurrentIndex())) << row[0];
        }
        // Both stores use the same kind of shared connection, so the first is released before the
        // other login opens the table.
        appStore.reset();
        auto readStore = Open(secondUser, "ctenar1", "SELECT * FROM " + row[0]);
        EXPECT_EQ(0, readStore->fbSql->SQLReadData()) << row[0];
        EXPECT_TRUE(responder.Boxes().empty()) << row[0];
        if (row[0].rfind("UNION_", 0) != 0) {
            // The refused DELETE must both return the failure code and show one box. The boxes are
            // checked to be empty just before and cleared after, so each table is counted on its
            // own.
            EXPECT_EQ(FB_EXECUTE_FAILED, readStore->fbSql->Execute(("DELETE FROM " + row[0]).c_str()))
                << row[0];
            EXPECT_EQ(1u, responder.Boxes().size()) << row[0];
        }
        responder.Clear();
    }
    auto list = Open(appUser, "aplikace1", "SELECT * FROM SEZNAMUJ ORDER BY NAZEVUJ",
                     "SEZNAMUCETNICHJEDNOTEK.FDB", DB_KIND_UNITS);
    EXPECT_EQ(0, list->NewRecord());
    EXPECT_EQ(2, list->GetCurrentIndex());
    list.reset();
    auto readList = Open(secondUser, "ctenar1", "SELECT * FROM SEZNAMUJ ORDER BY NAZEVUJ",
                         "SEZNAMUCETNICHJEDNOTEK.FDB", DB_KIND_UNITS);
    // The second login finds the row added through the application login's store, so the row did
    // reach the database and was not only in that store.
    EXPECT_EQ(2, readList->recordCount);
    EXPECT_TRUE(responder.Boxes().empty());
}

// The passwords the office keeps beside the company list stay the administrator's: after every
// grant neither login reads them, while both read the company list.
TEST_F(GrantTest, NeitherLoginReadsTheKeptPasswords) {
    const std::string listFile = dir + "/SEZNAMUCETNICHJEDNOTEK.FDB";
    QuorvelLoginTester keeper;
    // The call returns the password that is in force and not the one proposed, which is why the
    // third call passes another password and still gets the first.
    EXPECT_EQ("aplikace1", keeper.KeepLoginPassword(server, listFile, admin, password, appUser, "aplikace1"));
    EXPECT_EQ("ctenar1", keeper.KeepLoginPassword(server, listFile, admin, password, secondUser, "ctenar1"));
    // Kept once: a later proposal does not replace it.
    EXPECT_EQ("aplikace1",
              keeper.KeepLoginPassword(server, listFile, admin, password, appUser, "jine-heslo"));
    // The grants run after the passwords are stored, so a grant that reached their table would let
    // the queries below succeed.
    EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
    EXPECT_TRUE(responder.Boxes().empty());
    const struct {
        std::string user;
        const char* password;
    } logins[] = {{appUser, "aplikace1"}, {secondUser, "ctenar1"}};
    for (const auto& login : logins) {
        SCOPED_TRACE(login.user);
        IBPP::Database list =
            IBPP::DatabaseFactory(server, listFile, login.user, login.password, "", "WIN1250", "");
        list->Connect();
        // Reading the company list first proves that the login and the connection work, so the
        // refusals that follow concern the password table alone.
        EXPECT_EQ("1", fbtest::Scalar(list, "SELECT COUNT(*) FROM SEZNAMUJ"));
        for (const char* query :
             {"SELECT COUNT(*) FROM QV_DB_LOGINS", "SELECT FIRST 1 LOGIN_PASSWORD FROM QV_DB_LOGINS"}) {
            try {
                fbtest::Scalar(list, query);
                // Reached only when the query returned without an exception, which means the login
                // could read the table.
                ADD_FAILURE() << "read: " << query;
            } catch (const IBPP::SQLException& e) {
                // Only the code for a missing privilege will do. Another error, such as an unknown
                // table, would also stop the query but prove nothing about the rights.
                EXPECT_EQ(335544352, e.EngineCode()) << query; // isc_no_priv
            }
        }
        list->Disconnect();
    }
}

// Another station's grants committed while this station's batch of grants runs: the batch cannot
// commit. Within the wait it ends without a box and says so, and run again it commits; past the
// wait the conflict is told as any refusal.
TEST_F(GrantTest, AConflictWithAnotherStationsGrantsIsQuietUntilTheWaitEnds) {
    const struct {
        const char* what;
        const char* table;
        bool withinWait;
    } cases[] = {{"within the wait", "ZBOZI", true}, {"past the wait", "PRACE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        const std::string grant = std::string("GRANT ALL ON ") + c.table + " TO " + appUser;
        QuorvelAdminDatabase mine(server.c_str(), (dir + "/DATAQUORVEL.FDB").c_str(), admin.c_str(),
                                  password.c_str());
        // The end of the wait is set 600 seconds ahead or one second back, so both sides of the
        // limit are tested without waiting.
        mine.QuietConflictsUntil(std::chrono::steady_clock::now() +
                                 (c.withinWait ? std::chrono::seconds(600) : std::chrono::seconds(-1)));
        // The other station granted the same and has not committed yet.
        IBPP::Database other =
            IBPP::DatabaseFactory(server, dir + "/DATAQUORVEL.FDB", admin, password, "", "WIN1250", "");
        other->Connect();
        IBPP::Transaction otherTr = IBPP::TransactionFactory(other);
        otherTr->Start();
        IBPP::Statement statement = IBPP::StatementFactory(other, otherTr);
        // The grant has run but is not committed, so the other transaction holds a pending change
        // to the rights of the same table.
        statement->ExecuteImmediate(grant);
        statement.reset();

        mine.BeginBatch();
        // The order makes the conflict: this statement still succeeds while the other transaction
        // is open, and the other's commit on the next line is what makes the commit of this batch
        // fail.
        EXPECT_TRUE(mine.Execute(grant.c_str()));
        otherTr->Commit();
        other->Disconnect();
        EXPECT_FALSE(mine.CommitBatch());
        // Past the wait the failed commit is no longer reported as a conflict to retry but shown
        // in one box, so a caller has to look at this flag as well as at the result.
        EXPECT_EQ(c.withinWait, mine.ConflictMet());
        const auto boxes = responder.Boxes();
        ASSERT_EQ(c.withinWait ? 0u : 1u, boxes.size());
        if (!c.withinWait) {
            EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(u8"právě mění jiná stanice"))
                << boxes[0].textUtf8;
        }
        // Run again, the batch commits.
        mine.BeginBatch();
        EXPECT_TRUE(mine.Execute(grant.c_str()));
        EXPECT_TRUE(mine.CommitBatch());
        // The flag belongs to the latest batch: a new batch that commits leaves it false, even
        // after an earlier conflict.
        EXPECT_FALSE(mine.ConflictMet());
    }
    responder.Clear();
}

// Two stations start for the first time at the same moment: both grant the logins' rights at
// once, round after round from no rights, and neither shows a box; both logins work afterwards.
TEST_F(GrantTest, TwoFirstStartsGrantingAtOnceShowNoBox) {
    // The second manager stands for the other station. It has its own settings and credentials but
    // points at the same folder and server.
    QuorvelFBManagerCore otherManager(dir.c_str(), "DATAQUORVEL.FDB");
    otherManager.settings->server = server.c_str();
    otherManager.credentials->adminUser = admin.c_str();
    otherManager.credentials->adminPassword = password.c_str();
    otherManager.credentials->secondUser = secondUser.c_str();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        {
            // No rights yet, as before a first start.
            IBPP::Database db =
                IBPP::DatabaseFactory(server, dir + "/DATAQUORVEL.FDB", admin, password, "", "WIN1250", "");
            db->Connect();
            // Each REVOKE has its own try block, so one that the server refuses does not keep the
            // remaining tables and logins from being cleared.
            for (const char* table : kGrantedTables)
                for (const std::string& user : {appUser, secondUser})
                    try {
                        fbtest::Exec(db, std::string("REVOKE ALL ON ") + table + " FROM " + user);
                    } catch (const IBPP::Exception&) {
                    }
            db->Disconnect();
        }
        // Both threads raise the counter and then spin until it reads 2, so neither begins its
        // grants before the other is ready. Without this one could finish before the other had
        // started, and no conflict would be tested.
        std::atomic<int> ready{0};
        std::thread station([&] {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            GrantTableRights(otherManager, dir.c_str());
        });
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
        // The thread uses the counter and the second manager by reference, so it has to end before
        // they do. Joining first also means that the boxes read below include those from both
        // stations.
        station.join();
        for (const auto& box : responder.Boxes())
            ADD_FAILURE() << box.textUtf8;
        responder.Clear();
    }
    // The rights are tried after the last round, since a quiet run could also be one in which a
    // conflict left some grants out.
    auto appStore = Open(appUser, "aplikace1", "SELECT * FROM ZBOZI");
    EXPECT_EQ(0, appStore->NewRecord());
    EXPECT_EQ(0, appStore->fbSql->UpdateRecord(appStore->GetCurrentIndex()));
    appStore.reset();
    auto readStore = Open(secondUser, "ctenar1", "SELECT * FROM ZBOZI");
    EXPECT_EQ(0, readStore->fbSql->SQLReadData());
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(GrantTest, AMissingTableGivesTwoBoxesAndTheRestIsGranted) {
    {
        IBPP::Database db =
            IBPP::DatabaseFactory(server, dir + "/DATAQUORVEL.FDB", admin, password, "", "WIN1250", "");
        db->Connect();
        fbtest::Exec(db, "DROP TABLE OBDOBISKLAD");
        db->Disconnect();
    }
    // The result is 0 although two grants fail: a failed statement is told by its box and not by
    // the return value.
    EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
    // The missing table is named in one grant for each of the two logins, hence two boxes.
    ASSERT_EQ(2u, responder.Boxes().size());
    for (const auto& box : responder.Boxes())
        EXPECT_EQ(u8"Chyba databáze", box.captionUtf8);
    responder.Clear();
    auto store = Open(secondUser, "ctenar1", "SELECT * FROM ZPUSOBUHRADY ORDER BY ZPUSOBUHRADY");
    // The four records are read by the second login from another table, which shows that the
    // failed grants did not undo or stop the others.
    EXPECT_EQ(4, store->recordCount);
    EXPECT_TRUE(responder.Boxes().empty());
}

// The administrator's login refused: each database's attachment says so once, in Czech under the
// database's caption; none of the statements that then cannot run adds a box.
TEST_F(GrantTest, ARefusedAdministratorLoginIsToldOnceForEachDatabaseInCzech) {
    manager->credentials->adminPassword = "nespravne";
    plat::NoteUserAction();
    EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
    const auto boxes = responder.Boxes();
    ASSERT_EQ(2u, boxes.size()); // the list of companies, the company
    for (const auto& box : boxes) {
        EXPECT_EQ(u8"Chyba databáze", box.captionUtf8);
        EXPECT_NE(std::string::npos, box.textUtf8.find(u8"odmítl přihlášení k databázi")) << box.textUtf8;
        // The server's own English message about the user name and password must not show through
        // in the box.
        EXPECT_EQ(std::string::npos, box.textUtf8.find("user name")) << box.textUtf8;
    }
    // The order is fixed as well: the company list is opened first and the company database
    // second.
    EXPECT_NE(std::string::npos, boxes[0].textUtf8.find("SEZNAMUCETNICHJEDNOTEK.FDB")) << boxes[0].textUtf8;
    EXPECT_NE(std::string::npos, boxes[1].textUtf8.find("DATAQUORVEL.FDB")) << boxes[1].textUtf8;
    responder.Clear();
}

TEST_F(GrantTest, ALoginNameThatIsNoPlainNameNeverEntersAStatement) {
    // The name carries a second statement after the semicolon. If it were pasted into a grant, the
    // text sent to the server would no longer be one plain GRANT.
    manager->credentials->secondUser = "QVS; DROP TABLE ADRESY";
    EXPECT_EQ(0, GrantTableRights(*manager, dir.c_str()));
    // This is one more than the 62 tables and views the first test finds in the company database.
    EXPECT_EQ(63u, responder.Boxes().size()); // every grant of the second login
    responder.Clear();
    auto store = Open(appUser, "aplikace1", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    // Reading ADRESY shows two things at once: the table still exists, and the application login
    // received its rights although the second login's grants were all refused.
    EXPECT_EQ(0, store->fbSql->SQLReadData());
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
} // namespace apptest
