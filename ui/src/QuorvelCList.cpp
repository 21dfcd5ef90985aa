/*
 * Turns keyboard and mouse input in a list box into notifications for its parent, and in barcode
 * mode finds records by a scanned code. WindowProc hands characters to OnCharTyped and key presses
 * to OnKey. Barcode characters are collected with their arrival times until Enter, when
 * FindRecordBarcodeImput may select the matching record. Notifications are posted, but the
 * question asked on a click is sent, because its answer decides whether the click goes on.
 */
#include "ui/QuorvelCList.h"

#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// Letters are virtual key codes here, so 'C' matches the key with or without Shift or Ctrl. Arrows
// and paging keys are absent, which leaves moving the selection to the list box itself.
bool IsForwardedKey(UINT key) {
    switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_INSERT:
    case VK_DELETE:
    case 'C':
    case 'V':
    case 'X':
    case VK_ADD:
    case VK_SUBTRACT:
    case VK_F11:
    case VK_F12:
        return true;
    default:
        return key >= VK_F1 && key <= VK_F9;
    }
}

} // namespace

// The time source is a replaceable callable; OnCharTyped falls back to GetTickCount if it is
// empty.
QuorvelCList::QuorvelCList() : keystrokeClock([] { return GetTickCount(); }) {}

QuorvelCList::~QuorvelCList() {
    DestroyWindow();
}

void QuorvelCList::PostToParent(UINT code) {
    CWnd* parent = GetParent();
    if (parent)
        parent->PostMessage(WM_UNICHAR, code, 0);
}

LRESULT QuorvelCList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        // The parent first takes what its fields hold for the record shown, or keeps the click.
        if (CWnd* parent = GetParent(); parent && parent->SendMessage(WM_LIST_CLICK_ASKED, 0, 0) == 1)
            return 0;
        PostToParent(QN_LIST_MOUSE_DOWN);
        CListBox::WindowProc(message, wParam, lParam);
        SetFocus();
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!doubleClickChooses)
            return 0;
        PostToParent(QN_LIST_CHOOSE);
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_CHAR:
        // OnCharTyped and OnKey call Default themselves when the list box should see the message,
        // so passing it on here as well would process it twice. Default repeats the message in
        // progress, so both belong inside WindowProc.
        OnCharTyped(static_cast<UINT>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_SETFOCUS:
        // A reader that types like a keyboard depends on the active layout, hence the request for
        // a US one while the list has the focus.
        if (barcodeMode) {
            const HKL us = LoadKeyboardLayout("00000409", KLF_REPLACELANG);
            PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(us));
        }
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS:
        if (barcodeMode && savedLayout) {
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
        }
        barcode.Reset();
        return CListBox::WindowProc(message, wParam, lParam);
    default:
        return CListBox::WindowProc(message, wParam, lParam);
    }
}

BOOL QuorvelCList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Returning TRUE marks the notification as handled, so the parent receives the posted code in
    // place of its own LBN_SELCHANGE handling.
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
        PostToParent(QN_LIST_SELECTION_CHANGED);
        if (result)
            *result = 0;
        return TRUE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, result);
}

void QuorvelCList::OnCharTyped(UINT ch) {
    if (ch == 13) {
        if (barcodeMode) {
            // The result separates two cases. For false, Enter chooses the current record whatever
            // enterChooses says. For true, the code is looked up, and only a hit goes on to the
            // enterChooses test below.
            const bool reader = barcode.OnEnter();
            if (GetCount() > 0) {
                if (!reader) {
                    barcode.TakeTyped();
                    PostToParent(QN_LIST_CHOOSE);
                    return;
                }
                const bool found = FindRecordBarcodeImput(barcodeColumn, barcode.TakeTyped());
                if (!found)
                    return;
            }
        }
        if (enterChooses)
            PostToParent(QN_LIST_CHOOSE);
        Default();
        return;
    }
    if (barcodeMode)
        barcode.OnChar(static_cast<char>(ch), keystrokeClock ? keystrokeClock() : GetTickCount());
    Default();
}

void QuorvelCList::OnKey(UINT key) {
    if (!IsForwardedKey(key)) {
        Default();
        return;
    }
    // Tab gives the parent two messages, QN_LIST_TAB first and then the plain key like the other
    // forwarded keys.
    if (key == VK_TAB)
        PostToParent(QN_LIST_TAB);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_KEYDOWN, key, 0);
}

bool QuorvelCList::FindRecordBarcodeImput(int column, const CString& code) {
    if (column < 0 || code.IsEmpty())
        return false;
    // Codes are compared with the text of a text column; any other cell has no text to compare.
    const bool textColumn = !store || store->GetColumnType(column) == DW_INTCSTRING;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const auto* record = static_cast<const QuorvelDwRecord*>(GetItemDataPtr(i));
        // An unusable record ends the whole search instead of being skipped. Column 2, for
        // example, needs at least three cells. The item data must point to a QuorvelDwRecord,
        // since the cast checks nothing.
        if (!record || !textColumn || static_cast<size_t>(column) >= record->cells.size()) {
            AfxMessageBox("Err: QuorvelCList::FindRecordBarcodeImput - Chybný počet sloupců", MB_OK);
            return false;
        }
        if (record->cells[static_cast<size_t>(column)].strVal == code) {
            SetCurSel(i);
            // SetCurSel raises no LBN_SELCHANGE, so the parent has to be told here. The first
            // exact match wins when codes repeat.
            PostToParent(QN_LIST_SELECTION_CHANGED);
            return true;
        }
    }
    CString message;
    message.Format("Kód %s nebyl nalezen.", static_cast<const char*>(code));
    CWnd* parent = GetParent();
    ::MessageBox(parent ? parent->m_hWnd : nullptr, message, "Zpráva čtečky čárového kódu",
                 MB_OK | MB_ICONINFORMATION);
    // The message box runs its own message loop, during which the list window may be destroyed.
    if (::IsWindow(m_hWnd)) {
        SetFocus();
        SetCurSel(0);
    }
    return false;
}

} // namespace QuorvelUniDLL
