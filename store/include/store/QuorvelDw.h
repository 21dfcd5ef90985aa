#pragma once
// The table object: one table held in memory as records of typed cells, over a ".dw" record
// file (file mode) or a Firebird table (SQL mode), with a view order, a current record,
// relations to other stores and the background save of record files.
//
// Every operation runs on the GUI thread. The background save works on a copy of the store's
// file image taken by Save on the GUI thread, so a store may change or be deleted while its
// save runs.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/files.h"
#include "plat/thread.h"

// The Firebird layer (fb/ibpp.h): its Database, Transaction and Statement are counted references
// to these.
namespace IBPP {
class IDatabase;
class IStatement;
class ITransaction;
} // namespace IBPP

namespace QuorvelUniDLL {

// Type of a column; the code is kept in 4 bits of the head's type words.
enum QuorvelDwColumnType {
    DW_EMPTY = 0,
    DW_CHAR = 1,
    DW_INT = 2,
    DW_FLOAT = 3,
    DW_DOUBLE = 4,
    DW_INTCSTRING = 5,
    DW_SHORT_INT = 6,
    DW_LONG_INT = 7,
    DW_LONG_DOUBLE = 8,
    DW_BOOL = 9,
};

// Bits of a record's flags word.
enum QuorvelRecordFlag : uint32_t {
    DW_REC_SELECTED = 0x04,
    DW_REC_FOUND = 0x08,
    DW_REC_SHOWN = 0x100,
    DW_REC_SHOWN_SAVED = 0x200,
};

enum QuorvelDataMode { QV_DATA_DW_FILE = 0, QV_DATA_FB_SQL = 1 };

// Which shared Firebird connection a SQL-mode store uses (values 0 to 3).
enum QuorvelDbKind { DB_KIND_COMPANY = 0, DB_KIND_UNITS = 1, DB_KIND_USERS = 2 };

// One cell of a record. The value lies in the data part and is read and written by the
// column's type (cVal, iVal, lVal, llVal, fltVal, dblVal, boolVal), never by a tag; text cells
// hold their text in strVal. A DW_LONG_INT cell holds its value in llVal, sign-extended, so
// that lVal (its low half) reads the same number whenever it fits 32 bits; a Firebird BIGINT
// beyond 32 bits keeps its whole value there. A file-mode store keeps such a cell to the 32 bits
// of its file: it reads lVal and sets llVal only to 32-bit values.
class COleVariant {
public:
    COleVariant() : dblVal(0) {}
    explicit COleVariant(const CString& text) : dblVal(0), strVal(text) {}

    union {
        char cVal;      // DW_CHAR
        short iVal;     // DW_SHORT_INT
        short boolVal;  // DW_BOOL: 0 or not 0
        LONG lVal;      // DW_INT; the low half of llVal
        LONGLONG llVal; // DW_LONG_INT
        float fltVal;   // DW_FLOAT, DW_LONG_DOUBLE
        double dblVal;  // DW_DOUBLE
    };
    CString strVal; // DW_INTCSTRING
};

// One record: its INDEXZAZNAMU key, its QuorvelRecordFlag bits and one cell per column.
struct QuorvelDwRecord {
    int32_t index = -1;
    uint32_t flags = 0;
    std::vector<COleVariant> cells;
};

// The lowest and highest value a number column stores.
struct QuorvelDwValueRange {
    double lowest = -HUGE_VAL;
    double highest = HUGE_VAL;
};

struct QuorvelDwColumnName {
    int32_t length = 0;
    CString name;
};

// Copy of the relation settings: arrays indexed 0 to 4 for slots 1 to 5.
struct QuorvelRelationSettings {
    int keyColumn[5];
    int shownColumn[5];
    int on[5];
};

// The file image a background save writes, taken on the GUI thread. Its image's buffer is kept
// for the next image when the snapshot goes.
struct QuorvelDwSnapshot {
    QuorvelDwSnapshot() = default;
    QuorvelDwSnapshot(const QuorvelDwSnapshot&) = delete;
    QuorvelDwSnapshot& operator=(const QuorvelDwSnapshot&) = delete;
    ~QuorvelDwSnapshot();

