// A program that saves invoices into the invoice book of an embedded company database without
// end, as the book save of the invoice form does, until it is killed. The crash test of the book
// kills it at random moments.
//
//   invoice_book_writer DATA_FOLDER DATABASE_FILE SEED
//
// Invoice numbers 1-40 of series "FA" are saved over and over (each save replaces the invoice's
// items); a save of version V with K items writes "n=K v=V" as the order number, V as every
// item's name and the sum of the items as the total, so a torn invoice shows in the book.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "invoice/InvoiceBook.h"
#include "plat/files.h"
#include "store/EngineSession.h"

using namespace QuorvelUniDLL;

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!plat::PrepareDataFolder(argv[1]))
        return 3;
    // As the program does: every database the engine opens is noted in the session marker.
    BeginEngineSession();
    const auto open = [&](const char* name, const char* select) {
        return std::make_unique<QuorvelDw>(name, select, "SYSDBA", "", "", argv[2], DB_KIND_COMPANY, true);
    };
    auto book = open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR ORDER BY CISLOFA");
    auto receivables = open("Odberatele_311", "SELECT * FROM ODBERATELE_311 ORDER BY CISLODOKLADU");
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    for (unsigned long version = 1;; ++version) {
        auto invoice = std::make_unique<InvoiceFormRecord>();
        invoice->number = 1 + static_cast<int>(random() % 40);
        invoice->seriesCode.text = "FA";
        invoice->issueDate = invoice->vatDate = 20240110;
        invoice->dueDate = 20240124;
        invoice->currency.text = "CZK";
        const std::string tag = std::to_string(random()) + "-" + std::to_string(version);
        const int count = 1 + static_cast<int>(random() % 60);
        double total = 0;
        for (int i = 0; i < count; ++i) {
            InvoiceItemRecord& item = invoice->items[i];
            item.vatCode = 'Z';
            item.unitPrice = 1 + static_cast<double>(random() % 1000);
            item.quantity = 1;
            item.total = item.unitPrice;
            item.flags = ITEM_SELECTED;
            item.name.text = tag.c_str();
            total += item.total;
        }
        invoice->orderNumber.text = ("n=" + std::to_string(count) + " v=" + tag).c_str();
        invoice->total = total;
        if (SaveInvoiceIntoBook(*book, *receivables, *invoice, 42, -1, true) != BOOK_SAVED)
            return 4;
    }
}
