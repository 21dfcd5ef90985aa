// The paged list and the pick list on 100,000 records, each next to its baseline measured in the
// same run: filling the list against adding the same prebuilt lines to a list box, the pick
// list's fill against adding its lines presorted to an unsorted list box, and the report mark-up
// against a plain append of the same cell texts. Targets: 2x, 3x and 2x. Runs offscreen.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStores.h"
#include "RatioReporter.h"

#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ctrl.h"
#include "plat/files.h"
#include "plat/wnd.h"
#include "store/DateInt.h"

using namespace QuorvelUniDLL;

namespace {

// Generated records go into one in-memory store, and a page list, a pick list and a plain list box
// are set up around it, with the baseline lines prepared before timing starts. The benchmark
// functions reach the store, the windows and the lines through these globals, so main must fill
// them before it calls RunBenchmarks. FillPlain serves as the baseline of both list fills and
// differs only in the lines it is given. At the end the windows are destroyed before the store,
// because both lists were given a raw pointer to it.
const int kRecords = BenchSize(100000, 1000);

std::unique_ptr<QuorvelDw> gStore;
QuorvelWndPageList* gList = nullptr;
QuorvelDataComboWnd* gPick = nullptr;
CFrameWnd* gFrame = nullptr;
CListBox* gPlainList = nullptr;
std::vector<CString> gLines;
std::vector<CString> gSortedPickLines;

// Name, date, price (double) and amount (INT) held in memory only.
std::unique_ptr<QuorvelDw> MakeStore(int records) {
    auto store = std::make_unique<QuorvelDw>();
    // The kinds decide which cell member is filled below: strVal for column 0, lVal for 1 and 3,
    // dblVal for 2.
    SetBenchColumns(*store, {DW_INTCSTRING, DW_INT, DW_DOUBLE, DW_INT});
    store->newRecordReserve = records + 100;
    for (int i = 0; i < records; ++i) {
        if (store->NewRecord() != 0)
            std::abort();
        QuorvelDwRecord& r = store->records.back();
        r.flags |= DW_REC_SHOWN;
        CString name;
        // 7919 shares no factor with 100,000 or 1,000, so each name is distinct but they come out
        // of order: records 0, 1 and 13 of 100,000 get 0, 7919 and 2947. The product stays within
        // int up to about 271,000 records.
        name.Format("Položka %d", (i * 7919) % records);
        r.cells[0].strVal = name;
        // Days run only from 1 to 28, so the date is valid in every month: record 40 gives
        // 20240101 + 400 + 12 = 20240513.
        r.cells[1].lVal = 20240101 + (i % 12) * 100 + i % 28;
        r.cells[2].dblVal = 12.5 * i;
        r.cells[3].lVal = i % 1000;
    }
    return store;
}

// Empties the box first, so every pass starts from the same state and the list does not grow. Each
// line also gets a record pointer by its position, so viewOrder needs at least as many entries as
// there are lines.
void FillPlain(const std::vector<CString>& lines) {
    gPlainList->SetRedraw(FALSE);
    gPlainList->ResetContent();
    int i = 0;
    for (const CString& line : lines) {
        const int n = gPlainList->AddString(line);
        gPlainList->SetItemDataPtr(n, gStore->viewOrder[static_cast<size_t>(i++)]);
    }
    gPlainList->SetRedraw(TRUE);
}

void BM_PrebuiltLinesIntoListBox(benchmark::State& state) {
    for (auto _ : state)
        FillPlain(gLines);
}

void BM_NaplnList(benchmark::State& state) {
    for (auto _ : state)
        gList->NaplnList();
}

void BM_PresortedLinesIntoListBox(benchmark::State& state) {
    for (auto _ : state)
        FillPlain(gSortedPickLines);
}

void BM_PickListFillList(benchmark::State& state) {
    for (auto _ : state)
        gPick->FillList();
}

void BM_PlainAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::string out = PlainReportAppend(*gStore);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_BuildSestavaText(benchmark::State& state) {
    for (auto _ : state) {
        CString markup = gList->BuildSestavaText();
        benchmark::DoNotOptimize(markup.GetString());
    }
}

} // namespace

BENCHMARK(BM_PrebuiltLinesIntoListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaplnList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresortedLinesIntoListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickListFillList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSestavaText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    char folder[] = "/tmp/quorvel-pagelist-bench-XXXXXX";
    if (!StartBenchPlatform(argc, argv, folder))
        return 2;
    gStore = MakeStore(kRecords);
    gFrame = new CFrameWnd();
    gFrame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 400});
    gPlainList = new CListBox();
    // Without LBS_SORT, AddString appends each line at the end, so the baseline pays for no
    // sorting.
    gPlainList->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS,
                       RECT{10, 10, 300, 300}, gFrame, 1);
    const std::vector<int> kinds{QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT};
    gList = new QuorvelWndPageList(120, 200, 420, 99999, gStore.get(), gFrame,
                                   {"Název", "Datum", "Cena", "Počet"}, kinds, {}, {20, 10, 12, 8},
                                   {0, 1, 2, 3}, kinds);
    gList->restoreShownOnClose = 0;
    gList->setSestava("Ceník", {"Název", "Datum", "Cena"}, {1, 2, 3}, 7);
    // The same columns, kinds and widths as the page list was given, so the baseline adds lines of
    // the same layout, built outside the timing.
    PageListColumns columns{{0, 1, 2, 3}, kinds, {20, 10, 12, 8}, '\t'};
    for (int p = 0; p < kRecords; ++p)
        gLines.push_back(PageListLine(*gStore, p, columns));
    gPick = new QuorvelDataComboWnd("Výběr", gFrame, 99999, gStore.get(), false, -1, RECT{0, 0, 300, 320}, 20,
                                    20, 270, 230);
    for (int p = 0; p < kRecords; ++p)
        gSortedPickLines.push_back(PickListLine(*gStore, p, 0, 1, '\t'));
    // Reading the lines back from the pick list's own box gives the baseline the order which that
    // box holds.
    std::vector<CString> sorted;
    for (int i = 0; i < gPick->list.GetCount(); ++i) {
        CString t;
        gPick->list.GetText(i, t);
        sorted.push_back(t);
    }
    gSortedPickLines = sorted;

    // Each entry names the measured function, its baseline and the target ratio, so renaming a
    // benchmark function means changing its name here too.
    const int status = RunBenchmarks(argc, argv,
                                     {{"BM_NaplnList", "BM_PrebuiltLinesIntoListBox", 2},
                                      {"BM_PickListFillList", "BM_PresortedLinesIntoListBox", 3},
                                      {"BM_BuildSestavaText", "BM_PlainAppend", 2}});
    gPick->DestroyWindow();
    gList->DestroyWindow();
    gFrame->DestroyWindow();
    plat::ShutdownPlatform();
    gStore.reset();
    plat::DeleteFolder(CString(folder));
    return status;
}
