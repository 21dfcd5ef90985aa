#pragma once
// Helpers of the Firebird tests: a private temporary folder and an embedded database in it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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

} // namespace fbtest
