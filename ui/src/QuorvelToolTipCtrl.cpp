/*
 * Registers a control with a tooltip window and returns the result of TTM_ADDTOOL, or 0 when
 * either pointer is null.
 */
#include "ui/QuorvelToolTipCtrl.h"

int AddControlToolTip(const CString& text, CWnd* control, QuorvelUniDLL::QuorvelToolTipCtrl* toolTip) {
    if (!control || !toolTip)
        return 0;
    TOOLINFO ti{};
    ti.cbSize = 48;
    // uId holds a window handle, and the tooltip subclasses the control to see its mouse messages.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    CWnd* parent = control->GetParent();
    ti.hwnd = parent ? parent->m_hWnd : nullptr;
    ti.uId = reinterpret_cast<UINT_PTR>(control->m_hWnd);
    CString copy = text;
    ti.lpszText = copy.GetBuffer();
    const LRESULT r = toolTip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    copy.ReleaseBuffer();
    return static_cast<int>(r);
}
