/*
 * Provides a frame window with a close button, a tooltip and a painted background, plus a message
 * box variant that shows an RTF file. The constructor calls Create, which runs OnCreate, where gdi
 * is allocated; painting and the derived constructor depend on it. Escape and the button both go
 * through CloseWindow, and the destructor hands activation back to the owner and frees gdi.
 */
#include "ui/QuorvelWnd.h"

#include "ui/GdiAccess.h"

namespace QuorvelUniDLL {

QuorvelWnd::QuorvelWnd(const CString& caption, RECT rect, CWnd* owner_)
    : owner(owner_), windowRect{0, 0, 0, 0}, gdi(nullptr), height(rect.bottom - rect.top),
      width(rect.right - rect.left) {
    // These fields get their values before Create, because OnCreate then assigns the real brush
    // and an initialisation placed later would wipe it out.
    closeButton.backgroundBrush = nullptr;
    closeButton.blinkCount = 0;
    Create(nullptr, caption, WS_BORDER | WS_SYSMENU, rect, owner, nullptr);
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd) {
        SetIcon(main->GetIcon(TRUE), TRUE);
    } else {
        // Without a main window the owner is forgotten, so the destructor neither activates it nor
        // ends its modal state.
        owner = nullptr;
    }
}

QuorvelWnd::~QuorvelWnd() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        owner->SetActiveWindow();
        owner->SetFocus();
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner)) {
            if (frame->InModalState())
                frame->EndModalState();
        }
    }
    delete gdi;
    gdi = nullptr;
}

int QuorvelWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    gdi = new QuorvelGDI();
    closeButton.Create("Zavřít (Esc)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                       RECT{width - 150, height - 80, width - 30, height - 50}, this, 1);
    toolTip.Create(this);
    closeButton.SetFont(GdiScreenFont(gdi, 2));
    // The button keeps a raw handle to a brush that comes from gdi, so gdi has to exist while the
    // button paints.
    closeButton.backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 19)->m_hObject);
    closeButton.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    AddControlToolTip("Zavře okno", &closeButton, &toolTip);
    return 0;
}

void QuorvelWnd::OnPaint() {
    CPaintDC dc(this);
    GetWindowRect(&windowRect);
    dc.SetBkColor(GdiColor(gdi, 1));
    CBrush* old = dc.SelectObject(GdiBrush(gdi, 1));
    dc.Rectangle(0, 0, GdiScreenWidth(gdi), GdiScreenHeight(gdi));
    dc.SelectObject(GdiBrush(gdi, 19));
    dc.SetBkColor(GdiColor(gdi, 0));
    dc.Rectangle(10, 10, windowRect.right - 20, windowRect.bottom - 40);
    if (old)
        dc.SelectObject(old);
    PaintExtra(&dc);
}

// Empty hook called at the end of OnPaint; an override draws on top of the finished background
// with the same DC.
void QuorvelWnd::PaintExtra(CDC*) {}

void QuorvelWnd::CloseWindow() {
    DestroyWindow();
}

void QuorvelWnd::OnKeyDown(UINT ch, UINT, UINT) {
    if (ch == VK_ESCAPE)
        CloseWindow();
}

BOOL QuorvelWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == 1 && HIWORD(wParam) == BN_CLICKED) {
        CloseWindow();
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelWnd::OnUniChar(UINT, UINT, UINT) {}

// The base constructor has already run OnCreate, so gdi and closeButton can be used here.
QuorvelWndMsgBox::QuorvelWndMsgBox(const CString& caption, CWnd* owner_, const CString& rtfFile, RECT rect)
    : QuorvelWnd(caption, rect, owner_) {
    headerField.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, RECT{0, 0, 0, 0}, this, 0);
    headerField.owner = this;
    textField.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE,
                     RECT{50, 50, rect.right - 50, rect.bottom - 100}, this, 1);
    textField.readOnly = 1;
    textField.owner = this;
    textField.SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GdiColor(gdi, 21)));
    textField.readRTFFile(rtfFile);
    frame.Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, RECT{40, 40, rect.right - 45, rect.bottom - 90},
                 this, 2);
    // Moves the close button 15 pixels left of its place in OnCreate: with width 500 it spans 335
    // to 455 instead of 350 to 470.
    RECT r{width - 150 - 15, height - 80, width - 30 - 15, height - 50};
    closeButton.MoveWindow(&r);
}

} // namespace QuorvelUniDLL