    std::string image; // the whole ".dw" file
    CString path;
    CString backupPath;
    CString fileName; // for the failure message
    int backupInterval = 5;
    bool refused = false; // the store's file was refused when read: never overwrite it
    uint64_t seq = 0;
};

// What a store shares with its background saves; it lives on while a save of a deleted store
// finishes.
struct QuorvelDwSaveState {
    std::mutex mutex; // guards latest, writtenSeq and saveCounter
    std::shared_ptr<const QuorvelDwSnapshot> latest;
    uint64_t writtenSeq = 0;      // seq of the newest image the file holds
    int saveCounter = 0;          // saves since the last ".dwb" copy
    std::atomic<int> saveBusy{0}; // 1 while a save of this store writes
    std::atomic<int> pending{0};  // saves started and not ended
};

// A value bound to a parameter marker ("?") of a statement, or read from a result column of a
// QuorvelFbTransaction query. A date is held as a DateInt (year x 10000 + month x 100 + day).
struct QuorvelFbValue {
    enum Kind { FB_NULL, FB_INT, FB_INT64, FB_DOUBLE, FB_TEXT, FB_DATE };
    QuorvelFbValue() = default;
    QuorvelFbValue(int value) : kind(FB_INT), number(value) {}
    QuorvelFbValue(long long value) : kind(FB_INT64), number(value) {}
    QuorvelFbValue(double value) : kind(FB_DOUBLE), real(value) {}
    QuorvelFbValue(const CString& value) : kind(FB_TEXT), text(value) {}
    QuorvelFbValue(const char* value) : kind(FB_TEXT), text(value) {}
    // A DATE value from a DateInt.
    static QuorvelFbValue Date(int dateInt) {
        QuorvelFbValue v;
        v.kind = FB_DATE;
        v.number = dateInt;
        return v;
    }

    Kind kind = FB_NULL;
    long long number = 0; // FB_INT, FB_INT64, FB_DATE
    double real = 0;
    CString text; // code page 1250
};

// A column of a record that another station changed after this store read or stored it: the
// value the table holds now, as the store's cell and as its text.
struct QuorvelDwColumnConflict {
    int index = -1;
    int column = -1;
    COleVariant stored;
    CString storedText;
};

// The answer "keep my value" to a conflict as the database takes it without the store
// (store/KeptColumnValue.h): the store's login and database, the table, the column, the record's
// key, the record's value and the value the other station stored (the one the user was shown).
struct KeptColumnValue {
    int kind = 0;
    CString user;
    CString password;
    CString server;
    CString databaseFile;
    CString table;
    CString column;
    int index = -1; // -1: nothing to write
    QuorvelFbValue own;
    QuorvelFbValue stored;
};

// What the write of a record's column does (QuorvelDw::FbSql::UpdateChangedColumn), by whether
// the record's value differs from what the station last read or stored, whether the table's value
// does, and whether the table already holds the record's value.
enum class ColumnWrite {
    nothing,       // the station changed nothing: no write
    write,         // the table holds what the station saw: the record's value is written
    alreadyStored, // another station wrote the same value: nothing to write
    ask,           // another station wrote another value: the user decides which stays
};
ColumnWrite DecideColumnWrite(bool ownChanged, bool storedChanged, bool storedIsOwn);

class QuorvelDw {
public:
    class FbSql;
    struct SaveJob;

    // SQL mode: all rows of the SELECT over the table (columns first, then VYBERZAZNAMU and
    // INDEXZAZNAMU), on the shared connection of the kind.
    QuorvelDw(CString tableName, CString selectText, CString user, CString password, CString server,
              CString databaseFile, int kind, bool loadNow);
    // SQL mode with the SELECT's "?" markers bound to the values in order.
    QuorvelDw(CString tableName, CString selectText, std::vector<QuorvelFbValue> selectValues, CString user,
              CString password, CString server, CString databaseFile, int kind, bool loadNow);
    // File mode: all records of a ".dw" file, sorted by a column (-1 none). Shows "Soubor %s
    // nebyl nalezen" and throws int 4444451 when no file is at the path. A damaged or cut file is
    // refused (LoadWasRefused): its box (DamagedRecordFileText, the program going on without it)
    // is shown unless tellDamage is false, when the caller shows its own with LoadProblem.
    QuorvelDw(CString path, int sortColumn, bool tellDamage = true);
    // An empty store without a file, columns or FbSql.
    QuorvelDw();
    // Frees what the store owns and saves nothing; a save already started still finishes.
    ~QuorvelDw();
    QuorvelDw(const QuorvelDw&) = delete;
    QuorvelDw& operator=(const QuorvelDw&) = delete;

