#pragma once
// The company menu "Účtovaná firma": a new company and the switch to another company over the
// list of companies. Opened by the main window, which it holds modal until it closes.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "lists/QuorvelDataComboWnd.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

enum CompanyMenuCommand { COMPANY_NEW = 1, COMPANY_SWITCH = 2, COMPANY_CLOSE = 3 };
// Codes the menu receives from its prompt and its pick list.
constexpr int EV_NEW_COMPANY_NAME_ENTERED = 3077;
constexpr int EV_COMPANY_CHOSEN = 3078;

class WndMenuZmenitFirmu : public CFrameWnd {
public:
    explicit WndMenuZmenitFirmu(CWnd* owner);

    // Command 1: rights and server checks, then the name prompt.
    void OnNewCompany();
    // Command 2: the list of companies, read again.
    void OnListCompanies();

    CWnd* owner = nullptr;
    QuorvelCButton newButton, switchButton, closeButton;
    QuorvelToolTipCtrl toolTip;
    QuorvelInputBox* namePrompt = nullptr;
    QuorvelDataComboWnd* pickList = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnDestroy() override;

private:
    void CreateNamedCompany();
    void SwitchToChosen();
};

} // namespace QuorvelUniDLL
