// The built program as a process of its own on a data folder: its end on a request from outside
// after a start that validated the databases, and one program per data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "AppFixture.h"
#include "FbTestSupport.h"
#include "StartFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/StartupRules.h"
#include "store/EngineSession.h"
#include "ui/Resources.h"

extern char** environ;

namespace apptest {
namespace {

// Polls the condition every 100 ms for up to the given seconds.
bool WaitFor(const std::function<bool()>& condition, int seconds) {
    for (int wait = 0; wait < seconds * 10; ++wait) {
        if (condition())
            return true;
        usleep(100000);
    }
    return condition();
}

// The built program on a data folder, its standard error written into a file. Killed when the
// test leaves it running.
class ProgramProcess {
public:
    ProgramProcess(const std::string& dataFolder, const std::string& errorFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string dataArg = "--data=" + dataFolder;
        char* argv[] = {const_cast<char*>(QV_PROGRAM), const_cast<char*>(dataArg.c_str()), nullptr};
        if (posix_spawn(&pid_, QV_PROGRAM, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Running() const { return pid_ > 0 && kill(pid_, 0) == 0; }
    // True once the program handles the signal itself (its handler is installed).
    bool Catches(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }
    // Sends the signal and waits up to a minute for the end: the wait status, or -1 when the
    // program did not end (it is killed then).
    int EndBy(int signal) {
        if (pid_ <= 0)
            return -1;
        kill(pid_, signal);
        int status = -1;
        const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 60);
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status = -1;
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

std::string Ending(int status) {
    if (status == -1)
        return "did not end";
    if (WIFSIGNALED(status))
        return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

// Every entry under the folder, the folder too: type, size and time of the last change.
std::map<std::string, std::string> FilesAndTimes(const fs::path& root) {
    std::map<std::string, std::string> entries;
    const auto note = [&](const fs::path& path) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0)
            entries[path.string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                     std::to_string(st.st_mtim.tv_sec) + "." +
                                     std::to_string(st.st_mtim.tv_nsec);
    };
    note(root);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        note(it->path());
    return entries;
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
        auto was = FilesAndTimes(folder.Path());
        const bool settled = WaitFor(
            [&] {
                usleep(500000);
                const auto now = FilesAndTimes(folder.Path());
                return std::exchange(was, now) == now;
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

} // namespace
} // namespace apptest
