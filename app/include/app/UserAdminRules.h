#pragma once
// The window-free rules of the users window: new passwords, sign-in names that must stay unique,
// deleting a user with the rights row, and the reconciliation of the rights rows on closing.
//
// GUI thread; the stores are SQL-mode stores of USERS_QV.
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Private codes of the users window's password prompts.
enum UserAdminEventCode { EV_PASSWORD_FIRST_ENTERED = 6300, EV_PASSWORD_REPEATED = 6301 };

// What the first password entry is refused for, in the order the window tests it.
enum NewPasswordCheck {
    NEW_PASSWORD_OK,
    NEW_PASSWORD_NO_USER_NAME,    // the sign-in name is empty
    NEW_PASSWORD_SHORT_USER_NAME, // the sign-in name has fewer than 3 characters
    NEW_PASSWORD_SHORT,           // the password has fewer than 4 characters
};
NewPasswordCheck CheckNewPassword(const CString& userName, const CString& firstEntry);

// Stores the hash of the password in the Password cell of the row with the key and writes that
// column: 0; -1 when the write failed (shown by the store), the old cell back in memory.
int StoreUserPassword(QuorvelDw& users, int index, const CString& password);

// True when a row other than the one with the key has the sign-in name.
bool UserNameTakenByOther(const QuorvelDw& users, const CString& userName, int ownIndex);

// Deletes the user's rights rows and the user's row in one transaction: true when both went
// (memory is left to the caller); false when the transaction failed (shown), nothing deleted.
bool DeleteUserAndRights(QuorvelDw& users, int index);

// What the closing of the users window found.
struct UsersClosingReport {
    CString withoutPassword; // "full name, uživatelské jméno: name\n" lines
    CString shortNames;      // "full name\n" lines
    bool signInOn = false;   // "Admin" has a password
};

// Walks the rows present at the start once, in list order: drops rows without name and sign-in
// name (as far as deleting is allowed), collects the users without a password and with short
// sign-in names, and adds a rights row for every sign-in name that has none: every right 1 for
// "Admin", 0 for anyone else, one INSERT with bound values each.
UsersClosingReport ReconcileUsersOnClose(QuorvelDw& users);

} // namespace QuorvelUniDLL
