// SQL mode of the store: the SQL-mode constructor, QuorvelDw::FbSql and the shared connections.
//
// Every statement runs in a transaction of its own (write, concurrency, wait) and is committed at
// once; the INSERT and UPDATE of a pasted record, and of the first write of a new record whose row
// waits for it, run together in a QuorvelFbTransaction; the checked write of a changed column
// looks at the locked row, writes and reads back in one transaction (read committed, wait). Values
// are bound to parameter markers. A failure is shown in a box and reported by the operation's result;
// memory changes only after the statement committed.
#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "FbSqlInternal.h"
#include "fb/ibpp.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/EnginePath.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFbBind.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

int32_t gFbDatabaseUsers[4] = {0, 0, 0, 0};
int32_t gDwInstanceCounter = -1;

namespace {

// The caption of the box of an operation that found its connection gone.
const char kLostConnectionCaption[] = "Chyba spojení";

} // namespace

ConnectionCodes ClassifyConnectionCodes(const std::vector<int>& engineCodes, bool loginAccepted) {
    // No connection could be made: the server is stopped, unknown, starting or stopping.
    static const int kNotThere[] = {
        335544722, // isc_net_connect_err: failed to establish a connection
        335544704, // isc_net_lookup_err: failed to locate the server's machine
        335544706, // isc_host_unknown: the server's name was not found
        335544421, // isc_connect_reject: the server refused the connection (it is going down)
        335544971, // isc_net_server_shutdown: the server is shutting down
    };
    // The connection broke under a statement or the server ended it.
    static const int kLost[] = {
        335544721, // isc_network_error: unable to complete network request to host
        335544726, // isc_net_read_err: error reading data from the connection
        335544727, // isc_net_write_err: error writing data to the connection
        335544741, // isc_lost_db_connection: connection lost to database
        335544648, // isc_conn_lost: connection lost to pipe server
        335544856, // isc_att_shutdown: the server shut the attachment down (it stopped)
    };
    // The server could not check a login it accepted before, or lacks the character set it
    // attached with before: it is stopping or not started yet.
    const int kIscLoginError = 335545106;
    const int kIscBadDpbContent = 335544325;   // bad parameters on attach
    const int kIscCharsetNotFound = 335544509; // ... CHARACTER SET x is not defined
    auto has = [&engineCodes](int code) {
        return std::find(engineCodes.begin(), engineCodes.end(), code) != engineCodes.end();
    };
    for (int code : kNotThere)
        if (has(code))
            return ConnectionCodes::notThere;
    if (loginAccepted && (has(kIscLoginError) || (has(kIscBadDpbContent) && has(kIscCharsetNotFound))))
        return ConnectionCodes::notThere;
    for (int code : kLost)
        if (has(code))
            return ConnectionCodes::lost;
    return ConnectionCodes::other;
}

bool IsLostConnection(const std::vector<int>& engineCodes) {
    return ClassifyConnectionCodes(engineCodes, false) != ConnectionCodes::other;
}

