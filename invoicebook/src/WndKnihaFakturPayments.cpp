// Payment entry of the invoice book: the payment window over the current receivable and the
// booking of what it holds.
#include <algorithm>

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "plat/ui.h"
#include "ui/GridRules.h"

namespace QuorvelUniDLL {

namespace {

// Takes a payment for one receivable and books it into cash, bank or offset records.
// OpenPaymentEntry remembers the receivable by index and the focused window by handle, then puts
// the book into modal state. BookPayment guards BookPaymentOnce against re-entry, because the
// message boxes and the overpayment question run their own message loops. For the same reason
// window handles are checked again after each such call before anything is touched. After a
// successful booking the payment window closes and the paid line is brought back into view;
// EndPaymentEntry undoes the modal state and restores the focus.
const char* const kBookingCaption = "Zaúčtování úhrady";

} // namespace

void WndKnihaFaktur::OpenPaymentEntry() {
    QuorvelDwRecord* receivable = CurrentReceivable();
    CFakturaAplikace* app = TheApp();
    if (!receivable || !app)
        return;
    // Taken before the payment window is created, since that window moves the focus. A handle is
    // kept because it can be tested later even if the window has gone.
    CWnd* focus = CWnd::GetFocus();
    focusBeforePayment = focus ? focus->m_hWnd : nullptr;
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd))
        palette->BeginModalState();
    ReloadStorePokladna_211(app->tables);
    // The index, not the position or the pointer, is kept: BookPaymentOnce looks up the position
    // again from it.
    paymentReceivable = receivable->index;
    paymentWindow = new WndPlatba(this);
    paymentWindow->SetWindowText("Faktura č.  " + ReceivableText(*store, *receivable, RECEIVABLE_NUMBER));
    paymentWindow->amountCaption.SetWindowText(
        "Výše platby:  " + ReceivableText(*store, *receivable, RECEIVABLE_CURRENCY) + ":");
    CString rest;
    // The offered amount is what remains, each side rounded first: 1210.00 invoiced and 500.00
    // paid offers 710.00. An overpaid invoice offers a negative amount.
    rest.Format("%.2f",
                RoundAmount(ReceivableAmount(*store, *receivable, RECEIVABLE_INVOICED), ROUND_2_DECIMALS) -
                    RoundAmount(ReceivableAmount(*store, *receivable, RECEIVABLE_PAID), ROUND_2_DECIMALS));
    paymentWindow->amountField.SetWindowText(rest);
    BeginModalState();
    paymentWindow->amountField.SetFocus();
}

