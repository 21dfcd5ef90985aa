#pragma once
// A list of payment records (cash, bank or offsets) opened from the payment window: the rows are
// edited in the detail panel but never added, the computed rows are read-only, and deleting a
// row lowers the paid amount of the invoice it paid in the same transaction.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "lists/QuorvelWndPageList.h"

namespace QuorvelUniDLL {

// Which payment table a list shows; it names rows 3 and 4.
enum PaymentListKind { PAYMENT_LIST_CASH = 0, PAYMENT_LIST_BANK = 1, PAYMENT_LIST_OFFSETS = 2 };

// The 13 detail labels of a list of the kind.
std::vector<CString> PaymentListLabels(int kind);

class UctovaTridaQuorvelWndPageList : public QuorvelWndPageList {
public:
    UctovaTridaQuorvelWndPageList(QuorvelDw* store, CWnd* owner, int kind);

    // No new rows, the new button hidden, rows 1, 2, 7, 8, 9 and 12 read-only, Tab order set.
    void PrepareLedgerList();
    // Del and "Smazat (Del)": asks, deletes the row and lowers the invoice's paid amount.
    void DeletePayment();

    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    int noNewRecords = 0;
    CString deletedSeries, deletedNumber, deletedAmount, deletedCurrency;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
