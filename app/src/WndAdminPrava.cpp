/*
 * Shows the users' rights as a list with a detail panel, where each of eight rights has a button
 * that allows or forbids it. A click reaches OnCommand, FlipFocusedRight finds the column from the
 * focused button, FlipRight changes the store, and ShowCurrentRecord leads back to
 * OnCurrentRecordShown, which repaints the panel from the store. Users are neither added nor
 * deleted here: the keys and buttons for that lead to advice boxes. Column 0 is the sign-in name
 * and columns 1 to 8 are the rights, so the button for column n is toggles[n - 1].
 */
#include "app/WndAdminPrava.h"

#include "UserTables.h"
#include "app/AdminPrintouts.h"
#include "app/RightsAdminRules.h"
#include "app/UserRights.h"
#include "app/WndAdminMenu.h"
#include "app/WndAdminUzivatele.h"
#include "plat/ui.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

namespace {
const char ADVICE[] = "Poradce";
} // namespace

// The vectors run in parallel with nine entries, one per column, so a new right needs an entry in
// each of them and a change to the loops over eight rights.
WndAdminPrava::WndAdminPrava(QuorvelDw* grants, CWnd* ownerIn)
    : QuorvelWndPageList(300, 160, 200, 99999, grants, ownerIn,
                         {"PŘIHLAŠOVACÍ JMÉNO", "............ Sklad - modul ................",
                          "............. Kasa - modul ................",
                          "....... Pohledávky - agenda .........", "...... Sklad příjem - agenda ........",
                          "....... Sklad výdej - agenda .........", ".......  Data - management ..........",
                          "............ Administrace .................",
                          "..... Přepnutí účetní jednotky ......"},
                         std::vector<int>(9, QLK_TEXT), {0}, {180, 0, 0, 0, 0, 0, 0, 0, 0},
                         {0, 1, 2, 3, 4, 5, 6, 7, 8}, std::vector<int>(9, QLK_TEXT)) {
    // Without a window from the base there is nothing to place the child controls on, so the rest
    // is skipped.
    if (!m_hWnd)
        return;
    SetWindowText("Quorvel Admin - Nastavení uživatelských práv");
    SetDetailPanelFrame(20, 20, 505, 290);
    // The fields only display values; a right changes through its button.
    for (int i = 0; i < rowCount; ++i)
        SetDetailRowReadOnly(i);
    ownPrintoutText = " ";
    reportTitle = "Seznam uživatelů a nastavených práv";
    for (int i = 0; i < 8; ++i) {
        RECT field;
        // The button is placed from its field's real position: GetWindowRect gives screen
        // coordinates, which ScreenToClient turns into this window's. With field.right at 400 the
        // button spans 405 to 485.
        valueFields[i + 1].GetWindowRect(&field);
        ScreenToClient(&field);
        // All eight buttons share the id ADMIN_LIST_SET, so the command does not say which was
        // pressed; FlipFocusedRight works that out from the focus.
        toggles[i].Create("Povolit", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                          RECT{field.right + 5, field.top, field.right + 85, field.bottom}, this,
                          ADMIN_LIST_SET);
    }
    RECT listRect;
    list.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    helpButton.Create("Pomoc (F1)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                      RECT{listRect.left, listRect.bottom + 4, listRect.left + 120, listRect.bottom + 27},
                      this, ADMIN_LIST_HELP);
    for (QuorvelCButton* button : {&toggles[0], &toggles[1], &toggles[2], &toggles[3], &toggles[4],
                                   &toggles[5], &toggles[6], &toggles[7], &helpButton}) {
        button->SetFont(&gdi->screenFonts[2]);
        button->backgroundBrush = static_cast<HBRUSH>(gdi->brushes[0].m_hObject);
    }
    // The base showed the first record before this window's hook existed.
    ShowCurrentRecord();
}

