// The main window's invoice book commands: the book, the advances menu, the sample receipt and
// the receipt road's payment date, amount, cash series and booking.
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/UserRights.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/PrintEventCode.h"
#include "invoicebook/BookFilters.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndZalohyMenu.h"
#include "invoiceprint/InvoicePrintForm.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

namespace {

constexpr int EV_PAYMENT_DATE_ENTERED = 5014;
constexpr int EV_PAYMENT_AMOUNT_ENTERED = 5015;
const char* const kRoadCaption = "Platba faktury vydané";

// The receivables store and the view position of the form's invoice in it (-1 for none).
int FormReceivable(CFakturaAplikace& app) {
    // The result is a position in viewOrder, not a record index. It is -1 both when the store is
    // missing and when the invoice is not in the book, so a caller that gets 0 or more may use
    // gStoreOdberatele_311 without a null test of its own.
    QuorvelDw* receivables = app.tables.gStoreOdberatele_311;
    const InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
    return receivables ? FindReceivable(*receivables, invoice.number, invoice.seriesCode.text) : -1;
}

// Whether the quick-print table includes one of its rows (include flag in column 3).
bool QuickPrintIncludes(QuorvelDw* table, std::initializer_list<int> rows) {
    // A missing table and rows past the table's end count as not included, and one flagged row
    // among those asked for is enough. The flag is read by atoi, so an empty or non-numeric text
    // is 0 and does not include the row.
    for (int row : rows)
        if (table && row < static_cast<int>(table->viewOrder.size()) &&
            std::atoi(table->GetRecordTexts(row)[3].GetString()) == 1)
            return true;
    return false;
}

} // namespace

void CHlavniOkno::OnButArchivFaktur() {
    CFakturaAplikace* app = TheApp();
    if (!app ||
        !CheckAccessRight(gRightKnihaPohledavekRW, ACCESS_RECEIVABLES, app->tables.gStoreParamFirma, m_hWnd))
        return;
    CWaitCursor wait;
    // A list that could not be read (its box shown) opens no book on empty or old rows.
    if (ReloadStoreAdresy(app->tables) < 0 || ReloadStoreOdberatele_311(app->tables) < 0)
        return;
    // Entered only once the right is checked and both lists are read, so none of the early returns
    // above leaves the main window in its modal state with no book open.
    BeginModalState();
    RECT r;
    GetWindowRect(&r);
    // The book is placed from the main window's corner, 795 wide and 590 high: with the corner at
    // 100, 80 it covers 100 to 895 across and 130 to 720 down.
    auto* book = new WndKnihaFaktur(app->tables.gStoreOdberatele_311,
                                    RECT{r.left, r.top + 50, r.left + 795, r.top + 640});
    app->data.gToolWindowTable.invoiceBook = book;
    book->ShowWindow(SW_SHOW);
    book->SetIcon(app->gAppIcon, TRUE);
    book->owner = this;
    book->ConfigureBook();
    book->ApplyBookFilters();
}

void CHlavniOkno::OnAdvances() {
    CFakturaAplikace* app = TheApp();
    auto* advances = new WndZalohyMenu(this);
    // The application object is needed here for the icon alone; without it the menu still opens.
    if (app)
        advances->SetIcon(app->gAppIcon, TRUE);
    advances->CenterWindow();
    advancesMenuWindow = advances;
    advancesMenuOpen = 1;
    BeginModalState();
}

// Shows a receipt for the form's whole total with today's date. Unlike the receipt road it takes
// no number from a cash series and books nothing, so it can be repeated freely.
void CHlavniOkno::OnSampleReceipt() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    CString amount, output;
    amount.Format("%.2f", app->data.gCurrentInvoice.total);
    const CString heading = GetReceiptTitle(*this);
    const CString document =
        LayoutReceiptCompact(*this, output, FormatDateInt(TodayInt()), amount, CString(), heading);
    ShowDocumentWindow(heading, document, this);
}

// First step of the receipt road. The date box leads to the amount box, that one to the choice of
// a cash series, and the chosen series to the print, after which the booking is offered. Both
// boxes live in paymentBox, one at a time.
void CHlavniOkno::AskPaymentDate() {
    paymentBox = new QuorvelInputBox("Datum úhrady", "Zadejte datum úhrady", this, EV_PAYMENT_DATE_ENTERED,
                                     false, CString(), RECT{100, 50, 555, 250}, 30, 30, 420, 55);
    paymentBox->ShowWindow(SW_SHOW);
    paymentBox->UpdateWindow();
    paymentBox->CenterWindow();
    paymentBox->field.kind = QLK_DATE;
    // Today, selected: typing replaces it.
    paymentBox->SetInputText(FormatDateInt(TodayInt()));
    paymentBox->field.SetFocus();
}

