/*
 * Answers two sign-in questions from user rows already loaded: whether the first row's password
 * cell is empty, and which row matches a typed name and password.
 */
#include "app/SignInRules.h"

#include "UserTables.h"
#include "app/PasswordHash.h"
#include "app/UserRights.h"

namespace QuorvelUniDLL {

const char* const ADMIN_ROW_SELECT = "SELECT * FROM USERS_QV WHERE USERNAME = 'Admin'";
const char* const SIGNIN_HOLDER_SELECT = "SELECT * FROM USERS_QV_LOG WHERE VYBERZAZNAMU = 9999";

bool AdminSignsInAtOnce(const QuorvelDw& adminRows) {
    return !adminRows.viewOrder.empty() && TextCell(*adminRows.viewOrder.front(), UQ_PASSWORD).IsEmpty();
}

// The result is a position in viewOrder, or -1. A row with the right name but a failing password
// does not end the search.
int FindSignInRow(const QuorvelDw& users, const CString& userName, const CString& typed) {
    const int count = static_cast<int>(users.viewOrder.size());
    for (int p = 0; p < count; ++p) {
        const QuorvelDwRecord& row = *users.viewOrder[p];
        if (TextCell(row, UQ_USERNAME) == userName && VerifyPassword(typed, TextCell(row, UQ_PASSWORD)))
            return p;
    }
    return -1;
}

} // namespace QuorvelUniDLL
