#pragma once
// The viewer's floating tool panel: "Tisk", "PDF" and "Zavřít" on a pale yellow ground.

#include <memory>

#include "plat/wnd.h"

#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"

#include "document/QuorvelDocument.h"

class QuorvelDocument::PanelNastroju : public CFrameWnd {
public:
    enum { CMD_PRINT = 1, CMD_CLOSE = 4, CMD_PDF = 8 };

    explicit PanelNastroju(QuorvelDocument* viewer);
    ~PanelNastroju() override;

    HWND viewer;
    QuorvelUniDLL::QuorvelCButton buttons[3]; // "Tisk", "PDF", "Zavřít"
    std::unique_ptr<QuorvelUniDLL::QuorvelGDI> gdi;
    int buttonWidth = 59;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
    // Esc, also from a button that has the keyboard, closes the viewer.
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

private:
    void CloseViewer();
};
