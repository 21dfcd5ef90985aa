// The working file of the invoice form: a save of a full invoice (every row named) against a
// plain write of the same bytes with the same durability calls (temporary file, fsync, rename,
// fsync of the folder), in one run. Target: the save within 2x of the plain write.
#include <clocale>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "PlainIo.h"
#include "RatioReporter.h"

#include "app/WorkingInvoiceFile.h"
#include "plat/files.h"

namespace {

const char kFolder[] = "data\\";

InvoiceFormRecord FullInvoice() {
    InvoiceFormRecord invoice;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.customerText = MakeStoredText("Žluťoučký kůň s.r.o. - Třebíč");
    invoice.headerText1 = MakeStoredText(CString('x', 900));
    for (InvoiceItemRecord& item : invoice.items) {
        item.name = MakeStoredText("Šroubovák křížový s magnetickým hrotem PH2");
        item.unit = MakeStoredText("ks");
        item.unitPrice = 123.45;
        item.quantity = 3;
        item.total = item.unitPrice * item.quantity;
        item.flags = ITEM_SELECTED;
        item.vatCode = 'Z';
    }
    return invoice;
}

void BM_PlainWrite(benchmark::State& state) {
    const std::string bytes = WorkingInvoiceFileBytes(FullInvoice());
    const std::string native = plat::NativePath("data\\plain.dtw");
    for (auto _ : state)
        PlainDurableWrite(native, bytes);
}

// The whole save: the file's bytes from the record, the check that the file exists, the write of
// a temporary file, fsync and rename.
void BM_SaveWorkingFile(benchmark::State& state) {
    InvoiceFormRecord invoice = FullInvoice();
    for (auto _ : state) {
        ++invoice.number;
        if (!SaveWorkingInvoiceFile(invoice, kFolder, nullptr))
            std::abort();
    }
}

} // namespace

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWorkingFile)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    char folder[] = "/tmp/quorvel-bench-XXXXXX";
    if (!mkdtemp(folder) || !plat::PrepareDataFolder(folder))
        return 2;
    CreateDirectory("data");
    {
        CFile file;
        if (!file.Open("data\\zodedev.dtw", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return 2;
    }
    const int status = RunBenchmarks(argc, argv, {{"BM_SaveWorkingFile", "BM_PlainWrite", 2}});
    plat::DeleteFolder(CString(folder));
    return status;
}