    // --- Reading. The text arrays returned are the store's own `texts`, one entry per column,
    // valid until the next GetRecord, GetRecordTexts or GetCurrentRecord on this store.

    // Texts of the record at a view position with relation columns resolved (a missing related
    // record brings up the restore question); all empty for a position outside the records.
    std::vector<CString>& GetRecord(int position);
    // Texts of the current record with relation columns resolved, without questions.
    std::vector<CString>& GetCurrentRecord();
    // Plain cell texts of the record at a view position.
    std::vector<CString>& GetRecordTexts(int position);
    // Text of a cell by its column's type ("Ano"/"Ne" for booleans, "%f" for floats).
    CString CellToText(int column, const COleVariant& cell) const;
    // INDEXZAZNAMU of the current record, -1 when there is none.
    int GetCurrentIndex() const;
    // View position of the record with the index; -1 for an empty store, -2 when none has it.
    int FindPosition(int index) const;
    // First view position whose column text contains the text (case-sensitive); -1 for none.
    int FindInColumn(CString text, int column);
    // Marks shown records containing the text in any column DW_REC_FOUND; returns their number.
    int SearchText(CString text);
    // Column type; -1 for a negative column, -2 for a column above 199.
    int GetColumnType(int column) const;
    // File name without folder and extension (SQL mode: the table name).
    CString GetTableName() const;
    // File name without folder.
    CString GetFileName() const;
    // True when the record file was refused as damaged when read.
    bool LoadWasRefused() const { return loadRefused; }
    // What was found in a refused record file, in Czech ("" when it was not refused).
    const CString& LoadProblem() const { return loadProblem; }
    QuorvelRelationSettings GetRelationSettings() const;
    // In SQL mode shows the text as a warning and returns 1; -1 in file mode.
    int WarnIfSqlMode(CString text);

    // --- Changing, in memory (SQL mode writes through where stated).

    // Converts each text i into cell columns[i] of the current record by the column's type.
    void SetCurrentRecordTexts(std::vector<CString> texts, std::vector<int> columns);
    // Appends a new record and makes it current: 0; 2 when nothing could be added.
    int NewRecord();
    // As NewRecord, but in SQL mode the table gets the row only with the record's first write
    // (UpdateColumn, UpdateRecord or UpdateSelection), which inserts it whole in one
    // transaction: a first write the table refuses leaves no row behind. File mode: NewRecord.
    int NewRecordInsertedOnWrite();
    // Inserts an empty record at the current position, then re-sorts.
    void InsertEmptyRecord();
    void CopyCurrentRecord();
    // Inserts the copied record as a new one at the current position, then re-sorts; in SQL mode
    // the row is written whole first. 0 pasted; 2 nothing pasted (reserve used up, nothing
    // copied, or the table refused the row: shown), memory and table then unchanged.
    int PasteCopiedRecord();
    // Removes the record from memory; file mode also archives it in the ".dwz" file.
    void RemoveRecord(int index);
    // File mode: removes and archives the record and starts the background save; SQL mode
    // shows a warning and deletes nothing.
    void DeleteRecord(int index);
    // Rebuilds the view order sorted by a DW_INT or DW_INTCSTRING column (texts in Czech order,
    // case ignored);
    // equal keys keep their storage order; -1 and other types give the storage order.
    void SortByColumn(int column);
    // 0 while records may be added; -1 after the reserve warning.
    int CheckNewRecordReserve();

    // --- Record file.

    // Opens `file` on the path for reading and writing: 0; 3 when it did not open.
    int OpenDataFileDw(CString path);
    // Reads head and records of `path`, then sorts by loadSortColumn. A damaged or truncated
    // file is refused after its message: the store holds the complete records before the damage
    // (none after a damaged head) and never saves over the file.
    void LoadDataFile();
    void UnpackColumnTypes();
    // Appends the head and the records in storage order to a file image.
    void WriteFileHead(std::string& out) const;
    // The head counting the given number of records, and its size in bytes.
    void WriteFileHead(std::string& out, size_t recordsCounted) const;
    size_t FileHeadSize() const;
    void WriteRecords(std::string& out) const;
    // Writes the current record, the new last one, to the file at once: appended after the
    // file's counted records when the file held every other record unchanged, else by a full
    // save. SQL mode: warning, nothing written.
    void SaveNewRecord();
    // Appends a copy of a removed record to the ".dwz" archive: 0; -1 in SQL mode or when the
    // archive could not be written (reported).
    int ArchiveDeletedRecord(QuorvelDwRecord record);
    // Adds a stand-in record with the index for a related record that is gone.
    bool AddRemovedPlaceholder(int index);
    // Restore of a related record of slot 1 to 5 that the key names: true when the related
    // store holds a record with that index afterwards.
    bool RestoreRelatedRecord1(int key);
    bool RestoreRelatedRecord2(int key);
    bool RestoreRelatedRecord3(int key);
    bool RestoreRelatedRecord4(int key);
    bool RestoreRelatedRecord5(int key);
    static void CopyHead(const QuorvelDw& source, QuorvelDw& target);
    void KeepRemovedRecord(int index, uint32_t flags, const std::vector<COleVariant>& cells);

