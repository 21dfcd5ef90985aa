// The save command of the main window: the invoice being edited into the invoice book.
#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceCustomer.h"
#include "plat/ui.h"

namespace QuorvelUniDLL {

namespace {

const char kSaveCaption[] = "Uložení faktury";

// "series/number" of the invoice.
CString InvoiceLabel(const InvoiceFormRecord& invoice) {
    CString text;
    text.Format("%s/%d", invoice.seriesCode.text.GetString(), invoice.number);
    return text;
}

} // namespace

void CHlavniOkno::SaveInvoiceToBook() {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreKnihaFaktur || !app->tables.gStoreOdberatele_311)
        return;
    GlobalTables& tables = app->tables;
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (!CheckInvoiceDates() || !ConfirmReverseChargeMix(invoice, m_hWnd))
        return;
    const CString label = InvoiceLabel(invoice);
    if (MessageBox(m_hWnd, "Zapsat fakturu " + label + " do knihy faktur?", kSaveCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        MessageBox(m_hWnd, "Faktura " + label + " nebyla uložena do knihy faktur.", kSaveCaption,
                   MB_OK | MB_ICONQUESTION);
        return;
    }
    CWaitCursor wait;
    const BookedInvoice booked =
        LookUpBookedInvoice(*tables.gStoreKnihaFaktur, invoice.number, invoice.seriesCode.text);
    // The look-up met a connection the server cut and asked the user to repeat the save: not
    // knowing whether the invoice is booked, it is not saved now (the form stays as it is).
    if (booked.connectionLost)
        return;
    if (booked.Booked() && MessageBox(m_hWnd, "Tato faktura je již v  knize faktur. Přepsat ?", kSaveCaption,
                                      MB_YESNO | MB_ICONQUESTION) != IDYES) {
        MessageBox(m_hWnd, "Faktura nebyla přepsána", "Uložení faktury zrušeno", MB_OK);
        return;
    }
    const int recipient = invoicecore::CellInt(tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 2);
    switch (SaveInvoiceIntoBook(*tables.gStoreKnihaFaktur, *tables.gStoreOdberatele_311, invoice,
                                gCurrentCustomerIndex, recipient, booked.Booked())) {
    case BOOK_SAVED:
        MessageBox(m_hWnd, "Faktura " + label + " byla zaúčtována do knihy faktur.", kSaveCaption, MB_OK);
        break;
    case BOOK_TAKEN_MEANWHILE:
        MessageBox(m_hWnd, "V tuto chvíli fakturu ukládá jiný uživatel. Tato verze faktury nebyla uložena.",
                   "Kniha faktur", MB_OK | MB_ICONINFORMATION);
        // The book as the database holds it now.
        ReloadStoreOdberatele_311(tables);
        ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
        break;
    case BOOK_FAILED:
        MessageBox(m_hWnd, "Faktura " + label + " nebyla uložena do knihy faktur.", kSaveCaption,
                   MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

} // namespace QuorvelUniDLL
