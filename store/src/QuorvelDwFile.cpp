// The ".dw" record file: reading, writing, the append of one new record, the ".dwz" archive of
// deleted records and the restore of related records.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "QuorvelDwInternal.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

const size_t kHeadFixedSize = 116; // counts, constant, 25 type words, column count
const int kMaxColumns = 200;

void PutU32(std::string& out, uint32_t v) {
    char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                 static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(b, 4);
}
void PutI32(std::string& out, int32_t v) {
    PutU32(out, static_cast<uint32_t>(v));
}
void PutU16(std::string& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.append(b, 2);
}
void PutU64(std::string& out, uint64_t v) {
    PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}

// Bounds-checked little-endian reader over the bytes of a file.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : p_(bytes.data()), left_(bytes.size()) {}
    size_t Left() const { return left_; }
    bool U32(uint32_t& v) {
        if (left_ < 4)
            return false;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(p_);
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        Skip(4);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool U16(uint16_t& v) {
        if (left_ < 2)
            return false;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(p_);
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        Skip(2);
        return true;
    }
    bool U64(uint64_t& v) {
        uint32_t lo, hi;
        if (left_ < 8 || !U32(lo) || !U32(hi))
            return false;
        v = lo | (static_cast<uint64_t>(hi) << 32);
        return true;
    }
    bool Byte(unsigned char& v) {
        if (left_ < 1)
            return false;
        v = static_cast<unsigned char>(*p_);
        Skip(1);
        return true;
    }
    // Length-prefixed bytes; false for a negative length or one beyond the end of the file.
    bool Bytes(int32_t length, const char*& data) {
        if (length < 0 || static_cast<size_t>(length) > left_)
            return false;
        data = p_;
        Skip(static_cast<size_t>(length));
        return true;
    }

private:
    void Skip(size_t n) {
        p_ += n;
        left_ -= n;
    }
    const char* p_;
    size_t left_;
};

// The 4-bit type of every column, read from the head's type words.
std::vector<int> UnpackTypes(const uint32_t (&words)[25], int32_t columns) {
    std::vector<int> types(static_cast<size_t>(std::max<int32_t>(columns, 0)), DW_EMPTY);
    for (int c = 0; c < columns && c < kMaxColumns; ++c)
        types[c] = static_cast<int>((words[c / 8] >> (4 * (c % 8))) & 0xFu);
    return types;
}

enum class DwParseResult {
    ok,
    badHead,   // the head cannot be read or makes no sense
    truncated, // a counted record runs past the end of the file
    invalid,   // a counted record holds an impossible length
};

// What the bytes of a ".dw" file hold: the head, the complete counted records and where they end.
struct DwFileContents {
    int32_t count = 0;
    int32_t lastIndex = 0;
    int32_t constant = 0;
    uint32_t words[25] = {};
    int32_t columns = 0;
    std::vector<QuorvelDwColumnName> names;
    std::vector<int> types;
    size_t headEnd = 0;
    std::vector<QuorvelDwRecord> records; // filled only when asked for
    int32_t completeRecords = 0;
    size_t recordsEnd = 0; // offset after the last complete record
    DwParseResult result = DwParseResult::ok;
};

