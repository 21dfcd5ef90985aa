#pragma once
// Database errors whose cause the user can act on, told in one clear box in Czech that names the
// file, the server or the disk and the reason: a server that cannot be reached, a disk that is
// full, a database file the program may not open. Every other error keeps the engine's own text
// ("FB ERR").
//
// One box per action: the steps of one user action (plat::UserActionSerial) that meet the same
// failure after it was told say nothing more.

#include <string>

#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

enum class DatabaseFailure {
    other,        // no clearer meaning: the engine's text
    unreachable,  // the server does not answer (a server database only)
    diskFull,     // a write found no room on the disk
    noPermission, // the database file may not be opened
};

// loginAccepted: the error is an attachment's whose login the server accepted before in this run
// (LoginAcceptedBefore), so the server's failure to check the login means it is not there.
DatabaseFailure ClassifyDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                                        bool loginAccepted = false);
// The box text of the failure on the database (server empty: the embedded engine's file).
CString DatabaseFailureText(DatabaseFailure failure, const IBPP::SQLException& e, const std::string& server,
                            const std::string& databaseFile);
// The caption of those boxes.
extern const char DATABASE_FAILURE_CAPTION[];

// Shows the failure's box unless the same failure on the same database was told in this action
// already; other failures are not shown (false). True when it was one of those above.
bool TellDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                         const std::string& databaseFile, bool loginAccepted = false);
// Notes that the server accepted the login (an attachment was made with it) in this run.
void NoteLoginAccepted(const std::string& server, const std::string& user);
// True when the server accepted the login before in this run.
bool LoginAcceptedBefore(const std::string& server, const std::string& user);
// Notes that the failure was told in this action (a lost connection's own box counts as the
// server's: the steps after it that find the server not answering say nothing more).
void NoteDatabaseFailureTold(DatabaseFailure failure, const std::string& server,
                             const std::string& databaseFile);
// True when a clear box of a database failure was shown in the present action: what the action
// then fails to do needs no box of its own.
bool DatabaseFailureToldInThisAction();

// True for the system's errors of a write that found no room (ENOSPC, EDQUOT).
bool IsDiskFullError(int error);
// The reason of a write that found no room, naming the disk by the folder of the file (a shown
// path): "na disku se složkou … není volné místo (disk je plný)"; forWhat, when given, follows
// "místo" ("pro jeho kopii").
CString NoRoomOnDiskText(const CString& shownFile, const char* forWhat = nullptr);
// What the user does about a full disk before the action is repeated.
constexpr char FREE_THE_DISK_TEXT[] = "Uvolněte místo na disku a akci opakujte.";
// The reason of a failed write of the file (a shown path) as a box gives it: the file error's
// description; for a full disk the file, its disk and what to do.
CString FileWriteFailureText(CFileException error, const CString& shownFile);

// A full disk is told once per action: the first write of the action that finds no room on a
// disk says so, and the action's later writes to the same disk (the database, the working file)
// add no box. Notes that a box of this action told that the disk of the file (a program path)
// is full.
void NoteDiskFullTold(const char* file);
// True when a box of this action told that the disk of the file (a program path) is full.
bool DiskFullToldInThisAction(const char* file);

} // namespace QuorvelUniDLL