    // --- Background save. Start it with Save (or run SaveThreadProc on PrepareSave's job);
    // SaveThreadProc never takes a store as its parameter.

    // File mode: takes the store's file image and starts the background save at the lowest
    // priority: 0. SQL mode: 1, nothing started. Nobody needs to wait for it.
    int Save();
    // Takes the store's file image for a save; the result is the parameter of SaveThreadProc,
    // which owns it. nullptr in SQL mode.
    SaveJob* PrepareSave();
    // The background save: 0 written, 1 file not opened or not written (message queued to the
    // GUI thread), 2 given up because another save of the store did not finish.
    static UINT SaveThreadProc(LPVOID job);

    // SQL mode: appends a record read from the database and makes it current.
    bool AppendFetchedRecord(int index, int selected);
    // Appends a record whose row a committed transaction wrote, shown, and makes it current;
    // memory only. False, nothing added, when its cells do not match the columns.
    bool AppendWrittenRecord(QuorvelDwRecord record);
    // A cell of the column holding the value, converted by the column's type.
    COleVariant CellFromValue(int column, const QuorvelFbValue& value) const;

    // --- Table export of the shown records (the found ones while a search is active), each
    // written whole into a file readable by its owner only: 0 written, -1 the file could not be
    // written (an old file of the name is then unchanged). The columns in leftOut are not
    // written (a password's hash). Values keep their line breaks as stored. The reason of a
    // failure, in Czech and naming the file, goes to failure when given.

    // One line of column names, then one line per record (CR LF), cells between separators; a
    // cell holding the separator, a semicolon, a quote or a line break is quoted, quotes doubled.
    static int ExportCsv(QuorvelDw* store, CString fileName, CString separator,
                         const std::vector<int>& leftOut = {}, CString* failure = nullptr);
    // One HTML table that declares its character set (windows-1250); texts are escaped.
    static int ExportHtml(QuorvelDw* store, CString fileName, const std::vector<int>& leftOut = {},
                          CString* failure = nullptr);
    // One XML document with a "data_" root named after the store's file name.
    static int ExportXml(QuorvelDw* store, CString fileName, const std::vector<int>& leftOut = {},
                         CString* failure = nullptr);

    // --- Members.
    std::unique_ptr<FbSql> fbSql;
    int32_t instanceNumber = -1;
    int32_t shownCount = 0;
    int32_t searchActive = 0;
    int32_t backupInterval = 5;
    int32_t newRecordReserve = 100000;
    int32_t addedThisSession = 0;
    int32_t busy = 0; // 1 while SaveNewRecord writes to the file
    CFile file;
    int32_t recordCount = 0;
    int32_t lastIndex = 0;
    int32_t headConstant = 8930;
    uint32_t typeWords[25] = {};
    int32_t columnCount = 0;
    std::vector<QuorvelDwColumnName> columnNames;
    std::vector<QuorvelDwRecord> records;    // storage order
    std::vector<QuorvelDwRecord*> viewOrder; // display order; positions index it
    QuorvelDwRecord copiedRecord;
    QuorvelDwRecord lastRemovedRecord;
    std::vector<int> columnTypes;
    std::vector<CString> texts;
    int32_t lastAddedIndex = 0;
    int32_t currentPosition = -1;
    CString path;
    CString backupPath;
    CString archivePath;
    // Relation slots 1 to 5 at indexes 0 to 4.
    QuorvelDw* relatedStore[5] = {};
    int32_t relationShownColumn[5] = {-1, -1, -1, -1, -1};
    int32_t relationKeyColumn[5] = {-1, -1, -1, -1, -1};
    int32_t relationOn[5] = {};
    int32_t loadSortColumn = -1;
    int32_t sortColumn = -1;
    bool deleteAllowed = true;
    // Shared with the running background saves: saveBusy and saveCounter live there.
    std::shared_ptr<QuorvelDwSaveState> saveState;

private:
    bool IsSqlMode() const;
    int AddNewRecord(bool insertOnWrite);
    void InitFileDefaults();
    void InitSqlDefaults();
    void ClearTexts();
    QuorvelDwRecord MakeEmptyRecord(int index) const;
    void FillNewRecordCells(QuorvelDwRecord& record, bool placeholder) const;
    // Makes room for one more record without moving records that the view points at.
    void EnsureRoomForOneMore();
    int StoragePosition(const QuorvelDwRecord* record) const;
    bool RestoreRelatedRecord(int slot, int key);
    // Fills the store from a file's bytes; recordsEnd is where its complete records end.
    bool ParseFile(const std::string& bytes, size_t& recordsEnd);
    bool AppendRecordToFile();
    // The file image of the store with its first recordLimit records, the head counting them.
    std::string BuildFileImage(size_t recordLimit) const;
    // True when every record but the last, and the head, still make writtenImage; the image of
    // the store without its last record is left in `image`.
    bool OthersAsLastWritten(std::string& image) const;