DwParseResult ReadRecord(ByteReader& in, const std::vector<int>& types, QuorvelDwRecord& record) {
    uint32_t flags = 0;
    if (!in.I32(record.index) || !in.U32(flags))
        return DwParseResult::truncated;
    record.flags = flags | DW_REC_SHOWN;
    record.cells.assign(types.size(), COleVariant());
    for (size_t c = 0; c < types.size(); ++c) {
        COleVariant& cell = record.cells[c];
        bool got = true;
        switch (types[c]) {
        case DW_CHAR: {
            unsigned char b = 0;
            got = in.Byte(b);
            cell.cVal = static_cast<char>(b);
            break;
        }
        case DW_INT: {
            int32_t v = 0;
            got = in.I32(v);
            cell.lVal = v;
            break;
        }
        case DW_LONG_INT: {
            int32_t v = 0;
            got = in.I32(v);
            cell.llVal = v;
            break;
        }
        case DW_FLOAT:
        case DW_LONG_DOUBLE: {
            uint32_t v = 0;
            got = in.U32(v);
            std::memcpy(&cell.fltVal, &v, 4);
            break;
        }
        case DW_DOUBLE: {
            uint64_t v = 0;
            got = in.U64(v);
            std::memcpy(&cell.dblVal, &v, 8);
            break;
        }
        case DW_INTCSTRING: {
            int32_t length;
            const char* data = nullptr;
            if (!in.I32(length))
                return DwParseResult::truncated;
            if (length < 0)
                return DwParseResult::invalid;
            if (!in.Bytes(length, data))
                return DwParseResult::truncated;
            const void* zero = std::memchr(data, 0, static_cast<size_t>(length));
            int kept = zero ? static_cast<int>(static_cast<const char*>(zero) - data) : length;
            cell.strVal = CString(data, kept);
            break;
        }
        case DW_SHORT_INT: {
            uint16_t v = 0;
            got = in.U16(v);
            cell.iVal = static_cast<short>(v);
            break;
        }
        case DW_BOOL: {
            unsigned char b = 0;
            got = in.Byte(b);
            cell.boolVal = static_cast<short>(b);
            break;
        }
        default:
            break;
        }
        if (!got)
            return DwParseResult::truncated;
    }
    return DwParseResult::ok;
}

// Reads the head and the counted records, up to the first record that is cut short or damaged.
// A head with a negative record count, or with records but no columns, is a bad head.
DwFileContents ParseDwFile(const std::string& bytes, bool keepRecords, size_t reserve) {
    DwFileContents out;
    ByteReader in(bytes);
    bool ok =
        in.Left() >= kHeadFixedSize && in.I32(out.count) && in.I32(out.lastIndex) && in.I32(out.constant);
    for (int w = 0; ok && w < 25; ++w)
        ok = in.U32(out.words[w]);
    ok = ok && in.I32(out.columns) && out.columns >= 0 && out.columns <= kMaxColumns && out.count >= 0 &&
         (out.columns > 0 || out.count == 0);
    for (int c = 0; ok && c < out.columns; ++c) {
        int32_t length = 0;
        const char* data = nullptr;
        ok = in.I32(length) && in.Bytes(length, data);
        if (ok)
            out.names.push_back({length, CString(data, length)});
    }
    if (!ok) {
        out.result = DwParseResult::badHead;
        return out;
    }
    out.types = UnpackTypes(out.words, out.columns);
    out.headEnd = out.recordsEnd = bytes.size() - in.Left();
    // Every record takes at least its index and flags: no more can be in the file.
    size_t possible = std::min(static_cast<size_t>(out.count), in.Left() / 8);
    if (keepRecords)
        out.records.reserve(possible + reserve);
    QuorvelDwRecord scratch;
    for (int32_t r = 0; r < out.count; ++r) {
        QuorvelDwRecord& record = keepRecords ? out.records.emplace_back() : scratch;
        out.result = ReadRecord(in, out.types, record);
        if (out.result != DwParseResult::ok) {
            if (keepRecords)
                out.records.pop_back();
            break;
        }
        ++out.completeRecords;
        out.recordsEnd = bytes.size() - in.Left();
    }
    return out;
}

// All bytes of an open file from its start; throws the file's error.
void ReadWholeFile(CFile& in, std::string& bytes) {
    in.Seek(0, CFile::begin);
    ULONGLONG length = in.GetLength();
    bytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    while (got < bytes.size()) {
        UINT n = in.Read(&bytes[got], static_cast<UINT>(bytes.size() - got));
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
}

} // namespace

bool IsRegularFile(const CString& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(plat::NativePath(path), ec);
}

