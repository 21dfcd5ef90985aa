// QuorvelFbTransaction and TakeDocumentNumber.
#include "store/QuorvelFbTransaction.h"

#include <algorithm>
#include <string>

#include "FbSqlInternal.h"
#include "fb/ibpp.h"

namespace QuorvelUniDLL {

namespace {

// One result column of the current row as a value.
QuorvelFbValue ReadValue(IBPP::IStatement& st, int column) {
    if (st.IsNull(column))
        return QuorvelFbValue();
    const int scale = st.ColumnScale(column);
    switch (st.ColumnType(column)) {
    case IBPP::sdSmallint:
    case IBPP::sdInteger:
    case IBPP::sdLargeint: {
        if (scale != 0)
            break;
        int64_t value = 0;
        st.Get(column, value);
        if (st.ColumnType(column) == IBPP::sdLargeint)
            return QuorvelFbValue(static_cast<long long>(value));
        return QuorvelFbValue(static_cast<int>(value));
    }
    case IBPP::sdBoolean: {
        bool value = false;
        st.Get(column, value);
        return QuorvelFbValue(value ? 1 : 0);
    }
    case IBPP::sdFloat:
    case IBPP::sdDouble:
        break;
    case IBPP::sdDate: {
        IBPP::Date date;
        st.Get(column, date);
        return QuorvelFbValue::Date(date.year * 10000 + date.month * 100 + date.day);
    }
    case IBPP::sdTime:
    case IBPP::sdTimestamp:
    case IBPP::sdString: {
        std::string text;
        st.Get(column, text);
        return QuorvelFbValue(CString(text));
    }
    case IBPP::sdArray:
    case IBPP::sdBlob:
    default:
        return QuorvelFbValue();
    }
    double value = 0;
    st.Get(column, value);
    return QuorvelFbValue(value);
}

std::vector<QuorvelFbValue> ReadRow(IBPP::IStatement& st) {
    std::vector<QuorvelFbValue> row;
    const int columns = st.Columns();
    row.reserve(columns);
    for (int c = 1; c <= columns; ++c)
        row.push_back(ReadValue(st, c));
    return row;
}

// A row this statement waited for was changed by a transaction that committed meanwhile.
bool IsUpdateConflict(const IBPP::SQLException& e) {
    const int kIscUpdateConflict = 335544451;
    const std::vector<int>& codes = e.EngineCodes();
    return std::find(codes.begin(), codes.end(), kIscUpdateConflict) != codes.end();
}

// How often a statement that met a changed row is run again before its failure stands.
const int kConflictRetries = 1000;

// The program's own series tables: the only names TakeDocumentNumber puts into its statement.
bool IsSeriesTable(const CString& table) {
    return table == "CISELNIKDOKLADU" || table == "CISELNIKDOKLADUSKLAD";
}

} // namespace

QuorvelFbTransaction::QuorvelFbTransaction(QuorvelDw& store)
    : connection_(store.fbSql ? store.fbSql->connection.get() : nullptr) {
    Start();
}

QuorvelFbTransaction::QuorvelFbTransaction(QuorvelFbConnection& connection) : connection_(&connection) {
    Start();
}

QuorvelFbTransaction::QuorvelFbTransaction(int kind, CString user, CString password, CString server,
                                           CString databaseFile)
    : ownConnection_(std::make_unique<QuorvelFbConnection>(user.str(), password.str(), server.str(),
                                                           databaseFile.str(), kind)),
      connection_(ownConnection_.get()) {
    Start();
}

QuorvelFbTransaction::~QuorvelFbTransaction() {
    Abandon();
}

void QuorvelFbTransaction::Start() {
    // A file-mode store's connection has no database: nothing can run on it.
    if (!connection_ || !connection_->database) {
        Fail("Tabulka není v databázi: transakci nelze zahájit.");
        return;
    }
    try {
        transaction_ = connection_->Begin(true);
        // A connect that fails shows its own box.
        if (!transaction_) {
            failed_ = true;
            // A server that does not answer now is the cut connection of a task that needs it.
            lost_ = connection_->Unreachable();
        }
    } catch (const IBPP::Exception& e) {
        failed_ = true;
        lost_ = fbsql::ShowError(e, *connection_);
    }
}

void QuorvelFbTransaction::Abandon() {
    prepared_.reset();
    fbsql::RollbackQuietly(transaction_);
    transaction_.reset();
}

bool QuorvelFbTransaction::CutUnderIt() {
    // Another operation of this task met the connection cut, told it and let the attachment go,
    // and this transaction with it: the task was cut, told already.
    if (transaction_->Started())
        return false;
    failed_ = true;
    lost_ = true;
    Abandon();
    return true;
}

void QuorvelFbTransaction::Fail(const CString& text, const char* caption) {
    if (!failed_)
        fbsql::ShowError(text, caption);
    failed_ = true;
    Abandon();
}

int QuorvelFbTransaction::Run(const CString& statement, const std::vector<QuorvelFbValue>& values,
                              std::vector<std::vector<QuorvelFbValue>>* rows, bool returning,
                              bool quietDuplicate) {
    if (rows)
        rows->clear();
    if (failed_ || committed_ || !transaction_)
        return -1;
    if (CutUnderIt())
        return -1;
    try {
        // A statement that changes rows is kept prepared for the next run of the same text (the
        // rows of a document's items).
        const bool reuse = !rows && !returning;
        IBPP::Statement st;
        if (reuse && prepared_ && preparedText_ == statement) {
            st = prepared_;
        } else {
            st = IBPP::StatementFactory(connection_->database, transaction_);
            st->Prepare(statement.str());
            if (reuse) {
                prepared_ = st;
                preparedText_ = statement;
            }
        }
        fbsql::Bind(*st, values);
        // Read committed: a row another transaction changed and committed while this statement
        // waited for its lock is met as a conflict. The statement's own changes are undone by
        // the engine, so it runs again on the newest committed row.
        for (int attempt = 0;; ++attempt) {
            try {
                st->Execute();
                break;
            } catch (const IBPP::SQLException& e) {
                if (!IsUpdateConflict(e) || attempt >= kConflictRetries)
                    throw;
            }
        }
        if (returning) {
            // A RETURNING clause of a statement that matched no row still hands back a row
            // (of NULLs): the count of changed rows tells.
            const int changed = st->AffectedRows();
            if (changed > 0 && st->Fetch())
                rows->push_back(ReadRow(*st));
            return changed;
        }
        if (rows) {
            while (st->Fetch())
                rows->push_back(ReadRow(*st));
            return static_cast<int>(rows->size());
        }
        return st->AffectedRows();
    } catch (const IBPP::Exception& e) {
        failed_ = true;
        const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
        refused_ = sql && fbsql::IsDuplicate(*sql);
        if (!(quietDuplicate && refused_))
            lost_ = fbsql::ShowError(e, *connection_);
        Abandon();
    }
    if (rows)
        rows->clear();
    return quietDuplicate && refused_ ? -2 : -1;
}

int QuorvelFbTransaction::Execute(CString statement, const std::vector<QuorvelFbValue>& values) {
    return Run(statement, values, nullptr, false);
}

int QuorvelFbTransaction::ExecuteUnique(CString statement, const std::vector<QuorvelFbValue>& values) {
    return Run(statement, values, nullptr, false, true);
}

int QuorvelFbTransaction::Query(CString statement, const std::vector<QuorvelFbValue>& values,
                                std::vector<std::vector<QuorvelFbValue>>& rows) {
    return Run(statement, values, &rows, false);
}

int QuorvelFbTransaction::ExecuteReturning(CString statement, const std::vector<QuorvelFbValue>& values,
                                           std::vector<QuorvelFbValue>& row) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    const int changed = Run(statement, values, &rows, true);
    row = rows.empty() ? std::vector<QuorvelFbValue>() : std::move(rows.front());
    if (changed < 0)
        return -1;
    return row.empty() ? 0 : 1;
}

