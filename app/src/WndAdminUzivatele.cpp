/*
 * Keeps the list of users: their names, e-mails, sign-in names and passwords. Edits in the detail
 * panel arrive as QN_FIELD_CHANGED in OnUniChar, which turns back a sign-in name that is taken and
 * protects the stored password from the mask shown in its field. A password is entered in two
 * prompts that also report through OnUniChar: FirstEntered checks the first text and keeps it in
 * firstEntry, Repeated compares the second and stores it. firstEntry is wiped on every way out of
 * that exchange. The user Admin can be neither renamed nor deleted, and closing the window reports
 * users who could not sign in.
 */
#include "app/WndAdminUzivatele.h"

#include "UserTables.h"
#include "app/AdminPrintouts.h"
#include "app/PasswordHash.h"
#include "app/UserAdminRules.h"
#include "app/UserRights.h"
#include "app/WndAdminMenu.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {
// What the password field shows for a set password: never the stored form.
const char PASSWORD_MASK[] = "********";
const char GUIDE[] = "Průvodce";
} // namespace

WndAdminUzivatele::WndAdminUzivatele(QuorvelDw* users, CWnd* ownerIn)
    : QuorvelWndPageList(160, 320, 340, 99999, users, ownerIn,
                         {"Jméno, příjmení:", "E-mail:", "Přihlašovací jméno:", "Heslo:"},
                         {QLK_TEXT, QLK_EMAIL, QLK_TEXT, QLK_PASSWORD}, {}, {80, 0, 0, 0}, {0, 1, 2, 3},
                         {QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT}) {
    // Without a window from the base there is nothing to place the buttons on.
    if (!m_hWnd)
        return;
    SetWindowText("Quorvel Admin - evidence uživatelů");
    SetDetailPanelFrame(20, 20, 525, 165);
    // The password is set through the prompts, never typed into this field.
    SetDetailRowReadOnly(UQ_PASSWORD);
    ownPrintoutText = " ";
    reportTitle = "Seznam uživatelů";
    RECT field, listRect;
    valueFields[UQ_PASSWORD].GetWindowRect(&field);
    ScreenToClient(&field);
    // Placed beside the password field: 5 pixels to its right, 120 wide and 2 pixels taller at top
    // and bottom.
    setPasswordButton.Create("Nastavit heslo", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                             RECT{field.right + 5, field.top - 2, field.right + 125, field.bottom + 2}, this,
                             ADMIN_LIST_SET);
    list.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    helpButton.Create("Pomoc (F1)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                      RECT{listRect.left, listRect.bottom + 4, listRect.left + 120, listRect.bottom + 27},
                      this, ADMIN_LIST_HELP);
    for (QuorvelCButton* button : {&setPasswordButton, &helpButton}) {
        button->SetFont(&gdi->screenFonts[2]);
        button->backgroundBrush = static_cast<HBRUSH>(gdi->brushes[0].m_hObject);
    }
    // The base showed the first record before this window's hook existed.
    ShowCurrentRecord();
}

WndAdminUzivatele::~WndAdminUzivatele() {
    // Repeats the wipe in OnDestroy for an object that is deleted without its window having been
    // destroyed.
    WipeText(firstEntry);
}

QuorvelDwRecord* WndAdminUzivatele::CurrentRow() {
    // Finds the record by its index, not by its position in the view. Null when there is no store
    // or the list holds no records, so callers test the result.
    return store && PageListHoldsRecords(*store) ? RecordByIndex(*store, store->lastAddedIndex) : nullptr;
}

void WndAdminUzivatele::OnCurrentRecordShown() {
    const QuorvelDwRecord* row = CurrentRow();
    // The mask tells just that a password is set; its fixed eight characters give away no length.
    valueFields[UQ_PASSWORD].SetWindowText(row && !TextCell(*row, UQ_PASSWORD).IsEmpty() ? PASSWORD_MASK
                                                                                         : "");
    // Remembered as the name to compare typed text with and to put back if RefuseTakenUserName
    // turns the new one down.
    shownUserName_ = row ? TextCell(*row, UQ_USERNAME) : CString();
    // Admin keeps his sign-in name.
    const bool admin = shownUserName_ == "Admin";
    // Set for each record shown, so the field opens again on moving from Admin to another user.
    // Both the field's own flag and the edit control's state are switched.
    valueFields[UQ_USERNAME].readOnly = admin ? 1 : 0;
    valueFields[UQ_USERNAME].SendMessage(EM_SETREADONLY, admin ? TRUE : FALSE, 0);
}

// Runs before the base class handles the changed field, so a refused name is already replaced by
// the old one. If "novak" is changed to "dvorak" and another record has "dvorak", the field goes
// back to "novak".
bool WndAdminUzivatele::RefuseTakenUserName() {
    QuorvelCLabel& field = valueFields[UQ_USERNAME];
    const CString typed = field.GetText();
    // Nothing is refused when the field was not changed, holds the name already shown or is empty.
    // The user's own record is left out of the search by its index.
    if (!field.changeReported || typed == shownUserName_ || typed.IsEmpty() || !store ||
        !UserNameTakenByOther(*store, typed, store->lastAddedIndex))
        return false;
    CString text;
    text.Format("Přihlašovací jméno %s již používá jiný uživatel.", typed.GetString());
    ::MessageBox(m_hWnd, text, GUIDE, MB_OK | MB_ICONINFORMATION);
    field.SetWindowText(shownUserName_);
    // Cleared with the text, so the restored name does not count as a change.
    field.changeReported = 0;
    return true;
}

