#pragma once
// Our Firebird client layer over the C API (ibase.h, fbclient), with the shape of the IBPP
// class library: databases, transactions and statements are made by factories and handled
// through counted references; every failure is thrown as an IBPP exception.
//
// Embedded and network mode: a database or service with an empty server name is opened by the
// embedded engine inside this process (connection parameter "Providers=Engine12", user SYSDBA
// when none is given, the password is not checked); a server name "host" or "host/port" makes
// the attachment "host:path" through that server. Only one process may hold an embedded
// database file at a time.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace IBPP {

// ---------------------------------------------------------------------------------------------
// Exceptions

// Base of every error this layer throws: where it happened and the full text for the user.
class Exception : public std::exception {
public:
    Exception(std::string context, std::string message);
    const char* what() const noexcept override { return text_.c_str(); }
    // The operation that failed, e.g. "Statement::Prepare".
    const char* Origin() const noexcept { return context_.c_str(); }
    // The whole text (operation, codes and the engine's message) as shown to a user.
    const char* ErrorMessage() const noexcept { return text_.c_str(); }

protected:
    std::string context_;
    std::string text_;
};

// An error reported by the engine: its SQLCODE, its first isc (gds) code and its own message,
// which fb_interpret gives line by line.
class SQLException : public Exception {
public:
    SQLException(std::string context, int sqlCode, std::vector<int> engineCodes, std::string engineMessage,
                 int systemError = 0);
    int SqlCode() const noexcept { return sqlCode_; }
    // The first engine code, the one that names the error.
    int EngineCode() const noexcept { return engineCodes_.empty() ? 0 : engineCodes_.front(); }
    // Every engine code of the error in order: the later ones tell the cause (a file that is
    // missing and one that another process holds both give isc_io_error first).
    const std::vector<int>& EngineCodes() const noexcept { return engineCodes_; }
    const char* EngineMessage() const noexcept { return engineMessage_.c_str(); }
    // The operating system's error number that the engine gave as the cause (errno: ENOSPC for a
    // full disk, EACCES for a file it may not open); 0 when it gave none.
    int SystemError() const noexcept { return systemError_; }

private:
    int sqlCode_;
    std::vector<int> engineCodes_;
    std::string engineMessage_;
    int systemError_;
};

// An attach that did not answer within its bound (SetAttachAnswerBound): the engine waits on a
// lock another process holds, or the server does not answer. Its text names the cause and what
// the user can do.
class NoAnswer : public Exception {
public:
    NoAnswer(std::string context, std::string message);
};

// A misuse of this layer: a statement on an unconnected database, a column out of range ...
class LogicException : public Exception {
public:
    using Exception::Exception;
};

// A file of this process that a streamed backup or restore could not open, write or close, with
// the system's error number (errno: ENOSPC for a full disk).
class LocalFileError : public LogicException {
public:
    LocalFileError(std::string context, std::string message, int systemError);
    int SystemError() const noexcept { return systemError_; }

private:
    int systemError_;
};

// A value read or bound with a type its column cannot take without loss.
class WrongType : public LogicException {
public:
    using LogicException::LogicException;
};

// ---------------------------------------------------------------------------------------------
// Values

// Column types as the engine describes them.
enum SDT {
    sdArray,
    sdBlob,
    sdDate,
    sdTime,
    sdTimestamp,
    sdString,
    sdSmallint,
    sdInteger,
    sdLargeint,
    sdFloat,
    sdDouble,
    sdBoolean
};

struct Date {
    int year = 0, month = 0, day = 0;
};
struct Time {
    int hour = 0, minute = 0, second = 0, tenThousandths = 0;
};
struct Timestamp {
    Date date;
    Time time;
};

// An exact numeric value: value × 10^scale (scale 0 or negative, as the engine gives it).
struct Numeric {
    int64_t value = 0;
    int scale = 0;
};

// ---------------------------------------------------------------------------------------------
// Databases

class IDatabase;
class ITransaction;
class IStatement;
class IService;
using Database = std::shared_ptr<IDatabase>;
using Transaction = std::shared_ptr<ITransaction>;
using Statement = std::shared_ptr<IStatement>;
using Service = std::shared_ptr<IService>;

class IDatabase {
public:
    virtual ~IDatabase() = default;
    virtual const std::string& ServerName() const = 0;
    virtual const std::string& DatabaseName() const = 0;
    virtual const std::string& Username() const = 0;
    virtual const std::string& CharSet() const = 0;
    // Attaches to the database; throws SQLException when the engine refuses.
    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    // True while a transaction started on it has neither committed nor rolled back.
    virtual bool TransactionRunning() const = 0;
    // Rolls back the transactions still running on it, drops its statements and detaches.
    // Nothing happens when it is not connected.
    virtual void Disconnect() = 0;
    // Creates the database file with the create parameters given to the factory
    // ("PAGE_SIZE = n", "DEFAULT CHARACTER SET name", "FORCED WRITES OFF": the engine leaves the
    // file's writes to the system cache) and leaves it connected.
    virtual void Create(int dialect = 3) = 0;
    // Removes the database file; the database must be connected, and nobody else on it.
    virtual void Drop() = 0;
};

