// Database errors told in one clear box.
#include "store/DatabaseFailure.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "plat/files.h"
#include "plat/ui.h"
#include "store/EnginePath.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

const char DATABASE_FAILURE_CAPTION[] = "Chyba databáze";

namespace {

// Firebird error numbers. One failure may carry several of them, so a match on one does not rule
// out another, and the order of the tests below decides which is told.
const int kIscIoError = 335544344;           // I/O error on the database file
const int kIscSysRequest = 335544373;        // an operating system call failed
const int kIscNetLookupErr = 335544706;      // the server's name was not found
const int kIscNoPriv = 335544352;            // no permission for an access
const int kIscNetConnectErr = 335544722;     // no connection could be made (refused, no answer)
const int kIscConnectReject = 335544421;     // the server refused the connection
const int kIscNetServerShutdown = 335544971; // the server is shutting down
const int kIscLoginError = 335545106;        // the server could not check the login
const int kIscAttShutdown = 335544856;       // the server ended the attachment as it stopped
const int kIscCharsetNotFound = 335544509;   // a starting server has no character sets yet
const int kIscBadDpbContent = 335544325;     // bad parameters on attach (with the character set)
const int kIscLogin = 335544472;             // the user name or the password is wrong
const int kIscIoOpenError = 335544734;       // ... opening the file failed
const int kIscBadDbFormat = 335544323;       // the file is not a valid database
const int kIscDbCorrupt = 335544335;         // the database file appears corrupt
const int kIscBugCheck = 335544333;          // an internal consistency check failed (damaged pages)
const int kIscDeadlock = 335544336;          // a conflict with another transaction
const int kIscLockConflict = 335544345;      // a lock held by another transaction
const int kIscUpdateConflict = 335544451;    // the row was changed by another transaction
const int kIscNoDup = 335544349;             // duplicate value in a unique index
const int kIscUniqueViolation = 335544665;   // duplicate under a primary key or unique constraint

// The last failure told and the action in which it was.
struct Told {
    // Guards the fields below. It is not recursive: a function that holds it must release it
    // before calling another that locks it.
    std::mutex mutex;
    // False until a failure is noted, so that an action serial of 0 does not match the initial
    // value of action. One failure is held at a time: a later one of another kind, server or file
    // replaces it.
    bool any = false;
    unsigned long action = 0;
    DatabaseFailure failure = DatabaseFailure::other;
    std::string server, databaseFile;
    // The action in which a damaged database was last told (damagedTold: there was one).
    bool damagedTold = false;
    unsigned long damagedAction = 0;
    // The disks (by device) told full in the action diskAction.
    unsigned long diskAction = 0;
    // An empty list already means that no disk was told, so diskAction needs no flag beside it.
    std::vector<dev_t> fullDisks;
};

// Created once, even when two threads arrive together, and never deleted, so it stays usable for
// code that still runs while static objects are destroyed at exit.
Told& TheTold() {
    static auto* told = new Told;
    return *told;
}

bool Has(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The folder that holds the embedded engine's file, as the user finds it.
CString FolderOf(const CString& shownPath) {
    // "/data/fakt.fdb" gives "/data"; "/fakt.fdb" has its slash at position 0, where Left would
    // give an empty text, and gives "/".
    const int slash = shownPath.ReverseFind('/');
    return slash > 0 ? shownPath.Left(slash) : CString("/");
}

// The device of the disk that holds the file (a program path), by its folder; false when the
// folder cannot be found.
bool DiskOf(const char* file, dev_t& device) {
    const std::string native = plat::NativePath(file);
    const size_t slash = native.rfind('/');
    // The slash is kept so that a file in the root folder asks for "/" and not for an empty path;
    // a bare file name asks for the current folder. The folder is examined instead of the file
    // because the file need not exist.
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    device = st.st_dev;
    return true;
}

} // namespace

bool IsDiskFullError(int error) {
    // A used-up disk quota counts as a full disk: the write fails in the same way, even if other
    // users still have room.
    return error == ENOSPC || error == EDQUOT;
}

CString NoRoomOnDiskText(const CString& shownFile, const char* forWhat) {
    CString text;
    // A clause without a full stop, since the callers set it into their own sentences. The space
    // before forWhat is added only with it, so nullptr leaves no double space.
    text.Format("na disku se složkou %s není volné místo%s%s (disk je plný)", FolderOf(shownFile).GetString(),
                forWhat ? " " : "", forWhat ? forWhat : "");
    return text;
}

CString FileWriteFailureText(CFileException error, const CString& shownFile) {
    // The exception came by value, so the path meant for the user replaces the name in this copy
    // and the caller's exception keeps its own.
    error.m_strFileName = shownFile;
    if (error.m_cause != CFileException::diskFull)
        return error.GetErrorMessage();
    CString text;
    text.Format("Soubor %s nelze zapsat: %s. %s", shownFile.GetString(), NoRoomOnDiskText(shownFile).GetString(),
                FREE_THE_DISK_TEXT);
    return text;
}

void NoteDiskFullTold(const char* file) {
    dev_t device;
    // With no device found nothing is noted, so a later full-disk failure is shown again rather
    // than suppressed.
    if (!DiskOf(file, device))
        return;
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    // The list belongs to one user action. If disks were noted under serial 7 and the serial is
    // now 8, they are dropped before this one is added.
    if (told.diskAction != plat::UserActionSerial()) {
        told.diskAction = plat::UserActionSerial();
        told.fullDisks.clear();
    }
    told.fullDisks.push_back(device);
}

bool DiskFullToldInThisAction(const char* file) {
    dev_t device;
    if (!DiskOf(file, device))
        return false;
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    // The serial is compared as well because the list is cleared only by the next note, not when
    // an action ends. Devices are compared, not paths: two files in different folders of one disk
    // count as the same full disk.
    return told.diskAction == plat::UserActionSerial() &&
           std::find(told.fullDisks.begin(), told.fullDisks.end(), device) != told.fullDisks.end();
}

DatabaseFailure ClassifyDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                                        bool loginAccepted) {
    // The system's error number is tested before the engine's codes, so a full disk is told as
    // such whatever codes came with it.
    const int os = e.SystemError();
    if (IsDiskFullError(os))
        return DatabaseFailure::diskFull;
    const std::vector<int>& codes = e.EngineCodes();
    // The system's refusal counts only beside an engine code for file I/O or a system call;
    // otherwise the tests below decide.
    if ((os == EACCES || os == EPERM) && (Has(codes, kIscIoError) || Has(codes, kIscSysRequest)))
        return DatabaseFailure::noPermission;
    // A file that may be read but not written: the engine refuses it as a whole.
    if (Has(codes, kIscNoPriv) &&
        std::string(e.EngineMessage()).find("access to database") != std::string::npos)
        return DatabaseFailure::noPermission;
    // An empty server name means that the program opens the file itself, so codes are read as
    // connection failures only with a server. The test stands before the login tests, so a
    // connection failure takes precedence over a refused login.
    if (!server.empty() && ClassifyConnectionCodes(codes, loginAccepted) != ConnectionCodes::other)
        return DatabaseFailure::unreachable;
    if (Has(codes, kIscLogin))
        return DatabaseFailure::loginRefused;
    // With a server this is reached only after ClassifyConnectionCodes returned other for the same
    // codes. DatabaseFailureText knows the code too, as a sign of a server stopping or starting
    // when the failure was classed unreachable.
    if (!server.empty() && Has(codes, kIscLoginError))
        return DatabaseFailure::loginUnchecked;
    // Both codes are required: bad attach parameters without the missing character set go on to
    // the later tests.
    if (Has(codes, kIscBadDpbContent) && Has(codes, kIscCharsetNotFound))
        return DatabaseFailure::charsetMissing;
    // Only a file that could not be opened is not found; one that opened and reads wrong is damaged.
    if (!codes.empty() && codes[0] == kIscIoError && (codes.size() < 2 || codes[1] == kIscIoOpenError) &&
        (os == 0 || os == ENOENT || os == ENOTDIR))
        return DatabaseFailure::databaseNotFound;
    // An I/O error that is not a failed opening gets this far. Codes 335544344, 335544734 with
    // ENOENT have already returned databaseNotFound; 335544344 followed by another number is
    // judged here.
    if (IsDamagedDatabaseError(codes, false) || Has(codes, kIscDbCorrupt) || Has(codes, kIscBadDbFormat) ||
        Has(codes, kIscBugCheck))
        return DatabaseFailure::damaged;
    return DatabaseFailure::other;
}

