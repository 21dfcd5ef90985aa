#pragma once
// The rights of the two database logins: the application login may do everything with the
// company's tables and the company list, the second login may only read them.
#include <chrono>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

class QuorvelFBManagerCore;
class QuorvelAdminDatabase;

// How long the grants wait for another station that grants the same at the same moment before a
// conflict with it is told as any refusal.
constexpr std::chrono::seconds GRANT_CONFLICT_WAIT{10};

// The 48 company tables every installation grants, in their order.
extern const char* const kGrantedTables[48];

// Grants with the administrator login: on the company list in the database folder ALL on
// SEZNAMUJ (and its sequence) to the application login and SELECT to the second login; on the
// company database ALL on the 48 tables, then on the other tables that exist, SELECT on the
// views and USAGE on the sequences to the application login, then SELECT on the same tables and
// views to the second login. Each grant is a statement of its own; a refused one is shown in the
// box of the database error and the rest go on. Returns 0.
int GrantTableRights(QuorvelFBManagerCore& manager, const CString& databaseFolder);
// The same grants on one company database only (a program path on the manager's server).
int GrantCompanyRights(QuorvelFBManagerCore& manager, const CString& companyFile);

// The rights on a table the schema upgrades have just created and on its sequence, or on a view.
void GrantCreatedTable(QuorvelAdminDatabase& db, const CString& table, const CString& secondUser,
                       bool isTable = true);

} // namespace QuorvelUniDLL
