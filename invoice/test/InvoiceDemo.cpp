// Shows the main window with a sample invoice for a while (QV_DEMO_SHOW_MS, 8000 ms by default),
// so that scripts/screenshot.sh can take a picture of it; --width N lays it out for a screen N
// pixels wide:
//   scripts/screenshot.sh form.png --wait 6 build/invoice/invoice_demo
//   scripts/screenshot.sh compact.png --wait 6 build/invoice/invoice_demo --width 999
// A mode opens a tool window over the form: pages (the item pages on rows 11-30), operations
// (the item operations), print (the print selection):
//   scripts/screenshot.sh pages.png --wait 6 build/invoice/invoice_demo pages
// The mode "forms" opens the book of saved forms over it, "titles" the invoice titles:
//   scripts/screenshot.sh forms.png --wait 6 build/invoice/invoice_demo forms
//   scripts/screenshot.sh titles.png --wait 6 build/invoice/invoice_demo titles
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FbTestSupport.h"
#include "InvoiceTestSupport.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTableLoad.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/OperaceTiskoveLumoWnd.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "plat/wnd.h"

using namespace QuorvelUniDLL;

namespace {

// The sample: five selected rows at three rates and a text row, rounded to whole crowns.
void FillSampleInvoice(InvoiceFormRecord& invoice) {
    ResetCurrentInvoice(invoice);
    invoice.number = 2026015;
    invoice.issueDate = 20261214;
    invoice.vatDate = 20261214;
    invoice.dueDate = 20261228;
    invoice.orderNumber = MakeStoredText("OBJ-2026/118");
    invoice.paymentMethod = MakeStoredText("Převodem");
    invoice.constantSymbol = MakeStoredText("0308");
    invoice.headerText1 = MakeStoredText("Fakturujeme Vám za dodávku materiálu dle Vaší objednávky:");
    invoice.headerText2 = MakeStoredText("Děkujeme za Vaši objednávku.");
    invoice.currency = MakeStoredText("CZK");
    invoice.totalRounding = 1;
    invoice.vatRounding = 3;
    invoice.items[0] = invoicetest::Item('Z', 1250, 4, ITEM_SELECTED, "Cihla plná CP 290x140x65, paleta");
    invoice.items[1] = invoicetest::Item('Z', 89.9, 12, ITEM_SELECTED, "Malta zdicí MC 10, pytel 25 kg");
    invoice.items[2] = invoicetest::Item('S', 420, 2.5, ITEM_SELECTED, "Dřevěné hranoly 100x100, bm");
    invoice.items[3] = invoicetest::Item('D', 315, 1, ITEM_SELECTED, "Odborná publikace Stavíme z cihel");
    invoice.items[4] = invoicetest::Item('Z', 650, 3, 0, "Doprava - nevybraná položka");
    invoice.items[5] = invoicetest::Item('Z', 0, 0, ITEM_SELECTED, "Dodací list č. 2026/311");
    for (int i : {0, 1, 2, 3, 4})
        invoice.items[i].unit = MakeStoredText(i == 2 ? "bm" : "ks");
}

// Rows of the item pages: a few named rows on the first page, one found.
void FillSamplePages(InvoiceFormRecord& invoice) {
    const char* names[] = {"Střešní taška Bobrovka, ks", "Hřebenáč drážkový", "Latě 40x60, bm",
                           "Fólie pod krytinu, role 75 m2", "Okapový žlab 125 mm, 4 m"};
    for (int i = 0; i < 5; ++i) {
        invoice.items[10 + i] = invoicetest::Item(i == 3 ? 'S' : 'Z', 18.5 + 40 * i, 10 + i,
                                                  i == 4 ? 0 : ITEM_SELECTED, names[i]);
        invoice.items[10 + i].unit = MakeStoredText(i == 2 ? "bm" : "ks");
    }
    invoice.items[11].flags |= ITEM_FOUND;
}

// The tool window of the mode over the form.
void OpenDemoWindow(const std::string& mode, CHlavniOkno& frame, QuorvelDw* quickPrint) {
    if (mode == "pages")
        frame.OpenItemPages();
    else if (mode == "operations")
        frame.OnOperations();
    else if (mode == "print")
        (new OperaceTiskoveLumoWnd(&frame, quickPrint, nullptr))->ShowWindow(SW_SHOW);
    else if (mode == "forms")
        frame.OnWorkingForms();
    else if (mode == "titles")
        frame.OpenInvoiceTitles();
}

// Saved forms by name in a record file shaped like the forms table's first 14 columns.
QuorvelDw* SampleSavedForms() {
    const char* const names[] = {
        "Měsíční servis kotelny, Stavebniny Horák", "Dodávka cihel, paleta, Stavba Na Vyhlídce",
        "Rozpracovaná faktura - doprava a montáž",  "Dodací list - malta a hranoly",
        "Měsíční servis kotelny, Stavebniny Horák", "Záloha na materiál 2026"};
    const int count = static_cast<int>(sizeof names / sizeof names[0]);
    std::vector<std::pair<std::string, int>> columns = {{"CISLOFA", DW_INT}};
    for (int c = 1; c < 14; ++c)
        columns.push_back({"SLOUPEC" + std::to_string(c), c < 6 ? DW_INT : DW_INTCSTRING});
    dwtest::DwBytes b;
    b.Head(count, count, columns);
    for (int i = 0; i < count; ++i) {
        b.I32(i + 1).U32(DW_REC_SHOWN).I32(2026001 + i);
        for (int c = 1; c < 6; ++c)
            b.I32(0);
        for (int c = 6; c < 13; ++c)
            b.Text("");
        b.Text(names[i]);
    }
    dwtest::WriteFile("data\\VZORYFAKTUR.dw", b.str());
    return new QuorvelDw("data\\VZORYFAKTUR.dw", -1);
}

// The ten titles of a new company, the second one current.
void SampleTitles(InvoiceTitles& titles) {
    const char* const texts[] = {"FAKTURA - DAŇOVÝ DOKLAD",
                                 "FAKTURA",
                                 "ZÁLOHOVÁ FAKTURA",
                                 "PROFORMA FAKTURA",
                                 "OPRAVNÝ DAŇOVÝ DOKLAD",
                                 "DOBROPIS",
                                 "VRUBOPIS",
                                 "DAŇOVÝ DOKLAD K PŘIJATÉ PLATBĚ",
                                 "OBJEDNÁVKA",
                                 "NABÍDKA"};
    for (int k = 0; k < 10; ++k)
        titles[k] = InvoiceTitle{texts[k], k == 1 ? "1" : "0"};
}

} // namespace

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::string mode;
    if (argc > 2 && std::string(argv[1]) == "--width")
        plat::PinScreen(std::atoi(argv[2]), 1024, 96);
    else if (argc > 1)
        mode = argv[1];
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    fbtest::TempFolder data;
    plat::PrepareDataFolder(data.Path());
    std::filesystem::create_directories("data");
    std::filesystem::copy_file(QV_LOGO_FILE, "lumo.bmp");
    std::ofstream("zodedev.dtw").flush();
    {
        CFakturaAplikace app;
        app.data.productData.gProgramCaption = "Morvanika Quorvel";
        app.settings.gVatPayer = 1;
        auto rates = invoicetest::RatesStore();
        app.tables.gStoreSazbyDph = rates.release();
        SampleTitles(app.data.gInvoiceTitles);
        if (mode == "forms")
            app.tables.gStoreVzoryFaktur = SampleSavedForms();
        auto* frame = new CHlavniOkno();
        app.gMainWindow = frame;
        FillSampleInvoice(app.data.gCurrentInvoice);
        FillSamplePages(app.data.gCurrentInvoice);
        auto quickPrint = invoicetest::StationStore("rychlotisk.dw", {{0, 1}, {0, 2}, {0, 1}});
        frame->ShowInvoiceRecord();
        frame->SetFieldText(INVOICE_FIELD_CUSTOMER, "Stavebniny Horák s.r.o. - Olomouc");
        frame->SetFieldText(INVOICE_FIELD_RECIPIENT, "Stavba Na Vyhlídce - Prostějov");
        frame->SetDataCaption("Data: Hlavní firma, přihlášen: Admin");
        frame->ColourItemRows();
        frame->ApplyLabelBackgrounds();
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->UpdateWindow();
        OpenDemoWindow(mode, *frame, quickPrint.get());
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        plat::ProcessEvents(0);
    }
    plat::ShutdownPlatform();
    return 0;
}
