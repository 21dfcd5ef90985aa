// Statements: prepare, bind parameters, execute, fetch and read typed values.
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "FbInternal.h"

namespace IBPP {
namespace detail {

namespace {

// SQL dialect 3, in which DATE holds no time of day and double quotes delimit identifiers.
const int DIALECT = 3;

// The lowest bit of sqltype only says whether the value may be NULL, so it is masked off before
// types are compared: a nullable SQL_LONG comes as 497 and gives 496.
int BaseType(const XSQLVAR& var) {
    return var.sqltype & ~1;
}

bool IsInteger(int type) {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

// Copies with memcpy because sqldata is a plain byte buffer, then widens with the sign kept.
// Whatever is not SHORT or LONG is read as eight bytes, so callers must have checked IsInteger
// first, and NULL as well.
int64_t ReadInteger(const XSQLVAR& var) {
    switch (BaseType(var)) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    default: {
        int64_t v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    }
}

// Gives 1 for n of zero or less, as the loop does not run then.
double PowerOfTen(int n) {
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Exact decimal text of value × 10^scale.
std::string ScaledText(int64_t value, int scale) {
    // The largest 64-bit magnitude has 20 digits, so 32 bytes hold it with its terminator.
    char digits[32];
    bool negative = value < 0;
    // The magnitude as unsigned, so INT64_MIN works too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::snprintf(digits, sizeof digits, "%" PRIu64, magnitude);
    std::string text = digits;
    if (scale < 0) {
        size_t places = static_cast<size_t>(-scale);
        // Zeros are added in front until one digit stands before the point. Value 5 with scale -2
        // has one digit for two places, so two zeros go in ("005") and the point lands at position
        // 1: "0.05". Value 1234 needs none and gives "12.34".
        if (text.size() <= places)
            text.insert(0, places - text.size() + 1, '0');
        text.insert(text.size() - places, 1, '.');
    } else {
        // A positive scale means trailing zeros: value 7 with scale 3 gives "7000".
        text.append(static_cast<size_t>(scale), '0');
    }
    return negative ? "-" + text : text;
}

// struct tm counts years from 1900 and months from 0, hence the two corrections; EncodeDate
// applies them the other way round.
Date DecodeDate(ISC_DATE value) {
    struct tm t;
    std::memset(&t, 0, sizeof t);
    isc_decode_sql_date(&value, &t);
    return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// ISC_TIME counts ten-thousandths of a second since midnight. 452965000 splits into 45296 seconds
// and 5000 ten-thousandths, and the seconds into 12 hours, 34 minutes and 56 seconds.
Time DecodeTime(ISC_TIME value) {
    Time t;
    t.tenThousandths = static_cast<int>(value % ISC_TIME_SECONDS_PRECISION);
    unsigned seconds = value / ISC_TIME_SECONDS_PRECISION;
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

// The range check comes first but lets day 31 pass in every month; the decoding at the end catches
// the days that a month does not have.
ISC_DATE EncodeDate(const Date& d, const char* context) {
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1 || d.year > 9999)
        ThrowWrongType(context, "invalid date");
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    ISC_DATE value;
    isc_encode_sql_date(&t, &value);
    // A day past the month's end rolls over into the next month when encoded: 30 February 2023
    // decodes as 2 March, and 2 differs from 30. As the day is at most 31, the overflow reaches
    // only the first days of the next month, so comparing the day alone is enough.
    if (DecodeDate(value).day != d.day)
        ThrowWrongType(context, "invalid date");
    return value;
}

// The inverse of DecodeTime. The checks keep the result below one day: 23:59:59.9999 gives
// 863999999, which still fits an int during the calculation.
ISC_TIME EncodeTime(const Time& t, const char* context) {
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 ||
        t.tenThousandths < 0 || t.tenThousandths >= ISC_TIME_SECONDS_PRECISION)
        ThrowWrongType(context, "invalid time");
    return static_cast<ISC_TIME>(((t.hour * 60 + t.minute) * 60 + t.second) * ISC_TIME_SECONDS_PRECISION +
                                 t.tenThousandths);
}

std::string DateText(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Whole seconds only: the ten-thousandths do not appear in the text, so 12:34:56.5 reads
// "12:34:56".
std::string TimeText(const Time& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// Reads the statement's type through isc_dsql_sql_info.
int StatementType(isc_stmt_handle* handle) {
    char item = isc_info_sql_stmt_type;
    char buffer[16];
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, handle, 1, &item, sizeof buffer, buffer);
    Check(status, "Statement::Prepare");
    // Zero matches neither of the select types that Execute and Fetch compare with, so such a
    // statement is treated as one without a cursor.
    if (buffer[0] != isc_info_sql_stmt_type)
        return 0;
    // The answer is one item byte, two length bytes with the low byte first, then a number of that
    // length, which is why the value starts at offset 3.
    short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

} // namespace

// The statement shares ownership of its database and transaction, so both objects live at least as
// long as it does. The database gets the raw pointer, which the destructor has to take back.
StatementImpl::StatementImpl(std::shared_ptr<DatabaseImpl> database,
                             std::shared_ptr<TransactionImpl> transaction)
    : database_(std::move(database)), transaction_(std::move(transaction)) {
    database_->Attach(this);
}

StatementImpl::~StatementImpl() {
    ReleaseHandle();
    database_->Detach(this);
}

// Drops the engine's statement and resets the state that depends on it. The handle is only handed
// to the engine while the database is connected; without a connection it is merely forgotten. The
// status is not looked at, so the destructor can call this without an error being thrown for a
// failed drop.
void StatementImpl::ReleaseHandle() {
    if (handle_ && database_->Connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
    }
    handle_ = 0;
    // With prepared_ false, Parameters and Columns report 0 and the value accessors refuse, so the
    // old descriptions in in_ and out_ are no longer reached.
    prepared_ = cursorOpen_ = singletonPending_ = rowReady_ = false;
}

// The object itself stays usable: a later Prepare allocates a new handle.
void StatementImpl::Abandon() {
    ReleaseHandle();
}

void StatementImpl::RequireReady(const char* context) const {
    if (!database_->Connected())
        ThrowLogic(context, "the database is not connected");
    if (!transaction_->Started())
        ThrowLogic(context, "the transaction is not started");
}

// Runs the text without touching the prepared statement, which can be executed again afterwards;
// only its open cursor or pending row is given up. The length 0 passed to the engine means that
// the text ends at its NUL.
void StatementImpl::ExecuteImmediate(const std::string& sql) {
    RequireReady("Statement::ExecuteImmediate");
    Close();
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, database_->Handle(), transaction_->Handle(), 0, sql.c_str(), DIALECT,
                               nullptr);
    Check(status, "Statement::ExecuteImmediate");
}

// Allocates a new handle, describes the columns, then the parameters, then asks for the
// statement's type. prepared_ becomes true only at the very end, so a failure at any step leaves
// the object unprepared, and the next ReleaseHandle drops whatever handle was allocated.
void StatementImpl::Prepare(const std::string& sql) {
    const char* context = "Statement::Prepare";
    RequireReady(context);
    ReleaseHandle();
    sql_ = sql;
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, database_->Handle(), &handle_);
    Check(status, context);

    // The number of columns is not known yet, so the first description has room for one. sqld
    // tells how many there are and sqln how many fit: for five columns it comes back as 5 against
    // 1, and the area is enlarged to 5 and described again.
    out_.Resize(1);
    isc_dsql_prepare(status, transaction_->Handle(), &handle_, 0, sql.c_str(), DIALECT, out_.Get());
    Check(status, context);
    if (out_.Get()->sqld > out_.Get()->sqln) {
        int count = out_.Get()->sqld;
        out_.Resize(count);
        isc_dsql_describe(status, &handle_, DIALECT, out_.Get());
        Check(status, context);
    }
    // Comes after the possible second describe, as the types and lengths of all columns are only
    // known then.
    out_.AllocateDescribed();

    // The parameters are sized in the same two steps as the columns.
    in_.Resize(1);
    isc_dsql_describe_bind(status, &handle_, DIALECT, in_.Get());
    Check(status, context);
    if (in_.Get()->sqld > in_.Get()->sqln) {
        int count = in_.Get()->sqld;
        in_.Resize(count);
        isc_dsql_describe_bind(status, &handle_, DIALECT, in_.Get());
        Check(status, context);
    }
    in_.AllocateDescribed();
    // Values bound for an earlier statement do not carry over: each parameter has to be set again
    // before Execute accepts the statement.
    paramSet_.assign(in_.Count(), false);
    paramCharsets_.assign(in_.Count(), 0);
    for (int i = 0; i < in_.Count(); ++i) {
        int type = BaseType(in_.Var(i));
        // Kept aside because Bind overwrites the parameter's type and subtype, while a later text
        // value still needs the character set described here.
        if (type == SQL_TEXT || type == SQL_VARYING)
            paramCharsets_[i] = in_.Var(i).sqlsubtype;
    }

    type_ = StatementType(&handle_);
    prepared_ = true;
}

// Ends the result set but keeps the statement prepared and its parameters bound, so it can be
// executed again. Does nothing on the engine's side when no cursor is open.
void StatementImpl::Close() {
    if (cursorOpen_ && handle_ && database_->Connected()) {
        ISC_STATUS_ARRAY status;
        // The cursor may already be closed by a commit; that is no error here.
        isc_dsql_free_statement(status, &handle_, DSQL_close);
    }
    cursorOpen_ = singletonPending_ = rowReady_ = false;
}

// Checks everything on the client's side first, closes the previous result, then takes one of
// three ways: a select opens a cursor for Fetch, another statement with output columns delivers
// its single row at once, and the rest return no row. Bound values stay set, so a repeated call
// reuses those not set anew.
void StatementImpl::Execute() {
    const char* context = "Statement::Execute";
    if (!prepared_)
        ThrowLogic(context, "no statement prepared");
    RequireReady(context);
    for (size_t i = 0; i < paramSet_.size(); ++i)
        if (!paramSet_[i])
            ThrowLogic(context, "parameter " + std::to_string(i + 1) + " has no value");
    Close();
    ISC_STATUS_ARRAY status;
    XSQLDA* in = in_.Count() ? in_.Get() : nullptr;
    if (type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd) {
        isc_dsql_execute(status, transaction_->Handle(), &handle_, DIALECT, in);
        Check(status, context);
        cursorOpen_ = true;
    } else if (out_.Count() > 0) {
        // A single result row (INSERT ... RETURNING, EXECUTE PROCEDURE) comes with the call.
        isc_dsql_execute2(status, transaction_->Handle(), &handle_, DIALECT, in, out_.Get());
        Check(status, context);
        // The row already lies in out_. rowReady_ lets it be read even without a Fetch, and
        // singletonPending_ makes the first Fetch report it.
        singletonPending_ = rowReady_ = true;
    } else {
        isc_dsql_execute(status, transaction_->Handle(), &handle_, DIALECT, in);
        Check(status, context);
    }
}

// Prepare clears the parameters, so a text with parameters fails here for its first one; such
// statements need Prepare, Set and Execute.
void StatementImpl::Execute(const std::string& sql) {
    Prepare(sql);
    Execute();
}

// Moves to the next row and returns false when there is none. The row stays in out_ until the next
// Fetch, so values must be read before that.
bool StatementImpl::Fetch() {
    const char* context = "Statement::Fetch";
    if (singletonPending_) {
        // Only the flag changes, as the row came with Execute. The second Fetch finds no open
        // cursor, clears rowReady_ and returns false.
        singletonPending_ = false;
        return true;
    }
    if (!cursorOpen_) {
        rowReady_ = false;
        // A statement that is no select simply has no further rows, while a select without a
        // cursor, be it not executed or already read to its end, is a mistake of the caller and
        // throws.
        if (prepared_ && type_ != isc_info_sql_stmt_select && type_ != isc_info_sql_stmt_select_for_upd)
            return false;
        ThrowLogic(context, "no open result set");
    }
    RequireReady(context);
    ISC_STATUS_ARRAY status;
    ISC_STATUS rc = isc_dsql_fetch(status, &handle_, DIALECT, out_.Get());
    // 100 is the fetch's code for the end of the rows, not an error, so it is handled before
    // Check. Close also clears rowReady_, so the last row can no longer be read.
    if (rc == 100) {
        Close();
        return false;
    }
    // Cleared before Check may throw, so that after a failed fetch no half-filled row passes as
    // the current one.
    rowReady_ = false;
    Check(status, context);
    rowReady_ = true;
    return true;
}

// Asks the engine for the record counts of the last execution and adds up inserts, updates and
// deletes: 2 inserted and 3 updated rows give 5. Rows merely selected are not counted.
int StatementImpl::AffectedRows() {
    const char* context = "Statement::AffectedRows";
    if (!prepared_)
        ThrowLogic(context, "no statement prepared");
    char item = isc_info_sql_records;
    char buffer[64];
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &handle_, 1, &item, sizeof buffer, buffer);
    Check(status, context);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    int count = 0;
    // Three bytes of header (item and total length) come first. Each entry is then a kind byte,
    // two length bytes and the value, so a four-byte count takes seven bytes.
    const char* p = buffer + 3;
    const char* end = buffer + 3 + isc_vax_integer(buffer + 1, 2);
    while (p < end && *p != isc_info_end) {
        char kind = *p++;
        short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        int value = static_cast<int>(isc_vax_integer(p, length));
        p += length;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
            kind == isc_info_req_delete_count)
            count += value;
    }
    return count;
}

// ------------------------------------------------------------------------------------------
// Parameters

int StatementImpl::Parameters() const {
    return prepared_ ? in_.Count() : 0;
}

// The common path of the Set methods: checks the 1-based number, describes the value's type and
// returns a buffer of size bytes for the caller to fill. The parameter counts as set from here on,
// so the caller must write the value straight away.
char* StatementImpl::Bind(int param, short sqltype, short scale, size_t size, const char* context) {
    if (!prepared_)
        ThrowLogic(context, "no statement prepared");
    if (param < 1 || param > in_.Count())
        ThrowLogic(context, "parameter " + std::to_string(param) + " out of range");
    XSQLVAR& var = in_.Var(param - 1);
    // The engine converts the value from the type given here to the parameter's own type.
    var.sqltype = static_cast<short>(sqltype | 1);
    var.sqlscale = scale;
    var.sqlsubtype = 0;
    // sqllen is a short; the longest value sent, a text of 32765 bytes, still fits.
    var.sqllen = static_cast<short>(size);
    char* data = in_.Buffer(param - 1, size);
    *var.sqlind = 0;
    paramSet_[param - 1] = true;
    return data;
}

// Keeps the parameter's type and marks only the value as NULL. This counts as having a value, so
// Execute accepts it.
void StatementImpl::SetNull(int param) {
    const char* context = "Statement::SetNull";
    if (!prepared_)
        ThrowLogic(context, "no statement prepared");
    if (param < 1 || param > in_.Count())
        ThrowLogic(context, "parameter " + std::to_string(param) + " out of range");
    XSQLVAR& var = in_.Var(param - 1);
    // The engine looks at the indicator only when the type is flagged as nullable.
    var.sqltype |= 1;
    *var.sqlind = -1;
    paramSet_[param - 1] = true;
}

void StatementImpl::Set(int param, bool value) {
    char* data = Bind(param, SQL_BOOLEAN, 0, 1, "Statement::Set");
    *data = value ? 1 : 0;
}

void StatementImpl::Set(int param, int16_t value) {
    std::memcpy(Bind(param, SQL_SHORT, 0, sizeof value, "Statement::Set"), &value, sizeof value);
}

void StatementImpl::Set(int param, int32_t value) {
    std::memcpy(Bind(param, SQL_LONG, 0, sizeof value, "Statement::Set"), &value, sizeof value);
}

void StatementImpl::Set(int param, int64_t value) {
    std::memcpy(Bind(param, SQL_INT64, 0, sizeof value, "Statement::Set"), &value, sizeof value);
}

void StatementImpl::Set(int param, float value) {
    std::memcpy(Bind(param, SQL_FLOAT, 0, sizeof value, "Statement::Set"), &value, sizeof value);
}

void StatementImpl::Set(int param, double value) {
    std::memcpy(Bind(param, SQL_DOUBLE, 0, sizeof value, "Statement::Set"), &value, sizeof value);
}

// The value travels as an integer with its scale, so no digit is lost: 12.34 is 1234 with scale
// -2. Positive scales are refused, as are more than 18 decimals.
void StatementImpl::Set(int param, const Numeric& value) {
    if (value.scale > 0 || value.scale < -18)
        ThrowWrongType("Statement::Set", "numeric scale out of range");
    std::memcpy(Bind(param, SQL_INT64, static_cast<short>(value.scale), sizeof value.value, "Statement::Set"),
                &value.value, sizeof value.value);
}

// A null pointer becomes SQL NULL, while an empty string stays an empty text.
void StatementImpl::Set(int param, const char* value) {
    if (!value) {
        SetNull(param);
        return;
    }
    Set(param, std::string(value));
}

void StatementImpl::Set(int param, const std::string& value) {
    const char* context = "Statement::Set";
    // Checked before Bind, which stores the length in a short.
    if (value.size() > 32765)
        ThrowWrongType(context, "text longer than 32765 bytes");
    // SQL_TEXT takes its length from sqllen, so the text needs neither a length prefix nor a
    // terminator, and zero bytes within it are kept.
    char* data = Bind(param, SQL_TEXT, 0, value.size(), context);
    // Text goes in the character set the engine described for a text parameter; for any
    // other parameter the engine converts the text to the parameter's type.
    in_.Var(param - 1).sqlsubtype = paramCharsets_[param - 1];
    if (!value.empty())
        std::memcpy(data, value.data(), value.size());
}

void StatementImpl::Set(int param, const Date& value) {
    // Encoded before Bind, so an invalid date throws while the parameter still has its former
    // state. The time and timestamp versions keep the same order.
    ISC_DATE v = EncodeDate(value, "Statement::Set");
    std::memcpy(Bind(param, SQL_TYPE_DATE, 0, sizeof v, "Statement::Set"), &v, sizeof v);
}

void StatementImpl::Set(int param, const Time& value) {
    ISC_TIME v = EncodeTime(value, "Statement::Set");
    std::memcpy(Bind(param, SQL_TYPE_TIME, 0, sizeof v, "Statement::Set"), &v, sizeof v);
}

void StatementImpl::Set(int param, const Timestamp& value) {
    ISC_TIMESTAMP v;
    v.timestamp_date = EncodeDate(value.date, "Statement::Set");
    v.timestamp_time = EncodeTime(value.time, "Statement::Set");
    std::memcpy(Bind(param, SQL_TIMESTAMP, 0, sizeof v, "Statement::Set"), &v, sizeof v);
}

// ------------------------------------------------------------------------------------------
// Columns

int StatementImpl::Columns() const {
    return prepared_ ? out_.Count() : 0;
}

// Column numbers start at 1. The description is available from Prepare on, without a row; reading
// a value goes through Value, which asks for a row too.
const XSQLVAR& StatementImpl::Column(int column, const char* context) const {
    if (!prepared_)
        ThrowLogic(context, "no statement prepared");
    if (column < 1 || column > out_.Count())
        ThrowLogic(context, "column " + std::to_string(column) + " out of range");
    return out_.Var(column - 1);
}

// The pointer leads into this statement's own column description, so it must be copied if the name
// is needed after another Prepare.
const char* StatementImpl::ColumnName(int column) const {
    const XSQLVAR& var = Column(column, "Statement::ColumnName");
    // The XSQLVAR names are NUL-terminated by the client library.
    return var.aliasname_length > 0 ? var.aliasname : var.sqlname;
}

const char* StatementImpl::ColumnTable(int column) const {
    return Column(column, "Statement::ColumnTable").relname;
}

// Names the storage type, so a decimal column shows up as an integer: NUMERIC(9,2) gives
// sdInteger, and only ColumnScale, here -2, tells that it has decimals.
SDT StatementImpl::ColumnType(int column) const {
    switch (BaseType(Column(column, "Statement::ColumnType"))) {
    case SQL_ARRAY:
        return sdArray;
    case SQL_BLOB:
        return sdBlob;
    case SQL_TYPE_DATE:
        return sdDate;
    case SQL_TYPE_TIME:
        return sdTime;
    case SQL_TIMESTAMP:
        return sdTimestamp;
    case SQL_SHORT:
        return sdSmallint;
    case SQL_LONG:
        return sdInteger;
    case SQL_INT64:
        return sdLargeint;
    case SQL_FLOAT:
        return sdFloat;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return sdDouble;
    case SQL_BOOLEAN:
        return sdBoolean;
    default:
        return sdString; // CHAR, VARCHAR and the untyped NULL
    }
}

int StatementImpl::ColumnScale(int column) const {
    return Column(column, "Statement::ColumnScale").sqlscale;
}

// The length is in bytes, not characters: a VARCHAR(10) in UTF8 gives 40.
int StatementImpl::ColumnSize(int column) const {
    return Column(column, "Statement::ColumnSize").sqllen;
}

// Compares without regard to case, against the same name that ColumnName returns. If several
// columns share a name, the first one wins; an unknown name throws instead of returning 0.
int StatementImpl::ColumnNum(const std::string& name) const {
    if (!prepared_)
        ThrowLogic("Statement::ColumnNum", "no statement prepared");
    for (int i = 0; i < out_.Count(); ++i) {
        const XSQLVAR& var = out_.Var(i);
        const char* alias = var.aliasname_length > 0 ? var.aliasname : var.sqlname;
        if (strcasecmp(alias, name.c_str()) == 0)
            return i + 1;
    }
    ThrowLogic("Statement::ColumnNum", "no column named " + name);
}

// ------------------------------------------------------------------------------------------
// Values

const XSQLVAR* StatementImpl::Value(int column, const char* context) {
    const XSQLVAR& var = Column(column, context);
    // Without this check a read before the first Fetch, or after the last row, would return
    // whatever the buffers happen to hold.
    if (!rowReady_)
        ThrowLogic(context, "no current row");
    return &var;
}

namespace {
// The indicator counts only for a type flagged as nullable, so the flag is tested first.
bool Null(const XSQLVAR* var) {
    return (var->sqltype & 1) && *var->sqlind < 0;
}
} // namespace

bool StatementImpl::IsNull(int column) {
    return Null(Value(column, "Statement::IsNull"));
}

// The text in what completes the sentence "column X ...". The narrower integer reads use this for
// their range checks as well, and those depend on the row's data.
void StatementImpl::RequireType(bool fits, int column, const char* what) const {
    // The type is checked before NULL, so a wrong read shows on every row, not only on data.
    if (!fits)
        ThrowWrongType("Statement::Get", std::string("column ") + ColumnName(column) + " " + what);
}

// Returns true for NULL and then leaves value untouched, as the other Get methods do; callers must
// test the result or set a default beforehand.
bool StatementImpl::Get(int column, int64_t& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(IsInteger(type) || type == SQL_BOOLEAN, column, "is not an integer");
    // Decimals are refused rather than dropped: a 12.34 is stored as 1234 and would otherwise be
    // read as that number.
    RequireType(var->sqlscale == 0, column, "has decimals");
    if (Null(var))
        return true;
    value = type == SQL_BOOLEAN ? (*var->sqldata ? 1 : 0) : ReadInteger(*var);
    return false;
}

bool StatementImpl::Get(int column, int32_t& value) {
    int64_t v = 0;
    if (Get(column, v))
        return true;
    // Comes after the NULL test, as there is no value to check before it. A number that does not
    // fit throws instead of being cut.
    RequireType(v >= INT32_MIN && v <= INT32_MAX, column, "holds a value out of the 32-bit range");
    value = static_cast<int32_t>(v);
    return false;
}

bool StatementImpl::Get(int column, int16_t& value) {
    int64_t v = 0;
    if (Get(column, v))
        return true;
    RequireType(v >= INT16_MIN && v <= INT16_MAX, column, "holds a value out of the 16-bit range");
    value = static_cast<int16_t>(v);
    return false;
}

// Any integer column without decimals will do, not just a BOOLEAN: every value other than 0 is
// true.
bool StatementImpl::Get(int column, bool& value) {
    int64_t v = 0;
    if (Get(column, v))
        return true;
    value = v != 0;
    return false;
}

bool StatementImpl::Get(int column, double& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(IsInteger(type) || type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT, column,
                "is not a number");
    if (Null(var))
        return true;
    if (IsInteger(type)) {
        double v = static_cast<double>(ReadInteger(*var));
        // Divides by the power of ten instead of multiplying by a fraction such as 0.01, which a
        // double cannot hold exactly: 1234 with scale -2 becomes 1234 / 100.
        value = var->sqlscale < 0 ? v / PowerOfTen(-var->sqlscale) : v * PowerOfTen(var->sqlscale);
    } else if (type == SQL_FLOAT) {
        float v;
        std::memcpy(&v, var->sqldata, sizeof v);
        value = v;
    } else {
        std::memcpy(&value, var->sqldata, sizeof value);
    }
    return false;
}

bool StatementImpl::Get(int column, float& value) {
    double v = 0;
    if (Get(column, v))
        return true;
    value = static_cast<float>(v);
    return false;
}

// Hands out the stored integer and its scale without rounding. Floating-point columns are refused,
// as they have no exact decimal value to give.
bool StatementImpl::Get(int column, Numeric& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    RequireType(IsInteger(BaseType(*var)), column, "is not an exact number");
    if (Null(var))
        return true;
    value.value = ReadInteger(*var);
    value.scale = var->sqlscale;
    return false;
}

// Converts every type except blobs, arrays and SQL_QUAD. The date, time and floating-point cases
// call the matching Get again; its result can be ignored there because NULL has already been ruled
// out.
bool StatementImpl::Get(int column, std::string& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(type != SQL_BLOB && type != SQL_ARRAY && type != SQL_QUAD, column, "cannot be read as text");
    if (Null(var))
        return true;
    switch (type) {
    case SQL_TEXT: {
        size_t length = static_cast<size_t>(var->sqllen);
        // CHAR comes padded with blanks; binary (OCTETS, subtype 1) keeps every byte.
        if (var->sqlsubtype != 1)
            while (length > 0 && var->sqldata[length - 1] == ' ')
                --length;
        value.assign(var->sqldata, length);
        break;
    }
    case SQL_VARYING: {
        // A VARCHAR starts with its two-byte length, and the text follows at offset 2. Unlike CHAR
        // it is not padded, so trailing blanks belong to the value and stay.
        unsigned short length;
        std::memcpy(&length, var->sqldata, sizeof length);
        value.assign(var->sqldata + 2, length);
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        value = ScaledText(ReadInteger(*var), var->sqlscale);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v = 0;
        Get(column, v);
        char text[40];
        // 7 and 15 significant digits are what the two types hold reliably. A FLOAT of 0.1
        // therefore reads "0.1" and not the digits that widening it to double brings out.
        std::snprintf(text, sizeof text, type == SQL_FLOAT ? "%.7g" : "%.15g", v);
        value = text;
        break;
    }
    case SQL_BOOLEAN:
        value = *var->sqldata ? "1" : "0";
        break;
    case SQL_TYPE_DATE: {
        Date d;
        Get(column, d);
        value = DateText(d);
        break;
    }
    case SQL_TYPE_TIME: {
        Time t;
        Get(column, t);
        value = TimeText(t);
        break;
    }
    case SQL_TIMESTAMP: {
        Timestamp ts;
        Get(column, ts);
        value = DateText(ts.date) + " " + TimeText(ts.time);
        break;
    }
    default:
        value.clear();
        break; // the untyped NULL column is always NULL
    }
    return false;
}

// A timestamp is accepted too; its time of day is left out.
bool StatementImpl::Get(int column, Date& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(type == SQL_TYPE_DATE || type == SQL_TIMESTAMP, column, "is not a date");
    if (Null(var))
        return true;
    if (type == SQL_TYPE_DATE) {
        ISC_DATE d;
        std::memcpy(&d, var->sqldata, sizeof d);
        value = DecodeDate(d);
    } else {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, var->sqldata, sizeof ts);
        value = DecodeDate(ts.timestamp_date);
    }
    return false;
}

bool StatementImpl::Get(int column, Time& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(type == SQL_TYPE_TIME || type == SQL_TIMESTAMP, column, "is not a time");
    if (Null(var))
        return true;
    if (type == SQL_TYPE_TIME) {
        ISC_TIME t;
        std::memcpy(&t, var->sqldata, sizeof t);
        value = DecodeTime(t);
    } else {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, var->sqldata, sizeof ts);
        value = DecodeTime(ts.timestamp_time);
    }
    return false;
}