// True means the booking may go on. The question appears only when the payment exceeds what is
// still open.
bool WndKnihaFaktur::ConfirmOverpayment(WndPlatba& payment, const CString& currency, double amount,
                                        double invoiced, double paid) {
    const double rest = RoundAmount(invoiced, ROUND_2_DECIMALS) - RoundAmount(paid, ROUND_2_DECIMALS);
    // An already overpaid invoice counts as having nothing open. With 1000 invoiced and 1200 paid,
    // rest is -200 and open is 0, so a payment of 100 is all surplus.
    const double open = std::max(0.0, rest);
    // With 600 open, a payment of 650 gives a surplus of 50. The outer rounding removes the tiny
    // binary remainder of the subtraction, which could otherwise raise the question for an exact
    // payment.
    const double surplus = RoundAmount(RoundAmount(amount, ROUND_2_DECIMALS) - open, ROUND_2_DECIMALS);
    if (surplus <= 0)
        return true;
    CString question;
    question.Format("Platba %.2f %s převyšuje částku zbývající k úhradě (%.2f %s) o %.2f %s.\n\n"
                    "Zaúčtovat platbu i s přeplatkem ?",
                    RoundAmount(amount, ROUND_2_DECIMALS), currency.GetString(), open, currency.GetString(),
                    surplus, currency.GetString());
    return ::MessageBox(payment.m_hWnd, question, kBookingCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void WndKnihaFaktur::BookPayment() {
    // A second request that arrives while a message box is open ends here, so one payment is not
    // booked twice at once.
    if (bookingPayment)
        return;
    bookingPayment = 1;
    // The handle is copied because the book may be destroyed during booking. Its members may then
    // no longer be touched, so the flag is reset only if the window still exists.
    const HWND self = m_hWnd;
    BookPaymentOnce();
    if (::IsWindow(self))
        bookingPayment = 0;
}

void WndKnihaFaktur::BookPaymentOnce() {
    CFakturaAplikace* app = TheApp();
    WndPlatba* payment = paymentWindow && ::IsWindow(paymentWindow->m_hWnd) ? paymentWindow : nullptr;
    // The receivable the window was opened for, wherever the store holds it now.
    int position = store ? store->FindPosition(paymentReceivable) : -1;
    QuorvelDwRecord* receivable = position >= 0 ? store->viewOrder[position] : nullptr;
    if (!app || !payment || !receivable)
        return;
    // Without a payment document the pick list opens and nothing is booked; the user has to start
    // the booking again after choosing.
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
    // The handle, document and invoice number are copied now because they are needed after points
    // where the payment window may be gone.
    const HWND paymentHandle = payment->m_hWnd;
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
    // Only kind 'H' takes its number from the series; other kinds pass -1 and keep the number
    // already in the document.
    booking.takeNumberFromSeries = document.kind == 'H' ? document.seriesIndex : -1;
    // The repeat of a payment whose commit went unheard is the same payment: it carries the same
    // key and finds the payment booked, without the overpayment question.
    booking.actionKey = pendingPayment.KeyFor(PaymentWhat(booking, document.seriesIndex));
    // Any kind other than 'H' or 'B' goes to the offset records.
    QuorvelDw* payments = document.kind == 'H'   ? app->tables.gStorePokladna_211
                          : document.kind == 'B' ? app->tables.gStoreBankovniUcty_221
                                                 : app->tables.gStoreEvidenceZapoctu;
    if (!payments)
        return;
    // What remains is read in the payment's transaction, so a payment another station booked
    // meanwhile counts. The question's own loop may run anything: the window must still be there.
    const auto confirm = [&](double invoiced, double paid) {
        return ConfirmOverpayment(*payment, booking.currency, amount, invoiced, paid) &&
               ::IsWindow(paymentHandle) && payment == paymentWindow;
    };
    // The namespace must be written out: inside this class the plain name finds the member
    // BookPayment, which takes no arguments.
    const PaymentBookingResult result =
        QuorvelUniDLL::BookPayment(*store, *payments, booking, app->tables.gStoreCiselnikDokladu, confirm);
    // Checked before payment is used again. Comparing with paymentWindow as well catches an entry
    // that has ended or been replaced by another.
    if (!::IsWindow(paymentHandle) || payment != paymentWindow)
        return;
    // Looked up again, so the position from before the booking is not relied on.
    position = store->FindPosition(paymentReceivable);
    // The pending key is retired only after a confirmed booking; after a failure it remains for
    // the repeat.
    if (result.booked)
        pendingPayment.Done();
    // If nothing was booked, the window stays open with its entries so that the user can correct
    // or repeat them.
    if (!result.booked || position < 0) {
        payment->amountField.SetFocus();
        return;
    }
    // The series and number of the last cash document are remembered in the application data.
    if (document.kind == 'H') {
        app->data.paymentDocumentSeries = document.code;
        app->data.paymentDocumentNumber = result.documentNumber;
    }
    // Copied before the window is destroyed, because EndPaymentEntry empties the member.
    const HWND remembered = focusBeforePayment;
    // A button or another window that had the focus gets it back; a cell gives way to the paid line.
    const bool rememberedOther =
        remembered && ::IsWindow(remembered) && !IsCellWindow(CWnd::FromHandle(remembered));
    const int pageFirst = firstPosition;
    payment->DestroyWindow();
    // The paid invoice stays current and in view, so the next payment goes where the user looks.
    CWnd* paidCell = KeepPaidReceivableCurrent(position, pageFirst, remembered);
    UpdateTotals();
    // A payment found already booked is reported as such, whatever its kind.
    const char* message =
        result.doneBefore      ? "Platba byla zaúčtována již před přerušením spojení se serverem."
        : document.kind == 'H' ? "Platba v hotovosti byla zaúčtována"
        : document.kind == 'B' ? "Bezhotovostní platba byla zaúčtována"
                               : "Bezhotovostní platba byla zaúčtována a zapsána do evidence zápočtů";
    if (paidCell)
        paidCell->SetFocus();
    ::MessageBox(m_hWnd, message, "Úhrada faktury " + numberText, MB_OK);
    // The message box ran its own loop, so both candidates are tested again before either gets the
    // focus.
    if (rememberedOther && ::IsWindow(remembered))
        ::SetFocus(remembered);
    else if (paidCell && ::IsWindow(paidCell->m_hWnd))
        paidCell->SetFocus();
}

// Returns the cell that should take the focus, or nullptr if the line is not shown or has no built
// cell.
CWnd* WndKnihaFaktur::KeepPaidReceivableCurrent(int position, int pageFirst, HWND remembered) {
    store->currentPosition = position;
    auto lineShowing = [&]() {
        for (int line = 0; line < lines; ++line)
            if (GridLinePosition(lineNumbers[line].GetText()) == position)
                return line;
        return -1;
    };
    // The page the user was looking at is tried first; only if the paid line is not on it does the
    // grid start at that line.
    DataSrcRecord(std::max(0, pageFirst));
    int line = lineShowing();
    if (line < 0) {
        DataSrcRecord(position);
        line = lineShowing();
    }
    if (line < 0 || columns < 1)
        return nullptr;
    int column = 0;
    for (int k = 0; k < builtCells; ++k)
        if (remembered && cells[k].m_hWnd == remembered)
            column = k % columns;
    const int k = line * columns + column;
    if (k >= builtCells)
        return nullptr;
    currentLine = line;
    rememberedCell = &cells[k];
    return &cells[k];
}

void WndKnihaFaktur::EndPaymentEntry() {
    // Cleared first, so a booking still in progress sees that its window is no longer the current
    // one.
    paymentWindow = nullptr;
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd) && palette->InModalState())
        palette->EndModalState();
    // Both modal states end before the focus is set, because a disabled window cannot take it.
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