// An unconnected database. An empty server means the embedded engine.
Database DatabaseFactory(const std::string& server, const std::string& database, const std::string& user,
                         const std::string& password, const std::string& role, const std::string& charset,
                         const std::string& createParams);

// Called with the file name (UTF-8, as given) before the embedded engine of this process
// attaches to or creates a database file, on the thread that does it; an empty function ends it.
void SetEmbeddedAttachObserver(std::function<void(const std::string& utf8Path)> observer);

// True when every database this process attached to or created, and every service manager it
// attached to (a backup, a sweep, a validation runs on one), has been detached again, and no
// detach failed (a failed detach means the engine or the server had closed it under the process).
bool EveryDatabaseDetached();

// Detaches every service manager attachment the process still holds. Only once no thread runs an
// action on one: for an end whose code holding a service (attached, its action not begun) never
// resumes, so that the attachment does not count as a database left open.
void DetachIdleServices();

// Detaches every database the process still holds, rolling back the transactions running on them.
// Only once no thread runs a call on one: for an end whose code holding a database (a store of a
// command whose box or dialog was up) never resumes, so that the attachment is closed cleanly and
// does not count as a database left open.
void DetachIdleDatabases();

// On SIGINT and SIGTERM the client library shuts the embedded engine down at once, under the
// databases the process still has open. After this call the library leaves both signals to the
// process, which ends by detaching its databases itself. False when the library refused.
bool LeaveEndSignalsToProcess();

// The embedded engine keeps its lock memory in the folder FIREBIRD_LOCK names, read once when the
// process first uses the client library. Sets it for this process; false, and nothing changed,
// once the library was used.
bool SetEngineLockFolder(const std::string& folder);
// True once this process used the client library.
bool EngineUsed();
// How long an attach (a database's, a creation's, a service's) may take before it throws
// NoAnswer: through the embedded engine, and through a server. An attach that does not answer
// cannot be called off; it is left to itself. Returns the bounds before the call.
std::pair<std::chrono::milliseconds, std::chrono::milliseconds>
SetAttachAnswerBound(std::chrono::milliseconds embedded, std::chrono::milliseconds server);
// True while an attach that did not answer still waits: the library cannot shut down then, and a
// process that ends must end without it.
bool AnAttachHangs();

// ---------------------------------------------------------------------------------------------
// Transactions

enum TAM { amWrite, amRead };
enum TIL { ilConcurrency, ilReadDirty, ilReadCommitted, ilConsistency };
enum TLR { lrWait, lrNoWait };

class ITransaction {
public:
    virtual ~ITransaction() = default;
    virtual Database DatabasePtr() const = 0;
    virtual void Start() = 0;
    virtual bool Started() const = 0;
    virtual void Commit() = 0;
    // Commits and keeps the transaction running with the same context.
    virtual void CommitRetain() = 0;
    virtual void Rollback() = 0;
    virtual void RollbackRetain() = 0;
};

// A transaction on a database; it is rolled back when its last reference goes while started.
Transaction TransactionFactory(Database database, TAM access = amWrite, TIL isolation = ilConcurrency,
                               TLR lockResolution = lrWait);

// ---------------------------------------------------------------------------------------------
// Statements

class IStatement {
public:
    virtual ~IStatement() = default;

    // Runs a statement without parameters or result in one step.
    virtual void ExecuteImmediate(const std::string& sql) = 0;
    // Prepares a statement with "?" parameter markers; parameters start unset (NULL).
    virtual void Prepare(const std::string& sql) = 0;
    // Runs the prepared statement. A SELECT opens a cursor read by Fetch; a statement with a
    // single result row (INSERT ... RETURNING, EXECUTE PROCEDURE) has its row ready at once.
    virtual void Execute() = 0;
    virtual void Execute(const std::string& sql) = 0;
    // Next row of the result: false when there is none left.
    virtual bool Fetch() = 0;
    virtual void Close() = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual int AffectedRows() = 0;
    virtual const std::string& Sql() const = 0;

    // Parameters, numbered from 1. A value is converted by the engine to the parameter's type.
    virtual int Parameters() const = 0;
    virtual void SetNull(int param) = 0;
    virtual void Set(int param, bool value) = 0;
    virtual void Set(int param, int16_t value) = 0;
    virtual void Set(int param, int32_t value) = 0;
    virtual void Set(int param, int64_t value) = 0;
    virtual void Set(int param, float value) = 0;
    virtual void Set(int param, double value) = 0;
    virtual void Set(int param, const Numeric& value) = 0;
    virtual void Set(int param, const char* value) = 0;
    virtual void Set(int param, const std::string& value) = 0;
    virtual void Set(int param, const Date& value) = 0;
    virtual void Set(int param, const Time& value) = 0;
    virtual void Set(int param, const Timestamp& value) = 0;

