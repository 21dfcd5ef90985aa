/*
 * Provides the small tool window with the print, PDF and close buttons that belongs to a viewer.
 * It does none of this work itself: a button press becomes a code or a close message posted to the
 * viewer's window handle. Opening and closing are reported the same way, which lets the viewer
 * keep its panelOpen flag in step.
 */
#include "document/QuorvelDocumentPanel.h"

#include "plat/gdi.h"

#include "ui/QuorvelNotifyCode.h"

using QuorvelUniDLL::PostNotifyCode;

// gdi is made in the initializer list because Create runs OnCreate, which takes the buttons' font
// and brushes from it.
QuorvelDocument::PanelNastroju::PanelNastroju(QuorvelDocument* viewerWindow)
    : viewer(viewerWindow->m_hWnd), gdi(std::make_unique<QuorvelUniDLL::QuorvelGDI>()) {
    PostNotifyCode(viewer, QuorvelUniDLL::QN_DOC_PANEL_OPENED);
    // Over the viewer's upper right part the panel would hide the head of the page (a report's
    // company name): it stands beside the viewer when the screen leaves room for it.
    CRect place(650, 50, 670 + 3 * buttonWidth, 130);
    RECT v;
    viewerWindow->GetWindowRect(&v);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // With a buttonWidth of 100 the panel is 320 wide. Beside a viewer ending at 925 it needs 925
    // + 5 + 320 = 1250 pixels: on a 1280 pixel screen it moves to 930, on a narrower one than 1250
    // it stays at 650.
    if (v.right + 5 + place.Width() <= screenWidth)
        place.MoveToX(v.right + 5);
    Create(nullptr, "", WS_POPUP | WS_BORDER, place, viewerWindow);
}

QuorvelDocument::PanelNastroju::~PanelNastroju() = default;

int QuorvelDocument::PanelNastroju::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    struct ButtonLook {
        const char* text;
        int id;
        int brush;
    };
    const ButtonLook looks[3] = {{"Tisk", CMD_PRINT, 17}, {"PDF", CMD_PDF, 22}, {"Zavřít", CMD_CLOSE, 17}};
    for (int i = 0; i < 3; ++i) {
        QuorvelUniDLL::QuorvelCButton& button = buttons[i];
        const int left = 5 + i * buttonWidth;
        button.Create(looks[i].text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(left, 5, left + buttonWidth, 35),
                      this, looks[i].id);
        button.SetFont(&gdi->screenFonts[2]);
        // The button only borrows this handle; the brush still belongs to gdi.
        button.backgroundBrush = static_cast<HBRUSH>(gdi->brushes[looks[i].brush].m_hObject);
        button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 0;
}

// Focus returns to the viewer, and the closing code lets its next right click build a new panel.
void QuorvelDocument::PanelNastroju::OnDestroy() {
    if (CWnd* v = CWnd::FromHandle(viewer)) {
        v->SetActiveWindow();
        v->SetFocus();
    }
    PostNotifyCode(viewer, QuorvelUniDLL::QN_DOC_PANEL_CLOSED);
    CFrameWnd::OnDestroy();
}

void QuorvelDocument::PanelNastroju::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillRect(&r, &gdi->brushes[17]);
}

BOOL QuorvelDocument::PanelNastroju::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

// Posted rather than called directly: the viewer owns this window and takes it down too, so the
// running handler can return first.
void QuorvelDocument::PanelNastroju::CloseViewer() {
    ::PostMessage(viewer, WM_CLOSE, 0, 0);
}

BOOL QuorvelDocument::PanelNastroju::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case CMD_PRINT:
        // The viewer prints when it handles the code in OnUniChar; moving the focus there lets its
        // keys work again.
        PostNotifyCode(viewer, QuorvelUniDLL::QN_DOC_PRINT);
        ::SetFocus(viewer);
        return TRUE;
    case CMD_PDF:
        PostNotifyCode(viewer, QuorvelUniDLL::QN_DOC_PDF);
        return TRUE;
    case CMD_CLOSE:
        CloseViewer();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void QuorvelDocument::PanelNastroju::OnUniChar(UINT ch, UINT repCnt, UINT flags) {
    // 27 is the Escape character; OnKeyDown handles the same key when it arrives as a key press.
    if (ch == 27) {
        CloseViewer();
        return;
    }
    CFrameWnd::OnUniChar(ch, repCnt, flags);
}

void QuorvelDocument::PanelNastroju::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        CloseViewer();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}
