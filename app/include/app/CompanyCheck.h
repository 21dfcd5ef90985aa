#pragma once
// The check that a company database is one of the program's before anything is written into it:
// every company database holds the tables of its template. A database of another program, or a
// file the engine cannot read as a database, is refused with a box that names the file; the
// program then writes nothing into it.
//
// GUI thread.
#include <string>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

class QuorvelFBManagerCore;

enum class CompanyDatabaseState {
    ours,       // every table of the check is there
    foreign,    // a database without the program's tables
    unreadable, // the engine could not read it (the reason given)
    unchecked,  // a file without the program's mark that could not be checked (the reason given):
                // no room on its disk for the copy that the check reads
};

struct CompanyDatabaseCheck {
    CompanyDatabaseState state = CompanyDatabaseState::ours;
    CString reason;      // the engine's text when unreadable; why the check could not run
    int systemError = 0; // the system's error number behind it, 0 when none was given
};

// Attaches with the login (server empty: the embedded engine) and reads from the system tables
// which of the template's tables the database holds; writes nothing. Any user may read them, so
// the check needs no rights on the company's tables.
CompanyDatabaseCheck CheckCompanyDatabase(const CString& server, const CString& user, const CString& password,
                                          const CString& databaseFile);

// The check of an embedded engine's company file before the engine ever attaches it (an attach
// writes the database's header page): the file's own header page must be that of a database of
// this engine, and every page in use whole (CheckEngineFilePages: pages of zeros in use are judged
// by the engine's validation, of the copy below for a file without the mark); one that carries the
// mark of the program's company databases (the automatic sweep switched off) goes on to the engine,
// and any other is checked as a copy, so a database of another program is never written to. unreadable
// with the reason for a file that is no database of this engine or is damaged, foreign for one
// without the program's tables, unchecked when the copy cannot be made (the file itself is never
// attached instead), ours otherwise (also for a file that is not there or that the program may
// not read and write: the connection check reports it).
CompanyDatabaseCheck CheckEmbeddedCompanyFile(const std::string& nativePath);

// The check above for the company file of the settings (database folder and file, records 2 and
// 1) when the embedded engine serves it, with the box of a refused file (no owner): false when
// the file is refused. A server's database is checked by the server's attach (CompanyDatabaseIsOurs).
bool EmbeddedCompanyFileMayBeOpened(const CString& databaseFolder, const CString& databaseFile);

// The box text of a database of another program in the company file's place; outcome says what
// the program does next.
CString ForeignDatabaseText(const CString& file, const CString& outcome);
// The box text of a company file that could not be checked (unchecked: the check's reason says
// why), with what the user can do before `repeat` (the step to take again); outcome says what the
// program does next.
CString UncheckedDatabaseFileText(const CString& file, const CompanyDatabaseCheck& check,
                                  const CString& outcome, const CString& repeat);

// The check of the manager's company database with the application login; a database that is
// not one of ours gets its box (no owner). True when it is one of ours.
bool CompanyDatabaseIsOurs(const QuorvelFBManagerCore& manager);
// The box of a refused company database (no owner), naming the file and the reason.
void ShowRefusedDatabase(const CString& file, const CompanyDatabaseCheck& check);

} // namespace QuorvelUniDLL