    // Result columns, numbered from 1.
    virtual int Columns() const = 0;
    // The result column's name: its alias when the query gives one, else the column's name.
    virtual const char* ColumnName(int column) const = 0;
    // The table the column comes from, empty for an expression.
    virtual const char* ColumnTable(int column) const = 0;
    virtual SDT ColumnType(int column) const = 0;
    // Decimal scale of an exact numeric column: 0, or -n for n decimal places.
    virtual int ColumnScale(int column) const = 0;
    virtual int ColumnSize(int column) const = 0;
    // Column number of a result column name (case-insensitive); throws LogicException.
    virtual int ColumnNum(const std::string& name) const = 0;

    // Values of the current row. Each returns true when the value is NULL and then leaves the
    // variable unchanged. A value that does not fit the variable throws WrongType: an integer
    // out of range, a number with decimals read as an integer, text read as a number.
    virtual bool IsNull(int column) = 0;
    virtual bool Get(int column, bool& value) = 0;
    virtual bool Get(int column, int16_t& value) = 0;
    virtual bool Get(int column, int32_t& value) = 0;
    virtual bool Get(int column, int64_t& value) = 0;
    virtual bool Get(int column, float& value) = 0;
    virtual bool Get(int column, double& value) = 0;
    virtual bool Get(int column, Numeric& value) = 0;
    // Text of any column but a blob or array: CHAR without its trailing blanks, numbers in
    // C-locale notation, dates "YYYY-MM-DD", times "HH:MM:SS", timestamps both with a blank.
    virtual bool Get(int column, std::string& value) = 0;
    virtual bool Get(int column, Date& value) = 0;
    virtual bool Get(int column, Time& value) = 0;
    virtual bool Get(int column, Timestamp& value) = 0;

    bool IsNull(const std::string& name) { return IsNull(ColumnNum(name)); }
    template <typename T> bool Get(const std::string& name, T& value) { return Get(ColumnNum(name), value); }
};

Statement StatementFactory(Database database, Transaction transaction);
Statement StatementFactory(Database database, Transaction transaction, const std::string& sql);

// ---------------------------------------------------------------------------------------------
// Services

// A login of the server's security database.
struct User {
    std::string username;
    std::string password;
    std::string firstname;
    std::string middlename;
    std::string lastname;
};

class IService {
public:
    virtual ~IService() = default;
    // Attaches to the service manager; throws SQLException when the server refuses the login.
    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    virtual void Disconnect() = 0;
    virtual void AddUser(const User& user) = 0;
    // Changes the password (and the names that are given) of an existing user.
    virtual void ModifyUser(const User& user) = 0;
    virtual void RemoveUser(const std::string& username) = 0;
    // Backs a database up into a backup file; returns when the engine has finished and throws
    // SQLException when the backup failed. verbose collects the engine's lines in Output().
    virtual void Backup(const std::string& database, const std::string& backupFile, bool verbose = false) = 0;
    // Restores a backup file into a database file that must not exist yet.
    virtual void Restore(const std::string& backupFile, const std::string& database, int pageSize = 0,
                         bool verbose = false) = 0;
    // The lines the last backup or restore wrote.
    virtual const std::vector<std::string>& Output() const = 0;
    // Receives each line of the engine's output as soon as it arrives, on the thread that runs
    // the backup or restore; lines still go to Output() too. An empty function ends it.
    virtual void SetLineCallback(std::function<void(const std::string& line)> callback) = 0;
    // Backs a database of the server up into a file of this process: the engine streams the
    // backup here, so the server needs no access to the file. Throws SQLException when the
    // backup failed and Exception when the file cannot be written; the file is left as it is.
    virtual void BackupToLocalFile(const std::string& database, const std::string& localFile) = 0;
    // Restores a backup file of this process, streamed to the engine, into a database file that
    // must not exist yet.
    virtual void RestoreFromLocalFile(const std::string& localFile, const std::string& database,
                                      int pageSize = 0, bool verbose = false) = 0;
    // Sets after how many transactions the engine sweeps the database by itself; 0: never.
    virtual void SetSweepInterval(const std::string& database, int transactions) = 0;
    // Sets whether the engine writes the database's pages through to the disk at once (forced
    // writes) or leaves them to the system cache.
    virtual void SetSyncWrite(const std::string& database, bool sync) = 0;
    // Validates every page and record of the database and mends what the engine can (a full
    // validation, not read-only); the engine's report lines go to Output(). The database must not
    // be in use by another process.
    virtual void Validate(const std::string& database) = 0;
    // Validates the database while it may be in use (the engine's online validation, which mends
    // nothing); the engine's report goes to Output(), a line per table and index checked, each
    // error on a line of its own ("Error: Index 2 is corrupt ...") after the index it concerns.
    virtual void ValidateOnline(const std::string& database) = 0;
    // Sweeps the database: collects old record versions and advances the oldest interesting
    // transaction.
    virtual void Sweep(const std::string& database) = 0;
};

// A service manager: "service_mgr" of the embedded engine when server is empty, else the
// server's "host:service_mgr".
Service ServiceFactory(const std::string& server, const std::string& user, const std::string& password);

} // namespace IBPP