CString DatabaseFailureText(DatabaseFailure failure, const IBPP::SQLException& e, const std::string& server,
                            const std::string& databaseFile) {
    const CString shown = ShownDatabasePath(server.c_str(), databaseFile.c_str());
    CString text;
    switch (failure) {
    case DatabaseFailure::unreachable: {
        const std::vector<int>& codes = e.EngineCodes();
        const bool goingDownOrUp = Has(codes, kIscConnectReject) || Has(codes, kIscNetServerShutdown) ||
                                   Has(codes, kIscLoginError) || Has(codes, kIscAttShutdown) ||
                                   Has(codes, kIscCharsetNotFound);
        // The first match wins: codes holding both the failed name look-up and the failed
        // connection give the look-up as the reason. The last text serves an unreachable server
        // with none of the codes tested.
        const char* reason =
            Has(codes, kIscNetLookupErr) ? "počítač tohoto názvu nebyl v síti nalezen"
            : Has(codes, kIscNetConnectErr)
                ? "spojení se nepodařilo navázat (na počítači neběží databázový server Firebird, "
                  "nebo počítač v síti neodpovídá)"
            : goingDownOrUp ? "server právě nepřijímá spojení (zastavuje se, nebo se teprve spouští)"
                            : "spojení s ním bylo přerušeno";
        text.Format(
            "Server %s není dostupný: %s.\n\nAkce nebyla provedena, nic nebylo uloženo. Zkontrolujte, "
            "zda server běží a zda je tento počítač připojen k síti, a akci opakujte.",
            server.c_str(), reason);
        break;
    }
    case DatabaseFailure::diskFull:
        // Without a server the full disk belongs to this computer, so its folder can be named;
        // with one, only the server is named, as the path lies on its disk.
        if (server.empty())
            text.Format("Databázi %s nelze zapsat: %s.\n\nAkce nebyla dokončena, nic z ní nebylo uloženo. %s",
                        shown.GetString(), NoRoomOnDiskText(shown).GetString(), FREE_THE_DISK_TEXT);
        else
            text.Format("Databázi %s nelze zapsat: na disku serveru %s není volné místo (disk je plný).\n\n"
                        "Akce nebyla dokončena, nic z ní nebylo uloženo. Uvolněte místo na disku serveru a "
                        "akci opakujte.",
                        shown.GetString(), server.c_str());
        break;
    case DatabaseFailure::noPermission:
        // Names whoever opens the file, since that process's user needs the rights: the program
        // itself without a server, otherwise the database server.
        text.Format("Soubor databáze %s nelze otevřít: %s nemá oprávnění soubor číst a zapisovat.\n\n"
                    "Nic nebylo zapsáno. Nastavte souboru oprávnění ke čtení a zápisu (nebo vlastníka) pro "
                    "uživatele, pod kterým %s běží.",
                    shown.GetString(), server.empty() ? "program" : "databázový server",
                    server.empty() ? "program" : "databázový server");
        break;
    case DatabaseFailure::loginRefused:
        // The login test in ClassifyDatabaseFailure does not ask for a server, so the name may be
        // empty here and is then shown as localhost.
        text.Format("Server %s odmítl přihlášení k databázi %s: chybné uživatelské jméno nebo heslo.\n\n"
                    "Akce nebyla provedena, nic nebylo uloženo. Heslo uživatele databáze se na serveru "
                    "mohlo změnit: ukončete program a spusťte jej znovu. Odmítne-li server přihlášení i "
                    "potom, požádejte správce serveru o kontrolu uživatelů databáze.",
                    server.empty() ? "localhost" : server.c_str(), shown.GetString());
        break;
    case DatabaseFailure::loginUnchecked:
        // The server name needs no substitute: ClassifyDatabaseFailure gives loginUnchecked only
        // when there is one.
        text.Format("Server %s nemůže ověřit přihlášení k databázi %s: na serveru je chyba (například "
                    "nečitelná databáze uživatelů serveru).\n\nAkce nebyla provedena, nic nebylo uloženo. "
                    "Požádejte správce serveru, aby chybu odstranil (podrobnosti zapisuje server do souboru "
                    "firebird.log), a akci potom opakujte.",
                    server.c_str(), shown.GetString());
        break;
    case DatabaseFailure::charsetMissing:
        text.Format("Server %s nezná znakovou sadu WIN1250, ve které program s databází %s pracuje (na "
                    "serveru chybí modul znakových sad).\n\nAkce nebyla provedena, nic nebylo uloženo. "
                    "Požádejte správce serveru, aby instalaci serveru Firebird opravil, a akci potom "
                    "opakujte.",
                    server.empty() ? "localhost" : server.c_str(), shown.GetString());
        break;
    case DatabaseFailure::databaseNotFound:
        if (server.empty())
            text.Format("Soubor databáze %s nebyl nalezen.\n\n", shown.GetString());
        else
            text.Format("Databáze %s nebyla na serveru %s nalezena.\n\n", shown.GetString(), server.c_str());
        text += "Akce nebyla provedena, nic nebylo uloženo. Soubor databáze byl zřejmě přesunut, "
                "přejmenován nebo smazán: vraťte jej na jeho místo (nebo jej obnovte ze zálohy) a program "
                "spusťte znovu.";
        break;
    case DatabaseFailure::damaged:
        // The one text of a classified failure that carries the engine's message, for technical
        // support; the others describe the failure in the program's words alone.
        text.Format("Databáze %s je poškozená: program z ní nemůže číst.\n\nAkce nebyla dokončena, nic z "
                    "ní nebylo uloženo. Ukončete program, soubor databáze si zkopírujte jinam a na jeho "
                    "místo obnovte poslední zálohu databáze (soubor Zaloha_Fakt_*.FBK).\n\nPodrobnosti pro "
                    "technickou podporu: %s",
                    shown.GetString(), e.ErrorMessage());
        break;
    case DatabaseFailure::other:
        // TellDatabaseFailure returns before asking for this text, so the case serves direct
        // callers.
        text = OtherDatabaseErrorText(e);
        break;
    }
    return text;
}