// --- Reading

int QuorvelDw::OpenDataFileDw(CString openPath) {
    try {
        if (file.IsOpen())
            file.Abort();
        CFileException error;
        if (!file.Open(openPath, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary, &error))
            return 3;
        return 0;
    } catch (CFileException& e) {
        CString text;
        text.Format("QuorvelDw::OpenDataFileDw: %s - CHYBA 2", openPath.GetString());
        MessageBox(nullptr, text, "QuorvelDw", MB_OK);
        e.ReportError();
        return 2;
    }
}

void QuorvelDw::UnpackColumnTypes() {
    columnTypes = UnpackTypes(typeWords, columnCount);
}

void QuorvelDw::LoadDataFile() {
    std::string bytes;
    if (OpenDataFileDw(path) == 0) {
        try {
            ReadWholeFile(file, bytes);
        } catch (CFileException&) {
            bytes.clear();
        }
        file.Abort();
    }
    size_t recordsEnd = 0;
    loadRefused = !ParseFile(bytes, recordsEnd);
    records.reserve(records.size() + static_cast<size_t>(std::max(newRecordReserve, 0)));
    recordsInFile = recordCount;
    shownCount = recordCount;
    unsavedChange = false;
    // The bytes read are what the file holds: an append compares the store with them.
    if (!loadRefused) {
        bytes.resize(recordsEnd);
        writtenImage = std::make_shared<const std::string>(std::move(bytes));
    }
    SortByColumn(loadSortColumn);
}

// Reads the head and the records from the file's bytes. A head that cannot be read leaves the
// store without columns and records. Records after one that runs past the end of the file or
// carries an impossible length are not read: the complete ones before it stay, after the
// file-error box. False in both cases: the store must never save over the file.
bool QuorvelDw::ParseFile(const std::string& bytes, size_t& recordsEnd) {
    DwFileContents contents = ParseDwFile(bytes, true, static_cast<size_t>(std::max(newRecordReserve, 0)));
    columnNames.clear();
    columnTypes.clear();
    records.clear();
    recordCount = 0;
    columnCount = 0;
    if (contents.result == DwParseResult::badHead) {
        std::fill(std::begin(typeWords), std::end(typeWords), 0u);
        return false;
    }
    lastIndex = contents.lastIndex;
    headConstant = contents.constant;
    std::copy(std::begin(contents.words), std::end(contents.words), std::begin(typeWords));
    columnCount = contents.columns;
    columnNames = std::move(contents.names);
    columnTypes = std::move(contents.types);
    records = std::move(contents.records);
    recordCount = static_cast<int32_t>(records.size());
    recordsEnd = contents.recordsEnd;
    if (contents.result == DwParseResult::ok)
        return true;
    int cause = contents.result == DwParseResult::truncated ? CFileException::endOfFile
                                                            : CFileException::genericException;
    CFileException(cause, 0, path).ReportError();
    return false;
}

// --- Writing

void QuorvelDw::WriteFileHead(std::string& out) const {
    PutI32(out, static_cast<int32_t>(records.size()));
    PutI32(out, lastIndex);
    PutI32(out, headConstant);
    for (uint32_t w : typeWords)
        PutU32(out, w);
    PutI32(out, columnCount);
    for (const QuorvelDwColumnName& n : columnNames) {
        PutI32(out, n.name.GetLength());
        out.append(n.name.GetString(), static_cast<size_t>(n.name.GetLength()));
    }
}