__attribute__((weak)) void FbCommitPointReached(FbCommitPoint, const std::shared_ptr<IBPP::IDatabase>&) {}

bool QuorvelFbTransaction::Commit() {
    if (failed_ || committed_ || !transaction_)
        return committed_;
    if (CutUnderIt())
        return false;
    try {
        prepared_.reset();
        FbCommitPointReached(FB_BEFORE_COMMIT, connection_->database);
        transaction_->Commit();
        transaction_.reset();
        FbCommitPointReached(FB_AFTER_COMMIT, connection_->database);
        committed_ = true;
        return true;
    } catch (const IBPP::Exception& e) {
        failed_ = true;
        lost_ = fbsql::ShowError(e, *connection_);
        Abandon();
    }
    return false;
}

int TakeDocumentNumber(QuorvelFbTransaction& transaction, const CString& seriesTable, int key) {
    CString text;
    if (!IsSeriesTable(seriesTable)) {
        text.Format("Tabulka %s není číselná řada dokladů.", seriesTable.GetString());
        transaction.Fail(text);
        return -1;
    }
    CString statement;
    statement.Format(
        "UPDATE %s SET CISLODOKLADU = CISLODOKLADU + 1 WHERE INDEXZAZNAMU = ? RETURNING CISLODOKLADU",
        seriesTable.GetString());
    std::vector<QuorvelFbValue> row;
    const int result = transaction.ExecuteReturning(statement, {key}, row);
    if (result < 0)
        return -1;
    if (result == 0 || row.empty() || row[0].kind == QuorvelFbValue::FB_NULL) {
        text.Format("Číselná řada %d v tabulce %s nebyla nalezena.", key, seriesTable.GetString());
        transaction.Fail(text);
        return -1;
    }
    return static_cast<int>(row[0].number - 1);
}

int TakeDocumentNumber(QuorvelFbConnection& connection, const CString& seriesTable, int key) {
    QuorvelFbTransaction transaction(connection);
    const int number = TakeDocumentNumber(transaction, seriesTable, key);
    if (number < 0 || !transaction.Commit())
        return -1;
    return number;
}

} // namespace QuorvelUniDLL
