// The services API of the embedded engine: backup and restore of a database file in-process.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbTestSupport.h"
#include "fb/ibpp.h"

namespace {

using fbtest::Exec;
using fbtest::Scalar;

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = fbtest::CreateEmbedded(source);
        Exec(db, "CREATE TABLE T (NAZEV VARCHAR(40), CENA NUMERIC(15,2))");
        Exec(db, "INSERT INTO T VALUES ('Žebřík', 1499.90)");
        Exec(db, "INSERT INTO T VALUES ('Čerpadlo', 0.05)");
        service = IBPP::ServiceFactory("", "SYSDBA", "");
        service->Connect();
    }

    fbtest::TempFolder folder;
    std::string source = folder.File("data.fdb");
    std::string backup = folder.File("data.fbk");
    std::string restored = folder.File("restored.fdb");
    IBPP::Database db;
    IBPP::Service service;
};

TEST_F(ServiceTest, BackupOfOpenDatabaseRestoresIntoNewFile) {
    ASSERT_TRUE(service->Connected());
    // The program holds its database open while the engine's own backup runs beside it.
    service->Backup(source, backup, true);
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_FALSE(service->Output().empty());
    service->Restore(backup, restored, 4096);
    IBPP::Database copy = IBPP::DatabaseFactory("", restored, "SYSDBA", "", "", "WIN1250", "");
    copy->Connect();
    EXPECT_EQ("2", Scalar(copy, "SELECT COUNT(*) FROM T"));
    EXPECT_EQ("1499.90", Scalar(copy, "SELECT CENA FROM T WHERE NAZEV = 'Žebřík'"));
    EXPECT_EQ("4096", Scalar(copy, "SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
    // The source is untouched and still usable.
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM T"));
}

// An end whose code holding an attached service never resumes lets the attachment go: with the
// databases closed, nothing counts as left open, and the service's later detach is no failure.
TEST_F(ServiceTest, IdleServicesAreDetachedAtTheEnd) {
    IBPP::Service second = IBPP::ServiceFactory("", "SYSDBA", "");
    second->Connect();
    db->Disconnect();
    EXPECT_FALSE(IBPP::EveryDatabaseDetached());
    IBPP::DetachIdleServices();
    EXPECT_FALSE(service->Connected());
    EXPECT_FALSE(second->Connected());
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    second.reset();
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
}

TEST_F(ServiceTest, LineCallbackSeesEveryLineAsItComes) {
    std::vector<std::string> seen;
    service->SetLineCallback([&seen](const std::string& line) { seen.push_back(line); });
    service->Backup(source, backup, true);
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(service->Output(), seen);
    // An empty function ends the calls; the lines still reach Output().
    service->SetLineCallback(nullptr);
    const size_t before = seen.size();
    service->Restore(backup, restored, 0, true);
    EXPECT_EQ(before, seen.size());
    EXPECT_FALSE(service->Output().empty());
}

TEST_F(ServiceTest, RestoreNeverReplacesAnExistingFile) {
    service->Backup(source, backup);
    EXPECT_TRUE(service->Output().empty()); // quiet without verbose
    try {
        service->Restore(backup, source);
        FAIL() << "restore replaced a database";
    } catch (const IBPP::SQLException& e) {
        EXPECT_NE(0, e.EngineCode());
        EXPECT_NE(std::string::npos, std::string(e.EngineMessage()).find("data.fdb")) << e.EngineMessage();
    }
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM T"));
}

TEST_F(ServiceTest, BackupOfMissingDatabaseFails) {
    try {
        service->Backup(folder.File("missing.fdb"), backup);
        FAIL() << "backup of a missing database succeeded";
    } catch (const IBPP::SQLException& e) {
        EXPECT_NE(std::string::npos, std::string(e.EngineMessage()).find("missing.fdb")) << e.EngineMessage();
    }
}

TEST_F(ServiceTest, RestoreOfMissingBackupFails) {
    EXPECT_THROW(service->Restore(folder.File("missing.fbk"), restored), IBPP::SQLException);
    EXPECT_FALSE(std::filesystem::exists(restored));
}

// The maintenance actions: the automatic sweep switched off, a full validation that mends, and
// a sweep that moves the oldest interesting transaction up to the newest.
TEST_F(ServiceTest, SweepIntervalValidationAndSweep) {
    EXPECT_EQ("20000", Scalar(db, "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"));
    service->SetSweepInterval(source, 0);
    // A transaction rolled back by its end keeps the oldest interesting transaction down.
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->ExecuteImmediate("INSERT INTO T VALUES ('Zrušeno', 1)");
        tr->Rollback();
    }
    for (int i = 0; i < 3; ++i)
        Exec(db, "UPDATE T SET CENA = CENA + 1");
    db->Disconnect();
    // Validation with repair needs the database to itself.
    service->Validate(source);
    service->Sweep(source);
    db->Connect();
    EXPECT_EQ("0", Scalar(db, "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"));
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM T"));
    const long oldest = std::stol(Scalar(db, "SELECT MON$OLDEST_TRANSACTION FROM MON$DATABASE"));
    const long next = std::stol(Scalar(db, "SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE"));
    EXPECT_GT(oldest, 4);
    EXPECT_LE(next - oldest, 3);
}

// A validation that finds damage tells its whole summary every time: the engine hands the
// summary out while it still writes it, the start of the action may get only its first line, and
// the rest comes with the queries until the action's end. The next action on the attachment finds
// it free.
TEST_F(ServiceTest, AValidationTellsItsWholeSummaryEveryTime) {
    Exec(db, "CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAZEV VARCHAR(40))");
    Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
             "INSERT INTO R VALUES (:I, 'Řádek ' || :I); I = I + 1; END END");
    const int relation =
        std::stoi(Scalar(db, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'R'"));
    db->Disconnect();
    ASSERT_TRUE(fbtest::WaitUntilClosedHere(source));
    ASSERT_TRUE(fbtest::DamageIndexPage(source, relation));
    for (int round = 0; round < 30; ++round) {
        try {
            service->Validate(source);
            FAIL() << "round " << round << ": the damage was not told";
        } catch (const IBPP::SQLException& e) {
            const std::string told = e.EngineMessage();
            EXPECT_NE(std::string::npos, told.find("Summary of validation errors")) << "round " << round;
            EXPECT_NE(std::string::npos, told.find("Number of index page errors"))
                << "round " << round << "\n"
                << told;
        }
    }
    service->SetSweepInterval(source, 0);
}

// The program's end asks whether anything of it is still attached to the engine: a service manager
// that runs a backup or a sweep writes as a database attachment does, so it counts until detached.
TEST_F(ServiceTest, AnAttachedServiceCountsUntilItIsDetached) {
    db->Disconnect();
    EXPECT_FALSE(IBPP::EveryDatabaseDetached()) << "the fixture's service is attached";
    service->Backup(source, backup);
    EXPECT_FALSE(IBPP::EveryDatabaseDetached()) << "the service is still attached after its backup";
    service->Disconnect();
    service->Disconnect();
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    IBPP::Service second = IBPP::ServiceFactory("", "SYSDBA", "");
    second->Connect();
    EXPECT_FALSE(IBPP::EveryDatabaseDetached());
    second.reset(); // the destructor detaches
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
}

TEST_F(ServiceTest, ActionsNeedAConnectedService) {
    service->Disconnect();
    EXPECT_FALSE(service->Connected());
    EXPECT_THROW(service->Backup(source, backup), IBPP::LogicException);
    EXPECT_THROW(service->AddUser(IBPP::User{"NOBODY", "x", "", "", ""}), IBPP::LogicException);
    EXPECT_THROW(service->Validate(source), IBPP::LogicException);
}

} // namespace
