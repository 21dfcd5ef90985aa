/*
 * Holds one table of records in memory, loaded from a data file or kept in step with a Firebird
 * table, and serves its cells as texts. The records lie in `records` in storage order, while
 * `viewOrder` holds raw pointers to them in shown order, so whatever moves a record must rebuild
 * those pointers. Callers address a row by its position in `viewOrder`, whereas relations, removal
 * and the database go by the record's own `index`. Reading methods fill and return the one shared
 * `texts` buffer, so a row lasts only until the next read. Adding methods first check the
 * session's reserve, then in SQL mode the database, and only then change memory.
 */
#include "store/QuorvelDw.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "QuorvelDwInternal.h"
#include "plat/collate.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/StoreRelease.h"

namespace QuorvelUniDLL {

namespace {

// Called by the destructor with the store that is going away; null means nobody is told.
DwReleaseObserver gReleaseObserver = nullptr;
// Number of live DwRebuiltInPlace objects. While it is above zero, no store's destructor tells the
// observer, whichever store the guard was made for.
std::atomic<int> gRebuildsInPlace{0};

// Thrown as a plain int, so a caller of the file constructor has to catch `int`, not an exception
// class.
const int kMissingFileException = 4444451;

// Text up to its last '.'; empty when it has none.
CString WithoutExtension(const CString& path) {
    int dot = path.ReverseFind('.');
    return dot >= 0 ? path.Left(dot) : CString();
}

// The text's integer value in the manner of atol: blanks, sign, digits; 0 for none.
long TextToLong(const CString& text) {
    errno = 0;
    long v = std::strtol(text, nullptr, 10);
    return v;
}

// Room for the longest text of a cell that is not a text cell ("%f" of the largest double).
constexpr size_t kCellTextRoom = 400;

// Writes "%f" of a value; its length.
size_t WriteFixed(double value, char* out) {
    // Infinities and NaN go through snprintf, which gives texts such as "inf", "-inf" and "nan";
    // the needle filter in SearchText counts on these letters.
    if (!std::isfinite(value))
        return static_cast<size_t>(std::snprintf(out, kCellTextRoom, "%f", value));
    // Six decimals as in "%f", so 1.5 becomes "1.500000". The largest double needs 309 digits, a
    // point and six decimals, which with a sign is 317 characters and fits kCellTextRoom.
    return static_cast<size_t>(
        std::to_chars(out, out + kCellTextRoom, value, std::chars_format::fixed, 6).ptr - out);
}

// Writes the text of a cell that is not a text cell by its column type into out (kCellTextRoom
// bytes): "%c", "%d", "%f", "Ano"/"Ne", or nothing. Returns its length. A long integer is the
// whole 64-bit BIGINT in SQL mode (wideLong) and its 32 bits in a record file.
size_t WriteCellText(int type, const COleVariant& cell, char* out, bool wideLong) {
    // The bytes get no terminating zero in most branches, so callers must go by the returned
    // length.
    char* const end = out + kCellTextRoom;
    switch (type) {
    case DW_CHAR:
        out[0] = cell.cVal;
        return cell.cVal != 0 ? 1 : 0;
    case DW_INT:
        return static_cast<size_t>(std::to_chars(out, end, static_cast<int>(cell.lVal)).ptr - out);
    case DW_LONG_INT: {
        const long long value = wideLong ? cell.llVal : cell.lVal;
        return static_cast<size_t>(std::to_chars(out, end, value).ptr - out);
    }
    case DW_SHORT_INT:
        return static_cast<size_t>(std::to_chars(out, end, static_cast<int>(cell.iVal)).ptr - out);
    case DW_FLOAT:
    // A long double column is kept in the float member as well, here and in the methods that fill
    // cells, so it has only a float's precision.
    case DW_LONG_DOUBLE:
        return WriteFixed(static_cast<double>(cell.fltVal), out);
    case DW_DOUBLE:
        return WriteFixed(cell.dblVal, out);
    case DW_BOOL: {
        const std::string_view text = cell.boolVal != 0 ? "Ano" : "Ne";
        return text.copy(out, text.size());
    }
    default:
        return 0;
    }
}

// DW_BOOL and DW_CHAR are left out on purpose of the search: their texts can hold letters such as
// those of "Ano", and a needle with such letters must not cause their cells to be skipped.
bool IsNumberType(int type) {
    return type == DW_INT || type == DW_LONG_INT || type == DW_SHORT_INT || type == DW_FLOAT ||
           type == DW_LONG_DOUBLE || type == DW_DOUBLE;
}

// Whether the text of any of the first `columns` cells of a record contains the needle. The
// texts are CellToText's, made only for the columns tried; number texts ("%d", "%f", "inf",
// "nan") only when the needle has no character they lack.
bool RecordContains(const QuorvelDwRecord& record, const std::vector<int>& types, int columns,
                    std::string_view needle, bool numbersMayMatch, bool wideLong) {
    char text[kCellTextRoom];
    for (int c = 0; c < columns; ++c) {
        // A record may have fewer cells than the table has columns. A missing cell counts as an
        // empty text, which contains only the empty needle.
        if (c >= static_cast<int>(record.cells.size())) {
            if (needle.empty())
                return true;
            continue;
        }
        const COleVariant& cell = record.cells[c];
        const int type = c < static_cast<int>(types.size()) ? types[c] : DW_EMPTY;
        if (type == DW_INTCSTRING) {
            if (std::string_view(cell.strVal.str()).find(needle) != std::string_view::npos)
                return true;
            continue;
        }
        if (IsNumberType(type) && !numbersMayMatch)
            continue;
        if (std::string_view(text, WriteCellText(type, cell, text, wideLong)).find(needle) !=
            std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

// --- Construction

QuorvelDw::QuorvelDw() : saveState(std::make_shared<QuorvelDwSaveState>()) {
    // InitFileDefaults writes through saveState, so the initializer list has to create it first.
    InitFileDefaults();
}

// Loads the store from a record file. A missing file shows a box and throws an int, but a refused
// or headerless file still gives a usable object with no columns, so callers must look at
// loadRefused or columnCount rather than wait for an exception.
QuorvelDw::QuorvelDw(CString path_, int sortColumn_, bool tellDamage)
    : saveState(std::make_shared<QuorvelDwSaveState>()) {
    path = path_;
    if (!IsRegularFile(path)) {
        CString text;
        text.Format("Soubor %s nebyl nalezen", path.GetString());
        MessageBox(nullptr, text, "QuorvelDw", MB_OK);
        throw kMissingFileException;
    }
    CString stem = WithoutExtension(path);
    backupPath = stem + ".dwb";
    archivePath = stem + ".dwz";
    // Second names of old files that a save ended before they became the ".dwb" copy, and copies
    // it did not finish: the copy the file has is the ".dwb" itself.
    for (const FindEntry& entry : plat::FindFiles(backupPath + ".tmp.*"))
        if (!entry.isDirectory)
            DeleteFile(entry.path);
    InitFileDefaults();
    // Must follow InitFileDefaults, which sets loadSortColumn back to -1, and precede
    // LoadDataFile.
    loadSortColumn = sortColumn_;
    LoadDataFile();
    if (loadRefused && tellDamage)
        MessageBox(
            nullptr,
            DamagedRecordFileText(path, loadProblem,
                                  "Program pokračuje bez údajů tohoto souboru a soubor nezmění. "
                                  "Obnovte soubor ze zálohy stanice (složka local_* ve složce záloh)."),
            plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    // Even without columns `texts` gets one empty element. The header box is left out when the
    // load was refused, because that case has its own message, shown if tellDamage asks for it.
    if (columnCount < 1) {
        CString text;
        text.Format("Hlavička tabulky %s nebyla načtena.", GetTableName().GetString());
        if (!loadRefused)
            MessageBox(nullptr, text, "Error: Dw::Konstruktor", MB_OK);
        texts.assign(1, CString());
    } else {
        texts.assign(columnCount, CString());
    }
    // An FbSql object exists in file mode too, so a non-null fbSql does not mean SQL mode;
    // dataMode decides, which is what IsSqlMode tests.
    fbSql = std::make_unique<FbSql>();
    fbSql->owner = this;
    fbSql->dataMode = QV_DATA_DW_FILE;
}

void SetDwReleaseObserver(DwReleaseObserver observer) {
    gReleaseObserver = observer;
}

DwRebuiltInPlace::DwRebuiltInPlace() {
    ++gRebuildsInPlace;
}

DwRebuiltInPlace::~DwRebuiltInPlace() {
    --gRebuildsInPlace;
}

// The observer runs before anything is torn down, so it still sees a whole store.
QuorvelDw::~QuorvelDw() {
    if (gReleaseObserver && gRebuildsInPlace == 0)
        gReleaseObserver(this);
    if (file.IsOpen())
        file.Abort();
}

// Resets relations, counters and settings, but leaves `records`, `viewOrder`, `shownCount` and
// `columnTypes` as they are. On a store that already holds data, recordCount would then be 0 while
// the records remain.
void QuorvelDw::InitFileDefaults() {
    for (int k = 0; k < 5; ++k) {
        relationOn[k] = 0;
        relationShownColumn[k] = -1;
        relationKeyColumn[k] = -1;
        relatedStore[k] = nullptr;
    }
    copiedRecord = QuorvelDwRecord();
    // A negative index marks that nothing has been copied yet; PasteCopiedRecord refuses on it.
    copiedRecord.index = -1;
    loadSortColumn = -1;
    sortColumn = -1;
    // Serves two purposes: the limit of additions in CheckNewRecordReserve and the spare capacity
    // that EnsureRoomForOneMore adds.
    newRecordReserve = 100000;
    addedThisSession = busy = searchActive = lastAddedIndex = recordCount = lastIndex = columnCount = 0;
    saveState->saveBusy = 0;
    saveState->saveCounter = 0;
    std::fill(std::begin(typeWords), std::end(typeWords), 0u);
    deleteAllowed = true;
    headConstant = 8930;
    backupInterval = 5;
    instanceNumber = -1;
    currentPosition = -1;
}

// Takes the file defaults first and then overrides backupInterval; in the other order the 5 would
// come back.
void QuorvelDw::InitSqlDefaults() {
    InitFileDefaults();
    backupInterval = 0;
}

bool QuorvelDw::IsSqlMode() const {
    return fbSql && fbSql->dataMode == QV_DATA_FB_SQL;
}

// --- Reading

void QuorvelDw::ClearTexts() {
    // Only the contents go. The vector keeps its size, which the reading methods use as a bound
    // for the columns they fill.
    for (CString& t : texts)
        t.Empty();
}

// A column outside columnTypes is treated as DW_EMPTY and gives an empty text, so callers need not
// check the range.
CString QuorvelDw::CellToText(int column, const COleVariant& cell) const {
    int type =
        (column >= 0 && column < static_cast<int>(columnTypes.size())) ? columnTypes[column] : DW_EMPTY;
    if (type == DW_INTCSTRING)
        return cell.strVal;
    char text[kCellTextRoom];
    return CString(text, static_cast<int>(WriteCellText(type, cell, text, IsSqlMode())));
}

// Fills `texts` with one row and replaces each active relation's key with the related record's
// shown column. A position out of range gives empty texts. The result is the shared buffer, so
// copy what must outlive the next read. Looking up a missing related record can end in a restore,
// which means that this read may change stores.
std::vector<CString>& QuorvelDw::GetRecord(int position) {
    ClearTexts();
    if (recordCount <= 0 || position < 0 || position >= recordCount)
        return texts;
    const QuorvelDwRecord* record = viewOrder[position];
    int columns = std::min<int>(columnCount, static_cast<int>(texts.size()));
    for (int c = 0; c < columns; ++c) {
        texts[c] = c < static_cast<int>(record->cells.size()) ? CellToText(c, record->cells[c]) : CString();
        for (int k = 0; k < 5; ++k) {
            if (!relationOn[k] || relationKeyColumn[k] != c || !relatedStore[k])
                continue;
            int key = c < static_cast<int>(record->cells.size()) ? record->cells[c].lVal : 0;
            // Keys of zero or below mean no related record: the text is emptied without a search
            // or a restore.
            if (key <= 0) {
                texts[c].Empty();
                continue;
            }
            QuorvelDw* related = relatedStore[k];
            int found = -1;
            for (int j = 0; j < related->recordCount; ++j) {
                if (related->viewOrder[j]->index == key) {
                    found = j;
                    break;
                }
            }
            if (found >= 0) {
                std::vector<CString>& relatedTexts = related->GetRecord(found);
                int shown = relationShownColumn[k];
                texts[c] = shown >= 0 && shown < static_cast<int>(relatedTexts.size()) ? relatedTexts[shown]
                                                                                       : CString();
            } else if (getRecordDepth < 8 && RestoreRelatedRecord(k + 1, key)) {
                ++getRecordDepth;
                GetRecord(position);
                --getRecordDepth;
                // A restore into this very store may have moved its records.
                record = viewOrder[position];
                break;
            } else {
                texts[c].Empty();
            }
        }
    }
    return texts;
}

// Like GetRecord for the current position, with two differences: a missing related record leaves
// an empty text without a restore for this store's relation, and key 0 is looked up as an ordinary
// index. The related store's own GetRecord may still resolve, and restore, relations of its own.
std::vector<CString>& QuorvelDw::GetCurrentRecord() {
    ClearTexts();
    if (currentPosition < 0 || currentPosition >= recordCount)
        return texts;
    const QuorvelDwRecord* record = viewOrder[currentPosition];
    int columns = std::min<int>(columnCount, static_cast<int>(texts.size()));
    for (int c = 0; c < columns; ++c) {
        texts[c] = c < static_cast<int>(record->cells.size()) ? CellToText(c, record->cells[c]) : CString();
        for (int k = 0; k < 5; ++k) {
            if (!relationOn[k] || relationKeyColumn[k] != c || !relatedStore[k])
                continue;
            int key = c < static_cast<int>(record->cells.size()) ? record->cells[c].lVal : 0;
            // A missing or empty related record shows an empty text, never its bare key.
            QuorvelDw* related = relatedStore[k];
            // FindPosition gives -1 or -2 when there is no match, so the test below has to be for
            // any negative value.
            int found = key < 0 ? -1 : related->FindPosition(key);
            if (found < 0) {
                texts[c].Empty();
                continue;
            }
            // Read the related text before this store's texts could be touched again.
            CString shownText;
            std::vector<CString>& relatedTexts = related->GetRecord(found);
            int shown = relationShownColumn[k];
            if (shown >= 0 && shown < static_cast<int>(relatedTexts.size()))
                shownText = relatedTexts[shown];
            texts[c] = shownText;
        }
    }
    return texts;
}

// The row as stored, with no relations resolved: a relation column shows its bare key. Columns
// past the record's cells stay empty from ClearTexts.
std::vector<CString>& QuorvelDw::GetRecordTexts(int position) {
    ClearTexts();
    if (recordCount < 1 || position < 0 || position >= recordCount)
        return texts;
    const QuorvelDwRecord* record = viewOrder[position];
    int columns =
        std::min<int>({columnCount, static_cast<int>(texts.size()), static_cast<int>(record->cells.size())});
    for (int c = 0; c < columns; ++c)
        texts[c] = CellToText(c, record->cells[c]);
    return texts;
}

int QuorvelDw::GetCurrentIndex() const {
    if (currentPosition < 0 || currentPosition >= recordCount)
        return -1;
    return viewOrder[currentPosition]->index;
}

// Turns a record's index into its position in the current view by a linear search. Returns -1 for
// an empty store and -2 when no record has the index. The position holds only until records are
// added, removed or sorted.
int QuorvelDw::FindPosition(int index) const {
    if (recordCount <= 0)
        return -1;
    for (int p = 0; p < recordCount; ++p)
        if (viewOrder[p]->index == index)
            return p;
    return -2;
}

// Finds the first row, in view order, whose column contains the text anywhere. It reads through
// GetRecord, so a relation column is matched by its shown text, a restore may be started and the
// shared `texts` are overwritten. As `text` is taken by value, a caller may pass an element of
// that very buffer.
int QuorvelDw::FindInColumn(CString text, int column) {
    if (text.IsEmpty() || recordCount <= 0)
        return -1;
    if (column < 0 || column >= columnCount)
        return -1;
    for (int p = 0; p < recordCount; ++p) {
        std::vector<CString>& row = GetRecord(p);
        if (column < static_cast<int>(row.size()) && row[column].Find(text) >= 0)
            return p;
    }
    return -1;
}

// Marks each matching shown record with DW_REC_FOUND and returns their number. Old marks are first
// cleared on all records, hidden ones included, and searchActive stays 0 when nothing matches.
// Without usable relations the cells are searched directly by RecordContains, which spares
// building every row's texts.
int QuorvelDw::SearchText(CString text) {
    searchActive = 0;
    for (QuorvelDwRecord& r : records)
        r.flags &= ~static_cast<uint32_t>(DW_REC_FOUND);
    const int columns = std::min<int>(columnCount, static_cast<int>(texts.size()));
    bool resolvesRelations = false;
    for (int k = 0; k < 5; ++k)
        if (relationOn[k] && relatedStore[k] && relationKeyColumn[k] >= 0 && relationKeyColumn[k] < columns)
            resolvesRelations = true;
    // The text up to a zero byte, as CString::Find takes it.
    const std::string_view needle(text.GetString());
    // Number texts consist of digits, '-', '.' and the letters of "inf" and "nan". A needle "12.5"
    // therefore has to be tried on number cells, while "1 2" or "5e" cannot occur in them and lets
    // RecordContains skip them. An empty needle passes the test and matches.
    const bool numbersMayMatch = needle.find_first_not_of("-.0123456789infa") == std::string_view::npos;
    int count = 0;
    for (int p = 0; p < recordCount; ++p) {
        if (!(viewOrder[p]->flags & DW_REC_SHOWN))
            continue;
        bool found = false;
        if (resolvesRelations) {
            // Relation columns are searched by their shown texts, with GetRecord's restore question.
            const std::vector<CString>& row = GetRecord(p);
            for (int c = 0; c < columns && !found; ++c)
                found = row[c].Find(text) >= 0;
        } else {
            found = RecordContains(*viewOrder[p], columnTypes, columns, needle, numbersMayMatch, IsSqlMode());
        }
        if (found) {
            // The pointer is read from viewOrder again, because a restore inside GetRecord may
            // have moved the records.
            viewOrder[p]->flags |= DW_REC_FOUND;
            ++count;
        }
    }
    if (count > 0)
        searchActive = 1;
    return count;
}

int QuorvelDw::GetColumnType(int column) const {
    if (column < 0)
        return -1;
    if (column > 199)
        return -2;
    // Each word packs eight column types of four bits, lowest first. Column 13 is in word 13 / 8 =
    // 1, shifted by 4 * 5 = 20 bits. The 200 columns allowed above take 25 words; a column out of
    // range gives -1 or -2 instead of a type.
    return static_cast<int>((typeWords[column / 8] >> (4 * (column % 8))) & 0xFu);
}

CString QuorvelDw::GetFileName() const {
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // For "C:\ceny.x" the separator is at 2 and the result is "ceny.x". A last separator at 0 or
    // 1, or none, returns the path unchanged.
    if (slash >= 2)
        return path.Mid(slash + 1);
    return path;
}

CString QuorvelDw::GetTableName() const {
    CString name = GetFileName();
    int dot = name.Find('.');
    // Cuts at the first dot, not the last: "ceny.old.x" gives "ceny". A name whose first dot is at
    // 0 or 1 stays whole.
    if (dot >= 2)
        return name.Left(dot);
    return name;
}

QuorvelRelationSettings QuorvelDw::GetRelationSettings() const {
    QuorvelRelationSettings s;
    for (int k = 0; k < 5; ++k) {
        s.keyColumn[k] = relationKeyColumn[k];
        s.shownColumn[k] = relationShownColumn[k];
        s.on[k] = relationOn[k];
    }
    return s;
}

// Returns 1 after showing the text in SQL mode and -1, without a box, in file mode, so the result
// must be compared and not used as a truth value.
int QuorvelDw::WarnIfSqlMode(CString text) {
    if (!IsSqlMode())
        return -1;
    MessageBox(nullptr, text, "Použití funkce DW v FB módu", MB_OK);
    return 1;
}

// --- Changing

int QuorvelDw::StoragePosition(const QuorvelDwRecord* record) const {
    // The record's place in `records`, or -1 for a pointer outside it. Callers compare it with
    // recordsInFile, so storage order matters here and the view position would not do.
    if (records.empty() || record < records.data() || record >= records.data() + records.size())
        return -1;
    return static_cast<int>(record - records.data());
}

// Has to run before every push_back or insert into `records`. Growing the vector moves its
// elements and would leave the pointers in viewOrder dangling, so they are turned into positions,
// the room is reserved and they are made again from the new base. With 500 records and a reserve
// of 100000 the capacity asked for is 100501, which makes later additions cheap.
void QuorvelDw::EnsureRoomForOneMore() {
    if (records.size() < records.capacity())
        return;
    const QuorvelDwRecord* oldBase = records.data();
    std::vector<size_t> positions;
    positions.reserve(viewOrder.size());
    for (QuorvelDwRecord* r : viewOrder)
        positions.push_back(static_cast<size_t>(r - oldBase));
    records.reserve(records.size() + 1 + static_cast<size_t>(std::max(newRecordReserve, 0)));
    for (size_t i = 0; i < viewOrder.size(); ++i)
        viewOrder[i] = records.data() + positions[i];
    viewOrder.reserve(records.capacity());
}

// Writes newTexts[i] into column columns[i] of the current record, in memory only. The first
// column that is out of range ends the loop: pairs before it are already written and those after
// it are ignored. The view is not sorted again, so a record whose sort column changed keeps its
// position until the next SortByColumn.
void QuorvelDw::SetCurrentRecordTexts(std::vector<CString> newTexts, std::vector<int> columns) {
    if (currentPosition < 0 || currentPosition >= recordCount)
        return;
    QuorvelDwRecord* record = viewOrder[currentPosition];
    if (StoragePosition(record) < recordsInFile)
        unsavedChange = true;
    for (int i = 0; i < columnCount; ++i) {
        if (i >= static_cast<int>(newTexts.size()) || i >= static_cast<int>(columns.size()))
            break;
        int c = columns[i];
        if (c < 0 || c >= columnCount || c >= static_cast<int>(record->cells.size()))
            break;
        const CString& text = newTexts[i];
        COleVariant& cell = record->cells[c];
        switch (columnTypes[c]) {
        case DW_CHAR:
            cell.cVal = text.GetAt(0);
            break;
        case DW_INT:
            cell.lVal = static_cast<LONG>(TextToLong(text));
            break;
        case DW_LONG_INT:
            if (IsSqlMode())
                cell.llVal = std::strtoll(text, nullptr, 10);
            else
                cell.llVal = static_cast<LONG>(TextToLong(text)); // the 32 bits the file keeps
            break;
        case DW_DOUBLE:
            cell.dblVal = std::strtod(text, nullptr);
            break;
        case DW_FLOAT:
        case DW_LONG_DOUBLE:
            cell.fltVal = static_cast<float>(std::strtod(text, nullptr));
            break;
        case DW_SHORT_INT:
            cell.iVal = static_cast<short>(TextToLong(text));
            break;
        case DW_INTCSTRING:
            cell.strVal = text;
            break;
        case DW_BOOL: {
            static const char* const kFalse[] = {"false", "FALSE", "n", "N", "ne", "Ne", "NE"};
            static const char* const kTrue[] = {"true", "TRUE", "a", "A", "ano", "Ano", "ANO"};
            // -1 stands for not decided. The listed words are matched exactly, by case; other text
            // goes by its number, so "2" gives 1, while "-1" and "aNo" give 0.
            short value = -1;
            for (const char* f : kFalse)
                if (text == f)
                    value = 0;
            for (const char* t : kTrue)
                if (text == t)
                    value = 1;
            if (value < 0)
                value = TextToLong(text) >= 1 ? 1 : 0;
            cell.boolVal = value;
            break;
        }
        default:
            break;
        }
    }
}

// Sets the starting cells of a record; types not named here keep the default of COleVariant. A
// placeholder record also gets a fixed notice in its text cells.
void QuorvelDw::FillNewRecordCells(QuorvelDwRecord& record, bool placeholder) const {
    record.cells.assign(columnCount, COleVariant());
    for (int c = 0; c < columnCount; ++c) {
        COleVariant& cell = record.cells[c];
        switch (columnTypes[c]) {
        case DW_CHAR:
            // The digit character, not a zero byte: WriteCellText shows a zero byte as an empty
            // text and this as "0".
            cell.cVal = '0';
            break;
        case DW_INTCSTRING:
            if (placeholder)
                cell.strVal = "Odstraněno uživatelem";
            break;
        case DW_BOOL:
            cell.boolVal = 1;
            break;
        default:
            break;
        }
    }
}

// A shown record with default cells only; the starting values of FillNewRecordCells are a separate
// step, which AddNewRecord takes and InsertEmptyRecord does not.
QuorvelDwRecord QuorvelDw::MakeEmptyRecord(int index) const {
    QuorvelDwRecord record;
    record.index = index;
    record.flags = DW_REC_SHOWN;
    record.cells.assign(columnCount, COleVariant());
    return record;
}

int QuorvelDw::NewRecord() {
    return AddNewRecord(false);
}

// Differs from NewRecord only in SQL mode, where the row is reserved through ReserveNewRow instead
// of being inserted at once.
int QuorvelDw::NewRecordInsertedOnWrite() {
    return AddNewRecord(true);
}

// Returns 0, or 2 when the reserve is used up or the database step fails. Both checks come before
// any change, so a failure leaves counters, records and current position as they were. The new
// record goes to the end of the view regardless of sortColumn and becomes the current one.
int QuorvelDw::AddNewRecord(bool insertOnWrite) {
    if (CheckNewRecordReserve() == -1)
        return 2;
    if (IsSqlMode()) {
        if ((insertOnWrite ? fbSql->ReserveNewRow() : fbSql->InsertNewRow()) == -1)
            return 2;
    }
    ++addedThisSession;
    EnsureRoomForOneMore();
    ++recordCount;
    ++shownCount;
    ++lastIndex;
    currentPosition = recordCount - 1;
    QuorvelDwRecord record = MakeEmptyRecord(lastIndex);
    FillNewRecordCells(record, false);
    records.push_back(std::move(record));
    // The address stays valid because EnsureRoomForOneMore made the room, so the push_back above
    // did not reallocate.
    viewOrder.push_back(&records.back());
    lastAddedIndex = lastIndex;
    return 0;
}

// Takes a record that already has its index, so lastIndex and addedThisSession are not advanced. A
// cell count other than columnCount is refused before anything changes.
bool QuorvelDw::AppendWrittenRecord(QuorvelDwRecord record) {
    if (static_cast<int>(record.cells.size()) != columnCount)
        return false;
    EnsureRoomForOneMore();
    record.flags |= DW_REC_SHOWN;
    lastAddedIndex = record.index;
    records.push_back(std::move(record));
    viewOrder.push_back(&records.back());
    ++recordCount;
    ++shownCount;
    currentPosition = recordCount - 1;
    if (fbSql)
        fbSql->NoteStoredCell(lastAddedIndex, -1);
    return true;
}

// Converts a database value by the type in typeWords, not columnTypes. A null gives 0 for numbers,
// '0' for a character and an empty text.
COleVariant QuorvelDw::CellFromValue(int column, const QuorvelFbValue& value) const {
    COleVariant cell;
    const bool isNumber = value.kind == QuorvelFbValue::FB_INT || value.kind == QuorvelFbValue::FB_INT64 ||
                          value.kind == QuorvelFbValue::FB_DATE;
    const double real = isNumber                                  ? static_cast<double>(value.number)
                        : value.kind == QuorvelFbValue::FB_DOUBLE ? value.real
                        : value.kind == QuorvelFbValue::FB_TEXT   ? atof(value.text.GetString())
                                                                  : 0.0;
    // Integers are taken directly, since a double holds whole numbers exactly only up to 2^53.
    // Text goes through the double and loses its fraction: "12.7" gives real 12.7 and whole 12.
    const long long whole = isNumber ? value.number : static_cast<long long>(real);
    switch (GetColumnType(column)) {
    case DW_CHAR:
        cell.cVal = value.kind == QuorvelFbValue::FB_TEXT && !value.text.IsEmpty() ? value.text[0] : '0';
        break;
    case DW_INT:
        cell.lVal = static_cast<LONG>(whole);
        break;
    case DW_SHORT_INT:
    case DW_BOOL:
        cell.iVal = static_cast<short>(whole);
        break;
    case DW_LONG_INT:
        cell.llVal = whole;
        break;
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        cell.fltVal = static_cast<float>(real);
        break;
    case DW_DOUBLE:
        cell.dblVal = real;
        break;
    case DW_INTCSTRING:
        if (value.kind == QuorvelFbValue::FB_TEXT)
            cell.strVal = value.text;
        else if (value.kind == QuorvelFbValue::FB_DOUBLE)
            cell.strVal.Format("%f", value.real);
        else if (value.kind != QuorvelFbValue::FB_NULL)
            cell.strVal.Format("%lld", value.number);
        break;
    default:
        break;
    }
    return cell;
}

void QuorvelDw::InsertEmptyRecord() {
    ++addedThisSession;
    if (CheckNewRecordReserve() == -1)
        return;
    if (currentPosition < 0 || currentPosition > recordCount)
        return;
    EnsureRoomForOneMore();
    ++lastIndex;
    ++recordCount;
    ++shownCount;
    lastAddedIndex = lastIndex;
    // Inserting shifts the records behind this place, so the pointers in viewOrder no longer match
    // until SortByColumn rebuilds them; nothing may read the view in between.
    records.insert(records.begin() + currentPosition, MakeEmptyRecord(lastIndex));
    unsavedChange = true;
    SortByColumn(sortColumn);
}

void QuorvelDw::CopyCurrentRecord() {
    if (currentPosition < 0 || currentPosition >= recordCount)
        return;
    // A full copy with its cells, so later edits or the removal of the original do not affect what
    // is pasted.
    copiedRecord = *viewOrder[currentPosition];
}

// Inserts the copied record under a new index and returns 0, or 2 when nothing was pasted. The
// copy is kept, so it can be pasted repeatedly. In SQL mode the index comes from the database, in
// file mode from lastIndex.
int QuorvelDw::PasteCopiedRecord() {
    ++addedThisSession;
    if (CheckNewRecordReserve() == -1 || copiedRecord.index < 0)
        return 2;
    if (currentPosition < 0 || currentPosition > recordCount)
        return 2;
    int newIndex;
    if (IsSqlMode()) {
        // The table takes the whole row first; memory follows only once it is committed.
        newIndex = fbSql->InsertRecordRow(copiedRecord);
        if (newIndex == -1)
            return 2;
    } else {
        newIndex = ++lastIndex;
    }
    EnsureRoomForOneMore();
    ++recordCount;
    ++shownCount;
    lastAddedIndex = newIndex;
    QuorvelDwRecord record = copiedRecord;
    record.index = newIndex;
    records.insert(records.begin() + currentPosition, std::move(record));
    unsavedChange = true;
    SortByColumn(sortColumn);
    return 0;
}

// Takes the record out of memory and keeps it: in lastRemovedRecord in SQL mode, otherwise in the
// archive. It neither saves the file nor deletes a database row. currentPosition is not adjusted,
// so afterwards it may name another record or lie past the end.
void QuorvelDw::RemoveRecord(int index) {
    if (!deleteAllowed || recordCount <= 0)
        return;
    auto stored = std::find_if(records.begin(), records.end(),
                               [index](const QuorvelDwRecord& r) { return r.index == index; });
    if (stored == records.end())
        return;
    // The store is whole again before the archive may show a box (and a repaint reads it).
    QuorvelDwRecord removed = std::move(*stored);
    // Has to be tested before the erase, which invalidates the iterator. With recordsInFile 100,
    // removing storage position 40 lowers it to 99 and marks a change; removing position 120 does
    // neither.
    if (stored - records.begin() < recordsInFile) {
        unsavedChange = true;
        --recordsInFile;
    }
    records.erase(stored);
    recordCount = static_cast<int32_t>(records.size());
    --shownCount;
    SortByColumn(sortColumn);
    if (IsSqlMode())
        lastRemovedRecord = std::move(removed);
    else
        ArchiveDeletedRecord(std::move(removed));
}

void QuorvelDw::DeleteRecord(int index) {
    if (IsSqlMode()) {
        CString text;
        text.Format("QuorvelDw::DeleteRecord je třeba zavolat SQL variantu mazání recordu na tabulce %s",
                    GetTableName().GetString());
        MessageBox(nullptr, text, "Debug", MB_OK);
        return;
    }
    if (!deleteAllowed || recordCount <= 0)
        return;
    // RemoveRecord reports nothing back, so the match is looked up beforehand; without one the
    // file is not saved.
    bool found = std::any_of(records.begin(), records.end(),
                             [index](const QuorvelDwRecord& r) { return r.index == index; });
    RemoveRecord(index);
    if (found)
        Save();
}

// Rebuilds viewOrder from `records` and then sorts it, which is why inserting and removing methods
// call it even with sortColumn -1. Only DW_INT and DW_INTCSTRING columns are sorted; any other
// type, an invalid column or a record lacking the cell leaves storage order. currentPosition is
// not moved along with its record.
void QuorvelDw::SortByColumn(int column) {
    sortColumn = column;
    viewOrder.clear();
    viewOrder.reserve(records.capacity());
    for (QuorvelDwRecord& r : records)
        viewOrder.push_back(&r);
    if (column < 0 || column >= columnCount || column >= static_cast<int>(columnTypes.size()))
        return;
    const size_t c = static_cast<size_t>(column);
    auto hasCell = [c](const QuorvelDwRecord* r) { return c < r->cells.size(); };
    if (!std::all_of(viewOrder.begin(), viewOrder.end(), hasCell))
        return;
    if (columnTypes[column] == DW_INT) {
        // A stable sort, so records with equal values stay in storage order.
        std::stable_sort(viewOrder.begin(), viewOrder.end(),
                         [c](const QuorvelDwRecord* a, const QuorvelDwRecord* b) {
                             return a->cells[c].lVal < b->cells[c].lVal;
                         });
    } else if (columnTypes[column] == DW_INTCSTRING) {
        std::vector<const char*> names(viewOrder.size());
        for (size_t i = 0; i < viewOrder.size(); ++i)
            names[i] = viewOrder[i]->cells[c].strVal.GetString();
        const std::vector<size_t> order = plat::CollationOrderCp1250(names);
        // The copy is needed because viewOrder is overwritten while it is being permuted. order[k]
        // is the old place of the record shown k-th: an order of 2, 0, 1 puts the third record
        // first.
        const std::vector<QuorvelDwRecord*> stored(viewOrder.begin(), viewOrder.end());
        for (size_t k = 0; k < order.size(); ++k)
            viewOrder[k] = stored[order[k]];
    }
}

int QuorvelDw::CheckNewRecordReserve() {
    // Stops ten short of the reserve: with 100000, additions are refused with a box and -1 once
    // addedThisSession reaches 99990.
    if (addedThisSession < newRecordReserve - 10)
        return 0;
    CString text;
    text.Format(
        "Omlouváme se, ale aktuální nastavení databáze %s umožňuje jednorázově pořídit %d nových vět. "
        "Nyní bylo pořízeno %d nových vět. Ukončete prosím aplikaci a znovu ji spusťte. Pak můžete "
        "dále pokračovat v práci. ",
        GetFileName().GetString(), static_cast<int>(newRecordReserve), static_cast<int>(addedThisSession));
    MessageBox(nullptr, text, "Výstražné hlášení QuorvelDw!", MB_OK);
    return -1;
}

} // namespace QuorvelUniDLL
