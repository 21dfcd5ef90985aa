#pragma once
// The signed-in user, the eight right flags and the functions that load and test them, over the
// company's users tables (USERS_QV, USERS_GRANTS); the access-denied text of guarded commands.
//
// GUI thread. Each function opens its own temporary SQL-mode store on the connection settings of
// the store it is given and deletes it before returning; names are bound parameters.
#include <cstdint>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// The signed-in user; " " while nobody is picked.
extern CString gUserName;
// The stored form (hash) of the signed-in user's password; "" when none.
extern CString gUserPasswordEnc;
// The signed-in user's rights, columns 1 to 8 of USERS_GRANTS; granted at 1 or more.
extern int32_t gRightSkladRW;
extern int32_t gRightKasaRW;
extern int32_t gRightKnihaPohledavekRW;
extern int32_t gRightSkladovaPrijemkaRW;
extern int32_t gRightSkladovaVydejkaRW;
extern int32_t gRightZalohovani;
extern int32_t gRightAdministrace;
extern int32_t gRightPrepnutiUcetniJednotky;

// Columns of USERS_QV.
enum UsersQvColumn { UQ_JMENOPRIJMENI = 0, UQ_EMAIL = 1, UQ_USERNAME = 2, UQ_PASSWORD = 3 };
// Columns of USERS_GRANTS: the name, then the eight rights 1 to 8.
enum UsersGrantsColumn { UG_USERNAME = 0, UG_FIRST_RIGHT = 1, UG_ADMINISTRACE = 7, UG_LAST_RIGHT = 8 };

// Sets the eight flags to 0, then loads the user's rights row (company connection kind): 0 when
// the row was found (gUserName is then the user), 1 when there is none (the flags stay 0).
int LoadUserRights(QuorvelDw* store, const CString& userName);

// Checks the password the signed-in user typed against the user's password in another database
// (users connection kind; the store's user, password and server): 0 no such user there, 1 the
// password differs, 2 it matches.
int CheckUserPassword(const CString& userName, const CString& databaseFile, QuorvelDw* store);

// True when USERS_QV exists on the store's connection and, in the given database, "Admin" has a
// non-empty password.
bool IsLoginRequired(const CString& databaseFile, QuorvelDw* store);

// The names of the users holding the administration right, in table order, joined by ", ";
// empty when there is none.
CString GetAdministratorNames(QuorvelDw* store);

// The modules that the guarded commands name when they refuse.
enum AccessModule {
    ACCESS_WAREHOUSE,              // gRightSkladRW
    ACCESS_RECEIVABLES,            // gRightKnihaPohledavekRW
    ACCESS_STOCK_RECEIPTS,         // gRightSkladovaPrijemkaRW
    ACCESS_STOCK_ISSUES,           // gRightSkladovaVydejkaRW
    ACCESS_INVOICE_FROM_WAREHOUSE, // gRightSkladovaVydejkaRW, an invoice row from the warehouse
    ACCESS_DATA,                   // gRightZalohovani
    ACCESS_USERS,                  // gRightAdministrace
    ACCESS_COMPANY_SWITCH,         // gRightPrepnutiUcetniJednotky
};

// The refusal text of a module for the user, naming the administrators.
CString AccessDeniedText(AccessModule module, const CString& userName, const CString& administrators);

// The caption of the refusal box.
extern const char* const ACCESS_DENIED_CAPTION;

// For a guarded command: true when the flag is 1 or more; otherwise shows the refusal box
// (gUserName, the administrators from the store's company) and returns false.
bool CheckAccessRight(int32_t flag, AccessModule module, QuorvelDw* companyStore, HWND owner);

} // namespace QuorvelUniDLL
