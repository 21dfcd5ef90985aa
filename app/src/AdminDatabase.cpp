// The administrator's own attachment: statements, queries and system-table look-ups.
#include "app/AdminDatabase.h"

#include <cctype>
#include <random>
#include <thread>

#include <unistd.h>

#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/EnginePath.h"
#include "store/QuorvelFbBind.h"

namespace QuorvelUniDLL {

// Gives 50 to 249 ms, since the remainder of the division by 200 runs from 0 to 199. The seed
// mixes the clock with the process number, so two stations started at the same moment still draw
// different pauses.
std::chrono::milliseconds ConflictPause() {
    // A little different each time, so that two stations that met do not meet again in step.
    static std::minstd_rand random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ static_cast<unsigned>(::getpid())));
    return std::chrono::milliseconds(50 + random() % 200);
}

// The engine keeps unquoted names in its system tables in upper case, so a name has to be raised
// before it is compared there.
std::string UpperIdentifier(const CString& name) {
    std::string s = name.str();
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts 1 to 31 characters, a letter first, then letters, digits, "_" or "$": "USERS_QV" passes,
// while "_X", "1A" and an empty name do not.
bool IsPlainIdentifier(const CString& name) {
    const std::string s = name.str();
    if (s.empty() || s.size() > 31 || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$')
            return false;
    return true;
}

// Only an SQLException carries the engine's codes that the classification needs; any other IBPP
// error takes the general text.
CString QuorvelAdminDatabase::ErrorText(const IBPP::Exception& e) const {
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    return sql ? DatabaseFailureText(ClassifyDatabaseFailure(*sql, server_), *sql, server_, file_)
               : OtherDatabaseErrorText(e);
}

// Only stores the settings, with the file name already in the engine's form. The connection is
// made by the first statement or query, through Attach.
QuorvelAdminDatabase::QuorvelAdminDatabase(const CString& server, const CString& databaseFile,
                                           const CString& user, const CString& password)
    : server_(server.str()), file_(EngineDatabasePath(server, databaseFile).str()), user_(user.str()),
      password_(password.str()) {}

QuorvelAdminDatabase::~QuorvelAdminDatabase() {
    Detach();
}

// The destructor runs this too, so a failing disconnect must not throw. The handle is dropped
// either way, and a later Attach builds a new one.
void QuorvelAdminDatabase::Detach() {
    try {
        if (db_)
            db_->Disconnect();
    } catch (const IBPP::Exception&) {
    }
    db_.reset();
}

bool QuorvelAdminDatabase::Attach() {
    if (db_ && db_->Connected())
        return true;
    // A failed attach is remembered: later statements fail at once instead of waiting for the
    // server and showing the same box again.
    if (attachFailed_)
        return false;
    // The embedded engine checks no password and gives rights by the user name given.
    const bool embedded = server_.empty();
    try {
        db_ = IBPP::DatabaseFactory(server_, file_, embedded ? "SYSDBA" : user_, embedded ? "" : password_,
                                    "", "WIN1250", "");
        db_->Connect();
        return true;
    } catch (const IBPP::Exception& e) {
        db_.reset();
        attachFailed_ = true;
        // Kept for Run, which hands this text to callers that asked for the error instead of a
        // box.
        attachError_ = ErrorText(e);
        ShowDatabaseError(e, server_, file_);
        return false;
    }
}

// A lock conflict counts as quiet only before the deadline; after it, the same conflict is
// reported like any other error. The steady clock keeps the limit independent of changes to the
// system time.
bool QuorvelAdminDatabase::Quiet(const IBPP::Exception& e) const {
    return IsLockConflict(e) && std::chrono::steady_clock::now() < quietUntil_;
}

void QuorvelAdminDatabase::QuietConflictsUntil(std::chrono::steady_clock::time_point deadline) {
    quietUntil_ = deadline;
}

// Outside a batch each statement has its own transaction, committed here. Inside one, the
// statements share batch_, which the first of them starts and CommitBatch ends. A given error
// pointer receives the failure text in place of the box.
bool QuorvelAdminDatabase::Run(const CString& statement, const std::vector<QuorvelFbValue>& values,
                               CString* error) {
    // A batch that met a conflict is run again as a whole: its further statements wait for that.
    if (batching_ && conflictMet_)
        return false;
    if (!Attach()) {
        // The attach's box told why: the statements that cannot run add none.
        if (error)
            *error = attachError_;
        return false;
    }
    IBPP::Transaction tr;
    try {
        if (batching_ && !batch_) {
            batch_ = IBPP::TransactionFactory(db_);
            batch_->Start();
        }
        tr = batching_ ? batch_ : IBPP::TransactionFactory(db_);
        if (!batching_)
            tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db_, tr);
        if (values.empty()) {
            // Without values the statement can run directly; parameters can be bound only to a
            // prepared one.
            st->ExecuteImmediate(statement.str());
        } else {
            st->Prepare(statement.str());
            BindFbValues(*st, values);
            st->Execute();
        }
        st.reset();
        if (!batching_)
            tr->Commit();
        return true;
    } catch (const IBPP::Exception& e) {
        // The rollback comes before the pause below, so this transaction holds no locks while it
        // waits. Its own failure is swallowed, so that the first error is the one reported.
        try {
            // In a batch the failed statement has undone only itself.
            if (!batching_ && tr && tr->Started())
                tr->Rollback();
        } catch (const IBPP::Exception&) {
        }
        if (Quiet(e)) {
            if (batching_) {
                // One statement cannot be repeated alone here. The flag stops the rest of the
                // batch and makes CommitBatch roll back, so the caller can run everything again.
                conflictMet_ = true;
                return false;
            }
            // The other transaction ends soon: this one runs again after it.
            std::this_thread::sleep_for(ConflictPause());
            // Each retry is one call deeper, and the deadline ends the chain: with pauses of at
            // least 50 ms, a limit of 10 s allows at most 200 retries.
            return Run(statement, values, error);
        }
        if (error)
            *error = ErrorText(e);
        else
            ShowDatabaseError(e, server_, file_);
        return false;
    }
}

// No transaction starts yet; clearing the flag keeps a conflict of the previous batch from
// stopping this one.
void QuorvelAdminDatabase::BeginBatch() {
    batching_ = true;
    conflictMet_ = false;
}

// False means either a quiet conflict, after which the whole batch may be run again, or an error
// already shown. A statement that failed for another reason does not stop the commit of the
// others.
bool QuorvelAdminDatabase::CommitBatch() {
    batching_ = false;
    IBPP::Transaction tr = std::move(batch_);
    batch_.reset();
    if (!tr)
        return !conflictMet_;
    try {
        if (conflictMet_) {
            // After a conflict some statements are missing, so the part that ran must not be kept.
            tr->Rollback();
            return false;
        }
        tr->Commit();
        return true;
    } catch (const IBPP::Exception& e) {
        try {
            if (tr->Started())
                tr->Rollback();
        } catch (const IBPP::Exception&) {
        }
        if (Quiet(e)) {
            // A conflict can also surface only at the commit; the flag then stays set until the
            // next BeginBatch.
            conflictMet_ = true;
            return false;
        }
        ShowDatabaseError(e, server_, file_);
        return false;
    }
}

bool QuorvelAdminDatabase::Execute(const CString& statement, const std::vector<QuorvelFbValue>& values) {
    return Run(statement, values, nullptr);
}

// The error text is left untouched on success and when a batch conflict stops the statement. A
// first failed attach still shows its box.
bool QuorvelAdminDatabase::ExecuteQuietly(const CString& statement, CString& error) {
    return Run(statement, {}, &error);
}

// Reads in its own read-only transaction, even during a batch, so the batch's uncommitted changes
// are not seen. Conflicts are not retried, and after a failure rows may hold what was fetched
// before it.
bool QuorvelAdminDatabase::Query(const CString& statement, const std::vector<QuorvelFbValue>& values,
                                 std::vector<std::vector<std::string>>& rows, bool showError) {
    rows.clear();
    if (!Attach())
        return false; // the attach's box told why
    try {
        IBPP::Transaction tr = IBPP::TransactionFactory(db_, IBPP::amRead, IBPP::ilReadCommitted);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db_, tr);
        st->Prepare(statement.str());
        BindFbValues(*st, values);
        st->Execute();
        while (st->Fetch()) {
            std::vector<std::string> row;
            for (int c = 1; c <= st->Columns(); ++c) {
                std::string value;
                st->Get(c, value);
                // The system tables pad their names with blanks to a fixed width; without the trim
                // they would not match plain names.
                while (!value.empty() && value.back() == ' ')
                    value.pop_back();
                row.push_back(value);
            }
            rows.push_back(row);
        }
        tr->Commit();
        return true;
    } catch (const IBPP::Exception& e) {
        if (showError)
            ShowDatabaseError(e, server_, file_);
        return false;
    }
}