    // The file holds the first recordsInFile records of `records`; SaveNewRecord appends only
    // when they still make writtenImage, the bytes the store last read or wrote.
    // unsavedChange marks a change known without comparing.
    int32_t recordsInFile = 0;
    bool unsavedChange = false;
    bool loadRefused = false;
    CString loadProblem;
    std::shared_ptr<const std::string> writtenImage;
    int getRecordDepth = 0;
};

// Wait steps of the background save (saveBusy) and of SaveNewRecord (busy); tests shorten them.
void SetDwSaveWaitsForTesting(int saveBusySteps, int saveBusyStepMs, int busySteps, int busyStepMs);

// Points of a record-file write at which crash tests stop the process.
enum class DwWritePoint {
    appendTruncated,     // bytes after the file's counted records cut off
    appendRecordWritten, // a new record written after them and flushed; the head not yet
    appendHeadWritten,   // the head counts the new record
    copyPartWritten,     // part of a copy written into its temporary file
    beforeRename,        // a temporary file written and flushed, not yet renamed over its target
    backupLinked,        // the old file has a second name beside the ".dwb"; the new one not yet renamed
    replacedBeforeBackupNamed, // the new file has the path; the old one only its second name, not ".dwb" yet
};
// The hook is called at every point reached; nullptr removes it.
void SetDwWriteHookForTesting(void (*hook)(DwWritePoint));

// Results of QuorvelDw::FbSql::Execute.
enum QuorvelFbExecuteResult {
    FB_EXECUTE_DUPLICATE = -1, // a unique key or index refused the row; nothing shown, nothing committed
    FB_EXECUTE_FAILED = 0,     // the error was shown (in its box, or the lost connection); nothing committed
    FB_EXECUTE_DONE = 1,       // run and committed
};

// The login and the shared database of a SQL-mode store. A file-mode store's connection is
// uncounted and never connects.
//
// Stores of one kind on one database (server and file) share one connection, which is
// disconnected when the last of them goes; a store of the same kind on another database gets a
// connection of its own, so it never reads a database it was not given.
class QuorvelFbConnection {
public:
    QuorvelFbConnection();
    QuorvelFbConnection(const std::string& user, const std::string& password, const std::string& server,
                        const std::string& databaseFile, QuorvelDw::FbSql* fbSql);
    // The shared connection of a kind to a database without a store (a transaction's own).
    QuorvelFbConnection(const std::string& user, const std::string& password, const std::string& server,
                        const std::string& databaseFile, int kind);
    ~QuorvelFbConnection();
    QuorvelFbConnection(const QuorvelFbConnection&) = delete;
    QuorvelFbConnection& operator=(const QuorvelFbConnection&) = delete;

