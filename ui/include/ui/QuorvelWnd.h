#pragma once
// The framework's simplest window: a frame with a hatched background, a light inner panel and
// one close button "Zavřít (Esc)"; and the information box built on it, which shows an RTF file
// read-only. Both are created with new and delete themselves when their window is destroyed.

#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class QuorvelGDI;

class QuorvelWnd : public CFrameWnd {
public:
    // Creates the window at once (screen rectangle); its owner is re-activated when it closes.
    QuorvelWnd(const CString& caption, RECT rect, CWnd* owner);
    ~QuorvelWnd() override;

    // Closes the window; Esc and the close button call it. The default destroys it.
    virtual void CloseWindow();
    // Called at the end of every paint with the paint DC; the default draws nothing.
    virtual void PaintExtra(CDC* dc);

    CWnd* owner;
    RECT windowRect;
    QuorvelGDI* gdi;
    QuorvelToolTipCtrl toolTip;
    int height;
    int width;
    QuorvelCButton closeButton;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
};

class QuorvelWndMsgBox : public QuorvelWnd {
public:
    // rect is given at the screen origin: its right and bottom act as width and height.
    QuorvelWndMsgBox(const CString& caption, CWnd* owner, const CString& rtfFile, RECT rect);

    QuorvelCLabel headerField;
    QuorvelCLabel textField;
    CStatic frame;
};

} // namespace QuorvelUniDLL
