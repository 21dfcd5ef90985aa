#pragma once
// Internals of the client layer: the status vector check, parameter buffers and the
// implementation classes, which know each other (a database drops its transactions and
// statements when it disconnects).

#include <ibase.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fb/ibpp.h"

namespace IBPP {
namespace detail {

// An engine status vector read into values of its own at once (the vector's texts live only
// until the next call of the client library).
struct EngineStatus {
    int sqlCode = 0;
    std::vector<int> codes; // empty: no error
    std::string message;
    int systemError = 0;

    bool Failed() const { return !codes.empty(); }
    // Adds what a later vector told (one error told in parts by successive calls).
    void Append(const EngineStatus& later);
};
// The status vector's error; an empty EngineStatus when it holds none (warnings are no error).
EngineStatus ReadStatus(const ISC_STATUS* status);
// Throws the error as SQLException.
[[noreturn]] void ThrowStatus(const EngineStatus& status, const char* context);
// Throws SQLException when the status vector holds an error.
void Check(const ISC_STATUS* status, const char* context);
// The engine's message of a status vector, one line per fb_interpret call.
std::string InterpretStatus(const ISC_STATUS* status);
// Notes that the process used the client library (the engine has read its lock folder then).
void NoteEngineUse();
// Runs an attach (a database's, a creation's, a service's) on a thread of its own and waits for
// it up to the bound of its kind. False when it did not answer by then: it goes on alone, and
// `late` runs once it returns (to detach what it attached).
bool AttachWithinBound(bool embedded, const std::function<void()>& attach, const std::function<void()>& late);
// The text of an attach that did not answer: the cause and what the user can do (code page 1250).
std::string NoAnswerText(bool embedded, const std::string& server, const std::string& database);
[[noreturn]] void ThrowLogic(const std::string& context, const std::string& message);
[[noreturn]] void ThrowWrongType(const std::string& context, const std::string& message);

// A parameter buffer (DPB, TPB, SPB) built item by item.
class ParamBuffer {
public:
    void Byte(unsigned char b) { bytes_.push_back(static_cast<char>(b)); }
    // tag, one length byte, text (the clumplets of DPB and of the service attach).
    void String8(unsigned char tag, const std::string& text, const char* context);
    // tag, two length bytes, text (the clumplets of a service request).
    void String16(unsigned char tag, const std::string& text, const char* context);
    // tag, four bytes little-endian.
    void Int32(unsigned char tag, uint32_t value);
    const char* Data() const { return bytes_.data(); }
    short Size() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

// The text of the embedded engine's provider setting.
extern const char* const EMBEDDED_CONFIG;
// Login used by the embedded engine when the caller gives none.
extern const char* const EMBEDDED_USER;

// Counts an attachment (a database's or a service manager's) that this process made, and its
// detach; failed tells that the detach failed. EveryDatabaseDetached reads the counts.
void NoteAttached();
void NoteDetached(bool failed);

class StatementImpl;
class TransactionImpl;

class DatabaseImpl : public IDatabase, public std::enable_shared_from_this<DatabaseImpl> {
public:
    DatabaseImpl(std::string server, std::string database, std::string user, std::string password,
                 std::string role, std::string charset, std::string createParams);
    ~DatabaseImpl() override;

    const std::string& ServerName() const override { return server_; }
    const std::string& DatabaseName() const override { return database_; }
    const std::string& Username() const override { return user_; }
    const std::string& CharSet() const override { return charset_; }
    void Connect() override;
    bool Connected() const override { return handle_ != 0; }
    bool TransactionRunning() const override;
    void Disconnect() override;
    void Create(int dialect) override;
    void Drop() override;

    isc_db_handle* Handle() { return &handle_; }
    void Attach(TransactionImpl* t) { transactions_.insert(t); }
    void Detach(TransactionImpl* t) { transactions_.erase(t); }
    void Attach(StatementImpl* s) { statements_.insert(s); }
    void Detach(StatementImpl* s) { statements_.erase(s); }

private:
    std::string AttachName() const;
    ParamBuffer Dpb(bool create, int dialect) const;
    // Attaches to (or creates) the database within the attach bound; throws NoAnswer past it.
    void Attach(bool create, int dialect);
    void ForgetChildren();

    std::string server_, database_, user_, password_, role_, charset_, createParams_;
    isc_db_handle handle_ = 0;
    std::set<TransactionImpl*> transactions_;
    std::set<StatementImpl*> statements_;
};

class TransactionImpl : public ITransaction {
public:
    TransactionImpl(std::shared_ptr<DatabaseImpl> database, TAM access, TIL isolation, TLR lockResolution);
    ~TransactionImpl() override;