    // Connects the shared database when it is not connected: true when it is connected
    // afterwards. A failure is shown: a server that does not answer (stopped, or stopping or
    // starting: a refused connection, or a login it accepted before and cannot check now) or a
    // file the program may not open in its clear box, once per user action
    // (store/DatabaseFailure.h), any other in its box. The store's operations then stop without a
    // box of their own.
    bool EnsureConnected();
    // True when the last connect failed because the server was not there (see EnsureConnected).
    bool Unreachable() const { return unreachable_; }
    // Begins a transaction (write, waiting on locks; read committed or concurrency) on the shared
    // database, connected first as by EnsureConnected. An attachment that the server dropped
    // while the station stood idle (a restart) is met by the start, before anything of the action
    // went to the server: the shared database is attached again, once, for every store on it,
    // and the transaction begins there, without a box. Null when no connection could be made
    // (told by the connect: a server still down says so); any other failure, the second start's
    // included, is thrown for the caller to tell.
    std::shared_ptr<IBPP::ITransaction> Begin(bool readCommitted);
    // Marks the shared database gone after the server went away or restarted under it: every
    // store on it attaches again with its next EnsureConnected.
    void MarkLost();

    int32_t counted = 0;
    std::string password;
    std::string user;
    std::string databaseFile;
    std::string server;
    QuorvelDw::FbSql* fbSql = nullptr;
    std::shared_ptr<IBPP::IDatabase> database; // the shared database (IBPP::Database)
    int32_t kind = DB_KIND_COMPANY;

private:
    void Share();
    bool unreachable_ = false;
};

// The data mode of a store and, in SQL mode, its reading and writing of the table. Every write
// is committed at once in a transaction of its own (one statement; the INSERT and UPDATE of a
// pasted record, or of a new record's first write, together; the look, the write and the read-back
// of a checked column write, UpdateChangedColumn, together); values are bound parameters. Database
// errors are shown in a box and never thrown to the caller. Writes of several statements run in a
// QuorvelFbTransaction.
class QuorvelDw::FbSql {
public:
    // The FbSql of a file-mode store: never connects.
    FbSql();
    // SQL mode: connects through the shared connection of the kind and reads the table.
    FbSql(CString user, CString password, CString server, CString databaseFile, CString selectText,
          QuorvelDw* owner, int kind, std::vector<QuorvelFbValue> selectValues = {});
    ~FbSql();
    FbSql(const FbSql&) = delete;
    FbSql& operator=(const FbSql&) = delete;

