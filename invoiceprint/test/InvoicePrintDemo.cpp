// Shows a printout of a sample invoice over the running application for a while (QV_DEMO_SHOW_MS,
// 8000 ms by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh dodaci.png build/invoiceprint/invoiceprint_demo delivery-note
//   scripts/screenshot.sh panel.png build/invoiceprint/invoiceprint_demo panel
// "delivery-note" opens the directly drawn delivery note, "panel" the framed invoice in the viewer
// with the documents panel beside it.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FbTestSupport.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/PrintEventCode.h"
#include "plat/files.h"
#include "plat/wnd.h"
#include "store/QuorvelConf.h"
#include "ui/Resources.h"

using namespace QuorvelUniDLL;

namespace {

void Item(InvoiceItemRecord& item, const char* name, double price, double quantity, char vat) {
    item.name = MakeStoredText(name);
    item.unitPrice = price;
    item.quantity = quantity;
    item.total = price * quantity;
    item.unit = MakeStoredText("ks");
    item.vatCode = vat;
    item.flags = ITEM_SELECTED;
}

void FillSampleInvoice(InvoiceFormRecord& invoice) {
    ResetCurrentInvoice(invoice);
    invoice.number = 2026015;
    invoice.issueDate = invoice.vatDate = 20261214;
    invoice.dueDate = 20261228;
    invoice.orderNumber = MakeStoredText("OBJ-2026/118");
    invoice.paymentMethod = MakeStoredText("Převodem");
    invoice.headerText1 = MakeStoredText("Fakturujeme Vám za dodávku materiálu dle Vaší objednávky:");
    invoice.currency = MakeStoredText("CZK");
    Item(invoice.items[0], "Cihla plná CP 290x140x65, paleta", 1250, 4, 'Z');
    Item(invoice.items[1], "Malta zdicí MC 10, pytel 25 kg", 89.9, 12, 'Z');
    Item(invoice.items[2], "Dřevěné hranoly 100x100, bm", 420, 2.5, 'S');
    Item(invoice.items[3], "Dodací list č. 2026/311", 0, 0, 'Z');
}

} // namespace

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "panel";
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    fbtest::TempFolder data;
    plat::PrepareDataFolder(data.Path());
    const std::string program = QV_BINARY_DIR "/program";
    for (const char* resources : RESOURCE_FOLDERS)
        CopyMissingResources(program, data.Path(), resources);
    for (const char* file : RESOURCE_FILES)
        CopyMissingResourceFile(program, data.Path(), file);
    PrepareQuorvelConf(program);
    {
        // The first start makes the company.
        CFakturaAplikace first;
        if (first.InitInstance() && first.gMainWindow)
            first.gMainWindow->DestroyWindow();
        plat::ProcessEvents(0);
    }
    {
        CFakturaAplikace app;
        if (app.InitInstance() && app.gMainWindow) {
            CHlavniOkno& frame = *app.gMainWindow;
            FillSampleInvoice(app.data.gCurrentInvoice);
            frame.ShowInvoiceRecord();
            if (mode == "delivery-note")
                frame.OpenDeliveryNoteWindow();
            else
                frame.RequestPrintKind(FORM_INVOICE_FRAMED);
            const char* ms = std::getenv("QV_DEMO_SHOW_MS");
            plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
            if (::IsWindow(frame.m_hWnd))
                frame.DestroyWindow();
            plat::ProcessEvents(0);
        }
    }
    plat::ShutdownPlatform();
    return 0;
}
