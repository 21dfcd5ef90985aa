/*
 * Places and creates buttons beside existing controls and handles text typed into lookup fields.
 * Positions are converted to the parent's client coordinates before a control is moved or created.
 * The lookup functions take callbacks for opening the pick window and the full list, so they hold
 * no knowledge of particular windows.
 */
#include "WarehouseControls.h"

namespace QuorvelUniDLL {

RECT ClientRectOf(CWnd& parent, CWnd& control) {
    RECT r;
    control.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

RECT WidenForCommandColumn(CWnd& window, CWnd& list, int width) {
    RECT outer;
    window.GetWindowRect(&outer);
    window.MoveWindow(outer.left, outer.top, outer.right - outer.left + width, outer.bottom - outer.top);
    return ClientRectOf(window, list);
}

void CreateWarehouseButton(CWnd& parent, QuorvelGDI& gdi, QuorvelCButton& button, const char* caption,
                           RECT rect, UINT id) {
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, &parent, id);
    button.SetFont(&gdi.screenFonts[2]);
    button.backgroundColor = gdi.colors[9];
}

void AttachLookupButton(CWnd& parent, QuorvelGDI& gdi, QuorvelCLabel& field, QuorvelCButton& button,
                        const char* caption, UINT id, int width) {
    const RECT f = ClientRectOf(parent, field);
    // The button uses the rectangle measured before the field shrinks. For a field from 100 to 200
    // and a width of 20, the field ends at 178 and the button spans 180 to 200.
    field.MoveWindow(f.left, f.top, f.right - f.left - width - 2, f.bottom - f.top);
    CreateWarehouseButton(parent, gdi, button, caption, RECT{f.right - width, f.top, f.right, f.bottom - 2},
                          id);
}

bool SearchTypedLookup(QuorvelCLabel& field, int chosenCode,
                       const std::function<QuorvelDataComboWnd*()>& openPick,
                       const std::function<void()>& openList) {
    if (!::IsWindow(field.m_hWnd))
        return false;
    const CString typed = field.GetText();
    if (typed == field.entryText)
        return false;
    // The typed text was copied above, because the field now returns to its entry text.
    field.SetWindowText(field.entryText);
    field.changed = 0;
    QuorvelDataComboWnd* pick = openPick();
    if (!pick) {
        openList();
        pick = openPick();
    }
    if (pick && pick->eventCode == chosenCode)
        pick->SelectLineWith(typed);
    return true;
}

void LeaveRequiredLookup(QuorvelCLabel& field, int chosenCode, bool recordShown,
                         const std::function<QuorvelDataComboWnd*()>& openPick,
                         const std::function<void()>& openList) {
    // The search must run first: it returns true when it handled typed text, and the list is then
    // not opened again.
    if (!SearchTypedLookup(field, chosenCode, openPick, openList) && !openPick() && recordShown &&
        field.GetText().IsEmpty())
        openList();
}

} // namespace QuorvelUniDLL
