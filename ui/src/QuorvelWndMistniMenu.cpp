/*
 * Shows a pop-up menu of owner-drawn buttons and posts the key code of a clicked entry to the
 * owner as WM_UNICHAR. The constructor prepares schemes, captions, codes and the button array,
 * since Create runs OnCreate, which makes one button for each caption at zero size. ApplyLook and
 * Layout then need those windows, so they follow. Clicking an entry leaves the menu open; the
 * close button and Escape destroy it, and the destructor reports QN_MENU_CLOSED.
 */
#include "ui/QuorvelWndMistniMenu.h"

#include "ui/GdiAccess.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/WindowLayouts.h"

namespace QuorvelUniDLL {

namespace {

constexpr int CLOSE_ID = 2500;
// An entry with this key code gets the heading look, yet a click on it still posts the code.
constexpr int HEADING_CODE = 9999;
// Limits the captions and also marks the id range 1 to 40 that OnCommand reserves for entries;
// CLOSE_ID must stay outside it.
constexpr int MAX_ENTRIES = 40;

RECT ToRect(const LayoutRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

QuorvelWndMistniMenu::QuorvelWndMistniMenu(const CString& title_, int buttonWidth_, int layout_, CWnd* owner_,
                                           const CString& backgroundScheme_, const CString& textScheme_,
                                           const std::vector<CString>& captions_,
                                           const std::vector<int>& keyCodes_)
    : entryButtons(nullptr), owner(nullptr), gdi(nullptr), layout(0), buttonWidth(0), buttonHeight(27),
      entryCount(0), schemeTextColor(RGB(0, 0, 0)), hasSchemeTextColor(false),
      backgroundScheme(backgroundScheme_), textScheme(textScheme_) {
    gdi = new QuorvelGDI();
    // A scheme name other than these two leaves the brush without a handle, and ApplyLook passes
    // that on as a null background brush.
    if (backgroundScheme == "default")
        schemeBrush.CreateSolidBrush(GdiColor(gdi, 31));
    else if (backgroundScheme == "azuro")
        schemeBrush.CreateSolidBrush(GdiColor(gdi, 32));
    if (textScheme == "default") {
        schemeTextColor = GdiColor(gdi, 6);
        hasSchemeTextColor = true;
    } else if (textScheme == "white") {
        schemeTextColor = GdiColor(gdi, 4);
        hasSchemeTextColor = true;
    }
    captions = captions_;
    keyCodes = keyCodes_;
    // Keeps keyCodes[i] valid for each caption. Three captions with the codes 101 and 102 become
    // 101, 102, 0, so the third entry posts 0; surplus codes are ignored.
    if (keyCodes.size() < captions.size())
        keyCodes.resize(captions.size(), 0);
    if (captions.size() > static_cast<size_t>(MAX_ENTRIES))
        captions.resize(MAX_ENTRIES);
    title = title_;
    owner = owner_;
    buttonWidth = buttonWidth_;
    layout = layout_;
    entryCount = static_cast<int>(captions.size());
    // The count is final at this point because OnCreate, ApplyLook and Layout index the array up
    // to entryCount. An empty menu still allocates one button, which is never created as a window.
    entryButtons = new QuorvelCButton[entryCount > 0 ? entryCount : 1];
    Create(nullptr, title, WS_BORDER | WS_SYSMENU, RECT{0, 0, 200, 200}, owner, nullptr);
    if (owner)
        SetIcon(owner->GetIcon(FALSE), FALSE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
        frame->BeginModalState();
    for (int i = 0; i < entryCount; ++i)
        ApplyLook(entryButtons[i], keyCodes[i] == HEADING_CODE);
    ApplyLook(closeButton, true);
    Layout();
}

// The owner's window may have been destroyed first, so its handle is checked before it is used.
// Its modal state ends before the closing code is posted.
QuorvelWndMistniMenu::~QuorvelWndMistniMenu() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner)) {
            if (frame->InModalState())
                frame->EndModalState();
        }
        owner->PostMessage(WM_UNICHAR, QN_MENU_CLOSED, 0);
    }
    delete[] entryButtons;
    entryButtons = nullptr;
    delete gdi;
    gdi = nullptr;
}

int QuorvelWndMistniMenu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (int i = 0; i < entryCount; ++i)
        entryButtons[i].Create(captions[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this,
                               i + 1);
    closeButton.Create("Zavřít (Esc)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this,
                       CLOSE_ID);
    return 0;
}

// Headings and the close button take the scheme's brush and text colour, while ordinary entries
// take a fixed brush from gdi and keep their own text colour.
void QuorvelWndMistniMenu::ApplyLook(QuorvelCButton& button, bool heading) {
    if (heading) {
        button.SetFont(GdiScreenFont(gdi, 21));
        // Without a scheme brush the button keeps its own background colour.
        button.backgroundBrush = static_cast<HBRUSH>(schemeBrush.m_hObject);
        if (hasSchemeTextColor)
            button.textColor = schemeTextColor;
    } else {
        button.SetFont(GdiScreenFont(gdi, 2));
        button.backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 17)->m_hObject);
    }
    button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// A layout number that ComputeMistniMenuLayout rejects leaves the window at its initial 200 by 200
// and the buttons at zero size.
void QuorvelWndMistniMenu::Layout() {
    const MistniMenuLayout m = ComputeMistniMenuLayout(layout, buttonWidth, entryCount);
    if (!m.valid)
        return;
    RECT outer;
    GetWindowRect(&outer);
    MoveWindow(outer.left, outer.top, m.windowWidth, m.windowHeight);
    for (int i = 0; i < entryCount; ++i) {
        RECT r = ToRect(m.entries[i]);
        entryButtons[i].MoveWindow(&r);
    }
    RECT c = ToRect(m.closeButton);
    closeButton.MoveWindow(&c);
}

BOOL QuorvelWndMistniMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // Ids 1 to 40 count as handled even when no such entry exists or there is no owner. Button
        // ids start at 1, so id 3 posts keyCodes[2].
        if (id >= 1 && id <= MAX_ENTRIES) {
            if (id <= entryCount && owner)
                owner->PostMessage(WM_UNICHAR, static_cast<WPARAM>(keyCodes[id - 1]), 0);
            return TRUE;
        }
        if (id == CLOSE_ID) {
            DestroyWindow();
            return TRUE;
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelWndMistniMenu::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    if (ch == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(ch, repCnt, flags);
}

// Passes codes that reach the menu on to the owner, so a sender that knows only the menu still
// gets through.
void QuorvelWndMistniMenu::OnUniChar(UINT ch, UINT repCnt, UINT flags) {
    if (owner)
        owner->PostMessage(WM_UNICHAR, ch, 0);
    CFrameWnd::OnUniChar(ch, repCnt, flags);
}

void QuorvelWndMistniMenu::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.SetBkColor(GdiColor(gdi, 1));
    CBrush* old = dc.SelectObject(GdiBrush(gdi, 1));
    dc.Rectangle(&r);
    dc.SetBkMode(TRANSPARENT);
    // Each rectangle is 5 pixels smaller on every side and covers the last one's middle, leaving
    // two nested borders around the brush 18 area.
    r = RECT{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    dc.SelectObject(GdiBrush(gdi, 4));
    dc.Rectangle(&r);
    r = RECT{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    dc.SelectObject(GdiBrush(gdi, 18));
    dc.Rectangle(&r);
    if (old)
        dc.SelectObject(old);
}

} // namespace QuorvelUniDLL
