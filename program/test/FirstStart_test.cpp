// The first start killed at any moment and made whole by the next start, and a company file that
// is not one of the program's databases: one box, exit status 1, nothing written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "AppFixture.h"
#include "FbTestSupport.h"
#include "ProgramProcess.h"
#include "SqlFixture.h"
#include "StartFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/StationTemplates.h"
#include "plat/testtools.h"
#include "store/EngineSession.h"

namespace apptest {
namespace {

using Clock = std::chrono::steady_clock;

// The user tables of a database with all their rows, and the grants: what a program writing into
// the database would change.
using Content = std::map<std::string, std::vector<std::vector<std::string>>>;
Content DatabaseContent(const std::string& file) {
    IBPP::Database db = fbtest::AttachEmbedded(file);
    Content content;
    const auto tables =
        Rows(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                 "ORDER BY 1");
    for (const auto& table : tables)
        content[table[0]] = Rows(db, "SELECT * FROM " + table[0]);
    content["(grants)"] = Rows(db, "SELECT TRIM(RDB$USER), TRIM(RDB$RELATION_NAME), RDB$PRIVILEGE FROM "
                                   "RDB$USER_PRIVILEGES WHERE RDB$USER <> 'SYSDBA' ORDER BY 1, 2, 3");
    content["(sequences)"] = Rows(db, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                      "RDB$SYSTEM_FLAG = 0 ORDER BY 1");
    db->Disconnect();
    return content;
}

// The bytes of a database of another program: two tables of its own (one of them named as one of
// the program's) with the rows given.
std::string ForeignDatabaseBytes(int books) {
    fbtest::TempFolder other;
    const std::string file = other.File("jiny.fdb");
    IBPP::Database db = fbtest::CreateEmbedded(file);
    fbtest::Exec(db, "CREATE TABLE PARAMETRY (NAZEV VARCHAR(40), HODNOTA VARCHAR(40))");
    fbtest::Exec(db, "CREATE TABLE KNIHY (NAZEV VARCHAR(80), ROK INTEGER)");
    fbtest::Exec(db, "INSERT INTO PARAMETRY VALUES ('verze', '7')");
    fbtest::Exec(db, "INSERT INTO KNIHY VALUES ('Babička', 1855)");
    if (books > 1)
        fbtest::Exec(db,
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I < " + std::to_string(books) +
                         ") DO BEGIN INSERT INTO KNIHY VALUES (LPAD(:I, 80, 'k'), :I); I = I + 1; END END");
    db->Disconnect();
    return FileBytes(file);
}

// The bytes of that database with one row, as a writer of that program killed while it inserted
// left them: pages the page inventory counts in use that were never written; empty when no kill
// left them.
std::string ForeignDatabaseLeftByAKillBytes() {
    fbtest::TempFolder other;
    const std::string file = other.File("jiny.fdb");
    std::ofstream(file, std::ios::binary) << ForeignDatabaseBytes(1);
    if (!dwtest::KillWriterLeavingPagesUnwritten(file, "INSERT INTO KNIHY VALUES (LPAD(:I, 80, 'k'), :I)"))
        return std::string();
    return FileBytes(file);
}

class CompanyFileTest : public StartTest {
protected:
    // A fresh copy of the prepared folder with the company file replaced by the bytes, or by a
    // folder holding a file of them.
    void PrepareWith(const std::string& bytes, bool asFolder = false) {
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        CopyPrepared();
        if (asFolder) {
            fs::remove(Company());
            fs::create_directory(Company());
            std::ofstream(Company() + "/DATAQUORVEL.FDB", std::ios::binary) << bytes;
        } else {
            std::ofstream(Company(), std::ios::binary | std::ios::trunc) << bytes;
        }
    }
    std::string Company() const { return folder.File("DataQuorvel/DATAQUORVEL.FDB"); }
};

// A database of another program in the company file's place (also one with pages its killed
// writer never wrote, which only a copy of it is validated for), a file of random bytes, a
// truncated copy of a real company file and a folder: the start shows one box that names the file
// as this system's path (and, for a file the engine cannot read, the engine's reason and the way
// back through a backup), opens no window and ends with status 1; the folder keeps its files, the
// file keeps its bytes, a foreign database its header page too: the engine never attaches it.
TEST_F(CompanyFileTest, ACompanyFileThatIsNotOursGetsOneBoxAndNothingIsWritten) {
    const std::string real = FileBytes(PreparedFolder() / "DataQuorvel/DATAQUORVEL.FDB");
    std::string random(256 * 1024, '\0');
    std::mt19937 generator(50);
    for (char& c : random)
        c = static_cast<char>(generator());
    const std::string foreign = ForeignDatabaseBytes(1);
    const std::string foreignLeftByAKill = ForeignDatabaseLeftByAKillBytes();
    ASSERT_FALSE(foreignLeftByAKill.empty());
    struct Case {
        const char* name;
        std::string bytes;
        const char* boxFragment; // UTF-8
        const char* reason;      // for a file the engine cannot read
        bool asFolder = false;
    } cases[] = {
        {"a database of another program", foreign, u8"není databáze firmy tohoto programu", nullptr},
        {"a database of another program left by a kill", foreignLeftByAKill,
         u8"není databáze firmy tohoto programu", nullptr},
        {"random bytes", random, u8"nelze otevřít", u8"nezačíná hlavičkou databáze Firebird"},
        {"a truncated copy", real.substr(0, real.size() / 2), u8"nelze otevřít", u8"soubor je zkrácený"},
        {"a folder", real, u8"nelze otevřít", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareWith(c.bytes, c.asFolder);
        const bool database = c.reason == nullptr;
        const Content content = database ? DatabaseContent(Company()) : Content();
        const auto files = FolderFiles(folder.Path()); // after the test's own attachment

        CFakturaAplikace& started = Start();
        EXPECT_EQ(nullptr, started.gMainWindow);
        EXPECT_EQ(nullptr, started.m_pMainWnd);
        EXPECT_EQ(1, started.endStatus);
        ASSERT_EQ(1u, responder.Boxes().size());
        const std::string box = responder.Boxes()[0].textUtf8;
        EXPECT_NE(std::string::npos, box.find(c.boxFragment)) << box;
        EXPECT_NE(std::string::npos, box.find(Company() + " ")) << box;
        if (c.reason) {
            EXPECT_NE(std::string::npos, box.find(c.reason)) << box;
            EXPECT_NE(std::string::npos, box.find(u8"obnovit ze zálohy")) << box;
        }
        responder.Clear();
        Stop();

        EXPECT_TRUE(files == FolderFiles(folder.Path()));
        if (database) {
            EXPECT_EQ(content, DatabaseContent(Company()));
        }
    }
}

// A database of another program in the company file's place, on a disk without room for the copy
// that the check reads (full, or with less room than the file takes): the start refuses it
// without an attach, in one box that names the file and why it could not be checked (the disk
// and its free space); no window opens, the status is 1, and every byte of the folder stays as it
// was, the file's header page too.
TEST_F(CompanyFileTest, AForeignFileWithoutRoomForItsCopyIsRefusedWithoutAnAttach) {
    const std::string foreign = ForeignDatabaseBytes(20000);
    ASSERT_GT(foreign.size(), 2u << 20);
    const struct {
        const char* name;
        bool fill;           // the disk is filled before the start
        std::uintmax_t room; // the bytes the disk has beyond the folder's files
    } cases[] = {{"a full disk", true, 2u << 20}, {"1 MB left", false, 1u << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareWith(foreign);
        const int result = plat::RunWithFolderOnOwnDisk(
            folder.Path().c_str(),
            [&] {
                const int failedBefore = FailedParts();
                if (c.fill && !plat::FillDisk(folder.Path().c_str()))
                    return 3;
                auto files = FolderFiles(folder.Path());
                files.erase(".full");
                responder.Answer(u8"nelze zkontrolovat", IDOK);
                CFakturaAplikace& started = Start();
                EXPECT_EQ(nullptr, started.gMainWindow);
                EXPECT_EQ(nullptr, started.m_pMainWnd);
                EXPECT_EQ(1, started.endStatus);
                EXPECT_EQ(1u, responder.Boxes().size());
                if (!responder.Boxes().empty()) {
                    const std::string box = responder.Boxes()[0].textUtf8;
                    for (const std::string& fragment :
                         {u8"Soubor " + Company() + u8" nelze zkontrolovat",
                          u8"na disku se složkou " + folder.File("DataQuorvel") +
                              u8" není volné místo pro jeho kopii (disk je plný)",
                          std::string(u8"do souboru nic nezapíše"), std::string(u8"Uvolněte na disku místo")})
                        EXPECT_NE(std::string::npos, box.find(fragment)) << box;
                }
                responder.Clear();
                Stop();
                auto after = FolderFiles(folder.Path());
                after.erase(".full");
                EXPECT_TRUE(files == after) << "the folder's files changed";
                std::fflush(nullptr);
                return FailedParts() > failedBefore ? 1 : 0;
            },
            FolderSize(folder.Path()) + c.room);
        if (result == -1)
            GTEST_SKIP() << "no private mount and no write filter on this system";
        EXPECT_EQ(0, result) << "the child's failures are above";
    }
}

// A copy of this program holding a file as its engine holds a database: a child of the test
// process with the file open and locked whole, until it is destroyed.
class HolderOfThisProgram {
public:
    explicit HolderOfThisProgram(const std::string& file) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(stop_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(stop_[1]); // the parent's end alone: its close ends the wait below
            const int fd = open(file.c_str(), O_RDWR);
            const char held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            char end;
            _exit(write(ready[1], &held, 1) == 1 && read(stop_[0], &end, 1) >= 0 ? 0 : 1);
        }
        close(ready[1]);
        char held = 'n';
        holds_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~HolderOfThisProgram() {
        close(stop_[1]);
        close(stop_[0]);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool Holds() const { return holds_; }
    pid_t Pid() const { return pid_; }

private:
    int stop_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool holds_ = false;
};

// Another process has the company database open on this data folder by a way that the folder's
// lock did not reach (another mount of the folder; a process that inherited it): the start ends
// with one box and status 1, whether the running program's marker asks this start for a
// validation of the database or not; the folder keeps its files and the marker its lines. A copy
// of this program as the holder gives the folder-in-use box; a process of another program (here
// a second engine process) is named in the box with its number, as no copy of this program runs.
TEST_F(CompanyFileTest, ACompanyDatabaseOpenInAnotherProcessEndsTheStartNamingItsHolder) {
    const struct {
        const char* name;
        bool marker;
        bool thisProgram; // the holder: a copy of this program, else isql-fb
    } cases[] = {{"another program, its marker lists the database", true, false},
                 {"another program, no marker found", false, false},
                 {"a copy of this program, its marker lists the database", true, true},
                 {"a copy of this program, no marker found", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        CopyPrepared();
        const std::string marker = folder.File(ENGINE_SESSION_MARKER);
        if (c.marker)
            std::ofstream(marker) << Company() << "\n";
        std::unique_ptr<fbtest::OtherEngineProcess> other;
        std::unique_ptr<HolderOfThisProgram> copy;
        std::string text;
        if (c.thisProgram) {
            copy = std::make_unique<HolderOfThisProgram>(Company());
            ASSERT_TRUE(copy->Holds());
            text = u8"Datovou složku " + folder.Path() + u8" už používá jiný spuštěný program.";
        } else {
            other = std::make_unique<fbtest::OtherEngineProcess>(Company());
            ASSERT_TRUE(other->Attached());
            text = u8"Databázi " + fs::canonical(Company()).string() + u8" v datové složce " + folder.Path() +
                   u8" má otevřenou jiný proces než tento program (isql-fb, proces " +
                   std::to_string(other->Pid()) + u8", pracovní složka " + fs::current_path().string() +
                   u8"). Ukončete nejdříve tento proces a program pak spusťte znovu.";
        }
        auto files = FolderFiles(folder.Path());
        files.erase("DataQuorvel/DATAQUORVEL.FDB"); // the other program's to change

        responder.Answer(text, IDOK);
        CFakturaAplikace& started = Start();
        EXPECT_EQ(nullptr, started.gMainWindow);
        EXPECT_EQ(nullptr, started.m_pMainWnd);
        EXPECT_EQ(1, started.endStatus);
        ASSERT_EQ(1u, responder.Boxes().size());
        EXPECT_EQ(text, responder.Boxes()[0].textUtf8);
        EXPECT_EQ("Poradce", responder.Boxes()[0].captionUtf8);
        responder.Clear();
        Stop();
        auto after = FolderFiles(folder.Path());
        after.erase("DataQuorvel/DATAQUORVEL.FDB");
        EXPECT_EQ(files, after);
        EXPECT_EQ(c.marker, fs::exists(marker));
    }
}

// A copy of a data folder whose settings name a shared folder of databases elsewhere, started
// while another program has the database there open: the box names that database, its folder and
// the program that holds it, not the data folder, which no other program uses.
TEST_F(CompanyFileTest, ASharedDatabaseOpenInAnotherProgramIsNamedWithItsHolder) {
    CopyPrepared();
    fbtest::TempFolder shared;
    const std::string databases = shared.File("DataQuorvel");
    fs::rename(folder.File("DataQuorvel"), databases);
    {
        QuorvelDw settings(GLOB_PARAM_FILE, -1);
        settings.currentPosition = 2;
        settings.SetCurrentRecordTexts({databases.c_str()}, {0});
        ASSERT_EQ(0u, QuorvelDw::SaveThreadProc(settings.PrepareSave()));
    }
    const std::string database = databases + "/DATAQUORVEL.FDB";
    fbtest::OtherEngineProcess other(database);
    ASSERT_TRUE(other.Attached());

    responder.Answer(u8"už používá jiný spuštěný program", IDOK);
    CFakturaAplikace& started = Start();
    EXPECT_EQ(nullptr, started.gMainWindow);
    EXPECT_EQ(1, started.endStatus);
    ASSERT_EQ(1u, responder.Boxes().size());
    const std::string text = responder.Boxes()[0].textUtf8;
    EXPECT_EQ(0u,
              text.find(u8"Databázi " + database + u8" už používá jiný spuštěný program (isql-fb, proces " +
                        std::to_string(other.Pid()) + u8", pracovní složka "))
        << text;
    EXPECT_NE(std::string::npos, text.find(u8"ve sdílené složce databází " + databases + ",")) << text;
    EXPECT_EQ(std::string::npos, text.find(u8"Datovou složku")) << text;
    EXPECT_EQ("Poradce", responder.Boxes()[0].captionUtf8);
    responder.Clear();
    Stop();
}

// The real program on a damaged company file ends with status 1 once its box is closed (here by
// the end request that closes a waiting box as Esc would: SIGHUP, since the embedded engine shuts
// its attachments down on SIGTERM by itself) and leaves no session marker.
TEST_F(CompanyFileTest, TheRealProgramEndsWithStatus1OnADamagedCompanyFile) {
    PrepareWith(std::string(64 * 1024, '\x5a'));
    ProgramProcess program(folder.Path());
    ASSERT_TRUE(program.Started());
    // The marker exists once the program handles end requests; a request closes the box. Once the
    // end began the program no longer catches the signal: a further one would end it by the signal.
    const std::string marker = folder.File(ENGINE_SESSION_MARKER);
    const int status = program.WaitForEnd(120, [&] {
        if (fs::exists(marker) && program.Catches(SIGHUP))
            program.Signal(SIGHUP);
    });
    if (status == -1)
        FAIL() << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_FALSE(fs::exists(marker));
}

// The real program on an empty data folder, killed at moments spread over its first start (and
// just as the company file appears); the next start makes the first start whole and opens the
// main window on the company, and no database is left under a temporary name.
TEST_F(StartTest, AFirstStartKilledAtAnyMomentIsMadeWholeByTheNextStart) {
    const std::string marker = folder.File(ENGINE_SESSION_MARKER);
    const std::string working = folder.File(U("Data/Hlavní firma/zodedev.dtw"));
    // The start is done once the form wrote the company's working file with the company open.
    const auto started = [&] {
        return FileBytes(marker).find("DATAQUORVEL.FDB") != std::string::npos && fs::exists(working);
    };
    const auto restartAndCheck = [&](const std::string& round) {
        SCOPED_TRACE(round);
        Stop();
        Enter(folder.Path());
        CFakturaAplikace& again = Start();
        ASSERT_NE(nullptr, again.gMainWindow);
        EXPECT_EQ(U("Data: Hlavní firma"), Caption());
        EXPECT_FALSE(again.tables.gStoreAdresy->fbSql->readFailed);
        ASSERT_NE(nullptr, again.tables.gStoreSeznamUJ);
        EXPECT_EQ(1, again.tables.gStoreSeznamUJ->recordCount);
        EXPECT_TRUE(responder.Boxes().empty()) << responder.Boxes()[0].textUtf8;
        Stop();
        // The clean end removes the marker: no line of the killed start stays in it.
        EXPECT_FALSE(fs::exists(marker)) << FileBytes(marker);
        std::set<std::string> databases;
        for (const auto& entry : fs::recursive_directory_iterator(folder.File("DataQuorvel")))
            if (entry.is_regular_file())
                databases.insert(fs::relative(entry.path(), folder.File("DataQuorvel")).string());
        EXPECT_EQ(
            (std::set<std::string>{"DATAQUORVEL.FDB", COMPANY_LIST_FILE, "Source/DATAQUORVELSOURCE.FDB"}),
            databases);
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
    };

    // One whole first start gives the span over which the kills are spread.
    const Clock::time_point begin = Clock::now();
    bool done = false;
    Clock::duration span;
    {
        ProgramProcess program(folder.Path());
        EXPECT_TRUE(program.Started());
        for (int wait = 0; wait < 18000 && !done; ++wait) {
            done = started();
            if (!done)
                usleep(10000);
        }
        span = Clock::now() - begin;
    }
    ASSERT_TRUE(done) << "the program did not open its company";
    restartAndCheck("killed with the main window open");

    // Just as the company file or the list of companies appears under its own name.
    for (const char* file : {"DataQuorvel/DATAQUORVEL.FDB", "DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB"}) {
        {
            ProgramProcess program(folder.Path());
            EXPECT_TRUE(program.Started());
            const std::string path = folder.File(file);
            for (int wait = 0; wait < 180000 && !fs::exists(path); ++wait)
                usleep(100);
        }
        restartAndCheck(std::string("killed as ") + file + " appeared");
    }

    const int rounds = 3;
    std::mt19937 generator(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> within(0.0, 1.0);
    for (int round = 0; round < rounds; ++round) {
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
            span * ((round + within(generator)) / rounds));
        {
            ProgramProcess program(folder.Path());
            EXPECT_TRUE(program.Started());
            std::this_thread::sleep_for(delay);
        }
        restartAndCheck("killed after " + std::to_string(delay.count() / 1000) + " ms");
    }
}

} // namespace
} // namespace apptest
