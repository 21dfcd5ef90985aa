#pragma once
// Helpers of the Firebird tests: a private temporary folder and an embedded database in it.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fb/ibpp.h"

namespace fbtest {

// The embedded engine keeps its lock files in FIREBIRD_LOCK (default /tmp/firebird, which
// belongs to root once root used it): a user other than root gets a folder of their own.
inline void PrepareLockFolder() {
    if (std::getenv("FIREBIRD_LOCK") || getuid() == 0)
        return;
    std::string folder = "/tmp/firebird-" + std::to_string(getuid());
    std::filesystem::create_directories(folder);
    setenv("FIREBIRD_LOCK", folder.c_str(), 1);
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
    explicit OtherEngineProcess(const std::string& file) {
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

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    bool attached_ = false;
};

} // namespace fbtest
