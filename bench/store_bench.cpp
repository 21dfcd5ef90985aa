// Record store on a 100,000-record, 10-column ".dw" file: load, sort by a text column and save,
// each next to its baseline measured in the same run: a plain read and a plain write (with
// fsync) of the same bytes, and std::sort over the same keys with the same compare.
// Targets: load and save within 5x of the plain I/O, the sort within 2x of std::sort.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include "plat/cstring.h"
#include "plat/files.h"
#include "store/QuorvelDw.h"

using namespace QuorvelUniDLL;

namespace {

const int kRecords = 100000;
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

void BM_PlainRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(kPath));
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        QuorvelDw store(kPath, -1);
        benchmark::DoNotOptimize(store.recordCount);
    }
}

void BM_PlainWrite(benchmark::State& state) {
    const std::string bytes = ReadAll(kPath);
    for (auto _ : state) {
        CFile out;
        out.Open(kCopyPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        out.Flush();
        out.Close();
    }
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

bool TextLess(const QuorvelDwRecord* a, const QuorvelDwRecord* b) {
    return plat::CompareNoCaseCp1250(a->cells[1].strVal, b->cells[1].strVal) < 0;
}

void BM_StdSortText(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    std::vector<QuorvelDwRecord*> keys;
    for (auto _ : state) {
        keys.clear();
        for (QuorvelDwRecord& r : store.records)
            keys.push_back(&r);
        std::sort(keys.begin(), keys.end(), TextLess);
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_SortByTextColumn(benchmark::State& state) {
    QuorvelDw store(kPath, -1);
    for (auto _ : state) {
        store.SortByColumn(1);
        benchmark::DoNotOptimize(store.viewOrder.data());
    }
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTextColumn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    char folder[] = "/tmp/quorvel-bench-XXXXXX";
    if (!mkdtemp(folder) || !plat::PrepareDataFolder(folder))
        return 2;
    MakeTable();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_Load", "BM_PlainRead", 5},
                            {"BM_Save", "BM_PlainWrite", 5},
                            {"BM_SortByTextColumn", "BM_StdSortText", 2}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    plat::DeleteFolder(CString(folder));
    return 0;
}