bool IsLockConflict(const IBPP::Exception& e) {
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    if (!sql)
        return false;
    // The codes are searched at any position, as a conflict may be reported behind a more general
    // code. An exception that is not an SQLException is never a conflict.
    const std::vector<int>& codes = sql->EngineCodes();
    return Has(codes, kIscDeadlock) || Has(codes, kIscLockConflict) || Has(codes, kIscUpdateConflict);
}

CString OtherDatabaseErrorText(const IBPP::Exception& e) {
    // An attach without an answer is told in the program's own words already.
    if (dynamic_cast<const IBPP::NoAnswer*>(&e))
        return e.ErrorMessage();
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    // Stands in for the codes of an exception that has none: every test below then fails and the
    // general refusal is told.
    const std::vector<int> none;
    const std::vector<int>& codes = sql ? sql->EngineCodes() : none;
    const char* sentence =
        Has(codes, kIscDeadlock) || Has(codes, kIscLockConflict) || Has(codes, kIscUpdateConflict)
            ? "Záznam, který akce mění, právě mění jiná stanice. Akce nebyla provedena; opakujte ji za "
              "chvíli."
        : Has(codes, kIscNoDup) || Has(codes, kIscUniqueViolation)
            ? "Databáze odmítla záznam: takový záznam v ní již je. Akce nebyla provedena."
        : Has(codes, kIscNoPriv) ? "Uživatel databáze nemá oprávnění k této akci. Akce nebyla provedena."
                                 : "Databáze akci odmítla. Akce nebyla provedena.";
    CString text;
    text.Format("%s\n\nPodrobnosti pro technickou podporu: %s", sentence, e.ErrorMessage());
    return text;
}

