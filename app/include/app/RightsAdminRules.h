#pragma once
// The window-free rules of the rights window and of switching signing in off.
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Results of FlipRight.
enum FlipRightResult { FLIP_WRITTEN = 0, FLIP_ADMIN_REFUSED = 1, FLIP_WRITE_FAILED = -1, FLIP_NO_ROW = -2 };

// Flips the right (column 1 to 8) of the current USERS_GRANTS record (0 when it is not 0, else 1)
// and writes that column. Written: the signed-in user's rights are reloaded from the store. A
// failed write (shown by the store) puts the old value back. "Admin"'s row is never changed
// (refused before the column is looked at); FLIP_NO_ROW without a current record or a right column.
FlipRightResult FlipRight(QuorvelDw& grants, int column);

// Whether the administration menu offers to switch signing in on: "Admin" has a row with an
// empty password.
bool SignInIsOff(const QuorvelDw& users);

// Empties the password of every "Admin" row of USERS_QV and writes it: true when every write
// succeeded (gUserPasswordEnc is then "" and the kept password wiped); a failed write (shown)
// puts that row's old value back.
bool SwitchSignInOff(QuorvelDw& users);

} // namespace QuorvelUniDLL
