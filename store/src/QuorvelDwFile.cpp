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

enum class RecordsResult { ok, truncated, invalid };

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
    columnTypes.assign(std::max<int32_t>(columnCount, 0), DW_EMPTY);
    for (int c = 0; c < columnCount && c < kMaxColumns; ++c)
        columnTypes[c] = static_cast<int>((typeWords[c / 8] >> (4 * (c % 8))) & 0xFu);
}

void QuorvelDw::LoadDataFile() {
    std::string bytes;
    bool opened = OpenDataFileDw(path) == 0;
    if (opened) {
        try {
            ULONGLONG length = file.GetLength();
            bytes.resize(static_cast<size_t>(length));
            UINT got = length ? file.Read(&bytes[0], static_cast<UINT>(length)) : 0;
            bytes.resize(got);
        } catch (CFileException&) {
            bytes.clear();
        }
        file.Abort();
    }
    bool headRead = false;
    if (!ParseFile(bytes, headRead))
        loadRefused = true;
    records.reserve(records.size() + static_cast<size_t>(std::max(newRecordReserve, 0)));
    recordsInFile = recordCount;
    shownCount = recordCount;
    unsavedChange = false;
    SortByColumn(loadSortColumn);
}

// Reads the head and the records from the file's bytes. A head that cannot be read leaves the
// store without columns and records; records that run past the end of the file or carry an
// impossible length leave it without records, after the file-error box. False in both cases.
bool QuorvelDw::ParseFile(const std::string& bytes, bool& headRead) {
    headRead = false;
    recordCount = 0;
    columnCount = 0;
    columnNames.clear();
    columnTypes.clear();
    records.clear();
    ByteReader in(bytes);

    int32_t count = 0, last = 0, constant = 0, columns = 0;
    uint32_t words[25];
    bool ok = in.Left() >= kHeadFixedSize && in.I32(count) && in.I32(last) && in.I32(constant);
    for (int w = 0; ok && w < 25; ++w)
        ok = in.U32(words[w]);
    ok = ok && in.I32(columns) && columns >= 0 && columns <= kMaxColumns;
    std::vector<QuorvelDwColumnName> names;
    for (int c = 0; ok && c < columns; ++c) {
        int32_t length = 0;
        const char* data = nullptr;
        ok = in.I32(length) && in.Bytes(length, data);
        if (ok)
            names.push_back({length, CString(data, length)});
    }
    if (!ok) {
        std::fill(std::begin(typeWords), std::end(typeWords), 0u);
        return false;
    }
    headRead = true;
    lastIndex = last;
    headConstant = constant;
    std::copy(std::begin(words), std::end(words), std::begin(typeWords));
    columnCount = columns;
    columnNames = std::move(names);
    UnpackColumnTypes();

    if (count <= 0)
        return true;
    // Every record takes at least its index and flags: a larger count cannot be in the file.
    if (static_cast<uint64_t>(count) > in.Left() / 8) {
        CFileException(CFileException::endOfFile, 0, path).ReportError();
        return false;
    }
    records.reserve(static_cast<size_t>(count) + static_cast<size_t>(std::max(newRecordReserve, 0)));
    RecordsResult result = RecordsResult::ok;
    for (int32_t r = 0; r < count && result == RecordsResult::ok; ++r) {
        QuorvelDwRecord record;
        uint32_t flags = 0;
        if (!in.I32(record.index) || !in.U32(flags)) {
            result = RecordsResult::truncated;
            break;
        }
        record.flags = flags | DW_REC_SHOWN;
        record.cells.resize(columnCount);
        for (int c = 0; c < columnCount && result == RecordsResult::ok; ++c) {
            COleVariant& cell = record.cells[c];
            bool got = true;
            switch (columnTypes[c]) {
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
                if (!in.I32(length)) {
                    got = false;
                } else if (length < 0 || static_cast<size_t>(length) > in.Left()) {
                    result = length < 0 ? RecordsResult::invalid : RecordsResult::truncated;
                } else {
                    in.Bytes(length, data);
                    const void* zero = std::memchr(data, 0, static_cast<size_t>(length));
                    int kept = zero ? static_cast<int>(static_cast<const char*>(zero) - data) : length;
                    cell.strVal = CString(data, kept);
                }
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
                result = RecordsResult::truncated;
        }
        if (result == RecordsResult::ok)
            records.push_back(std::move(record));
    }
    if (result != RecordsResult::ok) {
        records.clear();
        int cause =
            result == RecordsResult::truncated ? CFileException::endOfFile : CFileException::genericException;
        CFileException(cause, 0, path).ReportError();
        return false;
    }
    recordCount = count;
    return true;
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

std::string QuorvelDw::BuildFileImage() const {
    std::string image;
    image.reserve(kHeadFixedSize + 64 * columnNames.size() +
                  records.size() * (8 + 8 * static_cast<size_t>(columnCount)));
    WriteFileHead(image);
    WriteRecords(image);
    return image;
}

// --- One new record

void QuorvelDw::SaveNewRecord() {
    if (WarnIfSqlMode("QuorvelDw::SaveNewRecord()") == 1)
        return;
    bool inStep;
    {
        std::lock_guard<std::mutex> lock(saveState->mutex);
        inStep = !saveState->latest || saveState->latest->seq == saveState->writtenSeq;
    }
    bool appendable = inStep && !loadRefused && !unsavedChange && recordCount >= 1 &&
                      recordsInFile == recordCount - 1 && currentPosition == recordCount - 1 &&
                      StoragePosition(viewOrder[currentPosition]) == recordCount - 1;
    if (appendable) {
        for (int i = 0; busy == 1 && i < gDwBusySteps.load(); ++i)
            Sleep(static_cast<DWORD>(gDwBusyStepMs.load()));
        if (busy == 1) {
            appendable = false;
        } else {
            busy = 1;
            appendable = AppendRecordToFile();
            busy = 0;
            if (appendable)
                recordsInFile = recordCount;
        }
    }
    // Whatever kept the append from running, the record is not dropped: the whole store is saved.
    if (!appendable)
        Save();
}

// Appends the last record and then rewrites the record count and last index in the head, each
// step flushed to the disk; false, with the file as it was, when the file no longer holds
// exactly the records the store knows of or a write failed.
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
    std::string oldHead(head.size(), '\0');
    ULONGLONG oldLength = 0;
    bool written = false;
    try {
        oldLength = file.GetLength();
        UINT got = file.Read(&oldHead[0], static_cast<UINT>(oldHead.size()));
        ByteReader oldReader(oldHead);
        int32_t oldCount = -1;
        bool same = got == oldHead.size() && oldReader.I32(oldCount) && oldCount == recordsInFile &&
                    oldHead.compare(8, std::string::npos, head, 8, std::string::npos) == 0;
        if (same) {
            std::string record;
            WriteRecord(record, *viewOrder[currentPosition], columnTypes, columnCount);
            file.Seek(0, CFile::end);
            file.Write(record.data(), static_cast<UINT>(record.size()));
            file.Flush();
            file.Seek(0, CFile::begin);
            file.Write(head.data(), 8);
            file.Flush();
            written = true;
        }
        file.Close();
    } catch (CFileException&) {
        if (!written) {
            try {
                file.SetLength(oldLength);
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
        if (!lock.Held() || !WriteFileAtomically(archivePath, image)) {
            PostNotSavedMessage(archiveName);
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