void WndAdminUzivatele::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    // The password codes and the cancel code leave the switch by break and go on to the base class
    // as well.
    case EV_PASSWORD_FIRST_ENTERED:
        FirstEntered();
        break;
    case EV_PASSWORD_REPEATED:
        Repeated();
        break;
    case QN_INPUT_CANCELLED:
        // A cancelled prompt is forgotten along with the first entry, so a later attempt starts
        // from nothing.
        passwordPrompt = nullptr;
        WipeText(firstEntry);
        break;
    case QN_FIELD_CHANGED: {
        RefuseTakenUserName();
        // The panel never writes the password: its field shows only the mask.
        QuorvelDwRecord* row = CurrentRow();
        // Copied before the base class runs, because it may put the field's mask into the cell;
        // the copy goes back afterwards.
        const CString password = row ? TextCell(*row, UQ_PASSWORD) : CString();
        QuorvelWndPageList::OnUniChar(code, repCnt, flags);
        // Looked up again, as the pointer taken before the base call may no longer be good. The
        // size test keeps a record with too few cells from being written past its end.
        if ((row = CurrentRow()) != nullptr && row->cells.size() > UQ_PASSWORD)
            row->cells[UQ_PASSWORD].strVal = password;
        // The name now held by the record becomes the one that later edits are compared with.
        if (row)
            shownUserName_ = TextCell(*row, UQ_USERNAME);
        // Returns here because the base class has already had this message; a break would pass it
        // on twice.
        return;
    }
    default:
        break;
    }
    QuorvelWndPageList::OnUniChar(code, repCnt, flags);
}

void WndAdminUzivatele::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F1)
        OpenHelpWindow(this, "RTFMsg\\UsersAdmin.rtf");
    else
        QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

BOOL WndAdminUzivatele::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ADMIN_LIST_SET:
        OnButNastavitHeslo();
        return TRUE;
    case ADMIN_LIST_HELP:
        OpenHelpWindow(this, "RTFMsg\\UsersAdmin.rtf");
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

// --- Passwords

void WndAdminUzivatele::OpenPasswordPrompt(const char* caption, const char* prompt, int code) {
    // Returns while the prompt is still open; the answer comes later through OnUniChar under the
    // given code, which tells the first entry from the repeated one.
    passwordPrompt = new QuorvelInputBox(caption, prompt, this, code, true, CString(),
                                         RECT{100, 50, 650, 250}, 30, 30, 500, 55);
    passwordPrompt->ShowWindow(SW_SHOW);
    passwordPrompt->UpdateWindow();
    passwordPrompt->CenterWindow();
    passwordPrompt->field.kind = QLK_PASSWORD;
    passwordPrompt->field.SetFocus();
}

void WndAdminUzivatele::OnButNastavitHeslo() {
    // The sign-in name is not looked at yet: CheckNewPassword tests it together with the text once
    // the first entry is accepted.
    OpenPasswordPrompt("Zadejte nové heslo", "Zadejte nové heslo uživatele", EV_PASSWORD_FIRST_ENTERED);
}

// Takes the accepted text out of the open prompt and closes it.
static CString TakePromptText(QuorvelInputBox*& prompt, int code) {
    CString text;
    // With no live prompt the result is an empty string and the pointer is left as it was.
    if (!prompt || !::IsWindow(prompt->m_hWnd))
        return text;
    text = prompt->GetResultText();
    // The prompt's own copy is wiped as soon as the text has been taken.
    WipeText(prompt->resultText);
    // Posted, not sent, so the prompt deals with it after the current message has been handled.
    prompt->PostMessage(WM_UNICHAR, static_cast<WPARAM>(code), 0);
    prompt = nullptr;
    return text;
}

