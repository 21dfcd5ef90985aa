#pragma once
// The entries of the sign-in and of the users-and-rights administration for the windows that run
// them: start-up after the main window exists, the company switch and the settings menu.
#include "plat/wnd.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

class WndAdminMenu;

// Signs the user in on the company database that the store's connection settings name. When
// "Admin" has a row with an empty password, "Admin" is signed in at once with his rights (true,
// no window). Otherwise the sign-in window opens over mainWindow (false): success posts
// EV_USER_LOGGED_IN to mainWindow with gUserName and the rights loaded; every other way out
// destroys mainWindow. window, when given, receives the sign-in window (nullptr when none opened).
bool RunSignIn(QuorvelDw* companyStore, CWnd* mainWindow, const CString& companyName,
               WndAdminMenu** window = nullptr);

// The sign-in window alone (the company switch when the target asks for a new sign-in).
WndAdminMenu* OpenSignInWindow(QuorvelDw* companyStore, CWnd* mainWindow, const CString& companyName);

// The users-and-rights menu for the settings menu: refused with the access-denied box without
// the administration right (nullptr); otherwise the menu, shown and centred, with opener held
// modal until it closes.
WndAdminMenu* OpenAdminMenu(QuorvelDw* companyStore, CWnd* opener);

} // namespace QuorvelUniDLL