// The only one of the date and time reads that fills both parts; a plain DATE column is accepted
// as well.
bool StatementImpl::Get(int column, Timestamp& value) {
    const XSQLVAR* var = Value(column, "Statement::Get");
    int type = BaseType(*var);
    RequireType(type == SQL_TYPE_DATE || type == SQL_TIMESTAMP, column, "is not a timestamp");
    if (Null(var))
        return true;
    if (type == SQL_TIMESTAMP) {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, var->sqldata, sizeof ts);
        value.date = DecodeDate(ts.timestamp_date);
        value.time = DecodeTime(ts.timestamp_time);
    } else {
        ISC_DATE d;
        std::memcpy(&d, var->sqldata, sizeof d);
        value.date = DecodeDate(d);
        // Replaces any time the caller's variable held before, so that it does not get mixed with
        // the new date.
        value.time = Time{};
    }
    return false;
}

} // namespace detail

Statement StatementFactory(Database database, Transaction transaction) {
    auto db = std::dynamic_pointer_cast<detail::DatabaseImpl>(database);
    auto tr = std::dynamic_pointer_cast<detail::TransactionImpl>(transaction);
    // The casts give null both for a null argument and for an object of another class, so this one
    // test covers the two cases.
    if (!db || !tr)
        detail::ThrowLogic("StatementFactory", "no database or transaction");
    // The statement uses the handles of both in the same engine calls, so the transaction must
    // belong to this very database object.
    if (tr->DatabasePtr() != database)
        detail::ThrowLogic("StatementFactory", "the transaction is on another database");
    return std::make_shared<detail::StatementImpl>(db, tr);
}

// If Prepare throws, the local pointer destroys the statement, which drops its handle and detaches
// it from the database.
Statement StatementFactory(Database database, Transaction transaction, const std::string& sql) {
    Statement statement = StatementFactory(std::move(database), std::move(transaction));
    statement->Prepare(sql);
    return statement;
}

} // namespace IBPP
