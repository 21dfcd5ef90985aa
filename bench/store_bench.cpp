// Record store on a 100,000-record, 10-column ".dw" file: load, save, sort by a text column and
// search, each next to its baseline measured in the same run: a plain reader that parses the same
// records into memory; a plain write of the same bytes with the same durability calls (temporary
// file, fsync, rename, fsync of the folder); std::sort of the records by ICU sort keys of the same
// texts (Czech collator, secondary strength) made beforehand; a plain substring scan over the same
// cell texts, made beforehand. Targets: the load within 3x of the plain reader, the save within 1.5x
// of the plain write, the sort (which makes its keys) within 3x of the sort by ready keys, the
// search within 3x of the plain scan (a name's letters, and digits that only number columns hold).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include "PlainIo.h"
#include "RatioReporter.h"

#include "plat/cstring.h"
#include "plat/files.h"
#include "store/QuorvelDw.h"

using namespace QuorvelUniDLL;

namespace {

const int kRecords = BenchSize(100000, 1000);
const char kPath[] = "bench.dw";
const char kCopyPath[] = "plain.dw";

// Texts of mixed case with Czech letters, so the compare folds case through the code page.
std::string RandomWord(std::mt19937& rng) {
    static const char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xE1\xE8\xE9\xEC\xED\xF8\x9A\xC8\xD8\x8A";
    std::uniform_int_distribution<int> length(4, 14), pick(0, sizeof(letters) - 2);
    std::string word;
    int n = length(rng);
    for (int i = 0; i < n; ++i)
        word += letters[pick(rng)];
    return word;
}

// Writes the benchmark table through a store, so the file is the store's own format.
void MakeTable() {
    std::mt19937 rng(1250);
    QuorvelDw store;
    store.path = kPath;
    const int types[10] = {DW_INT,       DW_INTCSTRING, DW_DOUBLE, DW_INTCSTRING, DW_INT,
                           DW_SHORT_INT, DW_BOOL,       DW_FLOAT,  DW_INTCSTRING, DW_LONG_INT};
    store.columnCount = 10;
    store.columnTypes.assign(types, types + 10);
    for (int c = 0; c < 10; ++c) {
        store.typeWords[c / 8] |= static_cast<uint32_t>(types[c]) << (4 * (c % 8));
        CString name;
        name.Format("SLOUPEC%d", c);
        store.columnNames.push_back({name.GetLength(), name});
    }
    store.texts.assign(10, CString());
    store.newRecordReserve = kRecords + 100;
    store.records.reserve(kRecords + 10);
    for (int i = 0; i < kRecords; ++i) {
        if (store.NewRecord() != 0)
            std::abort();
        QuorvelDwRecord& r = store.records.back();
        r.cells[0].lVal = static_cast<LONG>(rng() % 1000000);
        r.cells[1].strVal = RandomWord(rng).c_str();
        r.cells[2].dblVal = (rng() % 10000000) / 100.0;
        r.cells[3].strVal = (RandomWord(rng) + " " + RandomWord(rng)).c_str();
        r.cells[4].lVal = 20240101 + static_cast<LONG>(rng() % 365);
        r.cells[5].iVal = static_cast<short>(rng() % 1000);
        r.cells[6].boolVal = static_cast<short>(rng() % 2);
        r.cells[7].fltVal = static_cast<float>(rng() % 1000) / 8.0f;
        r.cells[8].strVal = RandomWord(rng).c_str();
        r.cells[9].lVal = static_cast<LONG>(i);
    }
    // An empty file first: the save writes over an existing file only.
    CFile create;
    create.Open(kPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    create.Close();
    if (QuorvelDw::SaveThreadProc(store.PrepareSave()) != 0)
        std::abort();
}

std::string ReadAll(const char* path) {
    CFile in;
    if (!in.Open(path, CFile::modeRead | CFile::typeBinary))
        std::abort();
    std::string bytes(static_cast<size_t>(in.GetLength()), '\0');
    in.Read(&bytes[0], static_cast<UINT>(bytes.size()));
    in.Close();
    return bytes;
}

// A plain reader of the same file: its bytes read at once and every record parsed into memory
// (index, flags, one cell per column, texts as std::string), without the store's checks.
struct PlainCell {
    union {
        int32_t i32;
        int64_t i64;
        int16_t i16;
        float f;
        double d;
        char c;
    };
    std::string text;
};
struct PlainRecord {
    int32_t index = 0;
    uint32_t flags = 0;
    std::vector<PlainCell> cells;
};

std::vector<PlainRecord> PlainParse(const std::string& native) {
    std::string bytes;
    if (FILE* f = std::fopen(native.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(&bytes[0], 1, bytes.size(), f) != bytes.size())
            std::abort();
        std::fclose(f);
    }
    const char* p = bytes.data();
    auto take = [&p](void* to, size_t n) {
        std::memcpy(to, p, n);
        p += n;
    };
    int32_t count = 0, columns = 0, head[2];
    uint32_t words[25];
    take(&count, 4);
    take(head, 8);
    take(words, sizeof words);
    take(&columns, 4);
    std::vector<int> types(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        int32_t length = 0;
        take(&length, 4);
        p += length;
        types[c] = static_cast<int>((words[c / 8] >> (4 * (c % 8))) & 0xFu);
    }
    std::vector<PlainRecord> records(static_cast<size_t>(count));
    for (PlainRecord& r : records) {
        take(&r.index, 4);
        take(&r.flags, 4);
        r.cells.resize(types.size());
        for (size_t c = 0; c < types.size(); ++c) {
            PlainCell& cell = r.cells[c];
            switch (types[c]) {
            case DW_INT:
            case DW_FLOAT:
                take(&cell.i32, 4);
                break;
            case DW_LONG_INT: {
                int32_t v;
                take(&v, 4);
                cell.i64 = v;
                break;
            }
            case DW_DOUBLE:
                take(&cell.d, 8);
                break;
            case DW_SHORT_INT:
                take(&cell.i16, 2);
                break;
            case DW_BOOL:
            case DW_CHAR:
                take(&cell.c, 1);
                break;
            case DW_INTCSTRING: {
                int32_t length = 0;
                take(&length, 4);
                cell.text.assign(p, static_cast<size_t>(length));
                p += length;
                break;
            }
            default:
                break;
            }
        }
    }
    return records;
}

void BM_PlainParse(benchmark::State& state) {
    const std::string native = plat::NativePath(kPath);
    for (auto _ : state) {
        const std::vector<PlainRecord> records = PlainParse(native);
        if (static_cast<int>(records.size()) != kRecords)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        QuorvelDw store(kPath, -1);
        benchmark::DoNotOptimize(store.recordCount);
    }
}

void BM_PlainWrite(benchmark::State& state) {
    const std::string bytes = ReadAll(kPath);
    const std::string native = plat::NativePath(kCopyPath);
    for (auto _ : state)
        PlainDurableWrite(native, bytes);
}

// The whole save: the file image on the GUI thread, then the worker's write to a temporary
// file, fsync and rename (the ".dwb" copy of every fifth save included).
void BM_Save(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    for (auto _ : state) {
        store.records[0].cells[0].lVal += 1;
        if (QuorvelDw::SaveThreadProc(store.PrepareSave()) != 0)
            std::abort();
    }
}

// ICU's Czech sort keys of the records' column 1, made anew from the texts.
std::vector<std::string> CollatorKeys(const UCollator* collator, const std::vector<QuorvelDwRecord*>& rows) {
    std::vector<std::string> keys(rows.size());
    std::u16string units;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = rows[i]->cells[1].strVal.str();
        units.resize(text.size());
        for (size_t k = 0; k < text.size(); ++k)
            units[k] = static_cast<char16_t>(plat::Cp1250ToUnicode(static_cast<unsigned char>(text[k])));
        const int32_t n = static_cast<int32_t>(units.size());
        std::string& key = keys[i];
        key.resize(3 * units.size() + 16);
        int32_t length = ucol_getSortKey(collator, units.data(), n, reinterpret_cast<uint8_t*>(&key[0]),
                                         static_cast<int32_t>(key.size()));
        if (static_cast<size_t>(length) > key.size()) {
            key.resize(static_cast<size_t>(length));
            length = ucol_getSortKey(collator, units.data(), n, reinterpret_cast<uint8_t*>(&key[0]), length);
        }
        key.resize(static_cast<size_t>(length));
    }
    return keys;
}

const UCollator* CzechCollator() {
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("cs", &status);
        if (U_FAILURE(status))
            std::abort();
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    return collator;
}

// Sorts records by keys made once; its pointers in sorted order.
std::vector<QuorvelDwRecord*> SortByKeys(const std::vector<QuorvelDwRecord*>& rows,
                                         const std::vector<std::string>& keys) {
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<QuorvelDwRecord*> sorted(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = rows[order[i]];
    return sorted;
}

std::vector<QuorvelDwRecord*> RecordPointers(QuorvelDw& store) {
    std::vector<QuorvelDwRecord*> rows;
    for (QuorvelDwRecord& r : store.records)
        rows.push_back(&r);
    return rows;
}

// The keys made and sorted in every run.
void BM_StdSortCollatorKeys(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    const std::vector<QuorvelDwRecord*> rows = RecordPointers(store);
    for (auto _ : state) {
        const std::vector<std::string> keys = CollatorKeys(CzechCollator(), rows);
        benchmark::DoNotOptimize(SortByKeys(rows, keys).data());
    }
}

// The keys made once, before; only the sort is measured.
void BM_StdSortReadyKeys(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    const std::vector<QuorvelDwRecord*> rows = RecordPointers(store);
    const std::vector<std::string> keys = CollatorKeys(CzechCollator(), rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(SortByKeys(rows, keys).data());
}

void BM_SortByTextColumn(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    for (auto _ : state) {
        store.SortByColumn(1);
        benchmark::DoNotOptimize(store.viewOrder.data());
    }
}

// The records' cell texts, made before the scan; a record counts when one contains the text.
void BM_PlainScan(benchmark::State& state, const char* text) {
    QuorvelDw store(kPath, -1);
    std::vector<std::string> cells;
    for (int p = 0; p < store.recordCount; ++p)
        for (const CString& t : store.GetRecordTexts(p))
            cells.push_back(t.str());
    const size_t columns = static_cast<size_t>(store.columnCount);
    for (auto _ : state) {
        int count = 0;
        for (size_t first = 0; first < cells.size(); first += columns)
            for (size_t c = first; c < first + columns; ++c)
                if (cells[c].find(text) != std::string::npos) {
                    ++count;
                    break;
                }
        benchmark::DoNotOptimize(count);
    }
}

void BM_SearchText(benchmark::State& state, const char* text) {
    QuorvelDw store(kPath, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SearchText(text));
}

} // namespace

BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortCollatorKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortReadyKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTextColumn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainScan, name, "ab")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchText, name, "ab")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainScan, digits, "123")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchText, digits, "123")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    char folder[] = "/tmp/quorvel-bench-XXXXXX";
    if (!mkdtemp(folder) || !plat::PrepareDataFolder(folder))
        return 2;
    MakeTable();
    const int status = RunBenchmarks(argc, argv,
                                     {{"BM_Load", "BM_PlainParse", 3},
                                      {"BM_Save", "BM_PlainWrite", 1.5},
                                      {"BM_SortByTextColumn", "BM_StdSortReadyKeys", 3},
                                      {"BM_SortByTextColumn", "BM_StdSortCollatorKeys", 2},
                                      {"BM_SearchText/name", "BM_PlainScan/name", 3},
                                      {"BM_SearchText/digits", "BM_PlainScan/digits", 3}});
    plat::DeleteFolder(CString(folder));
    return status;
}
