#pragma once
// Database errors told in one box of the program's own, in Czech: those whose cause the user can
// act on name the file, the server or the disk and the reason (a server that cannot be reached, a
// disk that is full, a database file the program may not open, a refused login, a database not
// found or damaged); every other error gets a Czech sentence with the engine's own text after it
// as a detail for support.
//
// One box per action: the steps of one user action (plat::UserActionSerial) that meet the same
// failure after it was told say nothing more.

#include <chrono>
#include <functional>
#include <string>

#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

enum class DatabaseFailure {
    other,            // no clearer meaning: the engine's text
    unreachable,      // the server does not answer (a server database only)
    diskFull,         // a write found no room on the disk
    noPermission,     // the database file may not be opened
    loginRefused,     // the server refused the user name or the password
    loginUnchecked,   // the server cannot check logins at all (its security database)
    charsetMissing,   // the server does not know the connection's character set
    databaseNotFound, // no database file at the path
    damaged,          // the file is damaged or no database
};

// loginAccepted: the error is an attachment's whose login the server accepted a short while ago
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
// The box of any database error (no owner): a failure above through TellDatabaseFailure, any other
// with OtherDatabaseErrorText, under DATABASE_FAILURE_CAPTION.
void ShowDatabaseError(const IBPP::Exception& e, const std::string& server, const std::string& databaseFile,
                       bool loginAccepted = false);
// While one lives, the database errors of its thread are not shown: an action that only tries
// whether the database gives it something it can do without (the station's backup reads the
// backup folder) asks under it, and goes on without it. Nested scopes count.
class DatabaseErrorsWithheld {
public:
    DatabaseErrorsWithheld();
    ~DatabaseErrorsWithheld();
    DatabaseErrorsWithheld(const DatabaseErrorsWithheld&) = delete;
    DatabaseErrorsWithheld& operator=(const DatabaseErrorsWithheld&) = delete;
    // True when an error was withheld since this scope began.
    bool Met() const;

private:
    int metBefore_;
};
// True while a DatabaseErrorsWithheld of this thread lives; the error is then counted, not shown.
bool WithholdDatabaseError();
// While one lives, the box of a connection the server cut (on its thread) tells the action's own
// advice, what the user does now that the action stopped, in place of "Opakujte prosím akci.".
// Nested scopes: the innermost one counts.
class LostConnectionAdvice {
public:
    explicit LostConnectionAdvice(const char* advice);
    ~LostConnectionAdvice();
    LostConnectionAdvice(const LostConnectionAdvice&) = delete;
    LostConnectionAdvice& operator=(const LostConnectionAdvice&) = delete;

private:
    const char* previous_;
};
// The text of the lost-connection box (without the database it names).
CString LostConnectionText();
// The text of an error without a clearer meaning: a Czech sentence, then the engine's own text as
// a detail for support.
CString OtherDatabaseErrorText(const IBPP::Exception& e);
// True for an error of another transaction's hold on what the statement changes: a lock
// conflict, a deadlock, an update conflict.
bool IsLockConflict(const IBPP::Exception& e);

// Notes that the server answered the login now: an attachment was made with it, or one made with
// it worked until its connection was found cut.
void NoteLoginAccepted(const std::string& server, const std::string& user);
// True when the server accepted the login within SERVER_RESTART_WINDOW: an error that says it
// cannot check the login, or lacks the character set, is then a server stopping or starting. After
// that it is told as what it is.
bool LoginAcceptedBefore(const std::string& server, const std::string& user);
// How long after the server last answered a login its failure to check it counts as a restart.
constexpr std::chrono::seconds SERVER_RESTART_WINDOW{60};
// The clock of that window; tests put in their own, nullptr returns to the steady clock.
using DatabaseFailureClock = std::function<std::chrono::steady_clock::time_point()>;
void SetDatabaseFailureClock(DatabaseFailureClock clock);
// Notes that the failure was told in this action (a lost connection's own box counts as the
// server's: the steps after it that find the server not answering say nothing more).
void NoteDatabaseFailureTold(DatabaseFailure failure, const std::string& server,
                             const std::string& databaseFile);
// True when a clear box of a database failure was shown in the present action: what the action
// then fails to do needs no box of its own.
bool DatabaseFailureToldInThisAction();
// True when a box of the present action told a damaged database.
bool DamagedDatabaseToldInThisAction();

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
