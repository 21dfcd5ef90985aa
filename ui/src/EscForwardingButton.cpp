/*
 * Posts an Esc key press on to the button's parent and ends its handling here, while other
 * messages take CButton's normal path.
 */
#include "ui/EscForwardingButton.h"

namespace QuorvelUniDLL {

LRESULT EscForwardingButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

} // namespace QuorvelUniDLL
