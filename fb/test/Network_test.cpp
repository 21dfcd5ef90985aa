// Network mode against the loopback Firebird server that scripts/test.sh starts
// (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR); skipped without it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "FbTestSupport.h"
#include "fb/ibpp.h"

namespace {

using fbtest::Exec;
using fbtest::Scalar;

// Tests database and service calls that go through a server rather than an engine in this process.
// The fixture reads its settings from the environment, where an unset variable counts as empty,
// and names a database file for the running test. Each test calls Create() first, which keeps the
// handle in the fixture so that TearDown can drop the database. Further attachments then check
// logins and the restored copy.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        user = Env("FB_TEST_USER");
        password = Env("FB_TEST_PASSWORD");
        // The test's name and the process id keep tests and parallel runs apart: process 4711 gets
        // ServerChecksThePassword_4711.fdb.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        file = Env("FB_TEST_DIR") + "/" + name + "_" + std::to_string(getpid()) + ".fdb";
    }

    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when db is still null.
        if (db && db->Connected())
            db->Drop();
    }

    IBPP::Database Create() {
        db = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250",
                                   "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
        db->Create(3);
        return db;
    }

    std::string server, user, password, file;
    IBPP::Database db;
};

TEST_F(NetworkTest, ServerDatabaseTakesBoundRowsAndGivesThemBack) {
    Create();
    Exec(db, "CREATE TABLE ADRESY (NAZEV VARCHAR(60), CENA NUMERIC(15,2), INDEXZAZNAMU INTEGER)");
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Prepare("INSERT INTO ADRESY VALUES (?, ?, ?) RETURNING INDEXZAZNAMU");
    // The quote and the DROP TABLE text must come back unchanged: a bound value is never parsed as
    // SQL.
    st->Set(1, "Dvořák & syn, s.r.o. '; DROP TABLE ADRESY; --");
    st->Set(2, 12.5);
    st->Set(3, 1);
    st->Execute();
    int32_t key = 0;
    st->Get(1, key);
    EXPECT_EQ(1, key);
    // Scalar reads in a transaction of its own, so the row must be committed before it can be seen
    // there; tr stays active until its Commit below.
    tr->CommitRetain();
    EXPECT_EQ("Dvořák & syn, s.r.o. '; DROP TABLE ADRESY; --", Scalar(db, "SELECT NAZEV FROM ADRESY"));
    EXPECT_EQ("12.50", Scalar(db, "SELECT CENA FROM ADRESY"));
    // Served by the server, not by an engine inside this process.
    EXPECT_EQ("TCPv4", Scalar(db, "SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE"));
    tr->Commit();
}

TEST_F(NetworkTest, ServerChecksThePassword) {
    Create();
    IBPP::Database wrong = IBPP::DatabaseFactory(server, file, user, password + "x", "", "WIN1250", "");
    try {
        wrong->Connect();
        FAIL() << "a wrong password was accepted";
    } catch (const IBPP::SQLException& e) {
        EXPECT_EQ(335544472, e.EngineCode()) << e.ErrorMessage(); // isc_login
    }
}

TEST_F(NetworkTest, ServiceAddsModifiesAndRemovesUsers) {
    Create();
    // Users belong to the server, not to the test's database, so dropping that removes none; the
    // process id avoids a clash with another run.
    std::string name = "QV_TEST_" + std::to_string(getpid());
    IBPP::Service service = IBPP::ServiceFactory(server, user, password);
    service->Connect();
    service->AddUser(IBPP::User{name, "heslo1", "Jan", "", "Novák"});
    // Each call makes a new attachment, since the password is checked only on attaching. Any SQL
    // error counts as a refusal.
    auto login = [&](const std::string& pw) {
        IBPP::Database other = IBPP::DatabaseFactory(server, file, name, pw, "", "WIN1250", "");
        try {
            other->Connect();
            return true;
        } catch (const IBPP::SQLException&) {
            return false;
        }
    };
    EXPECT_TRUE(login("heslo1"));
    EXPECT_THROW(service->AddUser(IBPP::User{name, "again", "", "", ""}), IBPP::SQLException);
    service->ModifyUser(IBPP::User{name, "heslo2", "", "", ""});
    EXPECT_FALSE(login("heslo1"));
    EXPECT_TRUE(login("heslo2"));
    service->RemoveUser(name);
    // The same password worked just before, so the refusal comes from the removal.
    EXPECT_FALSE(login("heslo2"));
}

TEST_F(NetworkTest, ServerBacksUpAndRestoresThroughServices) {
    Create();
    Exec(db, "CREATE TABLE T (A INTEGER)");
    Exec(db, "INSERT INTO T VALUES (5)");
    IBPP::Service service = IBPP::ServiceFactory(server, user, password);
    service->Connect();
    std::string backup = file + ".fbk";
    std::string restored = file + ".restored.fdb";
    service->Backup(file, backup);
    service->Restore(backup, restored);
    IBPP::Database copy = IBPP::DatabaseFactory(server, restored, user, password, "", "WIN1250", "");
    copy->Connect();
    EXPECT_EQ("5", Scalar(copy, "SELECT A FROM T"));
    // TearDown drops only db, so the restored database has to be dropped here.
    copy->Drop();
    // The backup file belongs to the server's user; it goes with the test folder.
}

} // namespace
