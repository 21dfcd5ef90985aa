#pragma once
// The settings menu "Nastavení parametrů firmy": own company, invoice parameters, VAT rates and
// the users-and-rights administration. The menu holds its opener (the main window) modal, and
// each window it opens holds the menu modal until that window closes.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "app/SettingsRules.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

class WndParamMenu : public CFrameWnd {
public:
    explicit WndParamMenu(CWnd* owner);
    ~WndParamMenu() override;

    // Runs a menu command (350-356).
    void RunCommand(int command);

    CWnd* owner = nullptr;
    QuorvelGDI* gdi = nullptr;
    QuorvelCButton buttons[SETTINGS_MENU_BUTTONS];
    CWnd* focusControl = nullptr; // the button focused when the last window was opened
    CWnd* childWindow = nullptr;  // the window opened last, while it is open

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnDestroy() override;

private:
    int FocusedButton() const;
    void RememberFocus();
    void HoldModalFor(CWnd* child);
};

// Opens the own-company window over gStoreParamFirma for the menu; nullptr when it cannot open.
CWnd* OpenOwnCompanyWindow(CWnd* menu);
// Opens the invoice parameters window over the re-read gStoreParamFaktura; nullptr when it
// cannot open.
CWnd* OpenInvoiceParametersWindow(CWnd* menu);
// Opens the VAT rates code list for the menu (which it holds modal); the list window.
CWnd* OpenVatRatesWindow(CWnd* menu);

} // namespace QuorvelUniDLL
