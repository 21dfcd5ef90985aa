#pragma once
// An attachment of its own to a company or company-list database with the server administrator's
// login, for the statements that change the schema or grant rights: a server refuses them to a
// login that does not own the objects, and the stores' shared connections may run under the
// application login.
//
// Each statement runs in a transaction of its own and is committed at once; a refused statement
// is shown in the box of the database's errors (store/DatabaseFailure.h). An attachment that failed
// is told once, by its own box: the statements that then cannot run add none. GUI thread.
#include <chrono>
#include <string>
#include <vector>

#include "fb/ibpp.h"
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

class QuorvelAdminDatabase {
public:
    // Not yet attached; the server and file as the settings give them (empty server: embedded).
    QuorvelAdminDatabase(const CString& server, const CString& databaseFile, const CString& user,
                         const CString& password);
    ~QuorvelAdminDatabase();
    QuorvelAdminDatabase(const QuorvelAdminDatabase&) = delete;
    QuorvelAdminDatabase& operator=(const QuorvelAdminDatabase&) = delete;

    // Attaches when not attached: true when attached afterwards. A failed attachment is told in
    // its box and not tried again; each statement then fails without a box of its own.
    bool Attach();
    // Runs one statement, its "?" markers bound to the values: true when it ran and was committed.
    bool Execute(const CString& statement, const std::vector<QuorvelFbValue>& values = {});
    // Runs a query and fills rows with its result as texts: true when it ran. A refused query is
    // shown only when asked.
    bool Query(const CString& statement, const std::vector<QuorvelFbValue>& values,
               std::vector<std::vector<std::string>>& rows, bool showError = false);
    // From BeginBatch to CommitBatch, Execute and ExecuteQuietly share one transaction, committed
    // at the end (the grants, which are many): a refused statement is still reported and undoes
    // only itself. CommitBatch is true when the transaction was committed.
    void BeginBatch();
    bool CommitBatch();
    // Like Execute, but the failure's text is returned in error instead of being shown.
    bool ExecuteQuietly(const CString& statement, CString& error);
    // Until the deadline a statement that meets another transaction's hold on what it changes (a
    // lock conflict, a deadlock, an update conflict: another station doing the same at the same
    // moment) shows nothing: outside a batch it runs again in a new transaction after a short
    // pause; in a batch the batch stops there (ConflictMet), CommitBatch rolls it back and returns
    // false, and the caller runs the batch again. From the deadline on such a statement fails as
    // any other, with its box.
    void QuietConflictsUntil(std::chrono::steady_clock::time_point deadline);
    // True when the batch ended by such a conflict (reset by BeginBatch).
    bool ConflictMet() const { return conflictMet_; }

    // What the system tables say (names in upper case, as unquoted identifiers are stored).
    bool RelationExists(const CString& name);
    bool IsView(const CString& name);
    bool SequenceExists(const CString& name);
    bool IndexExists(const CString& name);
    // Position of the column counted from 0, -1 when the table lacks it.
    int ColumnPosition(const CString& table, const CString& column);
    // Character length of a text column, 0 when the column is missing or not a text.
    int ColumnLength(const CString& table, const CString& column);
    // Names of the user tables or views, sorted.
    std::vector<std::string> Relations(bool views);

    void Detach();

private:
    bool HasRow(const char* query, const CString& name);
    bool Run(const CString& statement, const std::vector<QuorvelFbValue>& values, CString* error);
    // The box text of the error.
    CString ErrorText(const IBPP::Exception& e) const;
    std::string server_, file_, user_, password_;
    IBPP::Database db_;
    bool batching_ = false;
    IBPP::Transaction batch_;
    bool attachFailed_ = false;
    CString attachError_;
    std::chrono::steady_clock::time_point quietUntil_{};
    bool conflictMet_ = false;
    // True while a conflict is met quietly.
    bool Quiet(const IBPP::Exception& e) const;
};

// The pause before a statement or a batch that met another transaction's hold runs again.
std::chrono::milliseconds ConflictPause();

// A login name usable inside a statement: letters, digits, "_" and "$", starting with a letter,
// at most 31 characters.
bool IsPlainIdentifier(const CString& name);
// An unquoted name as the engine stores it: in upper case.
std::string UpperIdentifier(const CString& name);

} // namespace QuorvelUniDLL
