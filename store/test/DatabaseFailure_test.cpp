// Database errors told in one clear box: which errors have a clearer meaning than the engine's
// text, the boxes' texts, and one box per user action for a server that does not answer.
#include "store/DatabaseFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SqlFixture.h"
#include "plat/testtools.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFbTransaction.h"

namespace {

using namespace QuorvelUniDLL;
using namespace dwtest;

IBPP::SQLException Refusal(std::vector<int> codes, int systemError, const char* message = "") {
    return IBPP::SQLException("Database::Connect", -902, std::move(codes), message, systemError);
}

TEST(DatabaseFailureTest, EachFailureIsToldWithTheThingAndTheReason) {
    const std::string file = "/srv/data/firma.fdb";
    const struct {
        const char* what;
        IBPP::SQLException error;
        const char* server;
        DatabaseFailure failure;
        std::vector<std::string> fragments; // UTF-8, each in the box text
        bool loginAccepted = false;         // the server accepted the attachment's login before
    } cases[] = {
        {"a full disk under the embedded engine's file",
         Refusal({335544344, 335544737}, ENOSPC),
         "",
         DatabaseFailure::diskFull,
         {file, u8"na disku se složkou /srv/data není volné místo", u8"nic z ní nebylo uloženo"}},
        {"a full disk of a server",
         Refusal({335544344}, ENOSPC),
         "qvserver",
         DatabaseFailure::diskFull,
         {u8"na disku serveru qvserver není volné místo"}},
        {"a file the program may not read",
         Refusal({335544344, 335544734}, EACCES),
         "",
         DatabaseFailure::noPermission,
         {file, u8"program nemá oprávnění soubor číst a zapisovat"}},
        {"an operating system call refused",
         Refusal({335544373}, EACCES),
         "",
         DatabaseFailure::noPermission,
         {file}},
        {"a file that may be read only",
         Refusal({335544352}, 0, "no permission for read-write access to database /srv/data/firma.fdb"),
         "",
         DatabaseFailure::noPermission,
         {u8"oprávnění"}},
        {"a server that refuses the connection or does not answer",
         Refusal({335544721, 335544722}, 0),
         "qvserver",
         DatabaseFailure::unreachable,
         {u8"Server qvserver není dostupný", u8"neběží databázový server", u8"akci opakujte"}},
        {"a server that went away",
         Refusal({335544721, 335544726}, 0),
         "qvserver",
         DatabaseFailure::unreachable,
         {u8"bylo přerušeno"}},
        {"a server name nobody knows",
         Refusal({335544721, 335544706}, 0),
         "qvserver",
         DatabaseFailure::unreachable,
         {u8"nebyl v síti nalezen"}},
        {"a server that refuses the connection as it stops",
         Refusal({335544421}, 0),
         "qvserver",
         DatabaseFailure::unreachable,
         {u8"Server qvserver není dostupný", u8"nepřijímá spojení"}},
        {"a server that cannot check a login it accepted before",
         Refusal({335545106}, 0),
         "qvserver",
         DatabaseFailure::unreachable,
         {u8"Server qvserver není dostupný", u8"nepřijímá spojení"},
         true},
        // A login not accepted a short while ago: the error as what it is.
        {"a server that cannot check a login never accepted",
         Refusal({335545106}, 0, "Error occurred during login"),
         "qvserver",
         DatabaseFailure::loginUnchecked,
         {u8"Server qvserver nemůže ověřit přihlášení", file, u8"firebird.log", u8"nic nebylo uloženo"}},
        {"a wrong password after a login accepted before",
         Refusal({335544472}, 0, "Your user name and password are not defined"),
         "qvserver",
         DatabaseFailure::loginRefused,
         {u8"Server qvserver odmítl přihlášení", u8"chybné uživatelské jméno nebo heslo", file},
         true},
        {"a server without the character set",
         Refusal({335544325, 335544509}, 0, "CHARACTER SET WIN1250 is not defined"),
         "qvserver",
         DatabaseFailure::charsetMissing,
         {u8"Server qvserver nezná znakovou sadu WIN1250", u8"správce serveru"}},
        {"a database file missing on a server",
         Refusal({335544344, 335544734}, 0, "I/O error during open"),
         "qvserver",
         DatabaseFailure::databaseNotFound,
         {u8"Databáze " + file + u8" nebyla na serveru qvserver nalezena", u8"ze zálohy"}},
        {"the embedded engine's file missing",
         Refusal({335544344, 335544734}, ENOENT),
         "",
         DatabaseFailure::databaseNotFound,
         {u8"Soubor databáze " + file + u8" nebyl nalezen"}},
        {"a damaged database",
         Refusal({335544335}, 0, "database file appears corrupt ()"),
         "",
         DatabaseFailure::damaged,
         {u8"Databáze " + file + u8" je poškozená", u8"obnovte poslední zálohu",
          u8"Podrobnosti pro technickou podporu: "}},
        // No clearer meaning: a Czech sentence, the engine's text after it for support.
        {"a privilege on a table",
         Refusal({335544352}, 0, "no permission for INSERT access to TABLE ADRESY"),
         "",
         DatabaseFailure::other,
         {u8"nemá oprávnění", u8"Podrobnosti pro technickou podporu: ", "INSERT access"}},
        {"a conflict with another station",
         Refusal({335544336, 335544451}, 0, "deadlock"),
         "qvserver",
         DatabaseFailure::other,
         {u8"mění jiná stanice", "deadlock"}},
        {"a network code of the embedded engine", Refusal({335544721}, 0), "", DatabaseFailure::other, {}},
        {"a duplicate key", Refusal({335544665}, 0), "qvserver", DatabaseFailure::other, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.failure, ClassifyDatabaseFailure(c.error, c.server, c.loginAccepted));
        const std::string text =
            plat::Cp1250ToUtf8(DatabaseFailureText(c.failure, c.error, c.server, file).str());
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(std::string::npos, text.find(fragment)) << text;
        // No internal number, no engine English but in the detail for support after the sentence.
        const size_t detail = text.find(u8"Podrobnosti pro technickou podporu: ");
        const std::string sentence = text.substr(0, detail);
        EXPECT_EQ(std::string::npos, sentence.find("335544")) << text;
        for (const char* english : {"Error", "error", "not defined", "corrupt", "access", "Database::"})
            EXPECT_EQ(std::string::npos, sentence.find(english)) << text;
    }
}

// Every database error has its box under the database's caption, the program's own: no "FB ERR".
TEST(DatabaseFailureTest, EveryErrorIsShownUnderTheProgramsCaptionInCzech) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder use(responder);
    plat::NoteUserAction();
    ShowDatabaseError(IBPP::LogicException("Statement::Execute", "No statement has been prepared."), "", "");
    ShowDatabaseError(Refusal({335544472}, 0, "Your user name and password are not defined"), "qvserver",
                      "/srv/data/firma.fdb");
    const auto boxes = responder.Boxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(u8"Chyba databáze", boxes[0].captionUtf8);
    EXPECT_EQ(0u, boxes[0].textUtf8.rfind(u8"Databáze akci odmítla. Akce nebyla provedena.", 0))
        << boxes[0].textUtf8;
    EXPECT_NE(std::string::npos, boxes[0].textUtf8.find("No statement has been prepared."))
        << boxes[0].textUtf8;
    EXPECT_EQ(u8"Chyba databáze", boxes[1].captionUtf8);
    EXPECT_NE(std::string::npos, boxes[1].textUtf8.find(u8"chybné uživatelské jméno nebo heslo"));
}

