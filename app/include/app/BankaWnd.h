#pragma once
// The bank accounts window "Správa bankovních účtů": five accounts of the own company in blocks
// of five fields, the highlighted block being the account printed on invoices. Leaving a field
// stores all fields; "Nastav" makes an account the printed one by its record key.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed and ends its
// owner's modal state.
#include <array>

#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"

namespace QuorvelUniDLL {

constexpr int BANK_ACCOUNTS = 5;
constexpr int BANK_FIELDS = 25;
// Commands: "Nastav" of accounts 1-5 and "Zavřít".
constexpr int BANK_SET_FIRST = 5;
constexpr int BANK_CLOSE = 4;

class BankaWnd : public CFrameWnd {
public:
    // The accounts of gStoreBankovniUcty; missing account records are added first.
    BankaWnd();

    // "Nastav" of account 1-5: the printed account in "obdobi.dw" record 12 and the highlight.
    void SetPrintedAccount(int account);
    // Reads the 25 fields and writes the six records.
    void StoreAllFields();

    CWnd* owner = nullptr;
    int notifyOwner = 0; // 1: the owner hears EV_BANK_ACCOUNT_CHOSEN after a "Nastav"
    std::array<QuorvelCLabel, BANK_FIELDS> fields;
    std::array<QuorvelCLabel*, BANK_FIELDS> chain{};
    std::array<QuorvelCButton, BANK_ACCOUNTS> setButtons;
    QuorvelCButton closeButton;
    std::array<CString, BANK_FIELDS> texts;
    CString highlightOffset;
    int left = 15, top = 15, lineHeight = 22, lineGap = 3, buttonWidth = 115;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnDestroy() override;

private:
    void ShowTexts();
    int LineTop(int account, int line) const;
};

// Opens the window for the opener (held modal until it closes); notify as the notify flag.
// nullptr, with no window, when the accounts could not be read (its box shown).
BankaWnd* OpenBankAccounts(CWnd* opener, int notify);

} // namespace QuorvelUniDLL
