// A connection that the server cut: which engine codes say so, and what a store and a transaction
// do when they meet one. The attachment is cut on an embedded database by deleting it from the
// monitoring tables; with FB_TEST_SERVER set (and as root), a server of the test's own is stopped
// and started again under an open store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateServer.h"
#include "SqlFixture.h"
#include "fb/ibpp.h"
#include "plat/testtools.h"
#include "plat/thread.h"
#include "store/DatabaseFailure.h"
#include "store/QuorvelFbTransaction.h"

namespace {

using namespace dwtest;
using fbtest::Exec;
using fbtest::Scalar;

const char kLostText[] = u8"Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.";
const char kLostCaption[] = u8"Chyba spojení";

// Which engine codes say the connection broke (lost), that none could be made (not there: the
// server stopped, unknown, stopping or starting), or neither. The login error counts as the server
// not being there only for a login the server accepted before; IsLostConnection, which knows no
// login, counts lost and not there alike.
TEST(LostConnectionCodesTest, EngineCodesTellALostConnectionAServerNotThereOrNeither) {
    const auto lost = ConnectionCodes::lost, notThere = ConnectionCodes::notThere,
               other = ConnectionCodes::other;
    const struct {
        std::vector<int> codes;
        ConnectionCodes meaning;         // of an attachment whose login is not known
        ConnectionCodes acceptedMeaning; // of one whose login the server accepted before
        const char* what;
    } cases[] = {
        {{335544721}, lost, lost, "network error (the server does not answer)"},
        {{335544726}, lost, lost, "reading from the connection failed (a restarted server)"},
        {{335544727}, lost, lost, "writing to the connection failed (a restarted server)"},
        {{335544741}, lost, lost, "connection lost to database"},
        {{335544648}, lost, lost, "connection lost to pipe server"},
        {{335544856}, lost, lost, "the server shut the attachment down as it stopped"},
        // The client puts the network code first and the reason after it; any place counts.
        {{335544721, 335544726}, lost, lost, "network error with its reason"},
        {{335544569, 335544727}, lost, lost, "a lost connection behind a statement error"},
        {{335544721, 335544722}, notThere, notThere, "a stopped server: no connection could be made"},
        {{335544722}, notThere, notThere, "failed to establish a connection"},
        {{335544721, 335544706}, notThere, notThere, "a server name nobody knows"},
        {{335544704}, notThere, notThere, "the server's machine was not found"},
        {{335544421}, notThere, notThere, "connection rejected by remote interface (a restart)"},
        {{335544971}, notThere, notThere, "the server is shutting down"},
        // "Error occurred during login": a stopping or starting server says it, and so may a
        // server that cannot check logins at all; a login it took before is no wrong login.
        {{335545106}, other, notThere, "login error"},
        // A server stopping or starting may lack the character set a station attached with before.
        {{335544325, 335544509}, other, notThere, "CHARACTER SET WIN1250 is not defined"},
        {{335544325}, other, other, "other bad parameters on attach"},
        {{}, other, other, "no engine code (a usage error of the client layer)"},
        {{335544349}, other, other, "duplicate value in a unique index"},
        {{335544665}, other, other, "primary key violation"},
        {{335544344}, other, other, "database file not found"},
        {{335544472}, other, other, "wrong login, whatever was accepted before"},
        {{335544451}, other, other, "update conflict"},
        {{335544569}, other, other, "a statement naming a table that does not exist"},
        {{335544336}, other, other, "deadlock"},
        // A database shut down by its administrator refuses a new attachment as well.
        {{335544528}, other, other, "database shut down"},
        // The follow-up of a transaction whose attachment died is met only after the cause.
        {{335544332}, other, other, "invalid transaction handle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.meaning, ClassifyConnectionCodes(c.codes, false));
        EXPECT_EQ(c.acceptedMeaning, ClassifyConnectionCodes(c.codes, true));
        EXPECT_EQ(c.meaning != other, IsLostConnection(c.codes));
    }
}

// Cuts every other attachment to the database, as a server that went away does to a station.
void CutOtherAttachments(const IBPP::Database& db) {
    Exec(db, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
}

// The table of the stores under test, with one row "Adam" (1) and its sequence at 1.
void MakeAddresses(const IBPP::Database& db) {
    MakeTable(db, "ADRESY", "NAZEV VARCHAR(60), POCET INTEGER");
    Exec(db, "INSERT INTO ADRESY VALUES ('Adam', 1, 0, 1)");
    Exec(db, "ALTER SEQUENCE SI_ADRESY RESTART WITH 1");
}

// The boxes so far are exactly one lost-connection box; forgets them.
void ExpectOneLostBox(plat::ScriptedResponder& responder, const char* where) {
    const auto boxes = responder.Boxes();
    std::vector<std::string> texts;
    for (const auto& box : boxes)
        texts.push_back(box.textUtf8);
    ASSERT_EQ(1u, boxes.size()) << where << ": " << ::testing::PrintToString(texts);
    EXPECT_EQ(0u, boxes[0].textUtf8.rfind(std::string(kLostText) + u8"\n\nDatabáze: ", 0)) << where;
    EXPECT_EQ(kLostCaption, boxes[0].captionUtf8) << where;
    responder.Clear();
}

// Cuts every other attachment of the test's database when the next transaction of a store's
// connection has begun, before its first statement: the server goes away in the middle of the
// operation, once the operation had begun.
struct CutAsItBegins {
    explicit CutAsItBegins(const IBPP::Database& cutter) {
        db = &cutter;
        armed = false;
        SetFbCommitHookForTesting(&Hook);
    }
    ~CutAsItBegins() { SetFbCommitHookForTesting(nullptr); }
    CutAsItBegins(const CutAsItBegins&) = delete;
    CutAsItBegins& operator=(const CutAsItBegins&) = delete;
    void Arm() { armed = true; }

private:
    static bool Hook(FbCommitPoint at) {
        if (!armed || at != FB_AFTER_START)
            return false;
        armed = false;
        CutOtherAttachments(*db);
        return true;
    }
    static inline const IBPP::Database* db = nullptr;
    static inline bool armed = false;
};

// Operations of a store (and a transaction on its connection), each of which writes or reads
// something that a fresh attachment tells: true when it reported success.
struct StoreOperation {
    const char* what;
    std::function<bool(QuorvelDw&)> run;
};

std::vector<StoreOperation> StoreOperations() {
    return {
        {"Execute",
         [](QuorvelDw& s) {
             return s.fbSql->Execute("UPDATE ADRESY SET POCET = POCET + 1 WHERE INDEXZAZNAMU = 1") ==
                    FB_EXECUTE_DONE;
         }},
        {"ExistTable", [](QuorvelDw& s) { return s.fbSql->ExistTable("ADRESY"); }},
        {"NextSequenceValue", [](QuorvelDw& s) { return s.fbSql->NextSequenceValue() > 0; }},
        {"NewRecord", [](QuorvelDw& s) { return s.NewRecord() == 0; }},
        {"UpdateColumn",
         [](QuorvelDw& s) {
             s.viewOrder[0]->cells[1].lVal += 10;
             return s.fbSql->UpdateColumn(1, 1) == 0;
         }},
        {"UpdateChangedColumn",
         [](QuorvelDw& s) {
             if (!s.fbSql->KeepsReadImage())
                 s.fbSql->KeepReadImage();
             s.viewOrder[0]->cells[1].lVal += 5;
             return s.fbSql->UpdateChangedColumn(1, 1, nullptr) == 0;
         }},
        {"ReloadCurrentRecord",
         [](QuorvelDw& s) {
             s.currentPosition = 0;
             return s.fbSql->ReloadCurrentRecord();
         }},
        {"a transaction of two statements",
         [](QuorvelDw& s) {
             static int key = 100;
             ++key;
             QuorvelFbTransaction tr(s);
             return tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", key}) ==
                        1 &&
                    tr.Execute("UPDATE ADRESY SET POCET = 7 WHERE INDEXZAZNAMU = ?", {key}) == 1 &&
                    tr.Commit();
         }},
        {"SqlDeleteRecord",
         [](QuorvelDw& s) {
             const int key = s.viewOrder[s.recordCount - 1]->index;
             return key != 1 && s.fbSql->SqlDeleteRecord(key) == 1;
         }},
    };
}

class LostConnectionTest : public SqlFixture {
protected:
    void SetUp() override {
        SqlFixture::SetUp();
        MakeAddresses(db);
    }
    std::unique_ptr<QuorvelDw> Addresses() {
        return std::make_unique<QuorvelDw>("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU", "UCETNI",
                                           "", "", file.c_str(), DB_KIND_COMPANY, true);
    }
    // The attachments to the database besides the test's own.
    std::string OtherAttachments() {
        return Scalar(db,
                      "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                      "AND MON$SYSTEM_FLAG = 0");
    }
    // The table as the test's attachment reads it now: key, name and count of every row.
    std::string Rows() {
        return Scalar(db, "SELECT CAST(LIST(INDEXZAZNAMU || ' ' || COALESCE(NAZEV, '') || ' ' || "
                          "COALESCE(POCET, 0), ', ') AS VARCHAR(2000)) FROM (SELECT * FROM ADRESY ORDER BY "
                          "INDEXZAZNAMU)");
    }
};

// The server dropped the station's attachment while it stood idle: every operation of a store
// begins by attaching again, once, for every store on the shared database, and works without a
// box; the other store goes on on the same new attachment.
TEST_F(LostConnectionTest, AConnectionCutWhileTheStationWasIdleIsMadeAgainWithoutABox) {
    auto store = Addresses();
    auto other = Addresses(); // a second store of the kind shares the connection
    ASSERT_EQ(store->fbSql->connection->database, other->fbSql->connection->database);
    for (const StoreOperation& op : StoreOperations()) {
        SCOPED_TRACE(op.what);
        CutOtherAttachments(db);
        ASSERT_EQ("0", OtherAttachments());
        EXPECT_TRUE(op.run(*store));
        EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
        responder.Clear();
        // One attachment serves both stores, and the other store's next write goes through it.
        EXPECT_EQ(store->fbSql->connection->database, other->fbSql->connection->database);
        other->viewOrder[0]->cells[0].strVal = "Alena";
        EXPECT_EQ(0, other->fbSql->UpdateColumn(1, 0));
        EXPECT_EQ("Alena", Scalar(db, "SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU = 1"));
        EXPECT_EQ("1", OtherAttachments());
        EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
        responder.Clear();
    }
    // A store read after the cut reads the table.
    CutOtherAttachments(db);
    auto read = Addresses();
    EXPECT_FALSE(read->fbSql->readFailed);
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM ADRESY"), std::to_string(read->recordCount));
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// The server went away in the middle of an operation (its transaction had begun): the operation
// is not done, its one box asks to repeat it and nothing is written; the next operation attaches
// again and works.
TEST_F(LostConnectionTest, EveryOperationCutAfterItBeganTellsTheLostConnectionInItsOneBox) {
    auto store = Addresses();
    CutAsItBegins cut(db);
    for (const StoreOperation& op : StoreOperations()) {
        SCOPED_TRACE(op.what);
        if (std::string(op.what) == "SqlDeleteRecord") {
            ASSERT_EQ(0, store->NewRecord()); // a row of its own to delete
        }
        const std::string rows = Rows();
        const int records = store->recordCount;
        cut.Arm();
        EXPECT_FALSE(op.run(*store));
        ASSERT_NO_FATAL_FAILURE(ExpectOneLostBox(responder, op.what));
        EXPECT_EQ(rows, Rows());
        EXPECT_EQ(records, store->recordCount);
        // Repeated, it works.
        EXPECT_TRUE(op.run(*store));
        EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
        responder.Clear();
    }
    // A store read cut as it began is no table; read again, it is.
    cut.Arm();
    auto cutRead = Addresses();
    EXPECT_TRUE(cutRead->fbSql->readFailed);
    ExpectOneLostBox(responder, "SQLReadData");
    EXPECT_FALSE(Addresses()->fbSql->readFailed);
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(LostConnectionTest, ATransactionCutInTheMiddleLeavesNothingAndOneCutBeforeItBeganWorks) {
    auto store = Addresses();
    {
        QuorvelFbTransaction tr(*store);
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", 2}));
        CutOtherAttachments(db);
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
        EXPECT_EQ(-1, TakeDocumentNumber(tr, "CISELNIKDOKLADU", 1));
        EXPECT_FALSE(tr.Commit());
        EXPECT_TRUE(tr.ConnectionLost());
    }
    ExpectOneLostBox(responder, "transaction");
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ(1, store->recordCount);
    {
        // Cut while the station stood idle, before the transaction began: it begins on a new
        // attachment and commits, without a box.
        ASSERT_TRUE(store->fbSql->ExistTable("ADRESY"));
        CutOtherAttachments(db);
        QuorvelFbTransaction tr(*store);
        EXPECT_FALSE(tr.Failed());
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", 2}));
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
        EXPECT_TRUE(tr.Commit());
    }
    EXPECT_EQ("3", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// --- A server stopped and started again under an open store

class ServerRestartTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (Env("FB_TEST_SERVER").empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        if (getuid() != 0)
            GTEST_SKIP() << "a test server of its own is started as root only";
        ASSERT_TRUE(server.Start()) << "the test server did not start";
        file = server.dir + "/restart.fdb";
        db = IBPP::DatabaseFactory(server.server, file, server.user, server.password, "", "WIN1250",
                                   "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
        db->Create(3);
        MakeAddresses(db);
    }
    void TearDown() override {
        StoreTest::TearDown();
        ExpectSharedConnectionsLetGo();
    }
    std::unique_ptr<QuorvelDw> Addresses() {
        return std::make_unique<QuorvelDw>("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU",
                                           server.user.c_str(), server.password.c_str(),
                                           server.server.c_str(), file.c_str(), DB_KIND_COMPANY, true);
    }
    // A fresh attachment's view of the table.
    std::string Column(const char* query) {
        IBPP::Database check =
            IBPP::DatabaseFactory(server.server, file, server.user, server.password, "", "WIN1250", "");
        check->Connect();
        return Scalar(check, query);
    }

    PrivateServer server;
    std::string file;
    IBPP::Database db;
};

// The server restarted while the station stood idle, with stores of two kinds open: each
// operation after it (a read, a write, a new record, a task of several statements) attaches again
// and works, without a box, whichever store meets the restart first; one attachment serves all
// the stores of a kind.
TEST_F(ServerRestartTest, AServerRestartedWhileTheStationWasIdleCostsNoBox) {
    auto store = Addresses();
    auto sameKind = Addresses();
    auto otherKind = std::make_unique<QuorvelDw>("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU",
                                                 server.user.c_str(), server.password.c_str(),
                                                 server.server.c_str(), file.c_str(), 3, true);
    ASSERT_FALSE(store->fbSql->readFailed);
    ASSERT_FALSE(otherKind->fbSql->readFailed);
    db.reset(); // the test's own attachment goes like any other
    const struct {
        const char* what;
        std::function<bool()> run; // true when it reported success
    } operations[] = {
        {"a read of the list",
         [&] {
             auto read = Addresses();
             return !read->fbSql->readFailed && read->recordCount >= 1;
         }},
        {"a task of two statements",
         [&] {
             static int key = 10;
             key += 2;
             QuorvelFbTransaction tr(*sameKind);
             return tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", key}) ==
                        1 &&
                    tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)",
                               {"Cyril", key + 1}) == 1 &&
                    tr.Commit();
         }},
        {"a write of a column",
         [&] {
             store->viewOrder[0]->cells[1].lVal += 1;
             return store->fbSql->UpdateColumn(1, 1) == 0;
         }},
        {"a new record", [&] { return store->NewRecord() == 0; }},
        {"a store of another kind", [&] { return otherKind->fbSql->ExistTable("ADRESY"); }},
    };
    for (const auto& first : operations) {
        SCOPED_TRACE(std::string("restart, then first ") + first.what);
        ASSERT_TRUE(server.Restart());
        // The station stands idle until the server is back.
        ASSERT_TRUE(server.WaitUntilItAnswers(file));
        EXPECT_TRUE(first.run());
        for (const auto& op : operations)
            EXPECT_TRUE(op.run()) << op.what;
        EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
        responder.Clear();
        EXPECT_EQ(store->fbSql->connection->database, sameKind->fbSql->connection->database);
    }
    EXPECT_EQ(std::to_string(store->viewOrder[0]->cells[1].lVal),
              Column("SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    store.reset();
    sameKind.reset();
    otherKind.reset();
}

// A commit whose reply the restart cut: the outcome is not known to the station, so its one box
// asks to repeat and the task counts as a lost connection, committed or not; the next task
// attaches again without a box.
TEST_F(ServerRestartTest, ACommitCutByARestartStillAsksToRepeat) {
    auto store = Addresses();
    ASSERT_FALSE(store->fbSql->readFailed);
    db.reset();
    RestartAtCommit restart(server);
    const struct {
        FbCommitPoint point;
        const char* committed; // the rows of the key afterwards
    } cases[] = {{FB_BEFORE_COMMIT, "0"}, {FB_AFTER_COMMIT, "1"}};
    int key = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point == FB_BEFORE_COMMIT ? "before the commit" : "after the commit");
        ++key;
        restart.Arm(c.point);
        {
            QuorvelFbTransaction tr(*store);
            EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Dana", key}));
            EXPECT_FALSE(tr.Commit());
            EXPECT_TRUE(tr.ConnectionLost());
        }
        ASSERT_TRUE(RestartAtCommit::Restarted()) << RestartAtCommit::Why();
        ASSERT_NO_FATAL_FAILURE(ExpectOneLostBox(responder, "the cut commit"));
        ASSERT_TRUE(server.WaitUntilItAnswers(file));
        EXPECT_EQ(
            c.committed,
            Column(("SELECT COUNT(*) FROM ADRESY WHERE INDEXZAZNAMU = " + std::to_string(key)).c_str()));
        store->viewOrder[0]->cells[1].lVal = key;
        EXPECT_EQ(0, store->fbSql->UpdateColumn(1, 1));
        EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
    }
    store.reset();
}

// The server stops under an open store and stays down: the first action meets the dropped
// attachment and attaches again, and every action finds the server not there; each says so in one
// box that names the server, its steps say nothing more, and nothing is written.
TEST_F(ServerRestartTest, AStoppedServerIsToldOnceInEveryActionAndNothingIsWritten) {
    auto store = Addresses();
    ASSERT_FALSE(store->fbSql->readFailed);
    db.reset();
    ASSERT_TRUE(server.Halt());
    for (int action = 1; action <= 3; ++action) {
        SCOPED_TRACE("action " + std::to_string(action));
        plat::NoteUserAction();
        store->viewOrder[0]->cells[1].lVal = 10 + action;
        EXPECT_EQ(-1, store->fbSql->UpdateColumn(1, 1));
        EXPECT_EQ(FB_EXECUTE_FAILED, store->fbSql->Execute("UPDATE ADRESY SET POCET = 99"));
        EXPECT_TRUE(Addresses()->fbSql->readFailed); // the action opens a list too
        const auto boxes = responder.Boxes();
        ASSERT_EQ(1u, boxes.size()) << ::testing::PrintToString(BoxTexts());
        EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(u8"Server " + server.server + u8" není dostupný"))
            << boxes[0].textUtf8;
        responder.Clear();
    }
    ASSERT_TRUE(server.Restart());
    EXPECT_EQ("1", Column("SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    store.reset();
}

// The server restarts six times while the station attaches again and again, each time a
// store read and a write in a transaction as an action of its own. Whatever the engine answers
// while the server stops and starts (the cut connection, a refused connection, a login it cannot
// check, no answer), the station shows only its own boxes, one at most in an action, and a write
// that did not commit counts as a lost connection: the task that tried it may repeat it.
TEST_F(ServerRestartTest, AttachesWhileTheServerRestartsShowOnlyItsOwnBoxAndCountAsLost) {
    ASSERT_FALSE(Addresses()->fbSql->readFailed); // the server knows the login
    db.reset();
    const std::string down = u8"Server " + server.server + u8" není dostupný";
    int actions = 0, failed = 0;
    for (int restart = 1; restart <= 6; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        dwtest::BackgroundRestart restarting(server);
        // Actions all through the restart, and two after it.
        for (int after = 0; !restarting.Done() || after < 2; after += restarting.Done() ? 1 : 0) {
            plat::NoteUserAction();
            ++actions;
            bool committed = false, lost = false;
            {
                auto store = Addresses();
                QuorvelFbTransaction tr(*store);
                tr.Execute("UPDATE ADRESY SET POCET = POCET + 1 WHERE INDEXZAZNAMU = 1");
                committed = tr.Commit();
                lost = tr.ConnectionLost();
            }
            const auto boxes = responder.Boxes();
            EXPECT_LE(boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
            for (const auto& box : boxes) {
                const bool lostBox = box.textUtf8.rfind(std::string(kLostText) + u8"\n\nDatabáze: ", 0) == 0;
                const bool downBox = box.textUtf8.find(down) != std::string::npos;
                EXPECT_TRUE(lostBox || downBox) << box.captionUtf8 << ": " << box.textUtf8;
            }
            if (!committed) {
                ++failed;
                EXPECT_TRUE(lost);
                EXPECT_EQ(1u, boxes.size());
            }
            responder.Clear();
            if (!restarting.Done())
                Sleep(10);
        }
        ASSERT_TRUE(restarting.Join());
    }
    EXPECT_GT(failed, 0) << actions << " actions";
    EXPECT_LT(failed, actions);
}

// The server restarts with a fault that lasts (its security database unreadable): its login error
// counts as the server starting only for a restart's while after the login last worked. Within it
// each action says the server is not there and a task may repeat; after it each action tells the
// error as what it is, once, and a task is no longer told to repeat. The clock is the test's.
TEST_F(ServerRestartTest, ALoginStillRefusedAfterARestartIsToldAsWhatItIsOnceTheRestartsWhileIsOver) {
    auto now = std::chrono::steady_clock::now();
    SetDatabaseFailureClock([&now] { return now; });
    auto store = Addresses();
    ASSERT_FALSE(store->fbSql->readFailed);
    db.reset();
    ASSERT_TRUE(server.Halt());
    // The server's user may no longer read its security database.
    ASSERT_EQ(0, ::chmod((server.root + "/security3.fdb").c_str(), 0));
    ASSERT_TRUE(server.Restart());
    const std::string down = u8"Server " + server.server + u8" není dostupný";
    const std::string unchecked = u8"Server " + server.server + u8" nemůže ověřit přihlášení";
    // One action: two writes of the store and a task of two statements.
    const auto action = [&](bool& lost) {
        plat::NoteUserAction();
        store->viewOrder[0]->cells[1].lVal = 7;
        store->fbSql->UpdateColumn(1, 1);
        QuorvelFbTransaction tr(*store);
        tr.Execute("UPDATE ADRESY SET POCET = POCET + 1 WHERE INDEXZAZNAMU = 1");
        EXPECT_FALSE(tr.Commit());
        lost = tr.ConnectionLost();
        const auto boxes = responder.Boxes();
        std::string text = boxes.size() == 1 ? boxes[0].textUtf8 : ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(1u, boxes.size()) << text;
        responder.Clear();
        return text;
    };
    bool lost = false;
    // The attachment the restart dropped is made again, and the login that worked until now meets
    // the server starting: not there, a task may repeat.
    std::string text = action(lost);
    EXPECT_NE(std::string::npos, text.find(down)) << text;
    EXPECT_TRUE(lost) << text;
    now += std::chrono::seconds(30);
    text = action(lost);
    EXPECT_NE(std::string::npos, text.find(down)) << text;
    EXPECT_TRUE(lost) << text;
    now += SERVER_RESTART_WINDOW;
    for (int later = 0; later < 2; ++later) {
        SCOPED_TRACE("after the restart's while, action " + std::to_string(later + 1));
        text = action(lost);
        EXPECT_NE(std::string::npos, text.find(unchecked)) << text;
        EXPECT_EQ(std::string::npos, text.find(down)) << text;
        EXPECT_EQ(std::string::npos, text.find("Error occurred")) << text;
        EXPECT_FALSE(lost);
        now += std::chrono::seconds(5);
    }
    SetDatabaseFailureClock(nullptr);
    store.reset();
}

} // namespace
