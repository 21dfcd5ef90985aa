// Database errors told in one clear box.
#include "store/DatabaseFailure.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "plat/files.h"
#include "plat/ui.h"
#include "store/EnginePath.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

const char DATABASE_FAILURE_CAPTION[] = "Chyba databáze";

namespace {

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

// The last failure told and the action in which it was.
struct Told {
    std::mutex mutex;
    bool any = false;
    unsigned long action = 0;
    DatabaseFailure failure = DatabaseFailure::other;
    std::string server, databaseFile;
    // The disks (by device) told full in the action diskAction.
    unsigned long diskAction = 0;
    std::vector<dev_t> fullDisks;
};

Told& TheTold() {
    static auto* told = new Told;
    return *told;
}

bool Has(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The folder that holds the embedded engine's file, as the user finds it.
CString FolderOf(const CString& shownPath) {
    const int slash = shownPath.ReverseFind('/');
    return slash > 0 ? shownPath.Left(slash) : CString("/");
}

// The device of the disk that holds the file (a program path), by its folder; false when the
// folder cannot be found.
bool DiskOf(const char* file, dev_t& device) {
    const std::string native = plat::NativePath(file);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    device = st.st_dev;
    return true;
}

} // namespace

bool IsDiskFullError(int error) {
    return error == ENOSPC || error == EDQUOT;
}

CString NoRoomOnDiskText(const CString& shownFile, const char* forWhat) {
    CString text;
    text.Format("na disku se složkou %s není volné místo%s%s (disk je plný)", FolderOf(shownFile).GetString(),
                forWhat ? " " : "", forWhat ? forWhat : "");
    return text;
}

CString FileWriteFailureText(CFileException error, const CString& shownFile) {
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
    if (!DiskOf(file, device))
        return;
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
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
    return told.diskAction == plat::UserActionSerial() &&
           std::find(told.fullDisks.begin(), told.fullDisks.end(), device) != told.fullDisks.end();
}

DatabaseFailure ClassifyDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                                        bool loginAccepted) {
    const int os = e.SystemError();
    if (IsDiskFullError(os))
        return DatabaseFailure::diskFull;
    const std::vector<int>& codes = e.EngineCodes();
    if ((os == EACCES || os == EPERM) && (Has(codes, kIscIoError) || Has(codes, kIscSysRequest)))
        return DatabaseFailure::noPermission;
    // A file that may be read but not written: the engine refuses it as a whole.
    if (Has(codes, kIscNoPriv) &&
        std::string(e.EngineMessage()).find("access to database") != std::string::npos)
        return DatabaseFailure::noPermission;
    if (!server.empty() && ClassifyConnectionCodes(codes, loginAccepted) != ConnectionCodes::other)
        return DatabaseFailure::unreachable;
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
        text.Format("Soubor databáze %s nelze otevřít: %s nemá oprávnění soubor číst a zapisovat.\n\n"
                    "Nic nebylo zapsáno. Nastavte souboru oprávnění ke čtení a zápisu (nebo vlastníka) pro "
                    "uživatele, pod kterým %s běží.",
                    shown.GetString(), server.empty() ? "program" : "databázový server",
                    server.empty() ? "program" : "databázový server");
        break;
    case DatabaseFailure::other:
        text = e.ErrorMessage();
        break;
    }
    return text;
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

bool TellDatabaseFailure(const IBPP::SQLException& e, const std::string& server,
                         const std::string& databaseFile, bool loginAccepted) {
    const DatabaseFailure failure = ClassifyDatabaseFailure(e, server, loginAccepted);
    if (failure == DatabaseFailure::other)
        return false;
    {
        Told& told = TheTold();
        std::lock_guard<std::mutex> lock(told.mutex);
        if (told.any && told.action == plat::UserActionSerial() && told.failure == failure &&
            told.server == server && told.databaseFile == databaseFile)
            return true;
    }
    NoteDatabaseFailureTold(failure, server, databaseFile);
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
    std::set<std::pair<std::string, std::string>> logins; // server, user
};

AcceptedLogins& TheAcceptedLogins() {
    static auto* accepted = new AcceptedLogins;
    return *accepted;
}

} // namespace

void NoteLoginAccepted(const std::string& server, const std::string& user) {
    AcceptedLogins& accepted = TheAcceptedLogins();
    std::lock_guard<std::mutex> lock(accepted.mutex);
    accepted.logins.emplace(server, user);
}

bool LoginAcceptedBefore(const std::string& server, const std::string& user) {
    AcceptedLogins& accepted = TheAcceptedLogins();
    std::lock_guard<std::mutex> lock(accepted.mutex);
    return accepted.logins.count({server, user}) > 0;
}

bool DatabaseFailureToldInThisAction() {
    Told& told = TheTold();
    std::lock_guard<std::mutex> lock(told.mutex);
    return told.any && told.action == plat::UserActionSerial();
}

} // namespace QuorvelUniDLL
