#pragma once
// The exchange-rate list "Seznam kurzů měn" over KURZY: the paged list with a currency pick list
// for the current record's code and the national bank's daily list for a date in the browser.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

// Commands and codes of the window.
enum ExchangeRateCode {
    RATES_CURRENCY_BUTTON = 101,
    RATES_BANK_BUTTON = 102,
    EV_RATE_DATE_ENTERED = 1001,
    EV_CURRENCY_EDIT_REQUESTED = 1563,
    EV_RATE_CURRENCY_CHOSEN = 2020,
};

class WndKurzyMen : public QuorvelWndPageList {
public:
    WndKurzyMen(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store, CWnd* owner,
                std::vector<CString> labels, std::vector<int> kinds, std::vector<int> plainRows,
                std::vector<int> columnWidths, std::vector<int> columnFields, std::vector<int> columnKinds);
    ~WndKurzyMen() override;

    // Command 101 and F7: the currency pick list.
    void OpenCurrencyPickList();
    // Command 102: the date prompt, pre-filled from the current invoice.
    void AskRateDate();
    // Puts the "Vybrat" box right of "Zjistit kurz", once the export button's mode has moved it.
    void PlaceChosenBox();

    QuorvelCButton currencyButton, bankButton;
    QuorvelDataComboWnd* currencyList = nullptr;
    HWND currencyListHandle = nullptr; // the pick list while it exists
    CWnd** openerField = nullptr;      // the opener's field of this window, cleared on destruction
    QuorvelInputBox* datePrompt = nullptr;

    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeChosenCurrency();
    void OpenBankList();
};

// The opening sequence of the list for the main window (held modal until it closes).
WndKurzyMen* OpenWndKurzyMen(CWnd* mainWindow);

} // namespace QuorvelUniDLL
