#pragma once
// The check that a company database is one of the program's before anything is written into it:
// every company database holds the tables of its template. A database of another program, or a
// file the engine cannot read as a database, is refused with a box that names the file; the
// program then writes nothing into it.
//
// GUI thread.
#include "plat/cstring.h"

namespace QuorvelUniDLL {

class QuorvelFBManagerCore;

enum class CompanyDatabaseState {
    ours,       // every table of the check is there
    foreign,    // a database without the program's tables
    unreadable, // the engine could not read it (the reason given)
};

struct CompanyDatabaseCheck {
    CompanyDatabaseState state = CompanyDatabaseState::ours;
    CString reason; // the engine's text when unreadable
};

// Attaches with the login (server empty: the embedded engine) and reads from the system tables
// which of the template's tables the database holds; writes nothing. Any user may read them, so
// the check needs no rights on the company's tables.
CompanyDatabaseCheck CheckCompanyDatabase(const CString& server, const CString& user, const CString& password,
                                          const CString& databaseFile);

// The box text of a database of another program in the company file's place; outcome says what
// the program does next.
CString ForeignDatabaseText(const CString& file, const CString& outcome);

// The check of the manager's company database with the application login; a database that is
// not one of ours gets its box (no owner). True when it is one of ours.
bool CompanyDatabaseIsOurs(const QuorvelFBManagerCore& manager);

} // namespace QuorvelUniDLL
