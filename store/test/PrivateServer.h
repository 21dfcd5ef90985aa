#pragma once
// A loopback Firebird server of one test alone, started by the test servers' script
// (scripts/fb-test-server.sh, as root) with a folder and a port of its own: restarting or halting
// it cuts no other test's connections.
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "fb/ibpp.h"
#include "plat/testtools.h"
#include "store/QuorvelFbTransaction.h"

namespace dwtest {

inline const char kServerScript[] = QV_SOURCE_DIR "/scripts/fb-test-server.sh";

class PrivateServer {
public:
    bool Start() {
        bool started = false;
        const std::string out = plat::RunToolOutput({"/bin/bash", kServerScript, "start"}, &started);
        if (!started)
            return false;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const std::string prefix = "export ";
            const size_t equals = line.find('=');
            if (line.compare(0, prefix.size(), prefix) != 0 || equals == std::string::npos)
                continue;
            const std::string name = line.substr(prefix.size(), equals - prefix.size());
            const std::string value = line.substr(equals + 1); // the script's values need no quoting
            if (name == "FB_TEST_SERVER")
                server = value;
            else if (name == "FB_TEST_USER")
                user = value;
            else if (name == "FB_TEST_PASSWORD")
                password = value;
            else if (name == "FB_TEST_DIR")
                dir = value;
            else if (name == "QV_FB_TEST_ROOT")
                root = value;
        }
        return !root.empty() && !server.empty() && !password.empty();
    }
    // False with the script's words kept in restartOutput.
    bool Restart() {
        bool restarted = false;
        // The script's errors go with its output (the tool drops standard error).
        restartOutput = plat::RunToolOutput(
            {"/bin/bash", "-c", "exec /bin/bash \"$0\" restart \"$1\" 2>&1", kServerScript, root}, &restarted);
        return restarted;
    }
    // Stops the server until Restart.
    bool Halt() {
        bool halted = false;
        plat::RunToolOutput({"/bin/bash", kServerScript, "halt", root}, &halted);
        return halted;
    }
    // Waits until the server takes a login to the database file again: a restarted server listens
    // before it checks logins. False when it does not within a minute.
    bool WaitUntilItAnswers(const std::string& file) const {
        for (int attempt = 0; attempt < 600; ++attempt) {
            try {
                IBPP::Database db = IBPP::DatabaseFactory(server, file, user, password, "", "WIN1250", "");
                db->Connect();
                db->Disconnect();
                return true;
            } catch (const IBPP::Exception&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return false;
    }
    ~PrivateServer() {
        if (root.empty())
            return;
        plat::RunToolOutput({"/bin/bash", kServerScript, "stop", root});
    }

    std::string server, user, password, dir, root;
    std::string restartOutput; // of the last Restart
};

// A restart of the server on a thread of its own while the test goes on (connects, books).
class BackgroundRestart {
public:
    explicit BackgroundRestart(PrivateServer& server)
        : thread_([this, &server] {
              restarted_ = server.Restart();
              done_ = true;
          }) {}
    ~BackgroundRestart() {
        if (thread_.joinable())
            thread_.join();
    }
    BackgroundRestart(const BackgroundRestart&) = delete;
    BackgroundRestart& operator=(const BackgroundRestart&) = delete;

    bool Done() const { return done_; }
    // Waits for the restart's end: true when the server runs again.
    bool Join() {
        thread_.join();
        return restarted_;
    }

private:
    std::atomic<bool> done_{false};
    bool restarted_ = false;
    std::thread thread_;
};

// A restart of the server at the next commit of this process, before the server commits or
// after it committed (the station then never hears the answer).
struct RestartAtCommit {
    explicit RestartAtCommit(PrivateServer& restarted) {
        server = &restarted;
        armed = false;
        QuorvelUniDLL::SetFbCommitHookForTesting(&Hook);
    }
    ~RestartAtCommit() { QuorvelUniDLL::SetFbCommitHookForTesting(nullptr); }
    RestartAtCommit(const RestartAtCommit&) = delete;
    RestartAtCommit& operator=(const RestartAtCommit&) = delete;

    void Arm(QuorvelUniDLL::FbCommitPoint at) {
        point = at;
        armed = true;
        restarted = false;
    }
    // Armed and met: the server restarted.
    static bool Restarted() { return !armed && restarted; }
    // Why Restarted() is false: no commit met the armed point, or the restart failed and said so.
    static std::string Why() {
        if (armed)
            return "no commit of this process reached the armed point";
        return restarted ? std::string("restarted") : "the restart failed: " + server->restartOutput;
    }

private:
    static bool Hook(QuorvelUniDLL::FbCommitPoint at) {
        if (!armed || at != point)
            return false;
        armed = false;
        restarted = server->Restart();
        return true;
    }

    static inline QuorvelUniDLL::FbCommitPoint point = QuorvelUniDLL::FB_BEFORE_COMMIT;
    static inline bool armed = false;
    static inline bool restarted = false;
    static inline PrivateServer* server = nullptr;
};

} // namespace dwtest
