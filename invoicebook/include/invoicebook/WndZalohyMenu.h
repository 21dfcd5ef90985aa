#pragma once
// The advances menu "Evidence záloh": writes the invoice being edited into the advances register
// EVIDENCEZALOH (and then into the invoice book), or opens the advance rows of the form with the
// register to settle an advance. Modal over the main window while it is open.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

enum AdvancesMenuCommand { ADVANCES_WRITE = 1, ADVANCES_SETTLE = 2, ADVANCES_CLOSE = 3 };

class WndZalohyMenu : public CFrameWnd {
public:
    explicit WndZalohyMenu(CWnd* owner);

    // Command 1: asks, appends the register row in one INSERT, then saves the invoice to the book.
    void WriteAdvance();
    // Command 2: the advance rows and the register, both held modal until they close.
    void SettleAdvance();

    CWnd* owner = nullptr;
    QuorvelCButton writeButton, settleButton, closeButton;
    QuorvelToolTipCtrl toolTip;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnDestroy() override;
};

} // namespace QuorvelUniDLL