// False means no such row or a failed query, so it alone does not prove that the object is absent.
bool QuorvelAdminDatabase::HasRow(const char* query, const CString& name) {
    std::vector<std::vector<std::string>> rows;
    return Query(query, {CString(UpperIdentifier(name).c_str())}, rows) && !rows.empty();
}

// True for views as well as tables, because both are listed in RDB$RELATIONS; IsView tells them
// apart.
bool QuorvelAdminDatabase::RelationExists(const CString& name) {
    return HasRow("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", name);
}

bool QuorvelAdminDatabase::IsView(const CString& name) {
    return HasRow("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? AND RDB$VIEW_BLR IS NOT NULL",
                  name);
}

bool QuorvelAdminDatabase::SequenceExists(const CString& name) {
    return HasRow("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?", name);
}

bool QuorvelAdminDatabase::IndexExists(const CString& name) {
    return HasRow("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", name);
}

// Counts from 0 and gives -1 when the column is absent or the query failed. With stored positions
// 0, 1 and 3 after a drop, the last column has two before it and gets 2.
int QuorvelAdminDatabase::ColumnPosition(const CString& table, const CString& column) {
    // The place in "SELECT *": the columns before it (dropped columns leave gaps in the numbers).
    std::vector<std::vector<std::string>> rows;
    const CString upperTable = UpperIdentifier(table).c_str();
    if (!Query("SELECT (SELECT COUNT(*) FROM RDB$RELATION_FIELDS B WHERE B.RDB$RELATION_NAME = "
               "C.RDB$RELATION_NAME "
               "AND B.RDB$FIELD_POSITION < C.RDB$FIELD_POSITION) FROM RDB$RELATION_FIELDS C WHERE "
               "C.RDB$RELATION_NAME = ? AND C.RDB$FIELD_NAME = ?",
               {upperTable, CString(UpperIdentifier(column).c_str())}, rows) ||
        rows.empty())
        return -1;
    return std::atoi(rows[0][0].c_str());
}

// The length in characters belongs to the column's domain, hence the join. 0 stands for an absent
// column, a failed query or a type without a character length.
int QuorvelAdminDatabase::ColumnLength(const CString& table, const CString& column) {
    std::vector<std::vector<std::string>> rows;
    if (!Query("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
               "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?",
               {CString(UpperIdentifier(table).c_str()), CString(UpperIdentifier(column).c_str())}, rows) ||
        rows.empty())
        return 0;
    return std::atoi(rows[0][0].c_str());
}

std::vector<std::string> QuorvelAdminDatabase::Relations(bool views) {
    std::vector<std::vector<std::string>> rows;
    // The result is not checked: after a failure, which is shown, the list is empty or incomplete.
    // System relations are left out and the names come sorted.
    Query(
        views
            ? "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT "
              "NULL ORDER BY 1"
            : "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS "
              "NULL "
              "ORDER BY 1",
        {}, rows);
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row[0]);
    return names;
}

} // namespace QuorvelUniDLL
