#pragma once
// Helpers of the Firebird tests: a private temporary folder and an embedded database in it.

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

} // namespace fbtest