namespace {

// Kept per thread, so advice set for work on one thread does not change the text shown by another.
thread_local const char* lostConnectionAdvice = nullptr;

} // namespace

LostConnectionAdvice::LostConnectionAdvice(const char* advice) : previous_(lostConnectionAdvice) {
    // The pointer is kept, not the text, so the text must live as long as this object. Objects may
    // be nested: each destructor puts back the advice it found, provided they end in reverse
    // order, as locals do. A nullptr brings back the default advice within the scope.
    lostConnectionAdvice = advice;
}

LostConnectionAdvice::~LostConnectionAdvice() {
    lostConnectionAdvice = previous_;
}

CString LostConnectionText() {
    return CString("Spojení se serverem databáze bylo přerušeno. ") +
           (lostConnectionAdvice ? lostConnectionAdvice : "Opakujte prosím akci.");
}

namespace {

// Both counters are per thread: a scope on one thread does not withhold the boxes of another.
thread_local int withheldScopes = 0;
thread_local int withheldErrors = 0;

} // namespace

// The error count never goes down, so a scope remembers where it stood. If an outer scope began at
// 0 and one error came, an inner scope begins at 1: its Met is false until the count reaches 2,
// while the outer one's is already true.
DatabaseErrorsWithheld::DatabaseErrorsWithheld() : metBefore_(withheldErrors) {
    ++withheldScopes;
}

