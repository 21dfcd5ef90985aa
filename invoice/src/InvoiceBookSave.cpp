// The save command of the main window: the invoice being edited into the invoice book.
#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/ItemPages.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"

namespace QuorvelUniDLL {

namespace {

const char kSaveCaption[] = "Uložení faktury";

// "series/number" of the invoice.
CString InvoiceLabel(const InvoiceFormRecord& invoice) {
    CString text;
    text.Format("%s/%d", invoice.seriesCode.text.GetString(), invoice.number);
    return text;
}

// "Číslo faktury <shown> bylo mezitím použito, faktura dostala další volné číslo <taken>."
CString NumberMovedText(const CString& shownLabel, const CString& label) {
    return "Číslo faktury " + shownLabel + " bylo mezitím použito, faktura dostala další volné číslo " +
           label + ".";
}

// Tells the outcome of a save that did not book the invoice. A cut connection, a full disk and
// the like have told the user in their own box already, with the reason.
void ShowNotBooked(HWND owner, GlobalTables& tables, InvoiceBookSaveResult result, const CString& label) {
    if (result == BOOK_CONNECTION_LOST || (result == BOOK_FAILED && DatabaseFailureToldInThisAction()))
        return;
    if (result == BOOK_TAKEN_MEANWHILE) {
        MessageBox(owner, "V tuto chvíli fakturu ukládá jiný uživatel. Tato verze faktury nebyla uložena.",
                   "Kniha faktur", MB_OK | MB_ICONINFORMATION);
        // The book as the database holds it now.
        ReloadStoreOdberatele_311(tables);
        ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
        return;
    }
    MessageBox(owner, "Faktura " + label + " nebyla uložena do knihy faktur.", kSaveCaption,
               MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CHlavniOkno::HoldInvoiceNumber(int number, bool taken) {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    invoice.number = number;
    invoice.numberShown = false;
    if (taken && app && app->tables.gStoreCiselnikDokladu)
        NoteBookedSeriesNumber(*app->tables.gStoreCiselnikDokladu, invoice.seriesCode.text, number);
    CString numberText;
    numberText.Format("%d", number);
    SetFieldText(INVOICE_FIELD_NUMBER, numberText);
    SaveWorkingFile();
}

bool CHlavniOkno::TakeShownNumber() {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (!invoice.numberShown || !app || !app->tables.gStoreKnihaFaktur)
        return true;
    const CString shownLabel = InvoiceLabel(invoice);
    int number = invoice.number;
    switch (TakeShownInvoiceNumber(*app->tables.gStoreKnihaFaktur, invoice, gCurrentCustomerIndex, number)) {
    case BOOK_SAVED:
        break;
    case BOOK_NO_SERIES:
        // Without its series the number is the form's own, as a typed one.
        invoice.numberShown = false;
        SaveWorkingFile();
        return true;
    default:
        return false; // told in the failure's box; the number stays only shown
    }
    HoldInvoiceNumber(number, true);
    const CString label = InvoiceLabel(invoice);
    if (label != shownLabel)
        MessageBox(m_hWnd, NumberMovedText(shownLabel, label), kSaveCaption, MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CHlavniOkno::BookShownInvoiceNumber(int recipient) {
    CFakturaAplikace* app = TheApp();
    GlobalTables& tables = app->tables;
    InvoiceFormRecord& invoice = CurrentInvoice();
    const CString shownLabel = InvoiceLabel(invoice);
    int number = invoice.number;
    const InvoiceBookSaveResult result =
        SaveShownInvoiceIntoBook(*tables.gStoreKnihaFaktur, *tables.gStoreOdberatele_311, invoice,
                                 gCurrentCustomerIndex, recipient, number);
    if (result == BOOK_NO_SERIES) {
        // Without its series the number is the form's own, asked about as a typed one.
        invoice.numberShown = false;
        SaveWorkingFile();
        return false;
    }
    if (result == BOOK_CONNECTION_LOST) {
        // The commit may have reached the server: the form holds the number tried, so that the
        // next save looks it up and asks before it writes over it.
        HoldInvoiceNumber(number, false);
        return true;
    }
    if (result != BOOK_SAVED) {
        ShowNotBooked(m_hWnd, tables, result, shownLabel);
        return true;
    }
    // The form holds the invoice as booked, under the number it got.
    TakeBookedAdvancesOut(invoice, tables.gStoreEvidenceZaloh);
    HoldInvoiceNumber(number, true);
    const CString label = InvoiceLabel(invoice);
    const CString booked = "Faktura " + label + " byla zaúčtována do knihy faktur.";
    if (label == shownLabel)
        MessageBox(m_hWnd, booked, kSaveCaption, MB_OK);
    else
        MessageBox(m_hWnd, NumberMovedText(shownLabel, label) + "\n" + booked, kSaveCaption,
                   MB_OK | MB_ICONINFORMATION);
    return true;
}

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
    const int recipient = invoicecore::CellInt(tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 2);
    // A number the form only shows is taken now; nobody booked it from this form before.
    if (invoice.numberShown && BookShownInvoiceNumber(recipient))
        return;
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
    const InvoiceBookSaveResult result =
        SaveInvoiceIntoBook(*tables.gStoreKnihaFaktur, *tables.gStoreOdberatele_311, invoice,
                            gCurrentCustomerIndex, recipient, booked.Booked());
    if (result == BOOK_SAVED) {
        if (TakeBookedAdvancesOut(invoice, tables.gStoreEvidenceZaloh))
            SaveWorkingFile();
        MessageBox(m_hWnd, "Faktura " + label + " byla zaúčtována do knihy faktur.", kSaveCaption, MB_OK);
    } else
        ShowNotBooked(m_hWnd, tables, result, label);
}

} // namespace QuorvelUniDLL