namespace {

void WriteRecord(std::string& out, const QuorvelDwRecord& record, const std::vector<int>& types,
                 int columnCount) {
    static const COleVariant kZero;
    PutI32(out, record.index);
    PutU32(out, record.flags);
    for (int c = 0; c < columnCount; ++c) {
        const COleVariant& cell = c < static_cast<int>(record.cells.size()) ? record.cells[c] : kZero;
        int type = c < static_cast<int>(types.size()) ? types[c] : DW_EMPTY;
        switch (type) {
        case DW_CHAR:
            out.push_back(cell.cVal);
            break;
        case DW_INT:
        case DW_LONG_INT:
            PutI32(out, cell.lVal);
            break;
        case DW_FLOAT:
        case DW_LONG_DOUBLE: {
            uint32_t v;
            std::memcpy(&v, &cell.fltVal, 4);
            PutU32(out, v);
            break;
        }
        case DW_DOUBLE: {
            uint64_t v;
            std::memcpy(&v, &cell.dblVal, 8);
            PutU64(out, v);
            break;
        }
        case DW_INTCSTRING:
            PutI32(out, cell.strVal.GetLength());
            out.append(cell.strVal.GetString(), static_cast<size_t>(cell.strVal.GetLength()));
            break;
        case DW_SHORT_INT:
            PutU16(out, static_cast<uint16_t>(cell.iVal));
            break;
        case DW_BOOL:
            out.push_back(cell.boolVal != 0 ? 1 : 0);
            break;
        default:
            break;
        }
    }
}

} // namespace

void QuorvelDw::WriteRecords(std::string& out) const {
    for (const QuorvelDwRecord& record : records)
        WriteRecord(out, record, columnTypes, columnCount);
}

std::string QuorvelDw::BuildFileImage(size_t recordLimit) const {
    recordLimit = std::min(recordLimit, records.size());
    std::string image;
    image.reserve(kHeadFixedSize + 64 * columnNames.size() +
                  recordLimit * (8 + 8 * static_cast<size_t>(columnCount)));
    WriteFileHead(image);
    std::string count;
    PutI32(count, static_cast<int32_t>(recordLimit));
    image.replace(0, 4, count);
    for (size_t r = 0; r < recordLimit; ++r)
        WriteRecord(image, records[r], columnTypes, columnCount);
    return image;
}

// --- One new record

bool QuorvelDw::OthersAsLastWritten(std::string& image) const {
    if (!writtenImage || recordCount < 1)
        return false;
    // The record count and the last index are compared apart: the new record raised the last index.
    image = BuildFileImage(static_cast<size_t>(recordCount - 1));
    return image.size() == writtenImage->size() && image.compare(0, 4, *writtenImage, 0, 4) == 0 &&
           image.compare(8, std::string::npos, *writtenImage, 8, std::string::npos) == 0;
}

void QuorvelDw::SaveNewRecord() {
    if (WarnIfSqlMode("QuorvelDw::SaveNewRecord()") == 1)
        return;
    bool inStep;
    {
        std::lock_guard<std::mutex> lock(saveState->mutex);
        inStep = !saveState->latest || saveState->latest->seq == saveState->writtenSeq;
    }
    // Cells and flags may have been written straight through viewOrder, so every record but the
    // new one is compared with what was last read or written.
    std::string image;
    bool appendable = inStep && !loadRefused && !unsavedChange && recordCount >= 1 &&
                      recordsInFile == recordCount - 1 && currentPosition == recordCount - 1 &&
                      StoragePosition(viewOrder[currentPosition]) == recordCount - 1 &&
                      OthersAsLastWritten(image);
    if (appendable) {
        for (int i = 0; busy == 1 && i < gDwBusySteps.load(); ++i)
            Sleep(static_cast<DWORD>(gDwBusyStepMs.load()));
        if (busy == 1) {
            appendable = false;
        } else {
            busy = 1;
            appendable = AppendRecordToFile();
            busy = 0;
            if (appendable) {
                recordsInFile = recordCount;
                std::string head;
                WriteFileHead(head);
                image.replace(0, 8, head, 0, 8);
                WriteRecord(image, *viewOrder[currentPosition], columnTypes, columnCount);
                writtenImage = std::make_shared<const std::string>(std::move(image));
            }
        }
    }
    // Whatever kept the append from running, the record is not dropped: the whole store is saved.
    if (!appendable)
        Save();
}

