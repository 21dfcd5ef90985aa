// The payment record lists: no new rows, read-only computed rows, and deleting a payment with
// the paid amount lowered in the same transaction.
#include "invoicebook/UctovaTridaQuorvelWndPageList.h"

#include "app/CFakturaAplikace.h"
#include "invoicebook/BookFilters.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

namespace {

// Shows payment records with their details and lets the user edit some rows and delete a record,
// but not add one. The Delete key and the delete command both end in DeletePayment, which notes
// the payment's data, asks, deletes through DeletePaymentRow and then refreshes this list and, if
// it is open, the invoice book. PrepareLedgerList sets noNewRecords, the flag by which OnKeyDown
// holds back F2.
constexpr UINT PAGE_LIST_DELETE_COMMAND = 5;
const char* const kDeleteCaption = "Mazání aktuálního záznamu";

// One kind for each of the 13 labels of PaymentListLabels, in the same order; a row added to one
// must be added to the other.
std::vector<int> PaymentListKinds() {
    return {QLK_DATE, QLK_TEXT,   QLK_WHOLE_NUMBER, QLK_TEXT, QLK_WHOLE_NUMBER, QLK_TEXT, QLK_TEXT,
            QLK_TEXT, QLK_AMOUNT, QLK_AMOUNT,       QLK_TEXT, QLK_TEXT,         QLK_TEXT};
}

} // namespace

std::vector<CString> PaymentListLabels(int kind) {
    const char* row3[] = {"Značka PD:", "ID bankovního účtu:", "Typ zápočtu:"};
    const char* row4[] = {"Pořadové číslo PD:", "Pořadové číslo výpisu:", "Pořadové číslo zápočtu:"};
    // Only rows 3 and 4 differ between the lists. A kind outside 0 to 2, such as 3, gets the
    // labels of kind 0 instead of reading past the arrays.
    const int k = kind >= 0 && kind <= 2 ? kind : 0;
    return {"Datum platby:",
            "Typ uhrazeného dokladu:",
            "Číslo uhrazeného dokladu:",
            row3[k],
            row4[k],
            "v.s.:",
            "Text:",
            "Firma:",
            "Příjem:",
            "Výdej:",
            "Výkon:",
            "Analytika:",
            "Měna:"};
}

UctovaTridaQuorvelWndPageList::UctovaTridaQuorvelWndPageList(QuorvelDw* storeIn, CWnd* ownerIn, int kind)
    : QuorvelWndPageList(180, 200, 340, 9999, storeIn, ownerIn, PaymentListLabels(kind), PaymentListKinds(),
                         {}) {}

void UctovaTridaQuorvelWndPageList::PrepareLedgerList() {
    noNewRecords = 1;
    // Moved to zero size, so the button cannot be seen or clicked.
    newButton.MoveWindow(0, 0, 0, 0);
    for (int row : {1, 2, 7, 8, 9, 12})
        SetDetailRowReadOnly(row);
    // Exactly the rows left out of the read-only set above, so Tab stops only where something can
    // be edited.
    SetDetailTabOrder({0, 3, 4, 5, 6, 10, 11});
}

void UctovaTridaQuorvelWndPageList::DeletePayment() {
    if (!store || store->recordCount < 1 || store->currentPosition < 0 ||
        store->currentPosition >= static_cast<int>(store->viewOrder.size()))
        return;
    const QuorvelDwRecord& row = *store->viewOrder[store->currentPosition];
    const int index = row.index;
    // Copied while the row still exists: row refers into the store, and the record it points to is
    // about to be deleted. The copies are also what the receivable's paid amount is lowered by.
    deletedSeries = ReceivableText(*store, row, PAYMENT_INVOICE_SERIES);
    deletedNumber = ReceivableText(*store, row, PAYMENT_INVOICE_NUMBER);
    deletedAmount = ReceivableText(*store, row, PAYMENT_INCOME);
    deletedCurrency = ReceivableText(*store, row, PAYMENT_CURRENCY);
    if (::MessageBox(m_hWnd, "Odstranit aktuální záznam ?", kDeleteCaption, MB_YESNO) != IDYES) {
        ::MessageBox(m_hWnd, "Záznam nebyl odstraněn", kDeleteCaption, MB_OK);
        list.SetFocus();
        return;
    }
    CFakturaAplikace* app = TheApp();
    QuorvelDw* receivables = app ? app->tables.gStoreOdberatele_311 : nullptr;
    // Without the receivables store nothing is deleted, as the payment and the paid amount have to
    // change together. An empty number or amount text converts to 0.
    const bool deleted =
        receivables &&
        DeletePaymentRow(*store, *receivables, index, deletedSeries, std::atoi(deletedNumber.GetString()),
                         deletedCurrency, std::atof(deletedAmount.GetString()));
    // Refilled whether or not the deletion worked; the book below is touched only after a success.
    NaplnList();
    list.SetFocus();
    if (!deleted)
        return;
    // The cast and the window test skip the refresh when no invoice book is open.
    if (auto* book = app ? dynamic_cast<WndKnihaFaktur*>(app->data.gToolWindowTable.invoiceBook) : nullptr;
        book && ::IsWindow(book->m_hWnd)) {
        // The page stays as it is, so the line with the focus keeps its invoice.
        book->DataSrcRecord(book->firstPosition);
        book->UpdateTotals();
    }
}

void UctovaTridaQuorvelWndPageList::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_DELETE) {
        DeletePayment();
        return;
    }
    // Swallowed, so the base class does not get the key while new records are barred.
    if (key == VK_F2 && noNewRecords)
        return;
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

BOOL UctovaTridaQuorvelWndPageList::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == PAGE_LIST_DELETE_COMMAND) {
        DeletePayment();
        return TRUE;
    }
    return QuorvelWndPageList::OnCommand(wParam, lParam);
}

} // namespace QuorvelUniDLL
