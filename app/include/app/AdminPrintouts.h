#pragma once
// The KMX printouts of the users window and of the rights window: the rows the list shows (the
// found ones while a search is active), 35 units a row, a new page before a row would start
// below 2700, every page closed by a rule and its number "-n-".
#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// "Seznam uživatelů:" with full name, e-mail and sign-in name of the USERS_QV rows.
CString BuildUsersPrintout(const QuorvelDw& users, bool foundOnly, DateInt today);

// "Seznam uživatelů a nastavených práv:" with the name and the eight rights as "Ano"/"Ne" of
// the USERS_GRANTS rows.
CString BuildRightsPrintout(const QuorvelDw& grants, bool foundOnly, DateInt today);

} // namespace QuorvelUniDLL
