/*
 * An owner-drawn push button that passes chosen keys and typed characters to its parent and can
 * blink. StartBlink hands a job to a worker thread, whose posted messages come back to WindowProc;
 * that swaps backgroundBrush and redraws at once through DrawItem.
 */
#include "ui/QuorvelCButton.h"

#include "plat/thread.h"
#include "ui/ButtonBlink.h"

namespace QuorvelUniDLL {

namespace {

bool IsForwardedKey(WPARAM vk) {
    switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_ADD:
    case VK_SUBTRACT:
        return true;
    default:
        return vk >= VK_F1 && vk <= VK_F12;
    }
}

} // namespace

QuorvelCButton::QuorvelCButton() = default;

LRESULT QuorvelCButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        // No key gets the button's own handling: Space does not press it.
        if (IsForwardedKey(wParam))
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_KEYDOWN, wParam, 0);
        return 0;
    case WM_CHAR:
    case WM_UNICHAR:
        if (CWnd* parent = GetParent())
            parent->PostMessage(message, wParam, 0);
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case QUORVEL_BLINK_MESSAGE:
        backgroundBrush = wParam == 1 ? firstBlinkBrush : secondBlinkBrush;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return 0;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void QuorvelCButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = dis ? CDC::FromHandle(dis->hDC) : nullptr;
    if (!dc)
        return;
    RECT frame = dis->rcItem;
    CBrush solid;
    if (!backgroundBrush)
        solid.CreateSolidBrush(backgroundColor);
    if (!keepFillRect)
        fillRect = dis->rcItem;
    char caption[99] = {0};
    GetWindowText(caption, sizeof caption);
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawFrameControl(&frame, DFC_BUTTON,
                         DFCS_BUTTONPUSH | ((dis->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
    // A kept rectangle is inset only on the first paint, or it would shrink by 2 on each side
    // every time. Otherwise it was just reset from the item: 100 by 30 becomes 2..98 by 2..28.
    if (!painted || !keepFillRect) {
        fillRect.left += 2;
        fillRect.top += 2;
        fillRect.right -= 2;
        fillRect.bottom -= 2;
    }
    // backgroundBrush is only borrowed here; solid is released on return.
    CBrush* fill = backgroundBrush ? CBrush::FromHandle(backgroundBrush) : &solid;
    if (fill)
        dc->FillRect(&fillRect, fill);
    frame.left += 2;
    frame.top += 2;
    frame.right -= 2;
    frame.bottom -= 2;
    // The focus rectangle is drawn by XOR, so it must come after the fill.
    if (dis->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&frame);
    // Centred, or at the left edge when the button asks for BS_LEFT (column headings).
    const bool left = (GetStyle() & BS_CENTER) == BS_LEFT;
    if (left)
        frame.left += 2;
    dc->DrawText(caption, -1, &frame, DT_SINGLELINE | (left ? DT_LEFT : DT_CENTER) | DT_VCENTER);
    painted = 1;
}

void QuorvelCButton::StartBlink() {
    // The job carries copies of the handle and the settings, so the thread does not touch the
    // button object. The thread deletes the job; if it could not be started, it is deleted here.
    auto* job = new BlinkJob{m_hWnd, blinkCount, firstPause, secondPause};
    if (!AfxBeginThread(&QuorvelCButton::BlinkThreadProc, job, THREAD_PRIORITY_LOWEST))
        delete job;
}

UINT QuorvelCButton::BlinkThreadProc(LPVOID param) {
    const BlinkJob* job = static_cast<const BlinkJob*>(param);
    if (!job)
        return 0;
    BlinkHost host;
    host.isWindow = [](HWND h) { return ::IsWindow(h) != FALSE; };
    host.post = [](HWND h, UINT m, WPARAM w, LPARAM l) { ::PostMessage(h, m, w, l); };
    host.sleep = [](DWORD ms) { ::Sleep(ms); };
    RunBlinkJob(*job, host);
    delete job;
    return 0;
}

} // namespace QuorvelUniDLL
