#pragma once
// The framework's event codes. A window reports an event to its owner by posting WM_UNICHAR
// with the code in wParam and 0 in lParam; each receiver dispatches on wParam in one handler,
// and a code means something only to its receiver.

#include "plat/wnd.h"

namespace QuorvelUniDLL {

enum QuorvelNotifyCode {
    QN_LIST_MOUSE_DOWN = 1402,
    QN_MENU_CLOSED = 1500,
    QN_LIST_CHOOSE = 1501,
    QN_LIST_SELECTION_CHANGED = 1502,
    QN_LIST_TAB = 2501,
    QN_DOC_PANEL_OPENED = 3000,
    QN_DOC_PANEL_CLOSED = 3001,
    QN_DOC_PRINT = 3020,
    QN_DOC_PDF = 3021,
    QN_REPORT_CLOSED = 3210,
    QN_GRID_SEARCH_ENDED = 3666,
    QN_FIELD_ADVANCED = 5017,
    QN_FIELD_SHIFT_F3 = 5045,
    QN_PICK_LIST_CLOSED = 5050,
    QN_PERIOD_APPLIED = 5992,
    QN_PERIOD_ENTERED = 5993,
    QN_FIELD_CHANGED = 5994,
    QN_RECORD_POSITION_SHOWN = 5995,
    QN_SEARCH_TEXT_ENTERED = 5996,
    QN_FIELD_FOCUSED = 5997,
    QN_FIELD_LEFT = 5998,
    QN_FIELD_LEFT_LAST = 5999,
    QN_FIELD_LEFT_EXTRA = 6000,
    QN_ADMIN_PASSWORD_ENTERED = 6300,
    QN_ASK_ADMIN_PASSWORD = 6301,
    QN_SERVER_NAME_ENTERED = 6302,
    QN_DATABASE_FOLDER_ENTERED = 6303,
    QN_LIST_REFILL = 7500,
    QN_INPUT_CANCELLED = 9999,
};

// Posts an event code to a window (never sends it). FALSE, and nothing posted, when the window
// no longer exists.
inline BOOL PostNotifyCode(HWND receiver, int code) {
    return ::PostMessage(receiver, WM_UNICHAR, static_cast<WPARAM>(code), 0);
}

} // namespace QuorvelUniDLL
