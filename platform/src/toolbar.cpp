// The floating tool bar: a small tool window with one push button per command.
#include "plat/ctrl.h"

#include <algorithm>

#include "plat/gdi.h"

namespace {

// A push button of the bar: its picture from the bar's image well above its text.
class ToolBarButton : public CButton {
public:
    ToolBarButton(const CToolBar* bar, int index) : bar_(bar), index_(index) {}

    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        RECT r = dis->rcItem;
        const bool pushed = (dis->itemState & ODS_SELECTED) != 0;
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        const SIZE image = bar_->GetImageSize();
        // A pressed button moves its picture and text to the right and down, as if pushed in.
        const int shift = pushed ? 1 : 0;
        int textTop = r.top;
        if (CBitmap* well = CBitmap::FromHandle(bar_->GetBitmap())) {
            CDC source;
            source.CreateCompatibleDC(dc);
            CBitmap* old = source.SelectObject(well);
            const int x = (r.left + r.right - image.cx) / 2 + shift, y = r.top + 4 + shift;
            // The pictures lie side by side in the well: with images 16 wide, button 2 copies from
            // x = 32. On a button from 0 to 60 the picture lands at x = 22, or 23 when pressed.
            dc->BitBlt(x, y, image.cx, image.cy, &source, index_ * image.cx, 0, SRCCOPY);
            // The well leaves the source context before that context is destroyed, since a bitmap
            // should not stay selected in a dying one.
            source.SelectObject(old);
            textTop = y + image.cy;
        }
        CString caption;
        GetWindowText(caption);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        RECT t{r.left + shift, textTop + shift, r.right + shift, r.bottom - 2 + shift};
        dc->DrawText(caption, caption.GetLength(), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }

private:
    const CToolBar* bar_;
    int index_;
};

} // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    // The buttons go while the bar's window still exists, since each is a child of it and keeps a
    // pointer to the bar.
    buttons_.clear();
    DestroyWindow();
}

BOOL CToolBar::CreateEx(CWnd* frame, UINT id) {
    frame_ = frame;
    // The size is provisional: FloatAt sets the real one, when the buttons' size and number are
    // known.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_CAPTION, RECT{0, 0, 100, 50}, frame, id))
        return FALSE;
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    buttons_.clear();
    // The ids are kept even when there is no window yet and the call fails.
    ids_.assign(ids, ids + count);
    if (!m_hWnd)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CButton> button = std::make_unique<ToolBarButton>(this, i);
        // Owner drawing brings the painting to ToolBarButton::DrawItem. The 10 x 10 size lasts
        // only until Layout below, and the captions stay empty until SetButtonText.
        if (!button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 10, 10}, this, ids[i]))
            return FALSE;
        buttons_.push_back(std::move(button));
    }
    Layout();
    return TRUE;
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text) {
    CButton* button = GetButton(index);
    if (!button)
        return FALSE;
    button->SetWindowText(text);
    return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
    CString text;
    if (CButton* button = GetButton(index))
        button->GetWindowText(text);
    return text;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? ids_[index] : 0;
}

CButton* CToolBar::GetButton(int index) const {
    // Bounded by the buttons really made, which can be fewer than the ids when a creation failed.
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index].get() : nullptr;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    buttonSize_ = button;
    imageSize_ = image;
    Layout();
}

BOOL CToolBar::SetBitmap(HBITMAP imageWell) {
    // Only the handle is kept, and the buttons draw from it at each painting, so the bitmap has to
    // outlive its use here.
    imageWell_ = imageWell;
    for (auto& button : buttons_)
        button->Invalidate();
    return imageWell != nullptr;
}

void CToolBar::Layout() {
    // One row without gaps: with buttons 50 wide, the third starts at x = 100. The bar itself
    // keeps its size until FloatAt.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->MoveWindow(static_cast<int>(i) * buttonSize_.cx, 0, buttonSize_.cx, buttonSize_.cy);
}

void CToolBar::FloatAt(POINT screenPoint) {
    if (!m_hWnd)
        return;
    // A bar without buttons still gets the width of one.
    RECT client{0, 0, buttonSize_.cx * std::max(1, GetCount()), buttonSize_.cy};
    RECT outer;
    GetWindowRect(&outer);
    RECT inner;
    GetClientRect(&inner);
    // The frame is what the window has beyond its client area, measured on the window itself. A
    // client of 150 x 40 in a frame of 6 x 26 asks for a window of 156 x 66.
    const int frameW = (outer.right - outer.left) - (inner.right - inner.left);
    const int frameH = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    MoveWindow(screenPoint.x, screenPoint.y, client.right + frameW, client.bottom + frameH);
    // Shown without activation, so the window the user works in stays the active one.
    ShowWindow(SW_SHOWNOACTIVATE);
}

BOOL CToolBar::OnCommand(WPARAM wParam, LPARAM) {
    // Posted, so a command that closes the frame (and this bar with it) runs after the click.
    if (frame_ && ::IsWindow(frame_->m_hWnd))
        frame_->PostMessage(WM_COMMAND, LOWORD(wParam), 0);
    // Handled in any case, even when the frame is gone. The frame gets the bare id with no
    // notification code or control handle, as from a menu.
    return TRUE;
}