// The memory of accepted logins lasts a restart's while: within SERVER_RESTART_WINDOW of the last
// answer a login error is the server not there, after it the error as what it is.
TEST(DatabaseFailureTest, ALoginAcceptedCountsOnlyForTheWhileOfARestart) {
    auto now = std::chrono::steady_clock::now();
    SetDatabaseFailureClock([&now] { return now; });
    const IBPP::SQLException loginError = Refusal({335545106}, 0, "Error occurred during login");
    EXPECT_FALSE(LoginAcceptedBefore("clockserver", "UCETNI"));
    NoteLoginAccepted("clockserver", "UCETNI");
    now += SERVER_RESTART_WINDOW;
    EXPECT_TRUE(LoginAcceptedBefore("clockserver", "UCETNI"));
    EXPECT_FALSE(LoginAcceptedBefore("clockserver", "JINY"));
    EXPECT_EQ(
        DatabaseFailure::unreachable,
        ClassifyDatabaseFailure(loginError, "clockserver", LoginAcceptedBefore("clockserver", "UCETNI")));
    now += std::chrono::seconds(1);
    EXPECT_FALSE(LoginAcceptedBefore("clockserver", "UCETNI"));
    EXPECT_EQ(
        DatabaseFailure::loginUnchecked,
        ClassifyDatabaseFailure(loginError, "clockserver", LoginAcceptedBefore("clockserver", "UCETNI")));
    // A new answer of the server starts the while again.
    NoteLoginAccepted("clockserver", "UCETNI");
    EXPECT_TRUE(LoginAcceptedBefore("clockserver", "UCETNI"));
    SetDatabaseFailureClock(nullptr);
}