// Writes the last record where the file's counted records end, cutting off whatever an
// interrupted append left behind them, and then rewrites the record count and last index in the
// head; each step is flushed to the disk, so the head never counts a record that is not whole.
// False, with the counted records as they were, when the file's head no longer matches the
// store's (another writer changed it) or a write failed.
bool QuorvelDw::AppendRecordToFile() {
    plat::NamedMutex mutex("QuorvelDwMutex");
    plat::NamedMutexLock lock(mutex, static_cast<DWORD>(gDwBusySteps.load()) *
                                         static_cast<DWORD>(gDwBusyStepMs.load()));
    if (!lock.Held())
        return false;
    if (OpenDataFileDw(path) != 0)
        return false;
    std::string head;
    WriteFileHead(head);
    size_t recordsEnd = 0;
    bool written = false;
    try {
        std::string bytes;
        ReadWholeFile(file, bytes);
        DwFileContents contents = ParseDwFile(bytes, false, 0);
        bool same = contents.result == DwParseResult::ok && contents.count == recordsInFile &&
                    contents.headEnd == head.size() &&
                    bytes.compare(8, head.size() - 8, head, 8, std::string::npos) == 0;
        if (same) {
            recordsEnd = contents.recordsEnd;
            if (bytes.size() > recordsEnd) {
                file.SetLength(recordsEnd);
                file.Flush();
                DwWritePointReached(DwWritePoint::appendTruncated);
            }
            std::string record;
            WriteRecord(record, *viewOrder[currentPosition], columnTypes, columnCount);
            file.Seek(static_cast<LONGLONG>(recordsEnd), CFile::begin);
            file.Write(record.data(), static_cast<UINT>(record.size()));
            file.Flush();
            DwWritePointReached(DwWritePoint::appendRecordWritten);
            file.Seek(0, CFile::begin);
            file.Write(head.data(), 8);
            file.Flush();
            written = true;
            DwWritePointReached(DwWritePoint::appendHeadWritten);
        }
        file.Close();
    } catch (CFileException&) {
        if (!written && recordsEnd > 0) {
            try {
                file.SetLength(recordsEnd);
            } catch (CFileException&) {
            }
        }
        file.Abort();
    }
    return written;
}

// --- Archive of deleted records

int QuorvelDw::ArchiveDeletedRecord(QuorvelDwRecord record) {
    if (IsSqlMode() || archivePath.IsEmpty())
        return -1;
    CString archiveName = archivePath;
    {
        int slash = std::max(archivePath.ReverseFind('\\'), archivePath.ReverseFind('/'));
        if (slash >= 2)
            archiveName = archivePath.Mid(slash + 1);
    }
    if (!IsRegularFile(archivePath)) {
        QuorvelDw head;
        CopyHead(*this, head);
        head.path = archivePath;
        head.recordCount = 0;
        std::string image;
        head.WriteFileHead(image);
        plat::NamedMutex mutex("QuorvelDwMutex");
        plat::NamedMutexLock lock(mutex, static_cast<DWORD>(gDwBusySteps.load()) *
                                             static_cast<DWORD>(gDwBusyStepMs.load()));
        CString reason;
        if (!lock.Held() || !WriteDwImage(archivePath, image, &reason)) {
            PostNotSavedMessage(archiveName, reason);
            return -1;
        }
    }
    std::unique_ptr<QuorvelDw> archive;
    try {
        archive = std::make_unique<QuorvelDw>(archivePath, -1);
    } catch (int) {
        return -1;
    }
    if (archive->loadRefused || archive->NewRecord() != 0) {
        PostNotSavedMessage(archiveName);
        return -1;
    }
    QuorvelDwRecord& target = *archive->viewOrder[archive->currentPosition];
    target.index = record.index;
    target.flags = record.flags;
    target.cells = record.cells;
    archive->SaveNewRecord();
    KeepRemovedRecord(record.index, record.flags, record.cells);
    return 0;
}

