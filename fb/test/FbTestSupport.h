#pragma once
// Helpers of the Firebird tests: a private temporary folder and an embedded database in it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "fb/ibpp.h"

namespace fbtest {

// The embedded engine keeps its lock memory in FIREBIRD_LOCK (default /tmp/firebird, the
// machine's): every test process gets a folder of its own, root's too, so a test program killed
// while it holds the engine's memory stops no other. The child processes it starts (isql-fb)
// share it. Removed when the process ends.
inline void PrepareLockFolder() {
    static char folder[] = "/tmp/qv-fblock-XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(folder))
            return false;
        setenv("FIREBIRD_LOCK", folder, 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)made;
}

// A server that takes connections and never answers them, on a loopback port: an attach to it
// waits until the server closes.
class SilentServer {
public:
    SilentServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (listener_ >= 0)
            close(listener_);
    }
    // "127.0.0.1/port", as a server's name.
    std::string Name() const { return "127.0.0.1/" + std::to_string(port_); }
    // Closes the server: the waiting attaches get their end.
    void Close() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        listener_ = -1;
    }

private:
    int listener_ = -1;
    int port_ = 0;
};

// The folders of the engine's shared memory files ("fb_...") that the process maps.
inline std::set<std::string> EngineMemoryFolders(pid_t pid) {
    std::set<std::string> folders;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        const std::filesystem::path file = line.substr(path);
        if (file.filename().string().rfind("fb_", 0) == 0)
            folders.insert(file.parent_path().string());
    }
    return folders;
}

// A fresh folder removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/qv-fb-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An embedded database file created and connected with the connection character set WIN1250.
inline IBPP::Database CreateEmbedded(const std::string& file, const std::string& charset = "WIN1250") {
    PrepareLockFolder();
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", charset,
                                              "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
    db->Create(3);
    return db;
}

// An existing embedded database file, connected with the connection character set WIN1250.
inline IBPP::Database AttachEmbedded(const std::string& file) {
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    return db;
}

// Runs one statement in a transaction of its own and commits it.
inline void Exec(const IBPP::Database& db, const std::string& sql) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->ExecuteImmediate(sql);
    tr->Commit();
}

// The first column of the first row of a query as text ("<null>" for NULL, "<none>" for no row).
inline std::string Scalar(const IBPP::Database& db, const std::string& sql) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Execute(sql);
    if (!st->Fetch())
        return "<none>";
    std::string value;
    if (st->Get(1, value))
        return "<null>";
    return value;
}

// Waits until this process holds the file open no more (the engine closes a database a moment
// after its last attachment went, and only then is its page cache gone); false when it still does
// after ten seconds.
inline bool WaitUntilClosedHere(const std::string& path) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    for (int i = 0; i < 200; ++i) {
        bool open = false;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == target)
                open = true;
        }
        if (!open)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Damages the first leaf page of an index of the relation that holds more than a few entries
// (the database closed): eight bytes in the middle of its entries turned over, as a write torn by
// a kill leaves it. False when no such page was found.
inline bool DamageIndexPage(const std::string& path, int relationId) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char head[18] = {};
    f.read(reinterpret_cast<char*>(head), sizeof head);
    const long pageSize = head[16] | head[17] << 8; // the header page's page size
    const long pages = static_cast<long>(std::filesystem::file_size(path)) / pageSize;
    for (long p = 1; p < pages; ++p) {
        unsigned char page[40] = {};
        f.seekg(p * pageSize);
        f.read(reinterpret_cast<char*>(page), sizeof page);
        // A b-tree page: its relation at 28, its used length at 30, its level at 33.
        const int relation = page[28] | page[29] << 8, length = page[30] | page[31] << 8;
        if (page[0] != 7 || relation != relationId || page[33] != 0 || length < 900)
            continue;
        char bytes[8];
        f.seekg(p * pageSize + 800);
        f.read(bytes, sizeof bytes);
        for (char& b : bytes)
            b ^= 0x5a;
        f.seekp(p * pageSize + 800);
        f.write(bytes, sizeof bytes);
        return static_cast<bool>(f);
    }
    return false;
}

// Another process holding an embedded database: isql-fb attached and waiting on its input.
class OtherEngineProcess {
public:
    // lockFolder: the engine's lock folder of the process, when not the test's own.
    explicit OtherEngineProcess(const std::string& file, const std::string& lockFolder = std::string()) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[1]);
            close(out[0]);
            if (!lockFolder.empty())
                setenv("FIREBIRD_LOCK", lockFolder.c_str(), 1);
            execlp("isql-fb", "isql-fb", "-q", "-user", "SYSDBA", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        const char ask[] = "SELECT 'attached' || 'now' FROM RDB$DATABASE;\n";
        if (write(input_, ask, sizeof ask - 1) < 0)
            return;
        // Its answer shows that it holds the file.
        std::string seen;
        char buffer[256];
        for (ssize_t n;
             seen.find("attachednow") == std::string::npos && (n = read(output_, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, n);
        attached_ = seen.find("attachednow") != std::string::npos;
    }
    ~OtherEngineProcess() {
        if (input_ >= 0)
            close(input_); // end of input ends isql
        if (output_ >= 0)
            close(output_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool Attached() const { return attached_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    bool attached_ = false;
};

// A writer killed while the engine has handed out pages that it has not written yet, as a program
// killed during a booking leaves its database: isql-fb, an engine of its own with a lock folder of
// its own (the kill leaves its locks behind), runs the round's statement (an EXECUTE BLOCK) on the
// embedded database, which nothing else may hold open, and is killed (SIGKILL) as soon as
// `reached` says so of the file, asked every 10 ms. A writer that ends before is followed by the
// next round's, at most ten. True when the file is in that state after the kill.
inline bool KillWriterWhen(const std::string& file, const std::function<std::string(int round)>& statement,
                           const std::function<bool()>& reached) {
    for (int round = 0; round < 10; ++round) {
        TempFolder locks;
        const std::string script = "SET TERM ^;\n" + statement(round) + "^\nCOMMIT^\n";
        int in[2];
        if (locks.Path().empty() || pipe(in) != 0)
            return false;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("FIREBIRD_LOCK", locks.Path().c_str(), 1);
            execlp("isql-fb", "isql-fb", "-q", "-user", "SYSDBA", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The script fits the pipe: it is written whole before the child may have ended.
        const bool written =
            pid > 0 && write(in[1], script.data(), script.size()) == static_cast<ssize_t>(script.size());
        close(in[0]);
        close(in[1]);
        if (pid < 0)
            return false;
        bool killed = false, ended = false;
        int status = 0;
        while (written && !killed && !ended) {
            if (reached())
                killed = kill(pid, SIGKILL) == 0;
            else if (!(ended = waitpid(pid, &status, WNOHANG) == pid))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!written)
            kill(pid, SIGKILL);
        if (!ended)
            waitpid(pid, &status, 0);
        if (killed && reached())
            return true;
    }
    return false;
}

} // namespace fbtest
