#pragma once
// The built program as a process of its own on a data folder, and polling for a condition.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

extern char** environ;

namespace apptest {

// Polls the condition every 100 ms for up to the given seconds.
inline bool WaitFor(const std::function<bool()>& condition, int seconds) {
    for (int wait = 0; wait < seconds * 10; ++wait) {
        if (condition())
            return true;
        usleep(100000);
    }
    return condition();
}

// The built program on a data folder, its standard error written into a file when one is given.
// Killed when the test leaves it running.
class ProgramProcess {
public:
    explicit ProgramProcess(const std::string& dataFolder, const std::string& errorFile = std::string()) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string dataArg = "--data=" + dataFolder;
        char* argv[] = {const_cast<char*>(QV_PROGRAM), const_cast<char*>(dataArg.c_str()), nullptr};
        if (posix_spawn(&pid_, QV_PROGRAM, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramProcess() { Kill(); }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && kill(pid_, 0) == 0; }
    // True once the program handles the signal itself (its handler is installed).
    bool Catches(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }
    // The processor time its threads have used so far, or empty while one of them runs or waits
    // for the disk: two equal answers a while apart mean the program sat idle in between (a
    // program starved of the processor on a busy machine is runnable, not idle).
    std::string IdleTime() const {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (!dir)
            return std::string();
        unsigned long long ticks = 0;
        bool idle = true;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
            std::string line;
            std::getline(stat, line);
            // The fields after the name (in parentheses, which may hold blanks): state, then
            // utime and stime as the 12th and 13th.
            const auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(line.substr(close + 2));
            std::string state, skip;
            fields >> state;
            for (int field = 0; field < 10; ++field)
                fields >> skip;
            unsigned long long user = 0, system = 0;
            fields >> user >> system;
            if (state == "R" || state == "D")
                idle = false;
            ticks += user + system;
        }
        closedir(dir);
        return idle ? std::to_string(ticks) : std::string();
    }
    void Signal(int signal) const {
        if (pid_ > 0)
            kill(pid_, signal);
    }
    // Kills the program, when it still runs, and waits for its end.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    // Waits up to the given seconds for the end, calling `meanwhile` between the looks: the wait
    // status, or -1 when the program did not end (it is killed then).
    int WaitForEnd(int seconds, const std::function<void()>& meanwhile = nullptr) {
        if (pid_ <= 0)
            return -1;
        int status = -1;
        const bool ended = WaitFor(
            [&] {
                if (waitpid(pid_, &status, WNOHANG) == pid_)
                    return true;
                if (meanwhile)
                    meanwhile();
                return false;
            },
            seconds);
        if (ended)
            pid_ = -1;
        else {
            Kill();
            status = -1;
        }
        return status;
    }
    // Sends the signal and waits up to a minute for the end, as WaitForEnd.
    int EndBy(int signal) {
        Signal(signal);
        return WaitForEnd(60);
    }

private:
    pid_t pid_ = -1;
};

} // namespace apptest
