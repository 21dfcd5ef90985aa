#pragma once
// The viewer's floating tool panel: "Tisk", "PDF" and "Zavřít" on a pale yellow ground.

#include <memory>

#include "plat/wnd.h"

#include "ui/QuorvelGDI.h"

#include "document/QuorvelDocument.h"

// A flat push button drawn by itself: its face brush, a thin frame and centred text; a click
// sends its command id to the parent as WM_COMMAND. It stands where the framework's owner-drawn
// button will go.
class KmxPanelButton : public CWnd {
public:
    KmxPanelButton(CBrush* face, CFont* font) : face_(face), font_(font) {}

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    CBrush* face_;
    CFont* font_;
};

class QuorvelDocument::PanelNastroju : public CFrameWnd {
public:
    enum { CMD_PRINT = 1, CMD_CLOSE = 4, CMD_PDF = 8 };

    explicit PanelNastroju(QuorvelDocument* viewer);
    ~PanelNastroju() override;

    HWND viewer;
    std::unique_ptr<KmxPanelButton> buttons[3];
    std::unique_ptr<QuorvelUniDLL::QuorvelGDI> gdi;
    int buttonWidth = 59;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;

private:
    void CloseViewer();
};