// Stores on a server that does not answer (nothing listens on its port): the first step of each
// action says so in one box, with the reason; the other steps of the action say nothing more and
// write nothing; every later action gets its one box again.
class UnreachableServerTest : public StoreTest {
protected:
    std::unique_ptr<QuorvelDw> Addresses() {
        return std::make_unique<QuorvelDw>("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "heslo", "127.0.0.1/1",
                                           "/srv/data/firma.fdb", DB_KIND_COMPANY, true);
    }
    void ExpectOneBox(const char* where) {
        const auto boxes = responder.Boxes();
        ASSERT_EQ(1u, boxes.size()) << where << ": " << ::testing::PrintToString(BoxTexts());
        EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(u8"Server 127.0.0.1/1 není dostupný")) << where;
        EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(u8"neběží databázový server"))
            << boxes[0].textUtf8;
        EXPECT_EQ(u8"Chyba databáze", boxes[0].captionUtf8) << where;
        responder.Clear();
    }
};

TEST_F(UnreachableServerTest, EveryActionSaysItOnceAndNothingElse) {
    for (int action = 1; action <= 3; ++action) {
        SCOPED_TRACE("action " + std::to_string(action));
        plat::NoteUserAction();
        // An action that opens five stores (the address book's pick list and its neighbours).
        std::vector<std::unique_ptr<QuorvelDw>> stores;
        for (int i = 0; i < 5; ++i) {
            stores.push_back(Addresses());
            EXPECT_TRUE(stores.back()->fbSql->readFailed);
        }
        EXPECT_EQ(FB_EXECUTE_FAILED, stores[0]->fbSql->Execute("DELETE FROM ADRESY"));
        EXPECT_FALSE(stores[0]->fbSql->ExistTable("ADRESY"));
        EXPECT_LT(stores[0]->fbSql->NextSequenceValue(), 0);
        {
            QuorvelFbTransaction tr(*stores[0]);
            EXPECT_TRUE(tr.Failed());
            EXPECT_TRUE(tr.ConnectionLost());
            EXPECT_FALSE(tr.Commit());
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOneBox("the action's steps"));
        EXPECT_TRUE(DatabaseFailureToldInThisAction());
    }
    plat::NoteUserAction();
    EXPECT_FALSE(DatabaseFailureToldInThisAction());
}

// A task that writes on a full disk (the database's folder on a small file system filled to its
// last byte): one box that names the database, its folder and the full disk; nothing of the task
// is written, and the action's failure is known as told (the booking adds no box of its own).
class FullDiskTest : public SqlFixture {};

TEST_F(FullDiskTest, AWriteOnAFullDiskIsToldOnceWithTheDiskAndNothingIsWritten) {
    MakeTable(db, "ADRESY", "NAZEV VARCHAR(60), POCET INTEGER");
    db->Disconnect();
    db.reset();
    const int result = plat::RunWithFolderOnFullDisk(
        folder.Path().c_str(),
        [&] {
            plat::ScriptedResponder child;
            plat::ScopedResponder use(child);
            {
                QuorvelDw store("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "", "", file.c_str(),
                                DB_KIND_COMPANY, true);
                if (store.fbSql->readFailed)
                    return 1;
                plat::NoteUserAction();
                QuorvelFbTransaction tr(store);
                const int rows =
                    tr.Execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
                               "INSERT INTO ADRESY (NAZEV, POCET, INDEXZAZNAMU) VALUES (LPAD('', 60, "
                               "'x'), :I, 100 + :I); I = I + 1; END END");
                if (rows != -1 || tr.Commit())
                    return 2;
            }
            const auto boxes = child.Boxes();
            if (boxes.size() != 1)
                return 3;
            const std::string text = boxes[0].textUtf8;
            for (const std::string& fragment :
                 {file, u8"na disku se složkou " + folder.Path() + u8" není volné místo",
                  std::string(u8"Uvolněte místo na disku")})
                if (text.find(fragment) == std::string::npos)
                    return 4;
            if (!DatabaseFailureToldInThisAction())
                return 5;
            QuorvelDw after("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "", "", file.c_str(), DB_KIND_COMPANY,
                            true);
            return after.fbSql->readFailed     ? 6
                   : after.recordCount != 0    ? 7
                   : child.Boxes().size() != 1 ? 8
                                               : 0;
        },
        4 << 20);
    if (result == -1)
        GTEST_SKIP() << "no private mount on this system";
    EXPECT_EQ(0, result);
}

} // namespace
