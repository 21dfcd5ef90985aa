// Databases and transactions on embedded database files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <signal.h>

#include <sys/wait.h>
#include <unistd.h>

#include "FbTestSupport.h"
#include "fb/ibpp.h"
#include "plat/cstring.h"
#include "plat/shell.h"

namespace {

using fbtest::Exec;
using fbtest::Scalar;

class DatabaseTest : public ::testing::Test {
protected:
    fbtest::TempFolder folder;
    std::string file = folder.File("test.fdb");
};

TEST_F(DatabaseTest, CreateMakesConnectedDatabaseWithGivenPageSizeAndCharacterSet) {
    IBPP::Database db = fbtest::CreateEmbedded(file);
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ("4096", Scalar(db, "SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
    EXPECT_EQ("WIN1250", Scalar(db, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"));
    EXPECT_EQ("3", Scalar(db, "SELECT MON$SQL_DIALECT FROM MON$DATABASE"));
}

TEST_F(DatabaseTest, DataSurvivesDisconnectAndConnect) {
    IBPP::Database db = fbtest::CreateEmbedded(file);
    Exec(db, "CREATE TABLE T (A INTEGER)");
    Exec(db, "INSERT INTO T VALUES (7)");
    db->Disconnect();
    EXPECT_FALSE(db->Connected());
    db->Disconnect(); // a second time is harmless
    db->Connect();
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ("7", Scalar(db, "SELECT A FROM T"));
}

TEST_F(DatabaseTest, EmbeddedEngineTakesAnyPasswordAndDefaultsToSysdba) {
    fbtest::CreateEmbedded(file)->Disconnect();
    struct Case {
        const char* user;
        const char* password;
    } cases[] = {{"SYSDBA", "wrong"}, {"", ""}, {"SYSDBA", ""}};
    for (const Case& c : cases) {
        IBPP::Database db = IBPP::DatabaseFactory("", file, c.user, c.password, "", "WIN1250", "");
        db->Connect();
        EXPECT_EQ("SYSDBA", Scalar(db, "SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE"))
            << c.user << "/" << c.password;
    }
}

TEST_F(DatabaseTest, MissingFileGivesIoErrorWithCodeAndText) {
    fbtest::PrepareLockFolder();
    IBPP::Database db =
        IBPP::DatabaseFactory("", folder.File("missing.fdb"), "SYSDBA", "", "", "WIN1250", "");
    try {
        db->Connect();
        FAIL() << "connect to a missing file succeeded";
    } catch (const IBPP::SQLException& e) {
        EXPECT_EQ(335544344, e.EngineCode()); // isc_io_error
        EXPECT_EQ(-902, e.SqlCode());
        EXPECT_NE(std::string::npos, std::string(e.EngineMessage()).find("missing.fdb")) << e.EngineMessage();
        EXPECT_NE(std::string::npos, std::string(e.ErrorMessage()).find("335544344")) << e.ErrorMessage();
        EXPECT_STREQ("Database::Connect", e.Origin());
    }
    EXPECT_FALSE(db->Connected());
}

TEST_F(DatabaseTest, CzechFileNamesAreUtf8OnDiskAndInMessages) {
    // Program texts are code page 1250; the file on disk carries the UTF-8 name. The engine
    // passes non-ASCII file names only under a UTF-8 character type locale (set for all tests).
    std::string czech = folder.File("Účetní jednotka.fdb");
    fbtest::CreateEmbedded(czech)->Disconnect();
    EXPECT_TRUE(std::filesystem::exists(plat::Cp1250ToUtf8(czech)));
    IBPP::Database db = IBPP::DatabaseFactory("", czech, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    EXPECT_TRUE(db->Connected());
    IBPP::Database missing = IBPP::DatabaseFactory("", folder.File("Chybějící.fdb"), "", "", "", "", "");
    try {
        missing->Connect();
        FAIL() << "connect to a missing file succeeded";
    } catch (const IBPP::SQLException& e) {
        EXPECT_NE(std::string::npos, std::string(e.EngineMessage()).find("Chybějící.fdb"))
            << e.EngineMessage();
    }
}

TEST_F(DatabaseTest, CreatingOverAnExistingFileFails) {
    fbtest::CreateEmbedded(file)->Disconnect();
    IBPP::Database again = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "", "PAGE_SIZE = 4096");
    EXPECT_THROW(again->Create(3), IBPP::SQLException);
    EXPECT_FALSE(again->Connected());
}

TEST_F(DatabaseTest, UnknownCreateParameterIsRefused) {
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "", "PAGE_SIZE = 4096 FILE 'x'");
    EXPECT_THROW(db->Create(3), IBPP::LogicException);
    EXPECT_FALSE(db->Connected());
}

TEST_F(DatabaseTest, WorkOnUnconnectedDatabaseIsAUsageError) {
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "", "");
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    EXPECT_THROW(tr->Start(), IBPP::LogicException);
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    EXPECT_THROW(st->Prepare("SELECT 1 FROM RDB$DATABASE"), IBPP::LogicException);
    EXPECT_THROW(tr->Commit(), IBPP::LogicException);
}

TEST_F(DatabaseTest, RollbackDiscardsAndCommitKeeps) {
    IBPP::Database db = fbtest::CreateEmbedded(file);
    Exec(db, "CREATE TABLE T (A INTEGER)");
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->ExecuteImmediate("INSERT INTO T VALUES (1)");
        tr->Rollback();
        EXPECT_FALSE(tr->Started());
    }
    EXPECT_EQ("0", Scalar(db, "SELECT COUNT(*) FROM T"));
    {
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->ExecuteImmediate("INSERT INTO T VALUES (2)");
        tr->CommitRetain();
        EXPECT_TRUE(tr->Started());
        // Committed although the transaction goes on: another transaction sees the row.
        EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM T"));
        st->ExecuteImmediate("INSERT INTO T VALUES (3)");
        // Dropped while started: rolled back.
    }
    EXPECT_EQ("2", Scalar(db, "SELECT MAX(A) FROM T"));
}

TEST_F(DatabaseTest, DisconnectRollsBackRunningTransactionsAndEndsStatements) {
    IBPP::Database db = fbtest::CreateEmbedded(file);
    Exec(db, "CREATE TABLE T (A INTEGER)");
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->ExecuteImmediate("INSERT INTO T VALUES (1)");
    st->Prepare("SELECT A FROM T");
    st->Execute();
    db->Disconnect();
    EXPECT_FALSE(tr->Started());
    EXPECT_THROW(st->Execute(), IBPP::LogicException);
    db->Connect();
    EXPECT_EQ("0", Scalar(db, "SELECT COUNT(*) FROM T"));
    // The old objects work again once restarted and prepared anew.
    tr->Start();
    st->Execute("SELECT COUNT(*) FROM T");
    ASSERT_TRUE(st->Fetch());
}

// The program's end asks whether every database it opened was closed again: created, attached and
// dropped databases all count, and a second disconnect counts once.
TEST_F(DatabaseTest, EveryDatabaseDetachedOnlyOnceEachAttachmentIsClosed) {
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    IBPP::Database created = fbtest::CreateEmbedded(file);
    EXPECT_FALSE(IBPP::EveryDatabaseDetached());
    IBPP::Database second = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
    second->Connect();
    created->Disconnect();
    created->Disconnect();
    EXPECT_FALSE(IBPP::EveryDatabaseDetached()) << "the second attachment is still open";
    second->Disconnect();
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    IBPP::Database dropped = fbtest::CreateEmbedded(folder.File("dropped.fdb"));
    dropped->Drop();
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
}

// An end whose code holding databases never resumes (a command's store with its box up when the
// screen went) closes them: the work left running is rolled back, nothing counts as left open,
// and the holders' later detach is harmless.
TEST_F(DatabaseTest, IdleDatabasesAreDetachedAtTheEndAndTheirWorkRolledBack) {
    IBPP::Database held = fbtest::CreateEmbedded(file);
    Exec(held, "CREATE TABLE T (A INTEGER)");
    IBPP::Database second = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
    second->Connect();
    IBPP::Transaction tr = IBPP::TransactionFactory(second);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(second, tr);
    st->ExecuteImmediate("INSERT INTO T VALUES (1)");
    IBPP::Database never = IBPP::DatabaseFactory("", folder.File("never.fdb"), "SYSDBA", "", "", "", "");
    EXPECT_FALSE(IBPP::EveryDatabaseDetached());
    IBPP::DetachIdleDatabases();
    EXPECT_FALSE(held->Connected());
    EXPECT_FALSE(second->Connected());
    EXPECT_FALSE(tr->Started());
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    held->Disconnect();
    st.reset();
    tr.reset();
    second.reset();
    EXPECT_TRUE(IBPP::EveryDatabaseDetached());
    held->Connect();
    EXPECT_EQ("0", Scalar(held, "SELECT COUNT(*) FROM T"));
}

TEST_F(DatabaseTest, FileHeldByAnotherProcessIsRefusedWithItsOwnCause) {
    fbtest::CreateEmbedded(file)->Disconnect();
    fbtest::OtherEngineProcess other(file);
    ASSERT_TRUE(other.Attached());
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
    try {
        db->Connect();
        FAIL() << "a second process opened the embedded database";
    } catch (const IBPP::SQLException& e) {
        EXPECT_EQ(335544344, e.EngineCode()) << e.ErrorMessage(); // isc_io_error, as for a missing file
        ASSERT_GE(e.EngineCodes().size(), 2u);
        EXPECT_EQ(335545107, e.EngineCodes()[1]) << e.ErrorMessage(); // isc_already_opened
    }
    IBPP::Database missing = IBPP::DatabaseFactory("", folder.File("missing.fdb"), "", "", "", "", "");
    try {
        missing->Connect();
        FAIL() << "connect to a missing file succeeded";
    } catch (const IBPP::SQLException& e) {
        ASSERT_GE(e.EngineCodes().size(), 2u);
        EXPECT_EQ(335544344, e.EngineCodes()[0]);
        EXPECT_NE(335545107, e.EngineCodes()[1]);
    }
}

// A stand-in viewer in the folder, started by name through PATH: it writes its arguments, one a
// line, to "<name>.args" and its number to "<name>.pid" beside itself, then stays open as sleep.
std::string StandInViewer(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\necho $$ > \"$0.tmp\"\n"
                           "mv \"$0.tmp\" \"$0.pid\"\nexec sleep 60\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// A program started while the engine has a database open, directly or as the desktop's opener of
// a file, holds no descriptor but the standard ones: the engine opens the file without
// close-on-exec, and a viewer that stayed open after the program ended kept the database and the
// engine's lock on it, so that the next start found the data folder in use.
TEST_F(DatabaseTest, AStartedProgramHoldsNoneOfTheOpenDatabasesFiles) {
    IBPP::Database db = fbtest::CreateEmbedded(file);
    const std::string bin = folder.File("bin");
    std::filesystem::create_directory(bin);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    const std::string document = folder.File("Nápověda; a b.pdf");
    const struct {
        const char* how;
        std::string program;           // the stand-in's name
        std::function<bool()> start;   // starts it
        std::vector<std::string> args; // the arguments it gets
    } cases[] = {
        {"a program with parameters",
         "prohlizec",
         [&] {
             return plat::SpawnDetached(StandInViewer(bin, "prohlizec"), {"-x", "a; b"});
         },
         {"-x", "a; b"}},
        {"the desktop's opener of a file",
         plat::DESKTOP_OPENER,
         [&] {
             StandInViewer(bin, plat::DESKTOP_OPENER);
             return plat::OpenDetached(document);
         },
         {document}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(c.start());
        const std::string stem = bin + "/" + c.program;
        int pid = 0;
        std::string name;
        for (int i = 0; i < 1000 && name != "sleep"; ++i) {
            usleep(10000);
            if (pid == 0)
                std::ifstream(stem + ".pid") >> pid;
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            if (pid != 0 && !std::getline(comm, name))
                name.clear();
        }
        ASSERT_EQ("sleep", name) << "the stand-in did not come to wait";
        std::vector<std::string> args;
        std::ifstream argsFile(stem + ".args");
        for (std::string line; std::getline(argsFile, line);)
            args.push_back(line);
        EXPECT_EQ(c.args, args);
        // What it holds once its own start (the loader's opens) has settled: two looks in a row
        // agree; a descriptor closed while it is looked at is not held.
        std::set<std::string> held, before;
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        for (int look = 0; look < 100; ++look) {
            held.clear();
            std::error_code listed;
            for (const auto& fd : std::filesystem::directory_iterator(fds, listed)) {
                std::error_code read;
                const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), read);
                if (!read)
                    held.insert(fd.path().filename().string() + " " + target.string());
            }
            if (look > 0 && held == before)
                break;
            before = held;
            usleep(20000);
        }
        kill(pid, SIGTERM);
        for (const std::string& h : held) {
            EXPECT_TRUE(h.rfind("0 ", 0) == 0 || h.rfind("1 ", 0) == 0 || h.rfind("2 ", 0) == 0) << h;
            EXPECT_EQ(std::string::npos, h.find(file)) << h;
        }
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(db->Connected());
}

} // namespace

namespace {

// Attaches that a server never answers (it takes the connection and says nothing) throw NoAnswer
// after their bound, with a text that names the server and what to do; each waiting call ends,
// alone, once the server closes.
TEST(AttachBound, AnAttachThatDoesNotAnswerThrowsNoAnswerAfterItsBound) {
    fbtest::SilentServer server;
    const auto before =
        IBPP::SetAttachAnswerBound(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    const struct {
        const char* name;
        std::function<void()> attach;
    } cases[] = {
        {"database",
         [&] { IBPP::DatabaseFactory(server.Name(), "/x.fdb", "SYSDBA", "x", "", "", "")->Connect(); }},
        {"creation",
         [&] { IBPP::DatabaseFactory(server.Name(), "/x.fdb", "SYSDBA", "x", "", "", "")->Create(3); }},
        {"service", [&] { IBPP::ServiceFactory(server.Name(), "SYSDBA", "x")->Connect(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.attach();
            ADD_FAILURE() << "the attach answered";
        } catch (const IBPP::NoAnswer& e) {
            const std::string text = plat::Cp1250ToUtf8(e.ErrorMessage());
            EXPECT_NE(std::string::npos, text.find(u8"neodpověděla do 1 s: server " + server.Name()));
            EXPECT_NE(std::string::npos, text.find("restartoval"));
        }
    }
    EXPECT_TRUE(IBPP::AnAttachHangs());
    IBPP::SetAttachAnswerBound(before.first, before.second);
    server.Close();
    for (int wait = 0; wait < 600 && IBPP::AnAttachHangs(); ++wait)
        usleep(100000);
    EXPECT_FALSE(IBPP::AnAttachHangs());
}

} // namespace
