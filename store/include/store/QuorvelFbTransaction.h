#pragma once
// A transaction over several statements on a SQL-mode store's Firebird connection, for the
// writes that must happen together or not at all (a document with its items and its number).
//
// Values are always bound to the statements' "?" markers. The first failure is shown once in the
// box of the database error (a connection the server cut in the lost-connection box, the connection then
// attached again by the next operation) and reported by the call's result; from then on every
// call fails at once without a box, and the transaction can only be rolled back. It is rolled
// back when it is destroyed without a successful Commit. Stores are not touched: a caller
// changes its stores in memory only after Commit returned true.
//
// Isolation: read committed, waiting on locks, so that a row another station changed and
// committed meanwhile (a number series) is updated from its newest value.
//
// GUI thread, like the stores. Running, a transaction touches nothing but its connection's
// database, so transactions on two connections made beforehand may run on two threads.

#include <memory>
#include <vector>

#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace IBPP {
class IDatabase;
class IStatement;
class ITransaction;
} // namespace IBPP

namespace QuorvelUniDLL {

class QuorvelFbTransaction {
public:
    // On the connection of a SQL-mode store.
    explicit QuorvelFbTransaction(QuorvelDw& store);
    explicit QuorvelFbTransaction(QuorvelFbConnection& connection);
    // On the shared connection of the kind to that database, shared with the stores of the kind
    // while it lives (connected for it when no store holds it).
    QuorvelFbTransaction(int kind, CString user, CString password, CString server, CString databaseFile);
    // Rolls back unless committed.
    ~QuorvelFbTransaction();
    QuorvelFbTransaction(const QuorvelFbTransaction&) = delete;
    QuorvelFbTransaction& operator=(const QuorvelFbTransaction&) = delete;

    // Runs a statement: the number of rows it changed (0 or more), -1 when it failed.
    int Execute(CString statement, const std::vector<QuorvelFbValue>& values = {});
    // Runs a statement that a unique key or index may refuse: as Execute, but that refusal fails
    // the transaction without a box and gives -2 (Refused() then tells).
    int ExecuteUnique(CString statement, const std::vector<QuorvelFbValue>& values = {});
    // Runs a SELECT and replaces rows by its rows, one value per result column (integers as
    // FB_INT or FB_INT64, exact decimals and floating values as FB_DOUBLE, DATE as FB_DATE, texts,
    // times and timestamps as FB_TEXT, NULL and blobs as FB_NULL): the number of rows, -1 when
    // it failed.
    int Query(CString statement, const std::vector<QuorvelFbValue>& values,
              std::vector<std::vector<QuorvelFbValue>>& rows);
    // Runs an INSERT, UPDATE or DELETE with a RETURNING clause: 1 with the returned values in
    // row, 0 when it changed no row (row empty), -1 when it failed.
    int ExecuteReturning(CString statement, const std::vector<QuorvelFbValue>& values,
                         std::vector<QuorvelFbValue>& row);
    // Commits: true when every statement ran and the commit succeeded; false otherwise (the
    // failure shown, once), everything then rolled back.
    bool Commit();
    // Shows the text (the program's own) in a box under the caption (nullptr: the database
    // errors' caption) as this transaction's failure (unless one was shown already) and fails it.
    void Fail(const CString& text, const char* caption = nullptr);

    bool Failed() const { return failed_; }
    bool Committed() const { return committed_; }
    // True after ExecuteUnique met a unique key or index.
    bool Refused() const { return refused_; }
    // True when the failure was a connection the server cut (the lost-connection box shown), or
    // a server that was not there when the transaction began: stopped, stopping or starting (its
    // box shown, once per action).
    bool ConnectionLost() const { return lost_; }

private:
    void Start();
    // Runs one prepared statement; rows, when given, receives what it returns.
    int Run(const CString& statement, const std::vector<QuorvelFbValue>& values,
            std::vector<std::vector<QuorvelFbValue>>* rows, bool returning, bool quietDuplicate = false);
    void Abandon();
    // True (and the transaction failed as a lost connection, without a box) when the attachment
    // went under the running transaction.
    bool CutUnderIt();

    std::unique_ptr<QuorvelFbConnection> ownConnection_;
    QuorvelFbConnection* connection_ = nullptr;
    std::shared_ptr<IBPP::ITransaction> transaction_;
    std::shared_ptr<IBPP::IStatement> prepared_; // the last statement that changed rows
    CString preparedText_;
    bool failed_ = false;
    bool committed_ = false;
    bool refused_ = false;
    bool lost_ = false;
};

// The points of every commit of a transaction: before the engine commits and after it committed;
// and the point after a transaction of a store's connection began (QuorvelFbConnection::Begin),
// before its first statement.
enum FbCommitPoint { FB_BEFORE_COMMIT, FB_AFTER_COMMIT, FB_AFTER_START };
// Reached at each point with the transaction's database. The program's own does nothing; the
// tests' library (store_testing) links its own over it. An exception it throws fails the commit
// as the engine's would.
void FbCommitPointReached(FbCommitPoint point, const std::shared_ptr<IBPP::IDatabase>& database);
// Defined in the tests' library only: a hook called at each commit point. After the commit, true
// makes the transaction meet its connection as the server left it then (a hook that cut the
// connection gives the lost-connection box and false, though the server committed: the station
// never heard the answer). nullptr removes the hook.
void SetFbCommitHookForTesting(bool (*hook)(FbCommitPoint));

// Takes the next number of a document series: one UPDATE of the row with the key in the series
// table (CISELNIKDOKLADU or CISELNIKDOKLADUSKLAD, no other) that raises CISLODOKLADU by one. The
// result is the number before the increase; -1 after its box when the statement failed,
// no row has the key, or the table is not a series table. Within a transaction the number is
// taken when that transaction commits; on a connection it is committed at once.
int TakeDocumentNumber(QuorvelFbTransaction& transaction, const CString& seriesTable, int key);
int TakeDocumentNumber(QuorvelFbConnection& connection, const CString& seriesTable, int key);

} // namespace QuorvelUniDLL