void CHlavniOkno::OnPaymentDateEntered() {
    if (!paymentBox || !::IsWindow(paymentBox->m_hWnd))
        return;
    // Only a calendar day goes on: the receipt takes its number and its print after this box, and
    // the booking needs the date.
    CString date;
    if (!ReadTypedDate(paymentBox->GetResultText(), date)) {
        ::MessageBox(paymentBox->m_hWnd, "Neplatné datum platby.", kRoadCaption, MB_OK | MB_ICONWARNING);
        paymentBox->field.SetFocus();
        return;
    }
    // The text kept is the one ReadTypedDate gave back, not what was typed; BookCashPayment parses
    // it again when the payment is booked.
    receiptPaymentDateText = date;
    paymentBox->DestroyWindow();
    // Cleared before the next step, because AskPaymentAmount puts its own box into the same
    // member; clearing it afterwards would lose that box.
    paymentBox = nullptr;
    AskPaymentAmount();
}

void CHlavniOkno::AskPaymentAmount() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    paymentBox = new QuorvelInputBox("Platba faktury", "Zadejte výši úhrady", this, EV_PAYMENT_AMOUNT_ENTERED,
                                     false, CString(), RECT{100, 50, 555, 250}, 30, 30, 420, 55);
    paymentBox->ShowWindow(SW_SHOW);
    paymentBox->UpdateWindow();
    paymentBox->field.kind = QLK_AMOUNT;
    // Stays 0 when the invoice is not in the receivables book, and the whole total is then
    // offered.
    double paid = 0;
    if (const int position = FormReceivable(*app); position >= 0) {
        QuorvelDw& receivables = *app->tables.gStoreOdberatele_311;
        const QuorvelDwRecord& receivable = *receivables.viewOrder[position];
        paid = ReceivableAmount(receivables, receivable, RECEIVABLE_PAID);
        receiptAmountStillDue = ReceivableAmount(receivables, receivable, RECEIVABLE_INVOICED) - paid;
    }
    CString prefill;
    // The offer is the form's total less what the book shows as paid: 1210.00 with 210.00 paid
    // gives 1000.00. It is only a proposal, the user may type another amount.
    prefill.Format("%.2f", app->data.gCurrentInvoice.total - paid);
    paymentBox->SetInputText(prefill);
}

void CHlavniOkno::OnPaymentAmountEntered() {
    if (!paymentBox || !::IsWindow(paymentBox->m_hWnd))
        return;
    const CString text = paymentBox->GetResultText();
    // Parsed only to check the text. The text itself is what the road carries on, and
    // BookCashPayment parses it again with the same function.
    double amount = 0;
    if (!ParsePaymentAmount(text, amount)) {
        ::MessageBox(m_hWnd, "Neplatná výše platby.", kRoadCaption, MB_OK);
        paymentBox->field.SetFocus();
        return;
    }
    receiptAmountText = text;
    paymentBox->DestroyWindow();
    paymentBox = nullptr;
    PickDocumentSeriesTypeH();
}

void CHlavniOkno::OnPaymentSeriesChosen() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* series = app ? app->tables.gStoreCiselnikDokladu : nullptr;
    if (!series || !series->fbSql || !series->fbSql->connection || series->currentPosition < 0 ||
        series->currentPosition >= static_cast<int>(series->viewOrder.size()))
        return;
    // Only a series of kind 'H' may number a cash receipt; with another kind the handler ends
    // before a number is taken.
    QuorvelDwRecord& record = *series->viewOrder[series->currentPosition];
    if (PaymentKindOf(ReceivableText(*series, record, 3)) != 'H')
        return;
    // The receipt's number is taken at once, atomically, so two stations never print one number.
    const int number = TakeDocumentNumber(*series->fbSql->connection, "CISELNIKDOKLADU", record.index);
    // Nothing of the receipt has been stored or printed yet, so a failed take just ends the road
    // here.
    if (number < 0)
        return;
    // Keeps the loaded row in step with the number just taken: after 41 is taken the cell holds
    // 42, while the receipt carries 41 behind the series code and a slash.
    record.cells[2] = series->CellFromValue(2, number + 1);
    // From here on the booking works with this copy, the series index and the document number set
    // below. They describe the receipt about to be printed, so they must change together.
    receiptAmountCopyText = receiptAmountText;
    receiptSeriesIndex = record.index;
    app->data.paymentDocumentSeries = ReceivableText(*series, record, 1);
    app->data.paymentDocumentNumber = number;
    receiptDocumentNumberText.Format("%s/%d", app->data.paymentDocumentSeries.GetString(), number);
    // Posted, not sent: the print starts after this handler has returned, when all the receipt
    // fields above are set.
    PostMessage(WM_UNICHAR, EV_RUN_PRINT, 0);
}

void CHlavniOkno::OnReceiptBookPayment() {
    // Keeps a second print of a receipt already booked from booking it again. Answering No leaves
    // the flag at 0 as well.
    if (paymentBooked != 0)
        return;
    // A refused booking has told the user why and leaves the flag, so the next print asks again.
    if (::MessageBox(m_hWnd, "Zaúčtovat platbu ? ", kRoadCaption, MB_YESNO | MB_ICONQUESTION) == IDYES &&
        BookCashPayment())
        paymentBooked = 1;
}

