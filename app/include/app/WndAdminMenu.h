#pragma once
// The users-and-rights window in its two modes: the sign-in (WAM_AUTORIZACE), which lists the
// users, asks the picked user's password and signs in with three attempts, and the administration
// menu (WAM_SPRAVA) with the users window, the rights window, help and switching signing in off.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed. It owns the
// connection holder given to it and the stores it opens on that connection. Closing it ends the
// modal state of its return window; a sign-in window closed without a sign-in destroys the main
// window (its owner), which ends the program.
#include "lists/QuorvelDataComboWnd.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

class WndAdminPrava;
class WndAdminUzivatele;

enum WndAdminMenuMode { WAM_SPRAVA = 0, WAM_AUTORIZACE = 1 };

// Commands of the menu's buttons.
enum AdminMenuCommand {
    ADMIN_CLOSE = 350,
    ADMIN_USERS = 351,
    ADMIN_RIGHTS = 352,
    ADMIN_HELP = 353,
    ADMIN_SIGNIN_SWITCH = 354,
};

class WndAdminMenu : public CFrameWnd {
public:
    // dwAdminLog: the connection holder (USERS_QV_LOG without rows), taken over. owner: the main
    // window (sign-in) or the settings menu (administration).
    WndAdminMenu(QuorvelDw* dwAdminLog, CWnd* owner, WndAdminMenuMode mode);
    ~WndAdminMenu() override;

    // Sign-in mode only: lays the window over the main window and opens the user pick list. In
    // the other mode it only says that it cannot run.
    void SetUpSignIn();

    // The administration commands (350-354).
    void OnButZavrit();
    // The users and rights windows, held modal over the menu; nullptr without a store.
    WndAdminUzivatele* OpenUsersWindow();
    WndAdminPrava* OpenRightsWindow();
    void OpenHelp();
    void SwitchSignIn();
    // The switch's caption by Admin's password in the users store: "Zapnout přihlašování" while it
    // is empty, else "Vypnout přihlašování" (the users window's closing asks again).
    void ShowSignInSwitch();

    CWnd* returnWindow = nullptr; // set by the creator after construction
    CWnd* owner = nullptr;
    CString companyName; // named in the sign-in text; set by the creator
    QuorvelGDI* gdi = nullptr;
    QuorvelDw* dwAdminLog = nullptr;
    QuorvelDw* usersStore = nullptr;
    QuorvelDw* rightsStore = nullptr;
    QuorvelDw* userListStore = nullptr;
    int mode = WAM_SPRAVA;
    int signedIn = 0;
    int attempts = 0;
    QuorvelDataComboWnd* pickList = nullptr;
    QuorvelInputBox* passwordPrompt = nullptr;
    QuorvelCButton closeButton, usersButton, rightsButton, helpButton, switchButton;
    CRichEditCtrl upperText, lowerText;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnDestroy() override;

private:
    void OpenUserPickList();
    void AskPassword();
    void CheckPassword();
    QuorvelDw* OpenOnHolder(const char* table, const char* select) const;
    int Box(const CString& text, const char* caption, UINT type);
};

// The help window of the users-and-rights windows over an RTF file, shown modeless.
void OpenHelpWindow(CWnd* owner, const char* rtfFile);

} // namespace QuorvelUniDLL