DatabaseErrorsWithheld::~DatabaseErrorsWithheld() {
    --withheldScopes;
}

bool DatabaseErrorsWithheld::Met() const {
    return withheldErrors != metBefore_;
}

// Each call inside a scope counts one error, so it is to be called once per error, and a true
// result means that no box follows.
bool WithholdDatabaseError() {
    if (withheldScopes == 0)
        return false;
    ++withheldErrors;
    return true;
}

void ShowDatabaseError(const IBPP::Exception& e, const std::string& server, const std::string& databaseFile,
                       bool loginAccepted) {
    // Asked before anything else, so a withheld error is not noted as told and the same failure
    // outside the scope still gets its box.
    if (WithholdDatabaseError())
        return;
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    // True also when the box was suppressed as a repeat, so no general box follows. Errors classed
    // as other are not noted and show a box each time.
    if (sql && TellDatabaseFailure(*sql, server, databaseFile, loginAccepted))
        return;
    MessageBox(nullptr, OtherDatabaseErrorText(e), DATABASE_FAILURE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

void NoteDatabaseFailureTold(DatabaseFailure failure, const std::string& server,
                             const std::string& databaseFile) {
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    told.any = true;
    told.action = plat::UserActionSerial();
    told.failure = failure;
    told.server = server;
    told.databaseFile = databaseFile;
}

// Returns false only for a failure classed as other, which the caller must tell itself; true means
// told now or already told in this action.
bool TellDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                         const std::string& databaseFile, bool loginAccepted) {
    const DatabaseFailure failure = ClassifyDatabaseFailure(e, server, loginAccepted);
    if (failure == DatabaseFailure::other)
        return false;
    {
        // The block ends the lock before NoteDatabaseFailureTold, which takes the same mutex and
        // would otherwise wait for itself.
        Told& told = TheTold();
        std::lock_guard<std::mutex> lock(told.mutex);
        if (told.any && told.action == plat::UserActionSerial() && told.failure == failure &&
            told.server == server && told.databaseFile == databaseFile)
            return true;
    }
    // Noted before the box opens, so the same failure met in this action while the box is still up
    // counts as told.
    NoteDatabaseFailureTold(failure, server, databaseFile);
    if (failure == DatabaseFailure::damaged) {
        // Kept apart from the last failure, so that a different failure told later in the action
        // does not hide that the database was found damaged.
        Told& told = TheTold();
        std::lock_guard<std::mutex> lock(told.mutex);
        told.damagedTold = true;
        told.damagedAction = plat::UserActionSerial();
    }
    // Only a local file has a disk that can be looked up here. If a failed write of another file
    // already told this disk full, the box is left out; otherwise the disk is noted, so that later
    // file writes can leave out theirs.
    if (failure == DatabaseFailure::diskFull && server.empty()) {
        if (DiskFullToldInThisAction(databaseFile.c_str()))
            return true;
        NoteDiskFullTold(databaseFile.c_str());
    }
    MessageBox(nullptr, DatabaseFailureText(failure, e, server, databaseFile), DATABASE_FAILURE_CAPTION,
               MB_OK | MB_ICONEXCLAMATION);
    return true;
}

namespace {

struct AcceptedLogins {
    std::mutex mutex;
    // When the server last answered each login (server, user).
    std::map<std::pair<std::string, std::string>, std::chrono::steady_clock::time_point> logins;
    // Empty means the steady clock, which changes of the system time do not move. Now reads it, so
    // callers hold the mutex, and the function set here must not call back into the login
    // functions below.
    DatabaseFailureClock clock;
    std::chrono::steady_clock::time_point Now() const {
        return clock ? clock() : std::chrono::steady_clock::now();
    }
};

AcceptedLogins& TheAcceptedLogins() {
    static auto* accepted = new AcceptedLogins;
    return *accepted;
}

} // namespace

void NoteLoginAccepted(const std::string& server, const std::string& user) {
    AcceptedLogins& accepted = TheAcceptedLogins();
    std::lock_guard<std::mutex> lock(accepted.mutex);
    // A repeated login overwrites its time, so the window runs from the latest answer. The
    // database is not part of the key: a login accepted for one database of a server counts for
    // its others.
    accepted.logins[{server, user}] = accepted.Now();
}

bool LoginAcceptedBefore(const std::string& server, const std::string& user) {
    AcceptedLogins& accepted = TheAcceptedLogins();
    std::lock_guard<std::mutex> lock(accepted.mutex);
    const auto found = accepted.logins.find({server, user});
    // An age of exactly SERVER_RESTART_WINDOW still counts. Old entries are not removed; they
    // merely stop matching until the login is accepted again.
    return found != accepted.logins.end() && accepted.Now() - found->second <= SERVER_RESTART_WINDOW;
}

void SetDatabaseFailureClock(DatabaseFailureClock clock) {
    AcceptedLogins& accepted = TheAcceptedLogins();
    std::lock_guard<std::mutex> lock(accepted.mutex);
    // An empty function brings the steady clock back. Times already stored stay, so they are then
    // compared with the new clock.
    accepted.clock = std::move(clock);
}

bool DamagedDatabaseToldInThisAction() {
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    // The flag is needed beside the serial, as damagedAction starts at 0 and could equal the
    // serial before any damage was told.
    return told.damagedTold && told.damagedAction == plat::UserActionSerial();
}

bool DatabaseFailureToldInThisAction() {
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    // Holds for a failure of any server or file; TellDatabaseFailure, by contrast, suppresses a
    // box only when kind, server and file all agree.
    return told.any && told.action == plat::UserActionSerial();
}

} // namespace QuorvelUniDLL