bool QuorvelDw::AddRemovedPlaceholder(int index) {
    ++addedThisSession;
    if (CheckNewRecordReserve() == -1)
        return false;
    EnsureRoomForOneMore();
    currentPosition = recordCount;
    ++recordCount;
    ++shownCount;
    QuorvelDwRecord record = MakeEmptyRecord(index);
    FillNewRecordCells(record, true);
    records.push_back(std::move(record));
    viewOrder.push_back(&records.back());
    lastAddedIndex = index;
    return true;
}

bool QuorvelDw::RestoreRelatedRecord1(int key) {
    return RestoreRelatedRecord(1, key);
}
bool QuorvelDw::RestoreRelatedRecord2(int key) {
    return RestoreRelatedRecord(2, key);
}
bool QuorvelDw::RestoreRelatedRecord3(int key) {
    return RestoreRelatedRecord(3, key);
}
bool QuorvelDw::RestoreRelatedRecord4(int key) {
    return RestoreRelatedRecord(4, key);
}
bool QuorvelDw::RestoreRelatedRecord5(int key) {
    return RestoreRelatedRecord(5, key);
}

bool QuorvelDw::RestoreRelatedRecord(int slot, int key) {
    if (IsSqlMode() || slot < 1 || slot > 5)
        return false;
    QuorvelDw* related = relatedStore[slot - 1];
    if (!related)
        return false;
    CString text;
    text.Format(
        "Důležitý relační záznam s indexem %d v databázi %s , na který se odkazuje databáze %s, byl zřejmě "
        "uživatelem smazán.\nZáznam je k dispozici v záložním souboru smazaných vět. Obnovit tento záznam ?",
        key, related->GetFileName().GetString(), GetFileName().GetString());
    int answer = MessageBox(nullptr, text, "Obnovení důležitého smazaného záznamu", MB_YESNO);

    std::unique_ptr<QuorvelDw> archive;
    if (answer == IDYES && !related->archivePath.IsEmpty() && IsRegularFile(related->archivePath)) {
        try {
            archive = std::make_unique<QuorvelDw>(related->archivePath, -1);
        } catch (int) {
        }
    }
    if (archive) {
        auto found = std::find_if(archive->records.begin(), archive->records.end(),
                                  [key](const QuorvelDwRecord& r) { return r.index == key; });
        if (found == archive->records.end())
            return false;
        ++related->addedThisSession;
        if (related->CheckNewRecordReserve() == -1)
            return false;
        related->EnsureRoomForOneMore();
        ++related->recordCount;
        ++related->shownCount;
        related->lastAddedIndex = key;
        related->records.push_back(*found);
        related->unsavedChange = true;
        related->SortByColumn(related->sortColumn);
        if (!related->IsSqlMode())
            related->Save();
        // The archive's own save runs on its file image; the archive store may go at once.
        archive->DeleteRecord(key);
        return true;
    }
    if (!related->AddRemovedPlaceholder(key))
        return false;
    related->SaveNewRecord();
    return true;
}

void QuorvelDw::CopyHead(const QuorvelDw& source, QuorvelDw& target) {
    target.recordCount = source.recordCount;
    target.lastIndex = source.lastIndex;
    target.headConstant = source.headConstant;
    std::copy(std::begin(source.typeWords), std::end(source.typeWords), std::begin(target.typeWords));
    target.columnCount = source.columnCount;
    target.columnNames = source.columnNames;
}

void QuorvelDw::KeepRemovedRecord(int index, uint32_t flags, const std::vector<COleVariant>& cells) {
    lastRemovedRecord.index = index;
    lastRemovedRecord.flags = flags;
    lastRemovedRecord.cells = cells;
}

} // namespace QuorvelUniDLL