void CHlavniOkno::OnPrintedQuickPayment() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* table = app ? app->tables.gQuickPrintTable : nullptr;
    // The two groups of rows are tested separately, so one print may trigger both actions. The key
    // press is only queued, and the booking question below does not wait for it.
    if (QuickPrintIncludes(table, {0, 1, 2}))
        PostMessage(WM_KEYDOWN, VK_F5, 0);
    if (QuickPrintIncludes(table, {6, 7, 8}))
        OnReceiptBookPayment();
}

// Books the printed receipt against the form's invoice. Whatever can be refused locally is checked
// before BookPayment is called, and true means the payment is in the books, whether from this call
// or an earlier one.
bool CHlavniOkno::BookCashPayment() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* receivables = app ? app->tables.gStoreOdberatele_311 : nullptr;
    QuorvelDw* cash = app ? app->tables.gStorePokladna_211 : nullptr;
    if (!receivables || !cash)
        return false;
    // An empty book has no receivable of the invoice either: the same refusal.
    const int position = FormReceivable(*app);
    if (position < 0) {
        ::MessageBox(m_hWnd, "Faktura ještě nebyla zaúčtována do knihy faktur,\nplatba nebyla zaúčtována.",
                     "Poradce", MB_OK);
        return false;
    }
    // The store stays on this invoice afterwards, even when a later check refuses the booking.
    receivables->currentPosition = position;
    const QuorvelDwRecord& receivable = *receivables->viewOrder[position];
    // Compared in cents, since two doubles for the same sum may differ in their last bits. An
    // invoice of 0.00 with nothing paid is equal too and counts as settled.
    if (MoneyCents(ReceivableAmount(*receivables, receivable, RECEIVABLE_INVOICED)) ==
        MoneyCents(ReceivableAmount(*receivables, receivable, RECEIVABLE_PAID))) {
        ::MessageBox(m_hWnd, "Tato faktura již byla uhrazena,\nplatba nebyla zaúčtována.", "Kontrola", MB_OK);
        return false;
    }
    double amount = 0;
    if (!ParsePaymentAmount(receiptAmountCopyText, amount)) {
        ::MessageBox(m_hWnd, "Neplatná výše platby.", kRoadCaption, MB_OK);
        return false;
    }
    DateInt date = 0;
    if (!ParsePaymentDate(receiptPaymentDateText, date)) {
        ::MessageBox(m_hWnd, "Neplatné datum platby.", kRoadCaption, MB_OK);
        return false;
    }
    // Only the road's own cash series books here, whatever another window made current since.
    if (receiptSeriesIndex < 0) {
        ::MessageBox(m_hWnd, "Doklad o zaplacení nebyl vybrán,\nplatba nebyla zaúčtována.", "Poradce", MB_OK);
        return false;
    }
    PaymentBooking booking;
    booking.kind = 'H';
    booking.receivableIndex = receivable.index;
    booking.date = date;
    booking.amount = amount;
    booking.invoiceSeries = ReceivableText(*receivables, receivable, RECEIVABLE_SERIES);
    booking.invoiceNumber = static_cast<int>(ReceivableAmount(*receivables, receivable, RECEIVABLE_NUMBER));
    booking.text = ReceivableText(*receivables, receivable, RECEIVABLE_TEXT);
    booking.customer = static_cast<int>(ReceivableAmount(*receivables, receivable, RECEIVABLE_CUSTOMER));
    booking.currency = ReceivableText(*receivables, receivable, RECEIVABLE_CURRENCY);
    // Series code and number are those OnPaymentSeriesChosen stored for the print, so the booked
    // document matches the paper.
    booking.documentCode = app->data.paymentDocumentSeries;
    booking.documentNumber = app->data.paymentDocumentNumber;
    // Copied before BookPayment, which gets the store writable, so the closing message does not
    // depend on the record still being as it was.
    const CString numberText = ReceivableText(*receivables, receivable, RECEIVABLE_NUMBER);
    // The repeat of a payment whose commit went unheard is the same payment: it carries the same key.
    booking.actionKey = receiptPayment.KeyFor(PaymentWhat(booking, receiptSeriesIndex));
    const PaymentBookingResult result = BookPayment(*receivables, *cash, booking);
    if (!result.booked)
        return false;
    // Reached only after a confirmed booking, including one found to be done before. The return
    // above skips it, which keeps the key for a repeat.
    receiptPayment.Done();
    ::MessageBox(m_hWnd,
                 result.doneBefore ? "Platba byla zaúčtována již před přerušením spojení se serverem."
                                   : "Platba v hotovosti byla zaúčtována",
                 "Úhrada faktury " + numberText, MB_OK);
    return true;
}

} // namespace QuorvelUniDLL
