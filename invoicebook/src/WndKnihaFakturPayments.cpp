// Payment entry of the invoice book: the payment window over the current receivable and the
// booking of what it holds.
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "plat/ui.h"

namespace QuorvelUniDLL {

namespace {

const char* const kBookingCaption = "Zaúčtování úhrady";

} // namespace

void WndKnihaFaktur::OpenPaymentEntry() {
    QuorvelDwRecord* receivable = CurrentReceivable();
    CFakturaAplikace* app = TheApp();
    if (!receivable || !app)
        return;
    CWnd* focus = CWnd::GetFocus();
    focusBeforePayment = focus ? focus->m_hWnd : nullptr;
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd))
        palette->BeginModalState();
    ReloadStorePokladna_211(app->tables);
    paymentWindow = new WndPlatba(this);
    paymentWindow->SetWindowText("Faktura č.  " + ReceivableText(*store, *receivable, RECEIVABLE_NUMBER));
    paymentWindow->amountCaption.SetWindowText(
        "Výše platby:  " + ReceivableText(*store, *receivable, RECEIVABLE_CURRENCY) + ":");
    CString rest;
    rest.Format("%.2f",
                RoundAmount(ReceivableAmount(*store, *receivable, RECEIVABLE_INVOICED), ROUND_2_DECIMALS) -
                    RoundAmount(ReceivableAmount(*store, *receivable, RECEIVABLE_PAID), ROUND_2_DECIMALS));
    paymentWindow->amountField.SetWindowText(rest);
    BeginModalState();
    paymentWindow->amountField.SetFocus();
}

void WndKnihaFaktur::BookPayment() {
    CFakturaAplikace* app = TheApp();
    WndPlatba* payment = paymentWindow && ::IsWindow(paymentWindow->m_hWnd) ? paymentWindow : nullptr;
    QuorvelDwRecord* receivable = CurrentReceivable();
    if (!app || !payment || !receivable)
        return;
    const int position = store->currentPosition;
    if (payment->document.seriesIndex < 0 || payment->documentField.GetText().IsEmpty()) {
        payment->PickPaymentDocument();
        if (payment->documentPick)
            payment->documentPick->SetWindowText("NÁPOVĚDA:  Vyberte prosím doklad o zaplacení");
        return;
    }
    double amount = 0;
    if (!ParsePaymentAmount(payment->amountField.GetText(), amount)) {
        ::MessageBox(payment->m_hWnd, "Neplatná výše platby.\nÚhrada nebyla zaúčtována.", kBookingCaption,
                     MB_OK);
        payment->amountField.SetFocus();
        return;
    }
    DateInt date = 0;
    if (!ParsePaymentDate(payment->dateField.GetText(), date)) {
        ::MessageBox(payment->m_hWnd, "Neplatné datum platby.\nÚhrada nebyla zaúčtována.", kBookingCaption,
                     MB_OK);
        payment->dateField.SetFocus();
        return;
    }
    const PaymentDocument document = payment->document;
    const CString numberText = ReceivableText(*store, *receivable, RECEIVABLE_NUMBER);
    PaymentBooking booking;
    booking.kind = document.kind;
    booking.receivableIndex = receivable->index;
    booking.date = date;
    booking.amount = amount;
    booking.invoiceSeries = ReceivableText(*store, *receivable, RECEIVABLE_SERIES);
    booking.invoiceNumber = static_cast<int>(ReceivableAmount(*store, *receivable, RECEIVABLE_NUMBER));
    booking.text = ReceivableText(*store, *receivable, RECEIVABLE_TEXT);
    booking.customer = static_cast<int>(ReceivableAmount(*store, *receivable, RECEIVABLE_CUSTOMER));
    booking.currency = ReceivableText(*store, *receivable, RECEIVABLE_CURRENCY);
    booking.documentCode = document.code;
    booking.documentNumber = document.number;
    booking.takeNumberFromSeries = document.kind == 'H' ? document.seriesIndex : -1;
    QuorvelDw* payments = document.kind == 'H'   ? app->tables.gStorePokladna_211
                          : document.kind == 'B' ? app->tables.gStoreBankovniUcty_221
                                                 : app->tables.gStoreEvidenceZapoctu;
    if (!payments)
        return;
    const PaymentBookingResult result =
        QuorvelUniDLL::BookPayment(*store, *payments, booking, app->tables.gStoreCiselnikDokladu);
    if (!result.booked) {
        payment->amountField.SetFocus();
        return;
    }
    if (document.kind == 'H') {
        app->data.paymentDocumentSeries = document.code;
        app->data.paymentDocumentNumber = result.documentNumber;
    }
    const HWND remembered = focusBeforePayment;
    payment->DestroyWindow();
    store->currentPosition = position;
    DataSrcRecord(std::max(0, position));
    UpdateTotals();
    const char* message = document.kind == 'H' ? "Platba v hotovosti byla zaúčtována"
                          : document.kind == 'B'
                              ? "Bezhotovostní platba byla zaúčtována"
                              : "Bezhotovostní platba byla zaúčtována a zapsána do evidence zápočtů";
    ::MessageBox(m_hWnd, message, "Úhrada faktury " + numberText, MB_OK);
    if (remembered && ::IsWindow(remembered))
        ::SetFocus(remembered);
}

void WndKnihaFaktur::EndPaymentEntry() {
    paymentWindow = nullptr;
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd) && palette->InModalState())
        palette->EndModalState();
    if (InModalState())
        EndModalState();
    SetActiveWindow();
    const HWND target = focusBeforePayment;
    focusBeforePayment = nullptr;
    if (target && ::IsWindow(target))
        ::SetFocus(target);
    else
        SetFocus();
}

} // namespace QuorvelUniDLL
