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
};

TEST_F(LostConnectionTest, AStoreThatFindsItsConnectionCutSaysSoOnceAndAttachesAgainNextTime) {
    auto store = Addresses();
    auto other = Addresses(); // a second store of the kind shares the connection
    ASSERT_EQ(store->fbSql->connection->database, other->fbSql->connection->database);
    CutOtherAttachments(db);

    // A write: not done, one box, memory as the caller left it.
    store->viewOrder[0]->cells[1].lVal = 5;
    EXPECT_EQ(-1, store->fbSql->UpdateColumn(1, 1));
    ExpectOneLostBox(responder, "UpdateColumn");
    EXPECT_EQ("1", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    EXPECT_EQ(5, store->viewOrder[0]->cells[1].lVal);

    // Repeated, it works, and so does the other store on the shared connection.
    EXPECT_EQ(0, store->fbSql->UpdateColumn(1, 1));
    EXPECT_EQ("5", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    other->viewOrder[0]->cells[0].strVal = "Alena";
    EXPECT_EQ(0, other->fbSql->UpdateColumn(1, 0));
    EXPECT_EQ("Alena", Scalar(db, "SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(LostConnectionTest, EveryOperationOfTheStoreTellsTheLostConnectionInItsOneBox) {
    auto store = Addresses();
    const struct {
        const char* what;
        std::function<bool(QuorvelDw&)> failed; // runs the operation: true when it reported failure
    } operations[] = {
        {"Execute",
         [](QuorvelDw& s) { return s.fbSql->Execute("UPDATE ADRESY SET POCET = 9") != FB_EXECUTE_DONE; }},
        {"ExistTable", [](QuorvelDw& s) { return !s.fbSql->ExistTable("ADRESY"); }},
        {"NextSequenceValue", [](QuorvelDw& s) { return s.fbSql->NextSequenceValue() < 0; }},
        // Its second request for a key and its own "Chyba spojení" box are left out.
        {"NewRecord", [](QuorvelDw& s) { return s.NewRecord() != 0; }},
        {"SqlDeleteRecord", [](QuorvelDw& s) { return s.fbSql->SqlDeleteRecord(1) != 1; }},
        {"ReloadCurrentRecord", [](QuorvelDw& s) { return !s.fbSql->ReloadCurrentRecord(); }},
    };
    for (const auto& op : operations) {
        // Attached again (the last operation left the connection marked gone), then cut.
        ASSERT_TRUE(store->fbSql->ExistTable("ADRESY"));
        CutOtherAttachments(db);
        EXPECT_TRUE(op.failed(*store)) << op.what;
        ExpectOneLostBox(responder, op.what);
        EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY WHERE POCET = 1")) << op.what;
        EXPECT_EQ(1, store->recordCount) << op.what;
    }
    // A store read while the connection is cut is read again when it is made again.
    ASSERT_TRUE(store->fbSql->ExistTable("ADRESY"));
    CutOtherAttachments(db);
    auto cut = Addresses();
    EXPECT_TRUE(cut->fbSql->readFailed);
    ExpectOneLostBox(responder, "SQLReadData");
    EXPECT_EQ(1, Addresses()->recordCount);
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(LostConnectionTest, ATransactionCutInTheMiddleLeavesNothingAndTheNextOneWorks) {
    auto store = Addresses();
    {
        QuorvelFbTransaction tr(*store);
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", 2}));
        CutOtherAttachments(db);
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
        EXPECT_EQ(-1, TakeDocumentNumber(tr, "CISELNIKDOKLADU", 1));
        EXPECT_FALSE(tr.Commit());
    }
    ExpectOneLostBox(responder, "transaction");
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ(1, store->recordCount);
    {
        // Cut before it starts: the start tells it, and nothing runs.
        ASSERT_TRUE(store->fbSql->ExistTable("ADRESY"));
        CutOtherAttachments(db);
        QuorvelFbTransaction tr(*store);
        EXPECT_TRUE(tr.Failed());
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
        EXPECT_FALSE(tr.Commit());
    }
    ExpectOneLostBox(responder, "transaction start");
    {
        QuorvelFbTransaction tr(*store);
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

TEST_F(ServerRestartTest, AfterTheServerRestartedOneMessageThenTheNextOperationWorks) {
    auto store = Addresses();
    ASSERT_FALSE(store->fbSql->readFailed);
    store->viewOrder[0]->cells[1].lVal = 2;
    ASSERT_EQ(0, store->fbSql->UpdateColumn(1, 1));
    db.reset(); // the test's own attachment goes like any other
    ASSERT_TRUE(server.Restart());

    {
        // A task of several statements that meets the restarted server: not done, one box.
        QuorvelFbTransaction tr(*store);
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", 12}));
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 13}));
        EXPECT_FALSE(tr.Commit());
    }
    ASSERT_NO_FATAL_FAILURE(ExpectOneLostBox(responder, "transaction"));

    // Repeated, without a restart of the program: done.
    {
        QuorvelFbTransaction tr(*store);
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Beneš", 12}));
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 13}));
        EXPECT_TRUE(tr.Commit());
    }
    store->viewOrder[0]->cells[1].lVal = 3;
    EXPECT_EQ(0, store->fbSql->UpdateColumn(1, 1));
    EXPECT_EQ(0, store->NewRecord());
    EXPECT_TRUE(responder.Boxes().empty()) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ("4", Column("SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ("3", Column("SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
    store.reset();
}

// The server stops under an open store and stays down: the first action meets the cut
// connection, each later action the server that does not answer; every action says so in one box
// (the server named in the later ones), its steps say nothing more, and nothing is written.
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
        if (action == 1)
            EXPECT_EQ(0u, boxes[0].textUtf8.rfind(std::string(kLostText) + u8"\n\nDatabáze: ", 0));
        else
            EXPECT_NE(std::string::npos,
                      boxes[0].textUtf8.find(u8"Server " + server.server + u8" není dostupný"))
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
    // The connection the restart cut: told as cut; the login worked until now.
    EXPECT_EQ(0u, action(lost).rfind(std::string(kLostText) + u8"\n\nDatabáze: ", 0));
    now += std::chrono::seconds(30);
    std::string text = action(lost);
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
