// The ".dw" record file: reading, writing, the append of one new record, the ".dwz" archive of
// deleted records and the restore of related records.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "QuorvelDwInternal.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

const size_t kHeadFixedSize = 116; // counts, constant, 25 type words, column count
const int kMaxColumns = 200;

// Little-endian writer into a buffer that was sized for everything it writes: the file image is
// sized once up front and filled in place, with no growing string.
class ByteWriter {
public:
    explicit ByteWriter(char* at) : p_(at) {}
    void U32(uint32_t v) { Put(v); }
    void I32(int32_t v) { Put(static_cast<uint32_t>(v)); }
    void U16(uint16_t v) { Put(v); }
    void U64(uint64_t v) { Put(v); }
    void Byte(char c) { *p_++ = c; }
    // A text with its length before it.
    void Text(const CString& text) {
        const size_t n = static_cast<size_t>(text.GetLength());
        I32(static_cast<int32_t>(n));
        const char* from = text.GetString();
        // Most texts are short: copied here rather than by a call.
        if (n <= 16)
            CopyShort(p_, from, n);
        else
            std::memcpy(p_, from, n);
        p_ += n;
    }

private:
    // Up to 16 bytes by two copies of a word each, which overlap where n is not twice the word;
    // no byte outside the n is read or written.
    static void CopyShort(char* to, const char* from, size_t n) {
        if (n >= 8) {
            CopyWords<uint64_t>(to, from, n);
        } else if (n >= 4) {
            CopyWords<uint32_t>(to, from, n);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    template <typename Word> static void CopyWords(char* to, const char* from, size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }

    // One store of the value's bytes, least significant first.
    template <typename T> void Put(T v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        T little = 0;
        for (size_t i = 0; i < sizeof v; ++i)
            little |= static_cast<T>((v >> (8 * i)) & 0xFF) << (8 * (sizeof v - 1 - i));
        v = little;
#endif
        std::memcpy(p_, &v, sizeof v);
        p_ += sizeof v;
    }

    char* p_;
};

// Makes room for `size` more bytes at the end of the image and gives a writer over them.
ByteWriter Extend(std::string& image, size_t size) {
    const size_t at = image.size();
    image.resize(at + size);
    return ByteWriter(&image[at]);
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

CString DamagedRecordFileText(const CString& file, const CString& found, const CString& outcome) {
    CString text;
    text.Format("Soubor %s je poškozený: %s.\n\n%s", plat::ShownPath(file).GetString(), found.GetString(),
                outcome.GetString());
    return text;
}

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
    loadProblem = CString();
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
// carries an impossible length are not read: the complete ones before it stay. False in both
// cases, with what was found in loadProblem: the store must never save over the file.
bool QuorvelDw::ParseFile(const std::string& bytes, size_t& recordsEnd) {
    DwFileContents contents = ParseDwFile(bytes, true, static_cast<size_t>(std::max(newRecordReserve, 0)));
    columnNames.clear();
    columnTypes.clear();
    records.clear();
    recordCount = 0;
    columnCount = 0;
    if (contents.result == DwParseResult::badHead) {
        std::fill(std::begin(typeWords), std::end(typeWords), 0u);
        loadProblem = bytes.empty() ? "soubor je prázdný nebo jej nelze přečíst"
                                    : "jeho začátek není hlavička tabulky programu (soubor je zkrácený, "
                                      "přepsaný jinými daty, nebo to není soubor tabulky)";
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
    if (contents.result == DwParseResult::truncated)
        loadProblem.Format("soubor je zkrácený: z %d záznamů, které ohlašuje jeho hlavička, je celých jen %d",
                           contents.count, contents.completeRecords);
    else
        loadProblem.Format("záznam č. %d (z %d) je poškozený: udává nemožnou délku textu",
                           contents.completeRecords + 1, contents.count);
    return false;
}

// --- Writing

size_t QuorvelDw::FileHeadSize() const {
    size_t size = kHeadFixedSize;
    for (const QuorvelDwColumnName& n : columnNames)
        size += 4 + static_cast<size_t>(n.name.GetLength());
    return size;
}

void QuorvelDw::WriteFileHead(std::string& out) const {
    WriteFileHead(out, records.size());
}

void QuorvelDw::WriteFileHead(std::string& out, size_t recordsCounted) const {
    ByteWriter w = Extend(out, FileHeadSize());
    w.I32(static_cast<int32_t>(recordsCounted));
    w.I32(lastIndex);
    w.I32(headConstant);
    for (uint32_t word : typeWords)
        w.U32(word);
    w.I32(columnCount);
    for (const QuorvelDwColumnName& n : columnNames)
        w.Text(n.name);
}

namespace {

// How a record of the store lies in the file: its index, its flags and every cell by its
// column's type; a fixed part and, for each text column, the text with its length.
struct RecordLayout {
    std::vector<int> types; // one per column; DW_EMPTY (nothing in the file) past the known types
    std::vector<int> textColumns;
    size_t fixed = 8;

    RecordLayout(const std::vector<int>& columnTypes, int columnCount) {
        for (int c = 0; c < columnCount; ++c) {
            const int type = c < static_cast<int>(columnTypes.size()) ? columnTypes[c] : DW_EMPTY;
            types.push_back(type);
            switch (type) {
            case DW_CHAR:
            case DW_BOOL:
                fixed += 1;
                break;
            case DW_SHORT_INT:
                fixed += 2;
                break;
            case DW_INT:
            case DW_LONG_INT:
            case DW_FLOAT:
            case DW_LONG_DOUBLE:
                fixed += 4;
                break;
            case DW_DOUBLE:
                fixed += 8;
                break;
            case DW_INTCSTRING:
                fixed += 4;
                textColumns.push_back(c);
                break;
            default:
                break;
            }
        }
    }
    // A record with fewer cells than columns writes its missing cells as empty ones.
    bool Complete(const QuorvelDwRecord& record) const { return record.cells.size() >= types.size(); }
    size_t Size(const QuorvelDwRecord& record) const {
        size_t size = fixed;
        for (int c : textColumns)
            if (c < static_cast<int>(record.cells.size()))
                size += static_cast<size_t>(record.cells[c].strVal.GetLength());
        return size;
    }
};

void WriteCompleteRecord(ByteWriter& writer, const QuorvelDwRecord& record, const RecordLayout& layout) {
    // A writer of its own that stays in registers: the bytes written cannot change it.
    ByteWriter w = writer;
    w.I32(record.index);
    w.U32(record.flags);
    const COleVariant* cell = record.cells.data();
    for (int type : layout.types) {
        switch (type) {
        case DW_CHAR:
            w.Byte(cell->cVal);
            break;
        case DW_INT:
        case DW_LONG_INT:
            w.I32(cell->lVal);
            break;
        case DW_FLOAT:
        case DW_LONG_DOUBLE: {
            uint32_t v;
            std::memcpy(&v, &cell->fltVal, 4);
            w.U32(v);
            break;
        }
        case DW_DOUBLE: {
            uint64_t v;
            std::memcpy(&v, &cell->dblVal, 8);
            w.U64(v);
            break;
        }
        case DW_INTCSTRING:
            w.Text(cell->strVal);
            break;
        case DW_SHORT_INT:
            w.U16(static_cast<uint16_t>(cell->iVal));
            break;
        case DW_BOOL:
            w.Byte(cell->boolVal != 0 ? 1 : 0);
            break;
        default:
            break;
        }
        ++cell;
    }
    writer = w;
}

// Writes the record's bytes, as many as its layout's Size counts.
inline void WriteRecordTo(ByteWriter& w, const QuorvelDwRecord& record, const RecordLayout& layout) {
    if (layout.Complete(record)) {
        WriteCompleteRecord(w, record, layout);
        return;
    }
    QuorvelDwRecord padded = record;
    padded.cells.resize(layout.types.size());
    WriteCompleteRecord(w, padded, layout);
}

// The walk over the records waits mostly for memory: each record's cells lie in a block of their
// own, and longer texts in blocks of theirs. Both are fetched ahead, the cells twice as far ahead
// as the texts, whose places are known only once the cells are there.
const size_t kPrefetchAhead = 16;

void PrefetchCells(const QuorvelDwRecord& record) {
    const char* from = reinterpret_cast<const char*>(record.cells.data());
    const size_t size = record.cells.size() * sizeof(COleVariant);
    for (size_t at = 0; at < size; at += 64)
        __builtin_prefetch(from + at);
}

void PrefetchTexts(const QuorvelDwRecord& record, const std::vector<int>& textColumns) {
    for (int c : textColumns)
        if (c < static_cast<int>(record.cells.size()))
            __builtin_prefetch(record.cells[c].strVal.GetString());
}

void PrefetchRecords(const std::vector<QuorvelDwRecord>& records, size_t r, size_t end,
                     const std::vector<int>& textColumns) {
    if (r + 2 * kPrefetchAhead < end)
        PrefetchCells(records[r + 2 * kPrefetchAhead]);
    if (r + kPrefetchAhead < end)
        PrefetchTexts(records[r + kPrefetchAhead], textColumns);
}

void WriteRecord(std::string& out, const QuorvelDwRecord& record, const std::vector<int>& types,
                 int columnCount) {
    const RecordLayout layout(types, columnCount);
    ByteWriter w = Extend(out, layout.Size(record));
    WriteRecordTo(w, record, layout);
}

} // namespace

void QuorvelDw::WriteRecords(std::string& out) const {
    const RecordLayout layout(columnTypes, columnCount);
    for (size_t r = 0; r < records.size(); ++r) {
        PrefetchRecords(records, r, records.size(), layout.textColumns);
        ByteWriter w = Extend(out, layout.Size(records[r]));
        WriteRecordTo(w, records[r], layout);
    }
}

namespace {

// A big store's image is built by several threads, each over its own run of records: the work
// waits for memory far more than it computes.
const size_t kRecordsPerPart = 20000;
const size_t kMostParts = 4;

size_t PartCount(size_t records) {
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min({records / kRecordsPerPart, kMostParts, cores}));
}

// Runs work(part) for every part, the first on this thread; a part whose thread cannot start runs
// here too.
void RunParts(size_t parts, const std::function<void(size_t)>& work) {
    std::vector<std::thread> threads;
    std::vector<size_t> here{0};
    for (size_t p = 1; p < parts; ++p) {
        try {
            threads.emplace_back(work, p);
        } catch (const std::system_error&) {
            here.push_back(p);
        }
    }
    for (size_t p : here)
        work(p);
    for (std::thread& t : threads)
        t.join();
}

} // namespace

std::string QuorvelDw::BuildFileImage(size_t recordLimit) const {
    recordLimit = std::min(recordLimit, records.size());
    const RecordLayout layout(columnTypes, columnCount);
    const size_t parts = PartCount(recordLimit);
    std::vector<size_t> first(parts + 1);
    for (size_t p = 0; p <= parts; ++p)
        first[p] = recordLimit * p / parts;
    // Every record's size first, then one buffer of exactly the file's size that each part fills
    // from its own offset. The sizes need only the cells, but the texts are fetched as well: the
    // second walk then finds them near.
    std::vector<size_t> offset(parts + 1, 0);
    RunParts(parts, [&](size_t p) {
        size_t bytes = 0;
        for (size_t r = first[p]; r < first[p + 1]; ++r) {
            PrefetchRecords(records, r, first[p + 1], layout.textColumns);
            bytes += layout.Size(records[r]);
        }
        offset[p + 1] = bytes;
    });
    offset[0] = FileHeadSize();
    for (size_t p = 1; p <= parts; ++p)
        offset[p] += offset[p - 1];
    // A buffer of an earlier image is reused: its pages are mapped already, and only bytes past
    // its old size are zeroed by the resize.
    std::string image = TakeSpareImage();
    image.resize(offset[parts]);
    std::string head;
    WriteFileHead(head, recordLimit);
    std::memcpy(&image[0], head.data(), head.size());
    RunParts(parts, [&](size_t p) {
        ByteWriter w(&image[offset[p]]);
        for (size_t r = first[p]; r < first[p + 1]; ++r) {
            PrefetchRecords(records, r, first[p + 1], layout.textColumns);
            WriteRecordTo(w, records[r], layout);
        }
    });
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