void WndAdminPrava::OnCurrentRecordShown() {
    // With an empty list or no current record the position falls outside viewOrder, and the panel
    // is left as it is.
    if (!store || store->currentPosition < 0 ||
        store->currentPosition >= static_cast<int>(store->viewOrder.size()))
        return;
    const QuorvelDwRecord& row = *store->viewOrder[store->currentPosition];
    for (int i = 1; i <= 8; ++i) {
        // Just the value 1 counts as allowed; 0 or another number shows as forbidden. For 1 the
        // field reads "Povoleno" and the button offers the opposite, "Zakázat".
        const bool allowed = GridCellInteger(*store, row, i) == 1;
        QuorvelCLabel& field = valueFields[i];
        field.SetWindowText(allowed ? "Povoleno" : "Zakázáno");
        field.backgroundColor = gdi->colors[allowed ? 19 : 15];
        field.SetBackgroundColor(FALSE, field.backgroundColor);
        field.SetFont(&gdi->screenFonts[allowed ? 2 : 5]);
        toggles[i - 1].SetWindowText(allowed ? "Zakázat" : "Povolit");
        field.Invalidate(TRUE);
        toggles[i - 1].Invalidate(TRUE);
    }
}

void WndAdminPrava::FlipFocusedRight() {
    // Taken before FlipRight and any box, since both the column and the later return of the focus
    // depend on it. With toggles[2] focused, column becomes 3; with none of the buttons focused it
    // stays 0.
    CWnd* focus = CWnd::GetFocus();
    int column = 0;
    for (int i = 0; i < 8; ++i)
        if (focus && toggles[i].m_hWnd == focus->m_hWnd)
            column = i + 1;
    if (!store)
        return;
    switch (FlipRight(*store, column)) {
    case FLIP_ADMIN_REFUSED:
        ::MessageBox(m_hWnd, "Pro uživatele Admin nelze změnit uživatelská práva", ADVICE,
                     MB_OK | MB_ICONINFORMATION);
        return;
    case FLIP_NO_ROW:
        return;
    // Both outcomes redraw from the store, so after a failed write the panel shows what the store
    // holds rather than what was asked for.
    case FLIP_WRITTEN:
    case FLIP_WRITE_FAILED:
        ShowCurrentRecord();
        // The same button gets the focus back, so pressing it again finds the same column and
        // flips the same right.
        if (focus && ::IsWindow(focus->m_hWnd))
            focus->SetFocus();
        return;
    }
}

void WndAdminPrava::ShowDeleteAdvice() {
    ::MessageBox(m_hWnd,
                 "Uživatele smažete ve Správě uživatelů. Všechna nastavení práv odstraněného uživatele budou "
                 "automaticky smazána.",
                 ADVICE, MB_OK | MB_ICONINFORMATION);
}

void WndAdminPrava::ShowNewAdvice() {
    ::MessageBox(
        m_hWnd,
        "Nového uživatele založíte ve Správě uživatelů. Všechna práva nového uživatele budou prvotně "
        "nastavena na hodnotu zakázáno.",
        ADVICE, MB_OK | MB_ICONINFORMATION);
}

void WndAdminPrava::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // GetKeyState returns a negative value while the key is held down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Delete, Ctrl+X and F2 stop here and never reach the base class, which handles the remaining
    // keys.
    if (key == VK_DELETE || (key == 'X' && ctrl))
        ShowDeleteAdvice();
    else if (key == VK_F2)
        ShowNewAdvice();
    else if (key == VK_F1)
        OpenHelpWindow(this, "RTFMsg\\GrantsAdmin.rtf");
    else
        QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

BOOL WndAdminPrava::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ADMIN_LIST_SET:
        FlipFocusedRight();
        return TRUE;
    case ADMIN_LIST_HELP:
        OpenHelpWindow(this, "RTFMsg\\GrantsAdmin.rtf");
        return TRUE;
    // Buttons 2 and 5 are caught before the base class for the same reason as their keys.
    case 2: // the new-record button
        ShowNewAdvice();
        return TRUE;
    case 5: // the delete button
        ShowDeleteAdvice();
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

void WndAdminPrava::BuildOwnPrintout() {
    // Without a store the earlier text stays. The search flag is passed as a bool, whatever
    // non-zero value searchMode has.
    if (store)
        ownPrintoutText = BuildRightsPrintout(*store, searchMode != 0, TodayInt());
}

} // namespace QuorvelUniDLL
