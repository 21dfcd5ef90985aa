#pragma once
// The window-free steps of signing in: whether start-up signs "Admin" in at once, and which user
// row a typed password signs in.
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// The event codes of the sign-in window.
enum SignInEventCode {
    EV_SIGNIN_PICK_CLOSED = 2000,
    EV_SIGNIN_USER_CHOSEN = 2001,
    EV_SIGNIN_PASSWORD_ENTERED = 2002,
    EV_SIGNIN_CANCEL = 9999,
};
// Posted to the main window after a successful sign-in.
constexpr int EV_USER_LOGGED_IN = 5681;

// The selections of the sign-in hand-off.
extern const char* const ADMIN_ROW_SELECT;
extern const char* const SIGNIN_HOLDER_SELECT;

// True when the store of "Admin"'s USERS_QV rows has a first row with an empty password.
bool AdminSignsInAtOnce(const QuorvelDw& adminRows);

// The view position of the first USERS_QV row of the user whose password the typed text
// matches; -1 when none does.
int FindSignInRow(const QuorvelDw& users, const CString& userName, const CString& typed);

} // namespace QuorvelUniDLL