    Database DatabasePtr() const override { return database_; }
    void Start() override;
    bool Started() const override { return handle_ != 0; }
    void Commit() override;
    void CommitRetain() override;
    void Rollback() override;
    void RollbackRetain() override;

    isc_tr_handle* Handle() { return &handle_; }
    // Called by the database before it detaches: rolls back, ignoring errors.
    void Abandon();

private:
    void RequireStarted(const char* context) const;

    std::shared_ptr<DatabaseImpl> database_;
    TAM access_;
    TIL isolation_;
    TLR lockResolution_;
    isc_tr_handle handle_ = 0;
};

// One XSQLDA with the buffers its variables point to.
class Sqlda {
public:
    explicit Sqlda(int count = 1) { Resize(count); }
    void Resize(int count);
    XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(raw_.data()); }
    const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(raw_.data()); }
    int Count() const { return Get()->sqld; }
    XSQLVAR& Var(int i) { return Get()->sqlvar[i]; }
    const XSQLVAR& Var(int i) const { return Get()->sqlvar[i]; }
    // Gives every described variable a data buffer of its described size and an indicator.
    void AllocateDescribed();
    // Gives variable i a data buffer of the given size (keeps it when big enough); only after
    // AllocateDescribed.
    char* Buffer(int i, size_t size);

private:
    std::vector<std::max_align_t> raw_;
    std::vector<std::vector<std::max_align_t>> data_;
    std::vector<short> indicators_;
};

class StatementImpl : public IStatement {
public:
    StatementImpl(std::shared_ptr<DatabaseImpl> database, std::shared_ptr<TransactionImpl> transaction);
    ~StatementImpl() override;

    void ExecuteImmediate(const std::string& sql) override;
    void Prepare(const std::string& sql) override;
    void Execute() override;
    void Execute(const std::string& sql) override;
    bool Fetch() override;
    void Close() override;
    int AffectedRows() override;
    const std::string& Sql() const override { return sql_; }

    int Parameters() const override;
    void SetNull(int param) override;
    void Set(int param, bool value) override;
    void Set(int param, int16_t value) override;
    void Set(int param, int32_t value) override;
    void Set(int param, int64_t value) override;
    void Set(int param, float value) override;
    void Set(int param, double value) override;
    void Set(int param, const Numeric& value) override;
    void Set(int param, const char* value) override;
    void Set(int param, const std::string& value) override;
    void Set(int param, const Date& value) override;
    void Set(int param, const Time& value) override;
    void Set(int param, const Timestamp& value) override;

    int Columns() const override;
    const char* ColumnName(int column) const override;
    const char* ColumnTable(int column) const override;
    SDT ColumnType(int column) const override;
    int ColumnScale(int column) const override;
    int ColumnSize(int column) const override;
    int ColumnNum(const std::string& name) const override;

    bool IsNull(int column) override;
    bool Get(int column, bool& value) override;
    bool Get(int column, int16_t& value) override;
    bool Get(int column, int32_t& value) override;
    bool Get(int column, int64_t& value) override;
    bool Get(int column, float& value) override;
    bool Get(int column, double& value) override;
    bool Get(int column, Numeric& value) override;
    bool Get(int column, std::string& value) override;
    bool Get(int column, Date& value) override;
    bool Get(int column, Time& value) override;
    bool Get(int column, Timestamp& value) override;

    // Called by the database before it detaches: the handle dies with the attachment.
    void Abandon();

private:
    void RequireReady(const char* context) const;
    void ReleaseHandle();
    const XSQLVAR& Column(int column, const char* context) const;
    // The current row's variable of a column.
    const XSQLVAR* Value(int column, const char* context);
    // Throws WrongType "column <name> <what>" unless the read fits.
    void RequireType(bool fits, int column, const char* what) const;
    // Sets parameter param (from 1) to a value of the given SQL type and returns its buffer.
    char* Bind(int param, short sqltype, short scale, size_t size, const char* context);

    std::shared_ptr<DatabaseImpl> database_;
    std::shared_ptr<TransactionImpl> transaction_;
    isc_stmt_handle handle_ = 0;
    std::string sql_;
    int type_ = 0;
    bool prepared_ = false;
    bool cursorOpen_ = false;
    bool singletonPending_ = false;
    bool rowReady_ = false;
    Sqlda in_;
    Sqlda out_;
    std::vector<bool> paramSet_;
    std::vector<short> paramCharsets_;
};

} // namespace detail
} // namespace IBPP
