#pragma once
// The payment window "Platba" of the invoice book: the payment date, the payment document (a
// cash, bank or offset series of CISELNIKDOKLADU) and the amount of a payment of the book's
// current receivable, the list of its payments and the three payment record lists.
//
// The window keeps the series chosen in its pick list (its key, code, kind and shown number), so
// another window moving the series store's current record changes nothing here; a cash receipt
// takes its number only when the payment is booked.
//
// GUI thread. Created with new by the book; it deletes itself when its window is destroyed.
#include "invoicebook/BookPayments.h"
#include "lists/QuorvelDataComboWnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class WndKnihaFaktur;
class UctovaTridaQuorvelWndPageList;
class CiselnikDokladuLumo;

enum PaymentWindowCode : UINT {
    EV_PAYMENT_DOCUMENT_CHOSEN = 1511,
    EV_PAYMENT_SERIES_LIST_REQUESTED = 1570,
};

// The series chosen for a payment.
struct PaymentDocument {
    int seriesIndex = -1; // INDEXZAZNAMU in CISELNIKDOKLADU
    CString code;         // KODDOKLADU
    int number = 0;       // CISLODOKLADU when chosen
    char kind = 0;        // 'H', 'B' or 'Z'
};

class WndPlatba : public CFrameWnd {
public:
    explicit WndPlatba(WndKnihaFaktur* book);

    // F4: the pick list of the payment series.
    void PickPaymentDocument();
    // 1511: the chosen series into the document field.
    void OnPaymentDocumentChosen();
    // 1570: the series code list over the pick list.
    void OpenSeriesCodeList();
    // F3: the payments of the receivable in a box.
    void ShowInvoicePayments();
    // F5: asks, then books.
    void AskBooking();
    void OpenCashList();
    void OpenBankList();
    void OpenOffsetsList();

    WndKnihaFaktur* book = nullptr;
    QuorvelCLabel dateField, documentField, amountField;
    QuorvelCLabel dateCaption, documentCaption, amountCaption;
    QuorvelCButton closeButton, bookButton, documentButton, listButton, cashButton, bankButton, offsetsButton;
    QuorvelToolTipCtrl toolTip;
    QuorvelCLabel* lastFocusedField = nullptr;
    QuorvelDataComboWnd* documentPick = nullptr;
    CiselnikDokladuLumo* seriesList = nullptr;
    UctovaTridaQuorvelWndPageList* cashList = nullptr;
    UctovaTridaQuorvelWndPageList* bankList = nullptr;
    UctovaTridaQuorvelWndPageList* offsetsList = nullptr;
    PaymentDocument document;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnDestroy() override;

private:
    UctovaTridaQuorvelWndPageList* OpenList(QuorvelDw* store, const char* title, const char* reportTitle,
                                            int kind);
};

} // namespace QuorvelUniDLL
