#pragma once
// Creating a company and switching the running program to another one: the steps behind the
// company menu. They work on the running application object's tables and main window.
//
// GUI thread. Every refusal is a box owned by the given window; nothing changes after one.
#include "plat/afx.h"
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Adds the company's row to the list (it becomes the list's current row) and makes its database
// file from the template in the database folder of settings record 2. A refused server or a
// failed copy shows its box and removes the row again: false.
bool CreateCompany(QuorvelDw& companyList, const CString& name, HWND owner);

enum class SwitchOutcome {
    switched, // the tables, settings, caption and form are the target's
    stopped,  // refused, declined or failed before anything changed
    keptOld,  // the target could not be loaded; the previous company is loaded again
};
// Switches to the company of the list's current row.
SwitchOutcome SwitchToListedCompany(QuorvelDw& companyList, HWND owner);

// Clears the eight right flags.
void ClearUserRights();

} // namespace QuorvelUniDLL