    // Runs one statement in a transaction of its own, its "?" markers bound to the values in
    // order: a QuorvelFbExecuteResult.
    int Execute(CString statement, const std::vector<QuorvelFbValue>& values = {});
    // True when the table answers a trivial query.
    bool ExistTable(CString tableName);
    // Reads the table into the owner: 0 read; 1 the read failed (shown), the owner is left
    // without records and refuses writes; -1 without reading when loadNow is false.
    int SQLReadData();
    // Reads the current record's row again into the record: true when it was read. A new record
    // whose row was never written gets the cells of a new record again.
    bool ReloadCurrentRecord();
    // The most characters a CHAR or VARCHAR column holds; 0 for other columns and in file mode.
    int TextLength(int column) const;
    // The values an exact number column holds by its declared type: SMALLINT, INTEGER and BIGINT
    // their whole ranges, NUMERIC(p,s) and DECIMAL(p,s) less than 10^(p-s) in magnitude. Other
    // columns, and every column in file mode, are unbounded (-HUGE_VAL to HUGE_VAL).
    QuorvelDwValueRange ValueRange(int column) const;
    // Next value of the table's sequence, or -1.
    int NextSequenceValue();
    // Inserts an empty row with a new key and sets the owner's lastIndex below it: the key, or
    // -1 when nothing was inserted.
    int InsertNewRow();
    // Inserts a row with a new key holding the record's cells and chosen flag, in one
    // transaction: the key, or -1 when nothing was inserted (shown).
    int InsertRecordRow(const QuorvelDwRecord& record);
    // Takes a new key for a record whose row its first write inserts, and sets the owner's
    // lastIndex below it: the key, or -1 (shown).
    int ReserveNewRow();
    // The writes below: 0 written (or no record has the index), -1 not written: the error was
    // shown (in its box, a unique key's refusal too, and a row that is no longer in the table), or
    // the store's read had failed. Memory is left as the caller set it. The first write of a
    // record from NewRecordInsertedOnWrite inserts its row with every cell, or nothing.
    int UpdateSelection(int index);
    int UpdateColumn(int index, int column);
    int UpdateRecord(int index);
    // From now on the store keeps, for each record, its cells as it last read or stored them (its
    // read image, taken now from memory), so that UpdateChangedColumn tells the record's own
    // changes from those of another station. Every write, insert and re-read keeps it up to date.
    void KeepReadImage();
    bool KeepsReadImage() const { return keepsReadImage_; }
    // Writes one column of the record when its cell differs from the read image, and only where
    // the table still holds the read image's value, checked in the write's own transaction: 0
    // written, or nothing to write (also when the table holds the record's value already); 1
    // another station changed the column meanwhile: nothing written, the conflict tells what the
    // table holds; -1 not written (shown). Without a read image it is UpdateColumn.
    int UpdateChangedColumn(int index, int column, QuorvelDwColumnConflict* conflict);
    // The answer to a conflict. keepOwn: the read image takes the stored value, so the next
    // UpdateChangedColumn writes the record's own value over that one (and only over it).
    // Otherwise the record takes the stored value too: it has nothing left to write.
    void ResolveConflict(const QuorvelDwColumnConflict& conflict, bool keepOwn);
    // The conflict's "keep my value" as it can be written once the store is gone (index -1 when
    // the store no longer holds the record).
    KeptColumnValue KeptValue(const QuorvelDwColumnConflict& conflict) const;
    // The record's cell of the column (every cell for -1) is what the table holds (a transaction
    // of this station wrote it, or it was read again): the read image takes it.
    void NoteStoredCell(int index, int column);
    // 1 deleted in the table and then in memory; 2 deleting not allowed; 0 the DELETE failed
    // (shown), the record stays.
    int SqlDeleteRecord(int index);
    CString GetUser() const;
    CString GetPassword() const;
    CString GetServer() const;
    CString GetDatabaseFile() const;
    CString GetSqlText() const;
    // Backs the store's database up into "%s\%s_%d_%s.FBK" of the folder, the name, today and
    // the time, through the engine's services: 0 running in its progress window, 1 declined,
    // 2 the service refused to start, 3 database file not found, 4 folder not found or not made.
    // The file has that name only once the engine reported the backup complete;
    // until then it is written as a file of its own, "<name>.XXXXXX.part", which a failed backup
    // removes. A name that a file already has is never replaced: the backup then takes
    // "<name>_2.FBK" (or the next free number), and its result line tells that name.
    int BackupDatabase(CString folder, CString name, bool remote);
    // Restores a picked backup into a new file beside the database, checks it and swaps it in
    // (the old file is kept): 0 running in its progress window, 1 declined or no file picked,
    // 2 the service refused to start or its record could not be written, 3 database file not
    // found, 4 backup file not found. The file dialog opens in the folder when one is given. The
    // restored database gets the permissions of the one it replaces.
    int RestoreDatabase(const CString& folder = CString());
    void MakeSequenceName();
    void PackColumnTypes();
    // Appends the rows of an executed SELECT (IBPP::Statement) to the owner; throws the Firebird
    // layer's exceptions to SQLReadData.
    void FetchRecords(std::shared_ptr<IBPP::IStatement> statement);

