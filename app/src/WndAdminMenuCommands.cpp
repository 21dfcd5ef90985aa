// The administration menu's commands: the users and rights windows, help, switching signing in
// off, and the entries that open the sign-in and the menu.
#include <memory>

#include "app/AdminPrintouts.h"
#include "app/PasswordHash.h"
#include "app/RightsAdminRules.h"
#include "app/SignIn.h"
#include "app/SignInRules.h"
#include "app/UserRights.h"
#include "app/WndAdminMenu.h"
#include "app/WndAdminPrava.h"
#include "app/WndAdminUzivatele.h"
#include "plat/ui.h"
#include "ui/QuorvelWnd.h"

namespace QuorvelUniDLL {

namespace {

// Shared title of the help window, whether the menu, the users list or the rights list opens it.
const char HELP_CAPTION[] = "Správa uživatelů a přihlašování do aplikace";

// A store on the company database of another store's connection settings, read at once.
QuorvelDw* OpenLike(QuorvelDw* store, const char* table, const char* select) {
    // Gives null when there is no store or no connection to copy from. RunSignIn tests for that;
    // the window openers pass the null on to WndAdminMenu, whose methods test usersStore before
    // using it.
    if (!store || !store->fbSql)
        return nullptr;
    const QuorvelDw::FbSql& sql = *store->fbSql;
    // The caller receives a raw pointer: RunSignIn puts it in a unique_ptr, the window openers
    // hand it to the WndAdminMenu constructor.
    return new QuorvelDw(table, select, sql.GetUser(), sql.GetPassword(), sql.GetServer(),
                         sql.GetDatabaseFile(), DB_KIND_COMPANY, true);
}

// Common finish for the users and rights lists, which differ here just in the second tab stop:
// 1600 for users, 1900 for rights.
void ShowListWindow(QuorvelWndPageList* window, CWnd* menu, int secondTabStop) {
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->CenterWindow();
    const int tabStops[] = {900, secondTabStop};
    window->list.SetTabStops(2, tabStops);
    // The list may already have been painted with the former tab stops, so it is drawn again with
    // the new ones.
    window->list.Invalidate(TRUE);
    window->SetIcon(menu->GetIcon(TRUE), TRUE);
}

} // namespace

// Also called by the two list windows for F1 and their help buttons. The pointer is not kept, so
// nothing here can reach or close the help window later.
void OpenHelpWindow(CWnd* owner, const char* rtfFile) {
    auto* help = new QuorvelWndMsgBox(HELP_CAPTION, owner, rtfFile, RECT{0, 0, 850, 800});
    help->ShowWindow(SW_SHOW);
    help->UpdateWindow();
}

// Menu buttons are told apart by the control id in the low word. TRUE marks the command as
// handled; other ids go to CFrameWnd.
BOOL WndAdminMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ADMIN_CLOSE:
        OnButZavrit();
        return TRUE;
    case ADMIN_USERS:
        OpenUsersWindow();
        return TRUE;
    case ADMIN_RIGHTS:
        OpenRightsWindow();
        return TRUE;
    case ADMIN_HELP:
        OpenHelp();
        return TRUE;
    case ADMIN_SIGNIN_SWITCH:
        SwitchSignIn();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void WndAdminMenu::OnButZavrit() {
    DestroyWindow();
}

void WndAdminMenu::OpenHelp() {
    OpenHelpWindow(this, "RTFMsg\\ManualAdmin.rtf");
}

WndAdminUzivatele* WndAdminMenu::OpenUsersWindow() {
    if (!usersStore)
        return nullptr;
    // The list works on the menu's own usersStore, not on a copy, so a password set there is what
    // SignInIsOff sees afterwards in ShowSignInSwitch and SwitchSignIn.
    auto* window = new WndAdminUzivatele(usersStore, this);
    ShowListWindow(window, this, 1600);
    BeginModalState();
    return window;
}

WndAdminPrava* WndAdminMenu::OpenRightsWindow() {
    // Rights are read anew at each opening, so users added or deleted since the last time are
    // reflected. The old store is deleted first, and the member is overwritten even when the new
    // one is null, which leaves no dangling pointer.
    delete rightsStore;
    rightsStore = OpenOnHolder("USERS_GRANTS", "SELECT * FROM USERS_GRANTS");
    if (!rightsStore)
        return nullptr;
    auto* window = new WndAdminPrava(rightsStore, this);
    ShowListWindow(window, this, 1900);
    // Comes after the list is shown and holds back the menu frame while the list is in use.
    BeginModalState();
    return window;
}

// The caption names the action on offer, not the state: with signing in off it reads "Zapnout".
// Without a users store it reads "Vypnout". The users window calls this as it closes.
void WndAdminMenu::ShowSignInSwitch() {
    const CString caption =
        usersStore && SignInIsOff(*usersStore) ? "Zapnout přihlašování" : "Vypnout přihlašování";
    CString shown;
    switchButton.GetWindowText(shown);
    // An unchanged caption is left alone, so repeated calls cause no repaint.
    if (shown != caption && ::IsWindow(switchButton.m_hWnd)) {
        switchButton.SetWindowText(caption);
        switchButton.Invalidate();
    }
}

void WndAdminMenu::SwitchSignIn() {
    // Admin's password as the users store holds it now: the users window of this menu may have set
    // it since the menu opened.
    ShowSignInSwitch();
    // Signing in is not switched on by a write here. It follows from Admin having a password, so
    // the user is told that and taken to the users window to set one.
    if (usersStore && SignInIsOff(*usersStore)) {
        Box("Pro zapnutí přihlašování do aplikace nastavte heslo pro uživatele s uživatelským jménem Admin "
            "tlačítkem Nastavit heslo.",
            ACCESS_DENIED_CAPTION, MB_OK | MB_ICONINFORMATION);
        OpenUsersWindow();
        return;
    }
    CString text;
    // An exact, case-sensitive comparison: a user signed in as "admin" would be turned away too.
    if (gUserName != "Admin") {
        text.Format(
            "Přihlašování může vypnout pouze uživatel s uživatelským jménem Admin.\n\nNyní jste přihlášen "
            "jako %s. \n\nPro vypnutí přihlašování do aplikace nejdříve program ukončete, znovu jej "
            "spusťte a přihlaste se s uživatelským jménem Admin.",
            gUserName.GetString());
        Box(text, ACCESS_DENIED_CAPTION, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Just IDYES goes on to the write; with another answer nothing has been changed yet, as the
    // next box says.
    if (Box("Opravdu vypnout povinost přihlašování do aplikace?\n\nPo vypnutí bude přístup do aplikace "
            "povolen "
            "každému uživateli počítače a to i klientů nainstalovaných ve vaší počítačové síti.",
            ACCESS_DENIED_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Box("Povinnost přihlašování do aplikace nebyla vypnuta. Všechna nastavení hesel i uživatelských práv "
            "byla zachována.",
            ACCESS_DENIED_CAPTION, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A refused write has shown its error: signing in stays on.
    if (!usersStore || !SwitchSignInOff(*usersStore))
        return;
    // Must follow the write, because the caption is worked out from what the store holds now.
    ShowSignInSwitch();
    Box("Přihlašování do aplikace bylo vypnuto uživatelem s uživatelským jménem Admin. Pro uživatele Admin "
        "bylo "
        "odstraněno přihlašovací heslo.\n\nNyní mají všichni uživatelé tohoto počítače i klientských "
        "instalací "
        "ve vaší počítačové síti volný přístup do všech částí programu a to i do administrace. Změna se "
        "projeví "
        "po dalším spuštění programu. \n\nPro zapnutí přihlašování do aplikace nastavte znovu heslo pro "
        "uživatele s uživatelským jménem Admin.",
        ACCESS_DENIED_CAPTION, MB_OK | MB_ICONINFORMATION);
}

// --- Entries

WndAdminMenu* OpenSignInWindow(QuorvelDw* companyStore, CWnd* mainWindow, const CString& companyName) {
    // The holder may be null when the company store has no connection; the window is created all
    // the same.
    QuorvelDw* holder = OpenLike(companyStore, "USERS_QV_LOG", SIGNIN_HOLDER_SELECT);
    auto* window = new WndAdminMenu(holder, mainWindow, WAM_AUTORIZACE);
    window->companyName = companyName;
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->CenterWindow();
    window->returnWindow = mainWindow;
    // Last step, once the window is on screen and companyName and returnWindow are filled in.
    window->SetUpSignIn();
    return window;
}

// True means Admin was let in at once and no window exists. False means the sign-in window has
// just been opened and the outcome is still to come. The out parameter may be null; otherwise it
// is cleared first, so it stays null on the true path.
bool RunSignIn(QuorvelDw* companyStore, CWnd* mainWindow, const CString& companyName, WndAdminMenu** window) {
    if (window)
        *window = nullptr;
    {
        // The block limits the life of this store: it is destroyed before OpenSignInWindow makes
        // its own on the same connection settings.
        std::unique_ptr<QuorvelDw> admin(OpenLike(companyStore, "USERS_QV", ADMIN_ROW_SELECT));
        if (admin && AdminSignsInAtOnce(*admin)) {
            // No password was typed on this path, so what an earlier sign-in left in both password
            // variables is cleared before Admin's rights are loaded.
            WipeSignedInPassword();
            gUserPasswordEnc.Empty();
            LoadUserRights(admin.get(), "Admin");
            return true;
        }
    }
    WndAdminMenu* opened = OpenSignInWindow(companyStore, mainWindow, companyName);
    if (window)
        *window = opened;
    return false;
}

WndAdminMenu* OpenAdminMenu(QuorvelDw* companyStore, CWnd* opener) {
    // The right is tested before anything is created, so a refusal returns null and leaves no
    // store or window behind. Callers must expect null.
    if (!CheckAccessRight(gRightAdministrace, ACCESS_USERS, companyStore, opener ? opener->m_hWnd : nullptr))
        return nullptr;
    QuorvelDw* holder = OpenLike(companyStore, "USERS_QV_LOG", SIGNIN_HOLDER_SELECT);
    auto* menu = new WndAdminMenu(holder, opener, WAM_SPRAVA);
    menu->ShowWindow(SW_SHOW);
    menu->returnWindow = opener;
    if (opener)
        menu->SetIcon(opener->GetIcon(TRUE), TRUE);
    // dynamic_cast gives null for a null opener and for one that is not a frame, so the modal
    // state is set just on a live frame window.
    if (auto* frame = dynamic_cast<CFrameWnd*>(opener); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    // Raised and activated after the opener has been held back, so that the menu is the window
    // that takes input.
    menu->BringWindowToTop();
    menu->SetActiveWindow();
    return menu;
}

} // namespace QuorvelUniDLL