namespace fbsql {

void ShowError(const CString& text, const char* caption) {
    MessageBox(nullptr, text, caption ? caption : DATABASE_FAILURE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

bool ShowError(const IBPP::Exception& e, QuorvelFbConnection& connection) {
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    if (!sql || !IsLostConnection(sql->EngineCodes())) {
        // A full disk, a file the program may not open: the reason in a clear box.
        ShowDatabaseError(e, connection.server, connection.databaseFile);
        return false;
    }
    // The login worked until now: a server that cannot check it in a moment is restarting.
    if (connection.database)
        NoteLoginAccepted(connection.server, connection.database->Username());
    connection.MarkLost();
    if (WithholdDatabaseError())
        return true;
    NoteDatabaseFailureTold(DatabaseFailure::unreachable, connection.server, connection.databaseFile);
    CString text = LostConnectionText() + "\n\nDatabáze: " +
                   ShownDatabasePath(connection.server.c_str(), connection.databaseFile.c_str());
    if (!connection.server.empty())
        text += CString(", server ") + connection.server.c_str();
    MessageBox(nullptr, text, kLostConnectionCaption, MB_OK);
    return true;
}

bool IsDuplicate(const IBPP::SQLException& e) {
    const int kIscNoDup = 335544349;           // duplicate value in a unique index
    const int kIscUniqueViolation = 335544665; // duplicate under a PRIMARY KEY or UNIQUE constraint
    return e.EngineCode() == kIscNoDup || e.EngineCode() == kIscUniqueViolation;
}

void RollbackQuietly(const IBPP::Transaction& tr) {
    if (!tr)
        return;
    try {
        if (tr->Started())
            tr->Rollback();
    } catch (const IBPP::Exception&) {
    }
}

void Bind(IBPP::IStatement& st, const std::vector<QuorvelFbValue>& values) {
    int param = 1;
    for (const QuorvelFbValue& v : values) {
        switch (v.kind) {
        case QuorvelFbValue::FB_NULL:
            st.SetNull(param);
            break;
        case QuorvelFbValue::FB_INT:
            st.Set(param, static_cast<int32_t>(v.number));
            break;
        case QuorvelFbValue::FB_INT64:
            st.Set(param, static_cast<int64_t>(v.number));
            break;
        case QuorvelFbValue::FB_DOUBLE:
            st.Set(param, v.real);
            break;
        case QuorvelFbValue::FB_TEXT:
            st.Set(param, v.text.str());
            break;
        case QuorvelFbValue::FB_DATE: {
            const int date = static_cast<int>(v.number);
            st.Set(param, IBPP::Date{date / 10000, date / 100 % 100, date % 100});
            break;
        }
        }
        ++param;
    }
}

} // namespace fbsql

void BindFbValues(IBPP::IStatement& statement, const std::vector<QuorvelFbValue>& values) {
    fbsql::Bind(statement, values);
}

namespace {

using fbsql::Bind;
using fbsql::IsDuplicate;
using fbsql::RollbackQuietly;
using fbsql::ShowError;

// Engine codes the store tells apart.
const int kIscDsqlError = 335544569; // a statement naming a table that does not exist

// A read that stops because its connect failed (told by the connect).
struct ConnectFailed {};

// Result column j of the statement's row as a T (0 for NULL).
template <class T> T ReadAs(IBPP::IStatement& statement, int j) {
    T value{};
    statement.Get(j, value);
    return value;
}

// A loaded table lives in many small heap blocks, and the program reads a table again by deleting
// its store and loading it anew. By default the C library hands the freed top of the heap back to
// the system, and the next load faults every page in again, which costs more than reading the
// rows. The first table read sets the allocator where glibc's own adjustment ends after freeing a
// large block: blocks below 32 MB come from the heap, and up to 64 MB of freed heap is kept.
void KeepTablesHeap() {
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

int KindSlot(int kind) {
    return kind >= 0 && kind < 4 ? kind : DB_KIND_COMPANY;
}

// One shared database: the stores of one kind on one server and database file, on one attachment.
struct SharedDatabase {
    int kind = 0;
    std::string server;
    std::string databaseFile;
    IBPP::Database database;
    int users = 0;
    // The login the database attaches with.
    std::string user, password;
};

std::list<SharedDatabase>& SharedDatabases() {
    static std::list<SharedDatabase> shared;
    return shared;
}

SharedDatabase* FindShared(int kind, const std::string& server, const std::string& databaseFile) {
    for (SharedDatabase& s : SharedDatabases())
        if (s.kind == kind && s.server == server && s.databaseFile == databaseFile)
            return &s;
    return nullptr;
}

bool IsDateOrTime(int sqlType) {
    return sqlType == IBPP::sdDate || sqlType == IBPP::sdTime || sqlType == IBPP::sdTimestamp;
}

// The store's column type of a result column.
int ColumnTypeOf(IBPP::SDT type, int scale) {
    switch (type) {
    case IBPP::sdDate:
    case IBPP::sdTime:
    case IBPP::sdTimestamp:
    case IBPP::sdString:
        return DW_INTCSTRING;
    case IBPP::sdSmallint:
        return scale != 0 ? DW_DOUBLE : DW_SHORT_INT;
    case IBPP::sdInteger:
        return scale != 0 ? DW_DOUBLE : DW_INT;
    case IBPP::sdLargeint:
        return scale != 0 ? DW_DOUBLE : DW_LONG_INT;
    case IBPP::sdFloat:
        return DW_FLOAT;
    case IBPP::sdDouble:
        return DW_DOUBLE;
    case IBPP::sdBoolean:
        return DW_SHORT_INT;
    case IBPP::sdArray:
    case IBPP::sdBlob:
    default:
        return DW_EMPTY;
    }
}

// The values an exact number column of the type and scale (0, or -n for n decimals) stores: a
// declared precision (NUMERIC(p,s), DECIMAL(p,s); 0 when not known) bounds it below 10^(p-s),
// else the width of its storage does.
QuorvelDwValueRange ExactValueRange(IBPP::SDT type, int scale, int precision) {
    QuorvelDwValueRange range;
    double widest = 0;
    switch (type) {
    case IBPP::sdSmallint:
        widest = 32767;
        break;
    case IBPP::sdInteger:
        widest = 2147483647.0;
        break;
    case IBPP::sdLargeint:
        widest = 9223372036854775807.0;
        break;
    default:
        return range;
    }
    const double unit = std::pow(10.0, scale);
    range.highest = precision > 0 ? std::pow(10.0, precision + scale) - unit : widest * unit;
    range.lowest = precision > 0 || scale != 0 ? -range.highest : -widest - 1;
    return range;
}

// The declared precision of a table's or view's column, 0 when the catalogue does not give one.
int DeclaredPrecision(const IBPP::Database& database, const IBPP::Transaction& tr, const char* table,
                      const char* column) {
    IBPP::Statement query = IBPP::StatementFactory(database, tr);
    query->Prepare("SELECT F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                   "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND "
                   "RF.RDB$FIELD_NAME = ?");
    query->Set(1, table);
    query->Set(2, column);
    query->Execute();
    int16_t precision = 0;
    if (query->Fetch())
        query->Get(1, precision);
    return precision;
}

} // namespace

// --- The store in SQL mode

QuorvelDw::QuorvelDw(CString tableName, CString selectText, CString user, CString password, CString server,
                     CString databaseFile, int kind, bool loadNow)
    : QuorvelDw(tableName, selectText, {}, user, password, server, databaseFile, kind, loadNow) {}

QuorvelDw::QuorvelDw(CString tableName, CString selectText, std::vector<QuorvelFbValue> selectValues,
                     CString user, CString password, CString server, CString databaseFile, int kind,
                     bool loadNow)
    : saveState(std::make_shared<QuorvelDwSaveState>()) {
    path.Format("%s.dw", tableName.GetString());
    InitSqlDefaults();
    fbSql = std::make_unique<FbSql>(user, password, server, databaseFile, selectText, this, kind,
                                    std::move(selectValues));
    fbSql->loadNow = loadNow;
    shownCount = recordCount;
    if (texts.empty())
        texts.assign(std::max<int32_t>(columnCount, 1), CString());
    records.reserve(records.size() + static_cast<size_t>(std::max(newRecordReserve, 0)));
    viewOrder.clear();
    viewOrder.reserve(records.capacity());
    for (QuorvelDwRecord& r : records)
        viewOrder.push_back(&r);
    sortColumn = -1;
}

bool QuorvelDw::AppendFetchedRecord(int index, int selected) {
    QuorvelDwRecord record;
    record.cells.assign(std::max<int32_t>(columnCount, 0), COleVariant());
    record.index = index;
    record.flags = DW_REC_SHOWN | ((selected & 1) ? DW_REC_SELECTED : 0u);
    records.push_back(std::move(record));
    ++recordCount;
    currentPosition = recordCount - 1;
    lastAddedIndex = index;
    return true;
}

int DisconnectSharedDatabases(const CString& server, const CString& databaseFile) {
    const CString target = EngineDatabasePath(server, databaseFile);
    int disconnected = 0;
    for (SharedDatabase& s : SharedDatabases()) {
        if (s.server != server.str() || EngineDatabasePath(s.server, s.databaseFile) != target ||
            !s.database || !s.database->Connected())
            continue;
        try {
            s.database->Disconnect();
        } catch (const IBPP::Exception&) {
        }
        ++disconnected;
    }
    return disconnected;
}

// --- Connection

QuorvelFbConnection::QuorvelFbConnection() = default;

QuorvelFbConnection::QuorvelFbConnection(const std::string& user_, const std::string& password_,
                                         const std::string& server_, const std::string& databaseFile_,
                                         QuorvelDw::FbSql* fbSql_)
    : counted(1), password(password_), user(user_), databaseFile(databaseFile_), server(server_),
      fbSql(fbSql_), kind(KindSlot(fbSql_ ? fbSql_->kind : 0)) {
    Share();
    ++gDwInstanceCounter;
    if (fbSql && fbSql->owner)
        fbSql->owner->instanceNumber = gDwInstanceCounter;
}

QuorvelFbConnection::QuorvelFbConnection(const std::string& user_, const std::string& password_,
                                         const std::string& server_, const std::string& databaseFile_,
                                         int kind_)
    : counted(1), password(password_), user(user_), databaseFile(databaseFile_), server(server_),
      kind(KindSlot(kind_)) {
    Share();
}

void QuorvelFbConnection::Share() {
    SharedDatabase* shared = FindShared(kind, server, databaseFile);
    if (!shared) {
        SharedDatabases().push_back(SharedDatabase{kind, server, databaseFile, nullptr, 0, {}, {}});
        shared = &SharedDatabases().back();
    }
    // The embedded engine checks no password and gives rights by the user name: it is attached as
    // SYSDBA; a server checks the login given.
    const bool embedded = server.empty();
    const std::string login = embedded ? "SYSDBA" : user;
    const std::string loginPassword = embedded ? "" : password;
    // A database not connected takes the new store's login. With the same login it stays the
    // same object: the stores that hold it (its attachment dropped, or its last connect failed)
    // and the new one attach again together, as one.
    if (!shared->database ||
        (!shared->database->Connected() && (shared->user != login || shared->password != loginPassword))) {
        shared->database = IBPP::DatabaseFactory(server, EngineDatabasePath(server, databaseFile).str(),
                                                 login, loginPassword, "", "WIN1250", "PAGE_SIZE = 4096");
        shared->user = login;
        shared->password = loginPassword;
    }
    database = shared->database;
    ++shared->users;
    ++gFbDatabaseUsers[kind];
}

QuorvelFbConnection::~QuorvelFbConnection() {
    if (counted != 1)
        return;
    --gFbDatabaseUsers[kind];
    SharedDatabase* shared = FindShared(kind, server, databaseFile);
    if (shared && --shared->users <= 0) {
        for (const IBPP::Database& db : {database, shared->database}) {
            try {
                if (db)
                    db->Disconnect();
            } catch (const IBPP::Exception&) {
            }
        }
        SharedDatabases().remove_if([shared](const SharedDatabase& s) { return &s == shared; });
    }
    database.reset();
}

bool QuorvelFbConnection::EnsureConnected() {
    if (!database)
        return false;
    if (database->Connected())
        return true;
    unreachable_ = false;
    // A server that accepted this login before and now cannot check it is stopping or starting.
    // (The shared database attaches with the login of the store that made it.)
    const std::string login = database->Username();
    const bool loginAccepted = LoginAcceptedBefore(server, login);
    try {
        database->Connect();
        NoteLoginAccepted(server, login);
        return true;
    } catch (const IBPP::SQLException& e) {
        // A server that does not answer, a file the program may not open or not found, a refused
        // login: told once per action with the reason.
        unreachable_ = ClassifyDatabaseFailure(e, server, loginAccepted) == DatabaseFailure::unreachable;
        ShowDatabaseError(e, server, databaseFile, loginAccepted);
    } catch (const IBPP::Exception& e) {
        ShowDatabaseError(e, server, databaseFile);
    }
    return false;
}

IBPP::Transaction QuorvelFbConnection::Begin(bool readCommitted) {
    if (!EnsureConnected())
        return nullptr; // told by the connect
    const auto start = [this, readCommitted] {
        IBPP::Transaction tr = IBPP::TransactionFactory(
            database, IBPP::amWrite, readCommitted ? IBPP::ilReadCommitted : IBPP::ilConcurrency,
            IBPP::lrWait);
        tr->Start();
        return tr;
    };
    IBPP::Transaction tr;
    try {
        tr = start();
    } catch (const IBPP::SQLException& e) {
        // A transaction still running on the attachment (a task of several statements that this
        // operation is a step of) went with it: that task was cut in the middle, and says so.
        if (!IsLostConnection(e.EngineCodes()) || database->TransactionRunning())
            throw;
        // The server dropped the attachment while the station stood idle (it restarted, or ended
        // the attachment). The start is the first the server hears of the action, so nothing of it
        // was lost: the database is attached again, once, for every store that shares it, and
        // the transaction begins on the new attachment. A server still down is told by the connect.
        NoteLoginAccepted(server, database->Username());
        MarkLost();
        if (!EnsureConnected())
            return nullptr;
        tr = start();
    }
    FbCommitPointReached(FB_AFTER_START, database);
    return tr;
}

void QuorvelFbConnection::MarkLost() {
    if (!database)
        return;
    // The attachment is dead: the detach only forgets it (and its transactions and statements).
    try {
        database->Disconnect();
    } catch (const IBPP::Exception&) {
    }
}

// --- FbSql

QuorvelDw::FbSql::FbSql() : connection(std::make_unique<QuorvelFbConnection>()) {}

QuorvelDw::FbSql::FbSql(CString user, CString password, CString server, CString databaseFile,
                        CString selectText_, QuorvelDw* owner_, int kind_,
                        std::vector<QuorvelFbValue> selectValues_)
    : owner(owner_), kind(kind_) {
    loadNow = true;
    dataMode = -1;
    selectText = selectText_;
    selectValues = std::move(selectValues_);
    dataMode = QV_DATA_FB_SQL;
    MakeSequenceName();
    connection = std::make_unique<QuorvelFbConnection>(user.str(), password.str(), server.str(),
                                                       databaseFile.str(), this);
    SQLReadData();
}

QuorvelDw::FbSql::~FbSql() = default;

int QuorvelDw::FbSql::Execute(CString statement, const std::vector<QuorvelFbValue>& values) {
    return Run(statement, values, false);
}

int QuorvelDw::FbSql::Run(const CString& statement, const std::vector<QuorvelFbValue>& values,
                          bool showDuplicate, int* affected) {
    IBPP::Transaction tr;
    try {
        tr = connection->Begin(false);
        if (!tr)
            return FB_EXECUTE_FAILED; // told by the connect
        IBPP::Statement st = IBPP::StatementFactory(connection->database, tr);
        if (values.empty() && !affected) {
            st->ExecuteImmediate(statement.str());
        } else {
            st->Prepare(statement.str());
            Bind(*st, values);
            st->Execute();
            if (affected)
                *affected = st->AffectedRows();
        }
        st.reset();
        tr->Commit();
        return FB_EXECUTE_DONE;
    } catch (const IBPP::SQLException& e) {
        RollbackQuietly(tr);
        if (IsDuplicate(e) && !showDuplicate)
            return FB_EXECUTE_DUPLICATE;
        ShowError(e, *connection);
    } catch (const IBPP::Exception& e) {
        RollbackQuietly(tr);
        ShowError(e, *connection);
    }
    return FB_EXECUTE_FAILED;
}

bool QuorvelDw::FbSql::ExistTable(CString tableName) {
    IBPP::Transaction tr;
    try {
        tr = connection->Begin(false);
        if (!tr)
            return false; // told by the connect
        IBPP::Statement st = IBPP::StatementFactory(connection->database, tr);
        CString query;
        query.Format("SELECT * FROM %s WHERE INDEXZAZNAMU = 0", tableName.GetString());
        st->Execute(query.str());
        st.reset();
        tr->Commit();
        return true;
    } catch (const IBPP::SQLException& e) {
        RollbackQuietly(tr);
        if (e.EngineCode() != kIscDsqlError)
            ShowError(e, *connection);
    } catch (const IBPP::Exception& e) {
        RollbackQuietly(tr);
        ShowError(e, *connection);
    }
    return false;
}

int QuorvelDw::FbSql::SQLReadData() {
    if (!loadNow)
        return -1;
    IBPP::Transaction tr;
    try {
        tr = connection->Begin(false);
        if (!tr)
            throw ConnectFailed();
        IBPP::Statement select = IBPP::StatementFactory(connection->database, tr);
        select->Prepare(selectText.str());
        Bind(*select, selectValues);
        select->Execute();

        const int columns = select->Columns() - 2;
        owner->columnCount = std::max(columns, 0);
        owner->columnNames.assign(owner->columnCount, QuorvelDwColumnName());
        owner->columnTypes.assign(owner->columnCount, DW_EMPTY);
        sqlTypes.assign(owner->columnCount, IBPP::sdString);
        textLengths.assign(owner->columnCount, 0);
        valueRanges.assign(owner->columnCount, QuorvelDwValueRange());
        scales.assign(owner->columnCount, 0);
        owner->texts.assign(owner->columnCount, CString());
        if (columns < 1) {
            CString text;
            text.Format("Hlavička tabulky %s nebyla načtena.", owner->GetTableName().GetString());
            MessageBox(nullptr, text, "Error: Dw::SQLReadData", MB_OK);
            owner->texts.assign(1, CString());
        }
        owner->recordCount = 0;
        owner->lastIndex = 0;

        // The highest key matters only where records can be added: a table, not a view, over
        // which MAX would build the whole view. On a table it is a look-up of its descending key
        // index.
        IBPP::Statement relation = IBPP::StatementFactory(connection->database, tr);
        relation->Prepare("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = UPPER(CAST(? AS "
                          "VARCHAR(63))) AND RDB$VIEW_BLR IS NULL");
        relation->Set(1, owner->GetTableName().str());
        relation->Execute();
        const bool table = relation->Fetch();
        relation.reset();
        if (table) {
            IBPP::Statement maxIndex = IBPP::StatementFactory(connection->database, tr);
            CString maxQuery;
            maxQuery.Format("SELECT MAX (INDEXZAZNAMU) FROM %s", owner->GetTableName().GetString());
            maxIndex->Execute(maxQuery.str());
            while (maxIndex->Fetch()) {
                int32_t value = 0;
                maxIndex->Get(1, value);
                owner->lastIndex = value;
            }
        }

        for (int i = 1; i <= owner->columnCount; ++i) {
            CString name(select->ColumnName(i));
            owner->columnNames[i - 1] = QuorvelDwColumnName{name.GetLength(), name};
            sqlTypes[i - 1] = select->ColumnType(i);
            if (sqlTypes[i - 1] == IBPP::sdString)
                textLengths[i - 1] = select->ColumnSize(i);
            const int scale = select->ColumnScale(i);
            scales[i - 1] = scale;
            const int precision = scale != 0 && *select->ColumnTable(i)
                                      ? DeclaredPrecision(connection->database, tr, select->ColumnTable(i),
                                                          select->ColumnName(i))
                                      : 0;
            valueRanges[i - 1] = ExactValueRange(select->ColumnType(i), scale, precision);
            owner->columnTypes[i - 1] = ColumnTypeOf(select->ColumnType(i), select->ColumnScale(i));
        }
        PackColumnTypes();
        FetchRecords(select);
        select.reset();
        RollbackQuietly(tr);
        if (keepsReadImage_)
            KeepReadImage();
        return 0;
    } catch (const ConnectFailed&) {
        // told by the connect
    } catch (const IBPP::Exception& e) {
        RollbackQuietly(tr);
        ShowError(e, *connection);
    }
    // A table read in part is no table: the store stays empty and refuses writes.
    readFailed = true;
    owner->records.clear();
    owner->recordCount = 0;
    owner->currentPosition = -1;
    owner->lastAddedIndex = 0;
    return 1;
}

void QuorvelDw::FbSql::FetchRecords(std::shared_ptr<IBPP::IStatement> statement) {
    const int indexColumn = statement->ColumnNum("IndexZaznamu");
    const int selectedColumn = statement->ColumnNum("VyberZaznamu");
    const int columns = owner->columnCount;
    KeepTablesHeap();
    // The store sets aside room for its reserve of new records after the read anyway: taking it
    // now spares the moves of a growing table.
    owner->records.reserve(owner->records.size() + static_cast<size_t>(std::max(owner->newRecordReserve, 0)));
    while (statement->Fetch()) {
        int32_t index = 0;
        int32_t selected = 0;
        statement->Get(indexColumn, index);
        statement->Get(selectedColumn, selected);
        owner->AppendFetchedRecord(index, selected);
        std::vector<COleVariant>& cells = owner->records.back().cells;
        for (int j = 1; j <= columns; ++j)
            ReadCell(*statement, j, j - 1, cells[j - 1]);
    }
}

void QuorvelDw::FbSql::ReadCell(IBPP::IStatement& statement, int j, int column, COleVariant& cell) const {
    switch (owner->columnTypes[column]) {
    case DW_EMPTY:
        cell.strVal = "NULL";
        break;
    case DW_INTCSTRING: {
        std::string text;
        if (!statement.Get(j, text))
            cell.strVal = CString(std::move(text));
        break;
    }
    case DW_SHORT_INT:
        cell.iVal = sqlTypes[column] == IBPP::sdBoolean ? (ReadAs<bool>(statement, j) ? 1 : 0)
                                                        : ReadAs<int16_t>(statement, j);
        break;
    case DW_INT:
        cell.lVal = ReadAs<int32_t>(statement, j);
        break;
    case DW_LONG_INT:
        cell.llVal = ReadAs<int64_t>(statement, j);
        break;
    case DW_FLOAT:
        cell.fltVal = ReadAs<float>(statement, j);
        break;
    case DW_DOUBLE:
        cell.dblVal = ReadAs<double>(statement, j);
        break;
    default:
        break;
    }
}

int QuorvelDw::FbSql::FindViewPosition(int index) const {
    for (int p = 0; p < owner->recordCount; ++p)
        if (owner->viewOrder[p]->index == index)
            return p;
    return -1;
}

bool QuorvelDw::FbSql::ReloadCurrentRecord() {
    if (readFailed)
        return false;
    const int position = owner->currentPosition;
    const bool valid = position >= 0 && position < owner->recordCount;
    if (valid && IsUnwritten(owner->viewOrder[position]->index)) {
        owner->FillNewRecordCells(*owner->viewOrder[position], false);
        return true;
    }
    CString query("SELECT ");
    for (const QuorvelDwColumnName& column : owner->columnNames)
        query += column.name + ", ";
    CString tail;
    tail.Format("VYBERZAZNAMU, INDEXZAZNAMU FROM %s WHERE INDEXZAZNAMU = %d",
                owner->GetTableName().GetString(), valid ? owner->viewOrder[position]->index : -1);
    query += tail;
    // The row is read through a store of this store's own kind and login.
    QuorvelDw row(owner->GetTableName(), query, GetUser(), GetPassword(), GetServer(), GetDatabaseFile(),
                  kind, true);
    if (row.fbSql->readFailed || row.recordCount < 1 || owner->columnCount < 1 || !valid)
        return false;
    QuorvelDwRecord* target = owner->viewOrder[position];
    const QuorvelDwRecord& source = row.records.front();
    const size_t cells = std::min(target->cells.size(), source.cells.size());
    for (size_t c = 0; c < cells; ++c)
        target->cells[c] = source.cells[c];
    NoteStored(*target);
    return true;
}

int QuorvelDw::FbSql::NextSequenceValue() {
    bool lost = false;
    return ReadSequenceValue(lost);
}

int QuorvelDw::FbSql::ReadSequenceValue(bool& lost) {
    int value = -1;
    lost = false;
    IBPP::Transaction tr;
    try {
        tr = connection->Begin(false);
        if (!tr) {
            // Told by the connect: no second request and no further box.
            lost = true;
            return -1;
        }
        IBPP::Statement st = IBPP::StatementFactory(connection->database, tr);
        CString query;
        query.Format("SELECT NEXT VALUE FOR %s FROM RDB$DATABASE", sequenceName.GetString());
        st->Prepare(query.str());
        st->Execute();
        while (st->Fetch()) {
            int32_t next = -1;
            st->Get(1, next);
            value = next;
        }
        st.reset();
        // Sequences do not roll back.
        RollbackQuietly(tr);
    } catch (const IBPP::Exception& e) {
        RollbackQuietly(tr);
        lost = ShowError(e, *connection);
        value = -1;
    }
    return value;
}

int QuorvelDw::FbSql::TakeNewKey() {
    bool lost = false;
    int value = ReadSequenceValue(lost);
    // A lost connection was told once with the request to repeat the action: the record is not
    // added now.
    if (lost)
        return -1;
    if (value < 0) {
        Sleep(1000);
        value = ReadSequenceValue(lost);
    }
    if (value < 0 && !lost)
        MessageBox(nullptr, "Chyba spojení se serverem, server nevrátil index generátoru", "Chyba spojení",
                   MB_OK);
    return value;
}

int QuorvelDw::FbSql::InsertNewRow() {
    if (readFailed)
        return -1;
    const int value = TakeNewKey();
    if (value < 0)
        return -1;
    CString statement;
    statement.Format("INSERT INTO %s (INDEXZAZNAMU) VALUES (%d)", owner->GetTableName().GetString(), value);
    // A new key that is taken already is an error the user must see, as nothing was added.
    if (Run(statement, {}, true) != FB_EXECUTE_DONE)
        return -1;
    owner->lastIndex = value - 1;
    return value;
}

int QuorvelDw::FbSql::InsertRecordRow(const QuorvelDwRecord& record) {
    if (readFailed)
        return -1;
    const int value = TakeNewKey();
    if (value < 0 || !InsertWholeRow(record, value))
        return -1;
    owner->lastIndex = value - 1;
    return value;
}

int QuorvelDw::FbSql::ReserveNewRow() {
    if (readFailed)
        return -1;
    const int value = TakeNewKey();
    if (value < 0)
        return -1;
    unwrittenKeys.push_back(value);
    owner->lastIndex = value - 1;
    return value;
}

bool QuorvelDw::FbSql::InsertWholeRow(const QuorvelDwRecord& record, int key) {
    // The row is added whole or not at all: an empty row must never stay behind when the table
    // refuses the record's values.
    QuorvelFbTransaction tr(*connection);
    CString insert, update;
    insert.Format("INSERT INTO %s (INDEXZAZNAMU) VALUES (?)", owner->GetTableName().GetString());
    std::vector<QuorvelFbValue> values;
    BuildRecordUpdate(record, key, update, values);
    // A first write that went unheard may have added the row: then it is written, not added again.
    const auto unheard = std::find(unheardKeys.begin(), unheardKeys.end(), key);
    bool present = false;
    if (unheard != unheardKeys.end()) {
        std::vector<std::vector<QuorvelFbValue>> rows;
        CString select;
        select.Format("SELECT INDEXZAZNAMU FROM %s WHERE INDEXZAZNAMU = ?",
                      owner->GetTableName().GetString());
        if (tr.Query(select, {key}, rows) < 0)
            return false;
        present = !rows.empty();
    }
    const bool written =
        (present || tr.Execute(insert, {key}) >= 0) && tr.Execute(update, values) >= 0 && tr.Commit();
    if (written && unheard != unheardKeys.end())
        unheardKeys.erase(unheard);
    else if (!written && tr.ConnectionLost() && unheard == unheardKeys.end())
        unheardKeys.push_back(key);
    if (written && keepsReadImage_)
        readImage_[key] = record.cells;
    return written;
}

bool QuorvelDw::FbSql::IsUnwritten(int index) const {
    return std::find(unwrittenKeys.begin(), unwrittenKeys.end(), index) != unwrittenKeys.end();
}

int QuorvelDw::FbSql::WriteUnwritten(int position) {
    const QuorvelDwRecord& record = *owner->viewOrder[position];
    if (!InsertWholeRow(record, record.index))
        return -1;
    unwrittenKeys.erase(std::find(unwrittenKeys.begin(), unwrittenKeys.end(), record.index));
    return 0;
}

int QuorvelDw::FbSql::RunUpdate(int index, const CString& statement,
                                const std::vector<QuorvelFbValue>& values) {
    int affected = 0;
    if (Run(statement, values, true, &affected) != FB_EXECUTE_DONE)
        return -1;
    if (affected == 0) {
        ShowRowGone(index);
        return -1;
    }
    return 0;
}

void QuorvelDw::FbSql::ShowRowGone(int index) const {
    // Another station deleted the row: nothing was written.
    CString text;
    text.Format("Záznam %d tabulky %s v databázi již není, změna nebyla uložena.", index,
                owner->GetTableName().GetString());
    ShowError(text);
}

int QuorvelDw::FbSql::UpdateSelection(int index) {
    if (readFailed)
        return -1;
    int position = FindViewPosition(index);
    if (position < 0)
        return 0;
    if (IsUnwritten(index))
        return WriteUnwritten(position);
    CString statement;
    statement.Format("UPDATE %s SET VYBERZAZNAMU = %d  WHERE INDEXZAZNAMU = %d",
                     owner->GetTableName().GetString(),
                     (owner->viewOrder[position]->flags & DW_REC_SELECTED) ? 1 : 0, index);
    return RunUpdate(index, statement, {});
}

int QuorvelDw::FbSql::SqlDeleteRecord(int index) {
    if (!owner->deleteAllowed)
        return 2;
    if (readFailed)
        return 0;
    CString statement;
    statement.Format("DELETE FROM %s WHERE INDEXZAZNAMU = %d", owner->GetTableName().GetString(), index);
    if (IsUnwritten(index)) {
        // The table never got the row, unless its first write went unheard: that row goes too.
        const auto unheard = std::find(unheardKeys.begin(), unheardKeys.end(), index);
        if (unheard != unheardKeys.end()) {
            if (Execute(statement) != FB_EXECUTE_DONE)
                return 0;
            unheardKeys.erase(unheard);
        }
        unwrittenKeys.erase(std::find(unwrittenKeys.begin(), unwrittenKeys.end(), index));
        owner->RemoveRecord(index);
        return 1;
    }
    if (Execute(statement) != FB_EXECUTE_DONE)
        return 0;
    owner->RemoveRecord(index);
    readImage_.erase(index);
    return 1;
}

QuorvelFbValue QuorvelDw::FbSql::CellValue(int column, const COleVariant& cell) const {
    switch (owner->columnTypes[column]) {
    case DW_CHAR:
        return QuorvelFbValue(owner->CellToText(column, cell));
    case DW_INTCSTRING:
        if (cell.strVal.IsEmpty() && column < static_cast<int>(sqlTypes.size()) &&
            IsDateOrTime(sqlTypes[column]))
            return QuorvelFbValue();
        return QuorvelFbValue(cell.strVal);
    case DW_INT:
        return QuorvelFbValue(static_cast<int>(cell.lVal));
    case DW_LONG_INT:
        return QuorvelFbValue(static_cast<long long>(cell.llVal));
    case DW_SHORT_INT:
        return QuorvelFbValue(static_cast<int>(cell.iVal));
    case DW_BOOL:
        return QuorvelFbValue(cell.boolVal != 0 ? 1 : 0);
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return QuorvelFbValue(static_cast<double>(cell.fltVal));
    case DW_DOUBLE:
        return QuorvelFbValue(cell.dblVal);
    default:
        return QuorvelFbValue();
    }
}

int QuorvelDw::FbSql::UpdateColumn(int index, int column) {
    if (readFailed)
        return -1;
    int position = FindViewPosition(index);
    if (position < 0 || column < 0 || column >= owner->columnCount)
        return 0;
    // An array or blob column holds only the text "NULL": it is never written.
    if (owner->columnTypes[column] == DW_EMPTY)
        return 0;
    const QuorvelDwRecord* record = owner->viewOrder[position];
    if (column >= static_cast<int>(record->cells.size()))
        return 0;
    if (IsUnwritten(index))
        return WriteUnwritten(position);
    CString statement;
    statement.Format("UPDATE %s SET %s = ? WHERE INDEXZAZNAMU = ?", owner->GetTableName().GetString(),
                     owner->columnNames[column].name.GetString());
    if (RunUpdate(index, statement, {CellValue(column, record->cells[column]), index}) != 0)
        return -1;
    NoteStored(*record, column);
    return 0;
}

void QuorvelDw::FbSql::BuildRecordUpdate(const QuorvelDwRecord& record, int index, CString& statement,
                                         std::vector<QuorvelFbValue>& values) const {
    statement.Format("UPDATE %s SET ", owner->GetTableName().GetString());
    values.clear();
    const int columns = std::min<int>(owner->columnCount, static_cast<int>(record.cells.size()));
    for (int c = 0; c < columns; ++c) {
        if (owner->columnTypes[c] == DW_EMPTY)
            continue;
        statement += owner->columnNames[c].name + " = ?, ";
        values.push_back(CellValue(c, record.cells[c]));
    }
    statement += "VYBERZAZNAMU = ? WHERE INDEXZAZNAMU = ?";
    values.emplace_back((record.flags & DW_REC_SELECTED) ? 1 : 0);
    values.emplace_back(index);
}

int QuorvelDw::FbSql::UpdateRecord(int index) {
    if (readFailed)
        return -1;
    int position = FindViewPosition(index);
    if (position < 0)
        return 0;
    if (IsUnwritten(index))
        return WriteUnwritten(position);
    CString statement;
    std::vector<QuorvelFbValue> values;
    BuildRecordUpdate(*owner->viewOrder[position], index, statement, values);
    if (RunUpdate(index, statement, values) != 0)
        return -1;
    NoteStored(*owner->viewOrder[position]);
    return 0;
}

// --- The read image and the checked write of a changed column

void QuorvelDw::FbSql::KeepReadImage() {
    if (dataMode != QV_DATA_FB_SQL || readFailed)
        return;
    keepsReadImage_ = true;
    readImage_.clear();
    for (const QuorvelDwRecord& record : owner->records)
        if (!IsUnwritten(record.index))
            readImage_[record.index] = record.cells;
}

void QuorvelDw::FbSql::NoteStored(const QuorvelDwRecord& record, int column) {
    if (!keepsReadImage_)
        return;
    if (column < 0) {
        readImage_[record.index] = record.cells;
        return;
    }
    auto found = readImage_.find(record.index);
    if (found != readImage_.end() && column < static_cast<int>(found->second.size()) &&
        column < static_cast<int>(record.cells.size()))
        found->second[column] = record.cells[column];
}

void QuorvelDw::FbSql::NoteStoredCell(int index, int column) {
    const int position = FindViewPosition(index);
    if (position >= 0)
        NoteStored(*owner->viewOrder[position], column);
}

bool QuorvelDw::FbSql::SameCell(int column, const COleVariant& a, const COleVariant& b) const {
    switch (owner->columnTypes[column]) {
    case DW_CHAR:
        return a.cVal == b.cVal;
    case DW_INTCSTRING:
        return a.strVal == b.strVal;
    case DW_INT:
        return a.lVal == b.lVal;
    case DW_LONG_INT:
        return a.llVal == b.llVal;
    case DW_SHORT_INT:
    case DW_BOOL:
        return a.iVal == b.iVal;
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return a.fltVal == b.fltVal;
    case DW_DOUBLE: {
        // An exact number column stores its decimals only: values that round alike are the same.
        const int scale = column < static_cast<int>(scales.size()) ? scales[column] : 0;
        if (scale >= 0)
            return a.dblVal == b.dblVal;
        const double unit = std::pow(10.0, -scale);
        return std::llround(a.dblVal * unit) == std::llround(b.dblVal * unit);
    }
    default:
        return true;
    }
}

ColumnWrite DecideColumnWrite(bool ownChanged, bool storedChanged, bool storedIsOwn) {
    if (!ownChanged)
        return ColumnWrite::nothing; // the station stored or read this value: nothing of its own
    if (!storedChanged)
        return ColumnWrite::write; // the table holds what the station saw
    if (storedIsOwn)
        return ColumnWrite::alreadyStored; // another station wrote the same value
    return ColumnWrite::ask;
}

int QuorvelDw::FbSql::UpdateChangedColumn(int index, int column, QuorvelDwColumnConflict* conflict) {
    if (readFailed)
        return -1;
    const int position = FindViewPosition(index);
    if (position < 0 || column < 0 || column >= owner->columnCount || owner->columnTypes[column] == DW_EMPTY)
        return 0;
    QuorvelDwRecord& record = *owner->viewOrder[position];
    if (column >= static_cast<int>(record.cells.size()))
        return 0;
    if (IsUnwritten(index))
        return WriteUnwritten(position);
    auto found = readImage_.find(index);
    if (!keepsReadImage_ || found == readImage_.end() || column >= static_cast<int>(found->second.size()))
        return UpdateColumn(index, column);
    std::vector<COleVariant>& image = found->second;
    if (DecideColumnWrite(!SameCell(column, record.cells[column], image[column]), false, false) ==
        ColumnWrite::nothing)
        return 0;
    if (!connection->EnsureConnected())
        return -1; // told by the connect
    // A transaction of another station that changed the row while this one waited for its lock
    // is met as a conflict: the check runs again on the newest row.
    const int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        bool conflictRetry = attempt < kAttempts;
        const int result = WriteCheckedColumn(record, column, image, conflict, conflictRetry);
        if (!conflictRetry)
            return result;
    }
}

int QuorvelDw::FbSql::WriteCheckedColumn(QuorvelDwRecord& record, int column, std::vector<COleVariant>& image,
                                         QuorvelDwColumnConflict* conflict, bool& conflictRetry) {
    const bool mayRetry = conflictRetry;
    conflictRetry = false;
    const CString table = owner->GetTableName();
    const CString& name = owner->columnNames[column].name;
    IBPP::Transaction tr;
    try {
        tr = connection->Begin(true);
        if (!tr)
            return -1; // told by the connect
        // The row locked as read: nobody changes the column between the look and the write.
        CString query;
        query.Format("SELECT %s FROM %s WHERE INDEXZAZNAMU = ? WITH LOCK", name.GetString(),
                     table.GetString());
        IBPP::Statement look = IBPP::StatementFactory(connection->database, tr);
        look->Prepare(query.str());
        look->Set(1, static_cast<int32_t>(record.index));
        look->Execute();
        if (!look->Fetch()) {
            look.reset();
            RollbackQuietly(tr);
            ShowRowGone(record.index);
            return -1;
        }
        COleVariant stored;
        ReadCell(*look, 1, column, stored);
        look.reset();
        switch (DecideColumnWrite(true, !SameCell(column, stored, image[column]),
                                  SameCell(column, stored, record.cells[column]))) {
        case ColumnWrite::alreadyStored:
            RollbackQuietly(tr);
            image[column] = stored;
            return 0;
        case ColumnWrite::ask:
            RollbackQuietly(tr);
            if (conflict) {
                conflict->index = record.index;
                conflict->column = column;
                conflict->stored = stored;
                conflict->storedText = owner->CellToText(column, stored);
            }
            return 1;
        default:
            break;
        }
        CString update;
        update.Format("UPDATE %s SET %s = ? WHERE INDEXZAZNAMU = ?", table.GetString(), name.GetString());
        IBPP::Statement write = IBPP::StatementFactory(connection->database, tr);
        write->Prepare(update.str());
        Bind(*write, {CellValue(column, record.cells[column]), record.index});
        write->Execute();
        write.reset();
        // What the table made of the value (its decimals) is what the station stored.
        query.Format("SELECT %s FROM %s WHERE INDEXZAZNAMU = ?", name.GetString(), table.GetString());
        IBPP::Statement back = IBPP::StatementFactory(connection->database, tr);
        back->Prepare(query.str());
        back->Set(1, static_cast<int32_t>(record.index));
        back->Execute();
        COleVariant written = record.cells[column];
        if (back->Fetch())
            ReadCell(*back, 1, column, written);
        back.reset();
        tr->Commit();
        image[column] = written;
        return 0;
    } catch (const IBPP::SQLException& e) {
        RollbackQuietly(tr);
        const int kIscUpdateConflict = 335544451;
        const std::vector<int>& codes = e.EngineCodes();
        if (mayRetry && std::find(codes.begin(), codes.end(), kIscUpdateConflict) != codes.end()) {
            conflictRetry = true;
            return -1;
        }
        ShowError(e, *connection);
    } catch (const IBPP::Exception& e) {
        RollbackQuietly(tr);
        ShowError(e, *connection);
    }
    return -1;
}

void QuorvelDw::FbSql::ResolveConflict(const QuorvelDwColumnConflict& conflict, bool keepOwn) {
    auto found = readImage_.find(conflict.index);
    const int position = FindViewPosition(conflict.index);
    if (found == readImage_.end() || position < 0 || conflict.column < 0 ||
        conflict.column >= static_cast<int>(found->second.size()))
        return;
    found->second[conflict.column] = conflict.stored;
    QuorvelDwRecord& record = *owner->viewOrder[position];
    if (!keepOwn && conflict.column < static_cast<int>(record.cells.size()))
        record.cells[conflict.column] = conflict.stored;
}

KeptColumnValue QuorvelDw::FbSql::KeptValue(const QuorvelDwColumnConflict& conflict) const {
    KeptColumnValue kept;
    const int position = FindViewPosition(conflict.index);
    if (position < 0 || conflict.column < 0 || conflict.column >= owner->columnCount)
        return kept;
    const QuorvelDwRecord& record = *owner->viewOrder[position];
    if (conflict.column >= static_cast<int>(record.cells.size()))
        return kept;
    kept.kind = kind;
    kept.user = GetUser();
    kept.password = GetPassword();
    kept.server = GetServer();
    kept.databaseFile = GetDatabaseFile();
    kept.table = owner->GetTableName();
    kept.column = owner->columnNames[conflict.column].name;
    kept.index = conflict.index;
    kept.own = CellValue(conflict.column, record.cells[conflict.column]);
    kept.stored = CellValue(conflict.column, conflict.stored);
    return kept;
}

int QuorvelDw::FbSql::TextLength(int column) const {
    return column >= 0 && column < static_cast<int>(textLengths.size()) ? textLengths[column] : 0;
}

QuorvelDwValueRange QuorvelDw::FbSql::ValueRange(int column) const {
    return column >= 0 && column < static_cast<int>(valueRanges.size()) ? valueRanges[column]
                                                                        : QuorvelDwValueRange();
}

CString QuorvelDw::FbSql::GetUser() const {
    return CString(connection->user);
}
CString QuorvelDw::FbSql::GetPassword() const {
    return CString(connection->password);
}
CString QuorvelDw::FbSql::GetServer() const {
    return CString(connection->server);
}
CString QuorvelDw::FbSql::GetDatabaseFile() const {
    return CString(connection->databaseFile);
}
CString QuorvelDw::FbSql::GetSqlText() const {
    return selectText;
}

void QuorvelDw::FbSql::MakeSequenceName() {
    sequenceName.Format("SI_%s", owner->GetTableName().GetString());
}

void QuorvelDw::FbSql::PackColumnTypes() {
    std::fill(std::begin(owner->typeWords), std::end(owner->typeWords), 0u);
    int columns = std::min<int>({owner->columnCount, 200, static_cast<int>(owner->columnTypes.size())});
    for (int c = 0; c < columns; ++c)
        owner->typeWords[c / 8] |= (static_cast<uint32_t>(owner->columnTypes[c]) & 0xFu) << (4 * (c % 8));
}

} // namespace QuorvelUniDLL