void WndAdminUzivatele::FirstEntered() {
    if (!passwordPrompt)
        return;
    WipeText(firstEntry);
    firstEntry = TakePromptText(passwordPrompt, EV_PASSWORD_FIRST_ENTERED);
    const QuorvelDwRecord* row = CurrentRow();
    // With no current record an empty name is checked.
    switch (CheckNewPassword(row ? TextCell(*row, UQ_USERNAME) : CString(), firstEntry)) {
    case NEW_PASSWORD_NO_USER_NAME:
        WipeText(firstEntry);
        ::MessageBox(m_hWnd, "Nejdříve vyplňte přihlašovací jméno", GUIDE, MB_OK | MB_ICONINFORMATION);
        valueFields[UQ_USERNAME].SetFocus();
        return;
    case NEW_PASSWORD_SHORT_USER_NAME:
        WipeText(firstEntry);
        ::MessageBox(m_hWnd, "Uživatelské jméno je krátké. Zadejte alespoň 3 znaky.", GUIDE,
                     MB_OK | MB_ICONINFORMATION);
        return;
    case NEW_PASSWORD_SHORT:
        WipeText(firstEntry);
        ::MessageBox(m_hWnd, "Heslo je krátké. Zadejte alespoň 4 znaky.", GUIDE, MB_OK | MB_ICONINFORMATION);
        // A short password can be put right at once, so the prompt opens again. After a bad user
        // name it does not, because the name has to be corrected in the panel first.
        OnButNastavitHeslo();
        return;
    case NEW_PASSWORD_OK:
        // firstEntry is kept on this path alone, for Repeated to compare with.
        OpenPasswordPrompt("Opakujte zadání hesla", "Ověření správnosti zadání hesla", EV_PASSWORD_REPEATED);
        return;
    }
}

void WndAdminUzivatele::Repeated() {
    if (!passwordPrompt)
        return;
    CString second = TakePromptText(passwordPrompt, EV_PASSWORD_REPEATED);
    const bool same = second == firstEntry;
    // Wiped before a box can appear, so the second text does not stay in memory while the box
    // waits.
    WipeText(second);
    if (!same) {
        WipeText(firstEntry);
        ::MessageBox(m_hWnd, "Hesla nejsou stejná. Heslo nebude uloženo.\n\nZadejte nové heslo znovu.", GUIDE,
                     MB_OK | MB_ICONWARNING);
        // Starts over from the first prompt, since it is unknown which of the two entries was
        // mistyped.
        OnButNastavitHeslo();
        return;
    }
    // Zero means stored. After another result the field keeps what it showed, and firstEntry is
    // wiped either way.
    if (store && StoreUserPassword(*store, store->lastAddedIndex, firstEntry) == 0)
        valueFields[UQ_PASSWORD].SetWindowText(PASSWORD_MASK);
    WipeText(firstEntry);
}

// --- Delete, printout, closing

void WndAdminUzivatele::BeforeDeleteRecord() {
    if (!store)
        return;
    // Set anew each time, because a refusal for an earlier record leaves it false.
    store->deleteAllowed = true;
    // The record to delete is the one in rememberedIndex, not the one CurrentRow gives.
    const QuorvelDwRecord* row = RecordByIndex(*store, rememberedIndex);
    if (!row)
        return;
    if (TextCell(*row, UQ_USERNAME) == "Admin") {
        store->deleteAllowed = false;
        ::MessageBox(m_hWnd, "Uživatel Admin nesmí být smazán.", "Quorvel Admin", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Both rows go in one transaction; a failure keeps both, and the list keeps the record.
    if (!DeleteUserAndRights(*store, rememberedIndex))
        store->deleteAllowed = false;
}

void WndAdminUzivatele::BuildOwnPrintout() {
    if (store)
        ownPrintoutText = BuildUsersPrintout(*store, searchMode != 0, TodayInt());
}

void WndAdminUzivatele::OnDestroy() {
    WipeText(firstEntry);
    if (store && store->fbSql) {
        // Needs a connection, so a store without one closes with no check and no report.
        const UsersClosingReport report = ReconcileUsersOnClose(*store);
        // This window is going away, so the boxes belong to the menu while that still exists.
        const HWND boxOwner = owner && ::IsWindow(owner->m_hWnd) ? owner->m_hWnd : m_hWnd;
        CString text;
        // Short names and missing passwords keep nobody out while signing in is off, so they are
        // reported just when it is on. A user with both faults can appear in both boxes.
        if (report.signInOn && !report.shortNames.IsEmpty()) {
            text.Format(
                "Uživatelé uvedení v seznamu mají přihlašovací jméno kratší než tři znaky a nebudou se moci "
                "do aplikace přihlásit:\n\n%s\n\nUpravte u níže uvedených uživatelů přihlašovací jména v "
                "evidenci uživatelů.",
                report.shortNames.GetString());
            ::MessageBox(boxOwner, text, "Quorvel Admin", MB_OK | MB_ICONINFORMATION);
        }
        if (report.signInOn && !report.withoutPassword.IsEmpty()) {
            text.Format(
                "Uživatelé uvedení v seznamu nemají nastavené heslo a nebudou se moci do aplikace "
                "přihlásit:\n\n%s\n\nHesla nastavíte pomocí tlačítka Nastavit heslo v evidenci uživatelů.",
                report.withoutPassword.GetString());
            ::MessageBox(boxOwner, text, "Quorvel Admin", MB_OK | MB_ICONINFORMATION);
        }
    }
    // The menu's switch tells the truth about the password Admin may have got here.
    if (auto* menu = dynamic_cast<WndAdminMenu*>(owner); menu && ::IsWindow(menu->m_hWnd))
        menu->ShowSignInSwitch();
    // Comes last, after the steps above have finished with the store and the owner.
    QuorvelWndPageList::OnDestroy();
}

} // namespace QuorvelUniDLL
