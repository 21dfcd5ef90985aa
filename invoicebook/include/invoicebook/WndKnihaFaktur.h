#pragma once
// The invoice book "Kniha pohledávek": a read-only grid of the receivables of
// gStoreOdberatele_311 with the book's filters (palette WndPaletkaKnihaFaktur), the totals of the
// shown receivables per currency, payment entry (WndPlatba), loading an invoice back into the
// main window's form and deleting an invoice with all its rows in one transaction.
//
// GUI thread. Created with new by the main window's book command; it deletes itself when its
// window is destroyed.
#include <vector>

#include "invoicebook/BookFilters.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "store/ActionKey.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

class WndPaletkaKnihaFaktur;
class WndPlatba;

// The book's commands and the codes it receives.
enum BookCommand : UINT {
    BOOK_CMD_DETAIL = 6105,
    BOOK_CMD_PAYMENT = 6106,
    BOOK_CMD_OPERATIONS = 6107,
    BOOK_TOTALS_CELL_ID = 6108,
    BOOK_CMD_OVERVIEWS = 6109,
};
enum BookCode : UINT {
    EV_BOOK_SERIES_CHOSEN = 1509,
    EV_BOOK_CURRENCY_CHOSEN = 1510,
    EV_BOOK_CUSTOMER_CHOSEN = 1511,
    EV_BOOK_PAYMENT_CONFIRMED = 1515,
};

constexpr int BOOK_TOTAL_ROWS = 4;
constexpr int BOOK_TOTAL_COLUMNS = 7;

class WndKnihaFaktur : public QuorvelWndMriz {
public:
    // The grid over the store in the rectangle, read-only, the relation of the customer column
    // set, the totals cleared and the filter palette opened.
    WndKnihaFaktur(QuorvelDw* store, RECT rect);
    ~WndKnihaFaktur() override;

    // The grid's configuration of the book: columns, period filter, report.
    void ConfigureBook();
    // The book's buttons in the grid's bottom row, the totals panel, then the totals.
    void CreateBookPanel();
    // Totals of the shown receivables into the panel and the report's closing line.
    void UpdateTotals();
    // F8, 6105: asks, then loads the current invoice into the main window's form and closes.
    void LoadInvoiceIntoForm();
    // F7, 6106: the payment window over the current receivable.
    void OpenPaymentEntry();
    // 1515: books the payment of the payment window.
    void BookPayment();
    // The payment window closed: the book and its palette take input again and the book gets the
    // focus back, whichever window the window system activates next.
    void EndPaymentEntry();
    // F9, 6107: opens the palette, or activates the open one.
    void OpenFilterPalette();
    // F11, 6109: the overview and report panel, owned by the book.
    void OpenOverviewPanel();
    // The filter chain: period, payment state, series, customer, currency; then the totals.
    void ApplyBookFilters();
    void PickBookSeries();
    void PickBookCurrency();
    void PickBookCustomer();
    // Turns the four book filters off and resets the palette's captions.
    void ResetBookFilters();
    // The choices the pick lists left current.
    BookFilterChoice CurrentChoice() const;
    // The currency codes of the currency list in its order.
    static std::vector<CString> CurrencyCodes();

    void AfterDeleteRecord() override;
    // Deletes the receivable's invoice from all six tables in one transaction.
    bool DeleteStoreRecord(int index) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    CString currencyTexts[BOOK_TOTAL_CURRENCIES];
    BookTotals bookTotals;
    QuorvelCButton paymentButton, detailButton, operationsButton, overviewButton;
    HWND wndMistniMenu = nullptr; // the open overview panel, by handle
    WndPlatba* paymentWindow = nullptr;
    QuorvelDataComboWnd* seriesPick = nullptr;
    QuorvelDataComboWnd* currencyPick = nullptr;
    QuorvelDataComboWnd* customerPick = nullptr;
    BookFilterState filters;
    WndPaletkaKnihaFaktur* palette = nullptr;
    QuorvelGDI* bookGdi = nullptr;
    QuorvelCLabel totalCells[BOOK_TOTAL_ROWS * BOOK_TOTAL_COLUMNS];
    int paletteOpen = 0;
    // The window that had the focus when the payment window opened.
    HWND focusBeforePayment = nullptr;
    // INDEXZAZNAMU of the receivable the open payment window pays.
    int paymentReceivable = -1;
    // 1 while a payment is being booked: a confirmation arriving meanwhile (from inside a box's
    // loop) is the same action and is dropped.
    int bookingPayment = 0;
    // A payment whose commit the station did not hear: its repeat carries the same key.
    PendingAction pendingPayment;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    // The current receivable's record, nullptr when the store is empty.
    QuorvelDwRecord* CurrentReceivable() const;
    void ShowFromCurrent();
    // After a payment: the page drawn again from its first line (from the paid receivable when
    // that line no longer shows it), the paid receivable current, and the cell of its line in the
    // column of `remembered` (the first column when that is no cell) remembered and returned.
    CWnd* KeepPaidReceivableCurrent(int position, int pageFirst, HWND remembered);
    void BookPaymentOnce();
    // Asks before a payment above what remains (the surplus named): true to book it.
    bool ConfirmOverpayment(WndPlatba& payment, const CString& currency, double amount, double invoiced,
                            double paid);
};

} // namespace QuorvelUniDLL
