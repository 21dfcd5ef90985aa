/*
 * Passes Return and Escape to its parent as posted key messages and moves the focus on Tab to
 * tabNext, or to tabPrevious while Shift is down; every other message gets the plain CButton
 * handling.
 */
#include "lists/PeriodPromptButton.h"

#include "plat/wnd.h"

namespace QuorvelUniDLL {

LRESULT PeriodPromptButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_RETURN:
        case VK_ESCAPE:
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_KEYDOWN, wParam, 0);
            return 0;
        case VK_TAB: {
            CWnd* target = GetKeyState(VK_SHIFT) < 0 ? tabPrevious : tabNext;
            if (target && ::IsWindow(target->m_hWnd))
                target->SetFocus();
            return 0;
        }
        default:
            break;
        }
    }
    return CButton::WindowProc(message, wParam, lParam);
}

} // namespace QuorvelUniDLL
