#pragma once
// Cuts every other attachment of a database at one point of the next commit, as a stopping server
// does: installed for a test's scope, armed for one commit.
#include <string>

#include "store/QuorvelDw.h"
#include "store/QuorvelFbTransaction.h"

namespace invoicetest {

// Cuts every other attachment of the database through a connection of its own, as a stopping
// server does: how many were cut, -1 when the cut itself failed.
inline int CutOtherAttachments(const CString& user, const CString& password, const CString& server,
                               const CString& file) {
    QuorvelUniDLL::QuorvelFbTransaction cut(3, user, password, server, file);
    const int cutCount =
        cut.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    return cut.Commit() ? cutCount : -1;
}
inline int CutOtherAttachments(const QuorvelUniDLL::QuorvelDw::FbSql& sql) {
    return CutOtherAttachments(sql.GetUser(), sql.GetPassword(), sql.GetServer(), sql.GetDatabaseFile());
}

// The connection parameters of a store, copied: the code under test may read the store anew
// (another object) while the test still needs them.
struct StoreConnection {
    explicit StoreConnection(const QuorvelUniDLL::QuorvelDw::FbSql& sql)
        : user(sql.GetUser().str()), password(sql.GetPassword().str()), server(sql.GetServer().str()),
          file(sql.GetDatabaseFile().str()) {}
    std::string user, password, server, file;
};

struct CommitCut {
    // Cuts through a connection of its own to the database. Its parameters are kept, for the store
    // may be read anew (another object) before the cut.
    explicit CommitCut(const QuorvelUniDLL::QuorvelDw::FbSql& sql) : CommitCut(StoreConnection(sql)) {}
    explicit CommitCut(const StoreConnection& db) {
        user = db.user.c_str();
        password = db.password.c_str();
        server = db.server.c_str();
        file = db.file.c_str();
        armed = false;
        QuorvelUniDLL::SetFbCommitHookForTesting(&Hook);
    }
    ~CommitCut() { QuorvelUniDLL::SetFbCommitHookForTesting(nullptr); }
    CommitCut(const CommitCut&) = delete;
    CommitCut& operator=(const CommitCut&) = delete;

    // The next commit meets the cut at the point.
    void Arm(QuorvelUniDLL::FbCommitPoint at) {
        point = at;
        armed = true;
    }
    bool Armed() const { return armed; }

private:
    static bool Hook(QuorvelUniDLL::FbCommitPoint at) {
        if (!armed || at != point)
            return false;
        armed = false; // the cut's own commit passes
        CutOtherAttachments(user, password, server, file);
        return true;
    }

    static inline QuorvelUniDLL::FbCommitPoint point = QuorvelUniDLL::FB_BEFORE_COMMIT;
    static inline bool armed = false;
    static inline CString user, password, server, file;
};

} // namespace invoicetest
