// The main window's tool windows of the items and the print: the item pages window (rows 11-310
// and the discount rows) and the print command with its checks and the print selection window.
#include "MainFormPlaces.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/OperaceTiskoveLumoWnd.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "invoice/VatRecap.h"
#include "plat/ui.h"

namespace QuorvelUniDLL {

namespace {

// Records the window in main before the modal state begins; CurrentPage and both openers test the
// itemPagesOpen value set here. The owner is set after the window is shown, so its creation code
// cannot use it.
PolozkyCFrameWnd* OpenPages(CHlavniOkno& main, int firstRow, int mode, const CString& kind) {
    auto* pages = new PolozkyCFrameWnd(firstRow, mode, kind);
    pages->ShowWindow(SW_SHOW);
    pages->CenterWindow();
    pages->owner = &main;
    main.itemPagesWindow = pages;
    main.itemPagesOpen = 1;
    main.BeginModalState();
    return pages;
}

} // namespace

void CHlavniOkno::OpenItemPages() {
    // One flag serves both kinds of pages, so the items and the discount rows are not opened
    // together.
    if (itemPagesOpen)
        return;
    OpenPages(*this, ITEM_PAGES_FIRST_ROW, ITEM_PAGES_ITEMS, itemSourceLetter);
}

void CHlavniOkno::OpenDiscountRows() {
    if (itemPagesOpen)
        return;
    PolozkyCFrameWnd* pages = OpenPages(*this, DISCOUNT_FIRST_ROW, ITEM_PAGES_DISCOUNTS, "Sl");
    pages->SetWindowText("Slevy");
    pages->PickForRow(1);
}

void CHlavniOkno::OnWizardSeriesClosed() {
    CFakturaAplikace* app = TheApp();
    if (!app || app->data.gNewInvoiceWizard != 1)
        return;
    // The series chosen is still being taken: the step follows once the form holds its number.
    if (seriesTakeRunning) {
        // Nothing of the step has been done at this point; the flag records that it is still owed.
        wizardStepWaiting = true;
        return;
    }
    OnSetToday();
    OnComputeDueDate();
    // Both delete questions are asked here. A refusal of either ends the wizard, with the dates
    // already set.
    if (DeleteAllItems() != 1) {
        app->data.gNewInvoiceWizard = 0;
        return;
    }
    app->data.gRowPickMode = 1;
    // An opener registered in gItemPagesOpeners takes precedence over the member function.
    if (gItemPagesOpeners.pickSourceForRow)
        gItemPagesOpeners.pickSourceForRow(*this, this);
    else
        PickSourceForRow(this);
    // In FieldRect's numbering, (10 - 9) / 7 = row 0 and (10 - 9) % 7 = column 1.
    pickTargetField = 10; // the first row's name
}

void CHlavniOkno::OnPrint() {
    CFakturaAplikace* app = TheApp();
    if (!app || !CheckInvoiceDates())
        return;
    InvoiceFormRecord& invoice = CurrentInvoice();
    // For a non-payer, Yes converts every row and goes on. No brings a second warning, where
    // another No stops the print and Yes continues with the rows unchanged.
    if (app->settings.gVatPayer != 1 && !AllSelectedItemsOutsideVat(invoice)) {
        if (MessageBox(
                m_hWnd,
                "Nejste plátce DPH a máte použitu některou sazbu DPH. Nastavit všechny řádky ve faktuře "
                "pro neplátce DPH?",
                "Poradce", MB_YESNO | MB_ICONWARNING) == IDYES) {
            SetAllItemsOutsideVat(invoice);
            ShowInvoiceRecord(); // writes the working file
        } else if (MessageBox(
                       m_hWnd,
                       "Pozor faktura je chybná! Nejste plátce DPH a máte použitu některou sazbu DPH. U "
                       "některých položek bude započítána DPH a součet na faktuře bude obsahovat i tuto "
                       "DPH.\n\nPřesto pokračovat?",
                       "Poradce", MB_YESNO | MB_ICONWARNING) == IDNO) {
            return;
        }
    }
    // Runs after the possible conversion above, so it judges the changed rows. The && keeps the
    // question back unless the check fails.
    if (!ReverseChargeNotMixed(invoice) &&
        MessageBox(
            m_hWnd,
            "Pozor, ve faktuře je použito přenesení daňové povinnosti (znaky DPH p nebo P) a současně "
            "jsou použity běžné sazby DPH (znaky S, Z nebo D).\n\nPoložky se sazbami S a Z bez přenesení "
            "daňové povinnosti nebudou započítány do faktury.\n\n\nVytisknout chybnou fakturu tak jak "
            "je?",
            "Kontrola přenesení daňové povinnosti", MB_YESNO | MB_ICONWARNING) == IDNO)
        return;
    // A repeated print command while the selection window is open just gives that window the
    // focus, without a second modal state.
    if (app->data.gToolWindowTable.gPrintSelectionOpen == 0) {
        printSelectionWindow =
            new OperaceTiskoveLumoWnd(this, app->tables.gQuickPrintTable, app->tables.gStoreObdobi);
        printSelectionWindow->ShowWindow(SW_SHOW);
        printSelectionWindow->CenterWindow(this);
        BeginModalState();
    } else if (printSelectionWindow && ::IsWindow(printSelectionWindow->m_hWnd)) {
        printSelectionWindow->SetFocus();
    }
}

} // namespace QuorvelUniDLL