    std::unique_ptr<QuorvelFbConnection> connection;
    int32_t dataMode = -1;
    CString selectText;
    // The values bound to the SELECT's "?" markers.
    std::vector<QuorvelFbValue> selectValues;
    bool loadNow = true;
    CString sequenceName;
    QuorvelDw* owner = nullptr;
    int32_t kind = DB_KIND_COMPANY;
    // True after a failed read: the store holds no records and writes nothing.
    bool readFailed = false;
    // The engine's type (IBPP::SDT) of every column; an empty text binds as NULL to a date or
    // time column.
    std::vector<int> sqlTypes;
    // The declared length of every CHAR and VARCHAR column, 0 for the others.
    std::vector<int> textLengths;
    // The values of every column by its declared type (ValueRange).
    std::vector<QuorvelDwValueRange> valueRanges;
    // Keys of new records whose rows the table does not hold yet (NewRecordInsertedOnWrite).
    std::vector<int> unwrittenKeys;
    // Those of them whose first write the station did not hear (the connection cut at its commit):
    // the table may hold their rows, so their next write or their drop looks for the row first.
    std::vector<int> unheardKeys;
    // The scale of every exact number column (0, or -n for n decimals).
    std::vector<int> scales;

private:
    // Execute; a duplicate key is shown like any other error when showDuplicate is true.
    // affected, when given, receives the number of rows the statement changed.
    int Run(const CString& statement, const std::vector<QuorvelFbValue>& values, bool showDuplicate,
            int* affected = nullptr);
    // One UPDATE of the record with the index that must change its row: 0, or -1 (shown).
    int RunUpdate(int index, const CString& statement, const std::vector<QuorvelFbValue>& values);
    // A new key from the table's sequence, asked twice 1000 ms apart: the key, or -1 after the
    // "Chyba spojení" box (or the lost-connection box, then asked once only).
    int TakeNewKey();
    // NextSequenceValue; lost tells that the failure was a lost connection (its box shown).
    int ReadSequenceValue(bool& lost);
    // The UPDATE of every column and the chosen flag of a record, its values in order.
    void BuildRecordUpdate(const QuorvelDwRecord& record, int index, CString& statement,
                           std::vector<QuorvelFbValue>& values) const;
    int FindViewPosition(int index) const;
    bool IsUnwritten(int index) const;
    // The INSERT of the key and the UPDATE of every cell and the chosen flag in one transaction:
    // true when committed; false (shown) leaves the table unchanged.
    bool InsertWholeRow(const QuorvelDwRecord& record, int key);
    // The first write of an unwritten record at the view position: 0 inserted, -1 not (shown).
    int WriteUnwritten(int position);
    // The value of a cell for a parameter, by its column's type.
    QuorvelFbValue CellValue(int column, const COleVariant& cell) const;
    // True when two cells of the column hold the same value as the table stores it.
    bool SameCell(int column, const COleVariant& a, const COleVariant& b) const;
    // Reads result column j of the statement's row into a cell of the store's column.
    void ReadCell(IBPP::IStatement& statement, int j, int column, COleVariant& cell) const;
    // The read image takes the record's cells (all, or the one column).
    void NoteStored(const QuorvelDwRecord& record, int column = -1);
    // The checked write of UpdateChangedColumn in one transaction; conflictRetry tells that a
    // transaction of another station changed the row while this one waited for it.
    int WriteCheckedColumn(QuorvelDwRecord& record, int column, std::vector<COleVariant>& image,
                           QuorvelDwColumnConflict* conflict, bool& conflictRetry);
    // The box of a write that found the record's row gone.
    void ShowRowGone(int index) const;
    bool keepsReadImage_ = false;
    // By INDEXZAZNAMU: the cells as the store last read or stored them.
    std::unordered_map<int, std::vector<COleVariant>> readImage_;
};

// The box text of a damaged or cut record file (a program path): the file, what was found, then
// outcome: whether the program goes on without it or ends, and what the user can do.
CString DamagedRecordFileText(const CString& file, const CString& found, const CString& outcome);

// Disconnects every shared connection of this process to the database (the stores connect
// again with their next statement); returns how many were connected.
int DisconnectSharedDatabases(const CString& server, const CString& databaseFile);

// What the engine codes of a failed operation (any of them) say about the connection to a server.
enum class ConnectionCodes {
    other,    // nothing about the connection
    lost,     // the connection broke: the server went away, restarted or shut the attachment down
    notThere, // no connection could be made: the server is stopped, unknown, starting or stopping
};
// loginAccepted: the codes come from an attachment whose login the server accepted a short while
// ago (LoginAcceptedBefore in store/DatabaseFailure.h); then
// the server's failure to check that login ("Error occurred during login") is the server not
// being there (it says so while it stops and starts), else it is a login problem (other).
ConnectionCodes ClassifyConnectionCodes(const std::vector<int>& engineCodes, bool loginAccepted);
// True when an error with these engine codes says that the connection is gone or could not be
// made (lost or notThere, without a login accepted before). A new attachment may work later.
bool IsLostConnection(const std::vector<int>& engineCodes);

// Shared connection bookkeeping of SQL mode.
extern int32_t gFbDatabaseUsers[4];
extern int32_t gDwInstanceCounter;

} // namespace QuorvelUniDLL

// 1 while any background save of a record file runs (from its start, before it waits for the
// mutex, until it ends), else 0. Read only; the saves count themselves.
class DwSaveRunningFlag {
public:
    operator int() const { return running_.load() > 0 ? 1 : 0; }
    void Enter() {
        running_.fetch_add(1);
        plat::BeginBackgroundWork();
    }
    void Leave() {
        running_.fetch_sub(1);
        plat::EndBackgroundWork();
    }

private:
    std::atomic<int> running_{0};
};
extern DwSaveRunningFlag gDwSaveRunning;
