// The built program as a process of its own on a data folder: its end on a request from outside
// after a start that validated the databases, and one program per data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "AppFixture.h"
#include "FbTestSupport.h"
#include "ProgramProcess.h"
#include "StartFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/StartupRules.h"
#include "store/EngineSession.h"
#include "ui/Resources.h"

namespace apptest {
namespace {

std::string Ending(int status) {
    if (status == -1)
        return "did not end";
    if (WIFSIGNALED(status))
        return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

class ProgramProcessTest : public StartTest {
protected:
    std::string Marker() const { return folder.File(ENGINE_SESSION_MARKER); }
    // The program has read its tables (the list of companies is open, after the validation) and its
    // start is over: its files stay as they are. The files then, or empty when it did not get there.
    std::map<std::string, std::string> WaitUntilStarted(const ProgramProcess& program) {
        const bool open = WaitFor(
            [&] {
                return FileBytes(Marker()).find("SEZNAMUCETNICHJEDNOTEK.FDB") != std::string::npos ||
                       !program.Running();
            },
            120);
        if (!open || !program.Running())
            return {};
        // Settled: the files stay as they were and the program used no processor time for half a
        // second, so no step of its start is still on its way on a busy machine.
        auto was = FilesAndTimes(folder.Path());
        std::string idle = program.IdleTime();
        const bool settled = WaitFor(
            [&] {
                usleep(500000);
                const auto now = FilesAndTimes(folder.Path());
                const std::string idleNow = program.IdleTime();
                const bool sameFiles = std::exchange(was, now) == now;
                const bool stayedIdle = !idleNow.empty() && std::exchange(idle, idleNow) == idleNow;
                idle = idleNow;
                return sameFiles && stayedIdle;
            },
            60);
        return settled && program.Running() ? was : std::map<std::string, std::string>();
    }

    fbtest::TempFolder output;
};

// A request to end after a start that validated the company database (the trace of a killed
// program) closes the databases before the process ends, again and again: status 0 each time, and
// the marker gone. The engine shut itself down on the signal under the open databases, and a thread
// of it crashed in the exit handlers.
TEST_F(ProgramProcessTest, AnEndRequestAfterAValidatingStartClosesTheDatabasesEveryTime) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    const struct {
        int signal;
        int rounds;
    } requests[] = {{SIGTERM, 8}, {SIGINT, 1}, {SIGHUP, 1}};
    for (const auto& request : requests)
        for (int round = 0; round < request.rounds; ++round) {
            const std::string what =
                std::string(strsignal(request.signal)) + " round " + std::to_string(round);
            std::ofstream(Marker(), std::ios::trunc) << company << "\n";
            ProgramProcess program(folder.Path(), output.File("stderr"));
            ASSERT_FALSE(WaitUntilStarted(program).empty()) << what << ": the program did not start\n"
                                                            << FileBytes(output.File("stderr"));
            const int status = program.EndBy(request.signal);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << what << ": " << Ending(status) << "\n"
                << FileBytes(output.File("stderr"));
            EXPECT_FALSE(fs::exists(Marker())) << what;
        }
    IBPP::Database db = IBPP::DatabaseFactory("", company, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    EXPECT_EQ("1", fbtest::Scalar(db, "SELECT COUNT(*) FROM PARAMFIRMA"));
    db->Disconnect();
}

// The real program is killed on its data folder (its marker left behind); the folder is then
// copied, or moved, and the program started on the copy or the moved folder. The check after the
// crash checks that folder's own company database (an index damaged in it since is built again)
// and never a file of the folder it came from, which stays byte for byte as the kill left it. The
// same with the marker of an older program, which named the databases by their absolute paths.
TEST_F(ProgramProcessTest, AFolderCopiedOrMovedAfterAKillChecksItsOwnFilesOnly) {
    const struct {
        const char* what;
        bool moved;
        bool absolute; // the marker as an older program wrote it
    } cases[] = {
        {"copied", false, false},
        {"moved", true, false},
        {"copied, an older program's marker", false, true},
        {"moved, an older program's marker", true, true},
    };
    const std::string companyPath = "DataQuorvel/DATAQUORVEL.FDB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(folder.Path());
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        CopyPrepared();
        const int addresses = FillAddresses(folder.File(companyPath));
        ASSERT_TRUE(fbtest::WaitUntilClosedHere(folder.File(companyPath)));
        {
            ProgramProcess program(folder.Path(), output.File("stderr"));
            ASSERT_FALSE(WaitUntilStarted(program).empty()) << "the program did not start\n"
                                                            << FileBytes(output.File("stderr"));
            program.Kill();
        }
        const std::string left = FileBytes(Marker());
        ASSERT_NE(std::string::npos, left.find(companyPath + "\n")) << left;
        EXPECT_EQ(std::string::npos, left.find(folder.Path())) << "named relative to the folder: " << left;
        if (c.absolute) {
            std::istringstream lines(left);
            std::string older;
            for (std::string line; std::getline(lines, line);)
                older += folder.Path() + "/" + line + "\n";
            std::ofstream(Marker(), std::ios::trunc) << older;
        }

        fbtest::TempFolder elsewhere;
        const fs::path other = fs::path(elsewhere.Path()) / "data";
        if (c.moved)
            fs::rename(folder.Path(), other);
        else
            fs::copy(folder.Path(), other, fs::copy_options::recursive);
        const std::string company = (other / companyPath).string();
        ASSERT_TRUE(fbtest::DamageIndexPage(company, addresses));
        CString found;
        ASSERT_EQ(ValidationOutcome::damaged, ValidateEmbeddedDatabase(company, found));
        const auto original = c.moved ? std::map<std::string, std::string>() : FolderFiles(folder.Path());

        Enter(other);
        CFakturaAplikace& started = Start();
        EXPECT_NE(nullptr, started.gMainWindow);
        Stop();
        EXPECT_FALSE(fs::exists(other / ENGINE_SESSION_MARKER));
        EXPECT_EQ(ValidationOutcome::whole, ValidateEmbeddedDatabase(company, found)) << found.str();
        if (c.moved) {
            EXPECT_FALSE(fs::exists(folder.Path()));
            fs::rename(other, folder.Path());
        } else {
            EXPECT_TRUE(original == FolderFiles(folder.Path())) << "the original folder was written";
        }
        Enter(folder.Path());
    }
}

// A second program on a data folder that a running program holds says so in one box and ends with
// status 1 before it writes anything there; the first goes on and ends as usual.
TEST_F(ProgramProcessTest, ASecondProgramOnAFolderInUseSaysSoAndTouchesNothing) {
    CopyPrepared();
    ProgramProcess first(folder.Path(), output.File("first"));
    const auto was = WaitUntilStarted(first);
    ASSERT_FALSE(was.empty()) << FileBytes(output.File("first"));
    const std::string text = u8"Datovou složku " + folder.Path() + u8" už používá jiný spuštěný program.";

    // The start as main() runs it, in this process: the problem's box.
    const StartProblem problem = PrepareProgramStart(folder.Path(), ProgramFolder());
    EXPECT_EQ(1, problem.exitCode);
    responder.Answer(text, IDOK);
    char name[] = "quorvel";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(1, EndWithStartProblem(1, argv, problem));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(text, responder.Boxes()[0].textUtf8);
    EXPECT_EQ("Poradce", responder.Boxes()[0].captionUtf8);
    responder.Clear();

    // The built program: the text on its standard error and in its box, which a request to end
    // closes; status 1.
    ProgramProcess second(folder.Path(), output.File("second"));
    ASSERT_TRUE(WaitFor([&] { return second.Catches(SIGTERM) || !second.Running(); }, 60));
    EXPECT_NE(std::string::npos, FileBytes(output.File("second")).find("quorvel: " + text + "\n"));
    const int status = second.EndBy(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Ending(status);

    EXPECT_EQ(was, FilesAndTimes(folder.Path()));
    const int firstStatus = first.EndBy(SIGTERM);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << Ending(firstStatus);
    EXPECT_FALSE(fs::exists(Marker()));
}

// The program's embedded engine keeps its lock memory in a folder of its own, whatever folder its
// environment names: a stand-in for the machine's Firebird service (an engine process on the
// machine's lock folder) and the program map no memory of each other's, nor the tests'. The
// program removes its folder at its clean end.
TEST_F(ProgramProcessTest, TheProgramsEngineSharesNoLockMemoryWithTheMachinesService) {
    CopyPrepared();
    fbtest::TempFolder office;
    const std::string officeLock = office.File("lock");
    fs::create_directory(officeLock);
    fbtest::CreateEmbedded(office.File("office.fdb"))->Disconnect();
    fbtest::OtherEngineProcess service(office.File("office.fdb"), officeLock);
    ASSERT_TRUE(service.Attached());
    EXPECT_EQ(std::set<std::string>{officeLock}, fbtest::EngineMemoryFolders(service.Pid()));

    const std::string tests = std::getenv("FIREBIRD_LOCK");
    setenv("FIREBIRD_LOCK", officeLock.c_str(), 1);
    ProgramProcess program(folder.Path(), output.File("stderr"));
    setenv("FIREBIRD_LOCK", tests.c_str(), 1);
    ASSERT_FALSE(WaitUntilStarted(program).empty()) << FileBytes(output.File("stderr"));
    const std::set<std::string> folders = fbtest::EngineMemoryFolders(program.Pid());
    ASSERT_EQ(1u, folders.size());
    const std::string own = *folders.begin();
    for (const std::string& other : {officeLock, tests, std::string("/tmp/firebird")})
        EXPECT_NE(other, own);
    const int status = program.EndBy(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status);
    EXPECT_FALSE(fs::exists(own));
}

// A second program on the company database of a running program, reached by another path (its
// data folder's database folder is a link to the first one's) and with its own lock folder, is
// refused with status 1, and the first program goes on. The box names the database where it lies
// and the first program that holds it: no other program uses the second data folder. The second
// program looks for the holder before it writes anything into the linked folder, which stays byte
// for byte as it was: a new data folder's first start rebuilt the template database there and
// granted the logins in the list of companies before the engine refused the company database.
TEST_F(ProgramProcessTest, ASecondProgramOnTheSameDatabaseThroughAnotherPathIsRefused) {
    CopyPrepared();
    ProgramProcess first(folder.Path(), output.File("first"));
    ASSERT_FALSE(WaitUntilStarted(first).empty()) << FileBytes(output.File("first"));
    const fs::path databases = fs::canonical(folder.File("DataQuorvel"));
    const auto filesWere = FilesAndTimes(databases);
    const auto bytesWere = FolderFiles(databases);
    const struct {
        const char* what;
        bool copied; // a copy of a started data folder, else a new one (a first start)
    } cases[] = {{"a copied data folder", true}, {"a new data folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fbtest::TempFolder second;
        if (c.copied) {
            fs::copy(PreparedFolder(), second.Path(), fs::copy_options::recursive);
            fs::remove_all(second.File("DataQuorvel"));
        }
        fs::create_directory_symlink(folder.File("DataQuorvel"), second.File("DataQuorvel"));

        Enter(second.Path());
        const std::string holder = u8"quorvel, proces " + std::to_string(first.Pid()) +
                                   u8", pracovní složka " + fs::canonical(folder.Path()).string();
        const std::string text = u8"Databázi " + (databases / "DATAQUORVEL.FDB").string() +
                                 u8" už používá jiný spuštěný program (" + holder +
                                 u8").\n\nDatabáze leží ve sdílené složce databází " + databases.string() +
                                 u8", kterou uvádí nastavení datové složky " + second.Path() + ";";
        responder.Answer(u8"už používá jiný spuštěný program", IDOK);
        CFakturaAplikace& started = Start();
        EXPECT_EQ(nullptr, started.gMainWindow);
        EXPECT_EQ(1, started.endStatus);
        EXPECT_EQ(1u, responder.Boxes().size());
        const std::string shown = responder.Boxes().empty() ? std::string() : responder.Boxes()[0].textUtf8;
        EXPECT_EQ(0u, shown.find(text)) << shown;
        responder.Clear();
        EXPECT_NE(fbtest::EngineMemoryFolders(getpid()), fbtest::EngineMemoryFolders(first.Pid()));
        Stop();
        Enter(folder.Path());

        EXPECT_EQ(filesWere, FilesAndTimes(databases));
        EXPECT_TRUE(bytesWere == FolderFiles(databases)) << "the linked folder was written";
        // A refused first start leaves no settings: the next start makes the first start again.
        EXPECT_EQ(c.copied, fs::exists(second.File("globParam.dw")));
        ASSERT_TRUE(first.Running());
    }
    const int status = first.EndBy(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status);
}

} // namespace
} // namespace apptest
