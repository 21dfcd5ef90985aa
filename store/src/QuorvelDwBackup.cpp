// Backup and restore of the company database through the engine's services, in-process for the
// embedded engine and streamed to and from a file of this process for a server.
//
// A restore never replaces the database in place: it restores into a new file beside it,
// checks that file, and only when no other station is attached renames the old file aside
// (kept) and the new one into its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/DateInt.h"
#include "store/EnginePath.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelServiceJob.h"

namespace QuorvelUniDLL {

namespace {

QuorvelServiceJobRunner gRunner = nullptr;
std::mutex gLastMutex;
CString gLastResult;
std::vector<CString> gLastLines;

const char kBackupCaption[] = "Chyba při zálohování";
const char kRestoreCaption[] = "Chyba při při obnově dat";

bool IsFolder(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True when the backup tool, the engine or this process (a streamed backup's file) ran out of room
// on the disk it wrote to.
bool IsDiskFull(const IBPP::Exception& e) {
    if (const auto* local = dynamic_cast<const IBPP::LocalFileError*>(&e))
        return IsDiskFullError(local->SystemError());
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    if (!sql)
        return false;
    const int kGbakDiskFull = 336330778; // the backup tool's "free disk space exhausted"
    const std::vector<int>& codes = sql->EngineCodes();
    return IsDiskFullError(sql->SystemError()) ||
           std::find(codes.begin(), codes.end(), kGbakDiskFull) != codes.end() ||
           std::string(sql->EngineMessage()).find("free disk space exhausted") != std::string::npos;
}

// The reason of a failed backup or restore, in Czech: a full disk by the disk of the file it wrote
// (a program path; its unfinished file is deleted) and, when known, the room the file needs (a
// text such as "12,3 MB"); any other with the engine's text as a detail.
CString ErrorText(const IBPP::Exception& e, const CString& writtenFile = CString(),
                  const CString& roomNeeded = CString()) {
    CString text;
    if (IsDiskFull(e) && !writtenFile.IsEmpty()) {
        text = NoRoomOnDiskText(plat::ShownPath(writtenFile));
        text.SetAt(0, 'N');
        text += ". Nedokončený soubor program smazal.";
        if (!roomNeeded.IsEmpty())
            text += " Záloha potřebuje přibližně tolik místa, kolik zabírá databáze: " + roomNeeded + ".";
        text += "\n\n";
        text += FREE_THE_DISK_TEXT;
        return text;
    }
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    text.Format("Databázový stroj akci odmítl.\n\nPodrobnosti pro technickou podporu: %s",
                sql ? sql->EngineMessage() : e.ErrorMessage());
    return text;
}

CString LineFromEngine(const std::string& line) {
    return plat::FromUtf8(line);
}

// The file beside the database named "<name>_<tag>_<date>_<time>.FDB".
CString SiblingFile(const CString& databaseFile, const char* tag, DateInt date, const CString& time) {
    std::string path = databaseFile.str();
    size_t sep = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    std::string stem =
        dot != std::string::npos && (sep == std::string::npos || dot > sep) ? path.substr(0, dot) : path;
    CString file;
    file.Format("%s_%s_%d_%s.FDB", stem.c_str(), tag, date, time.GetString());
    return file;
}

// Attaches to the database once more and counts the attachments that are not this check's
// own and not the engine's.
int CountOtherAttachments(const IBPP::Database& db) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Execute("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0");
    int32_t count = 0;
    if (st->Fetch())
        st->Get(1, count);
    st.reset();
    tr->Commit();
    return count;
}

// Reads the settings table of a restored database: it opens and holds the program's data.
void CheckRestoredDatabase(const IBPP::Database& db) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Execute("SELECT COUNT(*) FROM PARAMETRY");
    st->Fetch();
    st.reset();
    tr->Commit();
}

// The size of the database that the connection holds (its pages, as the engine counts them) as
// a text in megabytes ("12,3 MB"): about the room a backup of it needs. Empty when the connection
// is not there or the engine does not tell it (nothing is shown: the backup goes on without it).
CString DatabaseSizeText(const QuorvelFbConnection* connection) {
    if (!connection || !connection->database || !connection->database->Connected())
        return CString();
    int64_t bytes = 0;
    try {
        IBPP::Transaction tr = IBPP::TransactionFactory(connection->database, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(connection->database, tr);
        st->Execute("SELECT CAST(MON$PAGE_SIZE AS BIGINT) * MON$PAGES FROM MON$DATABASE");
        if (st->Fetch())
            st->Get(1, bytes);
        st.reset();
        tr->Commit();
    } catch (const IBPP::Exception&) {
        return CString();
    }
    if (bytes <= 0)
        return CString();
    // Tenths of a megabyte, at least one, with the Czech decimal comma.
    const int64_t tenths = std::max<int64_t>(1, (bytes * 10 + 524288) / 1048576);
    CString text;
    text.Format("%lld,%lld MB", static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
    return text;
}

// Runs a backup or restore of the service with the engine's lines going to the sink, then
// releases the service: true on success, else false with the reason (ErrorText of the file written,
// with the room it needs when known).
bool RunWithLines(const IBPP::Service& service, const QuorvelServiceJob::LineSink& sink, CString& error,
                  const CString& writtenFile, const CString& roomNeeded,
                  const std::function<void()>& action) {
    service->SetLineCallback([&sink](const std::string& line) { sink(LineFromEngine(line)); });
    try {
        action();
        service->SetLineCallback(nullptr);
        service->Disconnect();
        return true;
    } catch (const IBPP::Exception& e) {
        service->SetLineCallback(nullptr);
        error = ErrorText(e, writtenFile, roomNeeded);
        // Nothing of the job stays attached to the engine once it has ended.
        try {
            service->Disconnect();
        } catch (const IBPP::Exception&) {
        }
        return false;
    }
}

// What a backup file is named while the engine writes it: its own name, a random part and this
// suffix, which the restore's file list (*.FBK) does not offer. A backup cut short (a failure, the
// program's end, a kill, a full disk) is never taken for one.
const char kUnfinishedBackupSuffix[] = ".part";

// The file that one backup writes until it is complete: created by this process, exclusively, and
// held open while the engine writes it.
struct UnfinishedBackup {
    std::string path; // native
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;

    UnfinishedBackup() = default;
    UnfinishedBackup(const UnfinishedBackup&) = delete;
    UnfinishedBackup& operator=(const UnfinishedBackup&) = delete;
    ~UnfinishedBackup() {
        if (fd >= 0)
            ::close(fd);
    }

    // The name under which the engine of this process reaches the file: its descriptor's, which
    // stays this file whatever another process puts at its name meanwhile; the name itself where
    // the system has no such names.
    std::string EngineName() const {
        const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
        struct stat st;
        if (fd >= 0 && ::stat(byDescriptor.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
            return byDescriptor;
        return path;
    }
};

// Creates "<native>.XXXXXX.part" for one backup alone, owner-only: no other backup, and no link
// planted at a name beforehand, shares it. False when it cannot be made.
bool CreateUnfinishedBackup(const std::string& native, UnfinishedBackup& created) {
    std::string path = native + ".XXXXXX" + kUnfinishedBackupSuffix;
    const int fd = ::mkostemps(&path[0], static_cast<int>(sizeof kUnfinishedBackupSuffix - 1), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fchmod(fd, 0600) != 0 || ::fstat(fd, &st) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    created.path = path;
    created.device = st.st_dev;
    created.inode = st.st_ino;
    created.fd = fd;
    return true;
}

// Renames the file to a name that no file has: a file that has the name is never replaced
// (errno EEXIST then).
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: the name is taken by an empty file made exclusively,
    // which the backup then replaces.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

// The engine keeps a database's name in texts of this many bytes (UTF-8): it cuts a longer name in a
// backup's header, which makes the backup one that no restore reads, and its monitoring tables
// refuse to list the attachments of such a database.
const size_t kEngineNameLimit = 255;

// The engine's line that tells it cut a text of the backup to fit it.
bool TellsOfCutText(const CString& line) {
    return line.Find("truncating to") >= 0;
}

// The database as the embedded engine of this process is to reach it for a backup: the name when
// the header takes it whole; else the name of a descriptor held open on the file, which the engine
// resolves to the same database and which is short whatever the folder's length. Empty when the
// file cannot be opened.
struct BackupDatabaseName {
    std::string name; // UTF-8
    int fd = -1;

    BackupDatabaseName() = default;
    BackupDatabaseName(const BackupDatabaseName&) = delete;
    BackupDatabaseName& operator=(const BackupDatabaseName&) = delete;
    ~BackupDatabaseName() {
        if (fd >= 0)
            ::close(fd);
    }

    explicit BackupDatabaseName(const std::string& native) {
        if (native.size() <= kEngineNameLimit) {
            name = native;
            return;
        }
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            name = "/proc/self/fd/" + std::to_string(fd);
    }
};

// "<stem>_<n>.FBK" for "<stem>.FBK": the n-th name of backups made in one second.
std::string NumberedBackupName(const std::string& native, int n) {
    const size_t dot = native.find_last_of('.');
    const size_t sep = native.find_last_of('/');
    const bool extension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
    const std::string stem = extension ? native.substr(0, dot) : native;
    return stem + "_" + std::to_string(n) + (extension ? native.substr(dot) : std::string());
}

// Gives the finished backup a name: the file the engine wrote (still the one this backup created,
// not a link or another file put in its place) is made owner-only and synced, then takes the
// backup's own name, or when another backup has that name, the first free numbered one. The name
// taken (native), or empty when none could be.
std::string TakeBackupName(const UnfinishedBackup& unfinished, const std::string& native) {
    const int fd = ::open(unfinished.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    struct stat st;
    const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == unfinished.device &&
                     st.st_ino == unfinished.inode;
    const bool synced = own && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        return std::string();
    const int kNames = 100;
    for (int n = 1; n <= kNames; ++n) {
        const std::string name = n == 1 ? native : NumberedBackupName(native, n);
        if (RenameWithoutReplacing(unfinished.path, name))
            return name;
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

// The files of one restore: the company database, the new file that the engine restores into
// beside it and the name that the old file is kept under.
struct RestoreFiles {
    CString server, user, password, databaseFile, enginePath, newFile, keptFile;
};

// A restore whose outcome is still owed: its engine work and then its completion.
struct PendingRestore {
    RestoreFiles files;
    bool workEnded = false;
    bool workOk = false;
    CString workError;
};

std::mutex gPendingMutex;
std::shared_ptr<PendingRestore> gPendingRestore;
std::function<void(const char*)> gRestoreStepProbe;

void ProbeRestoreStep(const char* step) {
    if (gRestoreStepProbe)
        gRestoreStepProbe(step);
}

// The restore whose completion is owed, taken by the one that completes it (the job's finish or
// the program's end), or null when none is owed.
std::shared_ptr<PendingRestore> TakePendingRestore() {
    std::lock_guard<std::mutex> lock(gPendingMutex);
    return std::move(gPendingRestore);
}

// The record of a restore in the data folder: "key=value" lines (code page 1250; a line feed, a
// carriage return or a backslash of a value written as "\n", "\r" or "\\", so that every character
// of a path comes back): stav (the state below), server, databaze,
// obnova, puvodni (the files), zprava (what the next start tells) and hotovo (1 when the restore was
// completed).
const char kRestoreRecordName[] = "obnova_dat.txt";
const char kRestoreBegun[] = "zahajena";    // the engine restores into the new file
const char kRestoreRestored[] = "obnovena"; // the new file is whole; the swap is owed
const char kRestoreTold[] = "dokoncena";    // the outcome is known: zprava tells it

std::string RestoreRecordPath() {
    return plat::DataFolder() + "/" + kRestoreRecordName;
}

std::string EscapeRecordValue(const CString& value) {
    std::string out;
    for (char c : value.str()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

CString UnescapeRecordValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            out += value[i] == 'n' ? '\n' : value[i] == 'r' ? '\r' : value[i];
        } else {
            out += value[i];
        }
    }
    return CString(out.c_str());
}

bool WriteRestoreRecord(const char* state, const RestoreFiles& files, const CString& message = CString(),
                        bool completed = false) {
    std::string text =
        std::string("stav=") + state + "\nserver=" + EscapeRecordValue(files.server) +
        "\ndatabaze=" + EscapeRecordValue(files.enginePath) + "\nobnova=" + EscapeRecordValue(files.newFile) +
        "\npuvodni=" + EscapeRecordValue(files.keptFile) + "\nzprava=" + EscapeRecordValue(message) +
        "\nhotovo=" + (completed ? "1" : "0") + "\n";
    return plat::WriteFileAtomically(plat::FromUtf8(RestoreRecordPath()), text, 0600);
}

bool ReadRestoreRecord(std::map<std::string, CString>& record) {
    std::ifstream in(RestoreRecordPath(), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            record[line.substr(0, eq)] = UnescapeRecordValue(line.substr(eq + 1));
    }
    return true;
}

void RemoveRestoreRecord() {
    ::unlink(RestoreRecordPath().c_str());
}

bool Exists(const std::string& native) {
    struct stat st;
    return !native.empty() && ::lstat(native.c_str(), &st) == 0;
}

// The restored database gets the permissions of the company database it replaces (the engine
// makes its files readable by its group). A server's file that this process cannot change stays
// as the server made it.
bool GiveDatabaseMode(const RestoreFiles& files) {
    const std::string newNative = plat::Cp1250ToUtf8(files.newFile.str());
    const std::string oldNative = plat::Cp1250ToUtf8(files.enginePath.str());
    struct stat old;
    if (::stat(oldNative.c_str(), &old) != 0)
        return !files.server.IsEmpty();
    const int fd = ::open(newNative.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return !files.server.IsEmpty();
    const bool changed = ::fchmod(fd, old.st_mode & 07777) == 0;
    ::close(fd);
    return changed || !files.server.IsEmpty();
}

// What a restore's completion came to: the result line, the box that tells it, and whether the
// database was replaced (the program must then end).
struct RestoreOutcome {
    CString line, boxText, caption;
    UINT icon = MB_ICONWARNING;
    bool completed = false;
};

// Swaps the checked restored file in: the company database is renamed to the name it is kept under,
// the restored file takes its place. Neither rename replaces a file: when a file appeared at a name
// meanwhile (a second program's start put the company database back), both files stay and the text
// names where the data are.
RestoreOutcome SwapIn(const RestoreFiles& f) {
    RestoreOutcome outcome;
    outcome.caption = kRestoreCaption;
    const std::string newNative = plat::Cp1250ToUtf8(f.newFile.str());
    const std::string oldNative = plat::Cp1250ToUtf8(f.enginePath.str());
    const std::string keptNative = plat::Cp1250ToUtf8(f.keptFile.str());
    struct stat original;
    const bool originalKnown = ::stat(oldNative.c_str(), &original) == 0;
    if (!f.server.IsEmpty() &&
        (::access(newNative.c_str(), F_OK) != 0 || ::access(oldNative.c_str(), W_OK) != 0 ||
         !RenameWithoutReplacing(oldNative, keptNative))) {
        // A server's files that this process may not rename stay for its administrator.
        outcome.line.Format(
            "Obnovená data jsou na serveru v souboru %s. Po odpojení všech stanic jím nahraďte "
            "soubor %s.",
            f.newFile.GetString(), f.enginePath.GetString());
        outcome.caption = "Obnova dat";
        outcome.icon = MB_ICONINFORMATION;
        outcome.boxText = outcome.line;
        return outcome;
    }
    if (f.server.IsEmpty() && !RenameWithoutReplacing(oldNative, keptNative)) {
        ::unlink(newNative.c_str());
        outcome.line = "Původní databázi nelze přejmenovat, obnova dat se nezdařila.";
        outcome.boxText = outcome.line;
        return outcome;
    }
    ProbeRestoreStep("renamed");
    if (RenameWithoutReplacing(newNative, oldNative)) {
        outcome.completed = true;
        outcome.line.Format("Obnova dat byla dokončena, původní databáze je uložena v souboru %s.",
                            f.keptFile.GetString());
        outcome.boxText = "Po obnově dat je třeba aplikaci ukončit a znovu spustit.";
        outcome.caption = "Obnova dat";
        outcome.icon = MB_ICONINFORMATION;
        return outcome;
    }
    const char* const kNotMoved =
        "Obnovenou databázi nelze přesunout na místo původní, obnova dat se nezdařila.";
    struct stat now;
    const bool placeTaken = ::lstat(oldNative.c_str(), &now) == 0;
    if (!placeTaken && RenameWithoutReplacing(keptNative, oldNative)) {
        ::unlink(newNative.c_str());
        outcome.line = kNotMoved;
    } else if (placeTaken && originalKnown && now.st_dev == original.st_dev &&
               now.st_ino == original.st_ino) {
        outcome.line.Format(
            "%s Původní databázi mezitím vrátilo na její místo jiné spuštění programu: data firmy "
            "zůstala beze změny, obnovená data jsou v souboru %s.",
            kNotMoved, f.newFile.GetString());
    } else if (placeTaken) {
        outcome.line.Format(
            "%s Na místě databáze firmy je mezitím jiný soubor %s. Původní databáze je uložena "
            "v souboru %s, obnovená data jsou v souboru %s.",
            kNotMoved, f.enginePath.GetString(), f.keptFile.GetString(), f.newFile.GetString());
    } else {
        // Neither file could take the company's place: both stay, and the text names them.
        outcome.line.Format("%s Původní databázi nelze vrátit na její místo: je uložena v souboru %s, "
                            "obnovená data jsou v souboru %s. Přejmenujte soubor %s na %s.",
                            kNotMoved, f.keptFile.GetString(), f.newFile.GetString(), f.keptFile.GetString(),
                            f.enginePath.GetString());
    }
    outcome.boxText = outcome.line;
    return outcome;
}

// Completes a restore whose engine work ended: checks the new file, swaps it in when no other
// station is attached and keeps the old file; on a failure before the swap removes the new file.
// Shows nothing.
RestoreOutcome CompleteRestore(const RestoreFiles& f, bool ok, const CString& workError) {
    RestoreOutcome outcome;
    outcome.caption = kRestoreCaption;
    CString error = workError;
    const std::string newNative = plat::Cp1250ToUtf8(f.newFile.str());
    int others = 0;
    ProbeRestoreStep("checks");
    if (ok) {
        try {
            IBPP::Database restored = IBPP::DatabaseFactory(f.server.str(), f.newFile.str(), f.user.str(),
                                                            f.password.str(), "", "", "");
            restored->Connect();
            CheckRestoredDatabase(restored);
            restored->Disconnect();
            DisconnectSharedDatabases(f.server, f.databaseFile);
            IBPP::Database old = IBPP::DatabaseFactory(f.server.str(), f.enginePath.str(), f.user.str(),
                                                       f.password.str(), "", "", "");
            old->Connect();
            others = CountOtherAttachments(old);
            old->Disconnect();
        } catch (const IBPP::Exception& e) {
            ok = false;
            error = ErrorText(e);
        }
    }
    if (ok)
        ProbeRestoreStep("swap");
    if (ok && others > 0) {
        ::unlink(newNative.c_str());
        outcome.line.Format(
            "K databázi jsou připojeny jiné stanice (%d). Obnovu dat lze dokončit až po jejich "
            "odpojení.",
            others);
    } else if (!ok) {
        ::unlink(newNative.c_str());
        outcome.line = error;
    } else {
        return SwapIn(f);
    }
    outcome.boxText = outcome.line;
    return outcome;
}

// What the next start tells of the outcome when no box told it.
CString NextStartText(const RestoreOutcome& outcome) {
    return outcome.completed ? outcome.line : "Obnova dat ze zálohy nebyla dokončena.\n\n" + outcome.line;
}

// The login the engine gets: the embedded engine checks no password and gives rights by the
// user name, so it is attached as SYSDBA as the stores are.
CString EngineUser(const CString& server, const CString& user) {
    return server.IsEmpty() ? CString("SYSDBA") : user;
}

} // namespace

void SetServiceJobRunner(QuorvelServiceJobRunner runner) {
    gRunner = runner;
}

void RunServiceJob(std::shared_ptr<QuorvelServiceJob> job) {
    if (gRunner) {
        gRunner(std::move(job));
        return;
    }
    std::vector<CString> lines;
    CString error;
    const bool ok = job->work([&lines](const CString& line) { lines.push_back(line); }, error);
    CString result = job->finish(ok, error);
    std::lock_guard<std::mutex> lock(gLastMutex);
    gLastResult = result;
    gLastLines = std::move(lines);
}

CString LastServiceJobResult() {
    std::lock_guard<std::mutex> lock(gLastMutex);
    return gLastResult;
}

std::vector<CString> LastServiceJobLines() {
    std::lock_guard<std::mutex> lock(gLastMutex);
    return gLastLines;
}

int QuorvelDw::FbSql::BackupDatabase(CString folder, CString name, bool remote) {
    CString text;
    text.Format("Zálohovat data do složky %s?", plat::ShownPath(folder).GetString());
    if (MessageBox(nullptr, text, "Zálohování dat", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    // A backup holds the whole company: a folder made for it is its owner's only.
    if (!IsFolder(folder))
        ::mkdir(plat::NativePath(folder).c_str(), 0700);
    const CString server = GetServer();
    // The remote backup server checks the login like any server.
    const CString user = remote ? GetUser() : EngineUser(server, GetUser());
    const CString password = GetPassword(), databaseFile = GetDatabaseFile();
    if (!remote) {
        if (!IsFile(EngineDatabasePath(CString(), databaseFile))) {
            text.Format("Nelze najít soubor %s, zálohování dat se nezdařilo.", databaseFile.GetString());
            MessageBox(nullptr, text, kBackupCaption, MB_OK);
            return 3;
        }
        if (!IsFolder(folder)) {
            text.Format("Nelze najít složku %s, zálohování dat se nezdařilo.", folder.GetString());
            MessageBox(nullptr, text, kBackupCaption, MB_OK);
            return 4;
        }
    }
    CString backupFile;
    backupFile.Format("%s\\%s_%d_%s.FBK", folder.GetString(), name.GetString(), TodayInt(),
                      TimeStampText().GetString());
    CString serviceServer = server;
    if (remote)
        serviceServer.Format("%s/1433", QuorvelConfValue("remote_backup_host").GetString());
    const CString database = remote ? databaseFile : EngineDatabasePath(server, databaseFile);
    const CString localFile = plat::FromUtf8(plat::NativePath(backupFile));
    const bool streamed = !serviceServer.IsEmpty();
    // A server writes the name it is given into the backup's header: one too long for it would
    // make a backup that does not restore.
    if (streamed && plat::Cp1250ToUtf8(database.str()).size() > kEngineNameLimit) {
        text.Format("Zálohování dat se nezdařilo: cesta k databázi %s je delší než %d bajtů a databázový "
                    "stroj by ji do zálohy nezapsal celou, takže by zálohu nešlo obnovit. Přesuňte databázi "
                    "do složky s kratší cestou.",
                    ShownDatabasePath(server, databaseFile).GetString(), static_cast<int>(kEngineNameLimit));
        MessageBox(nullptr, text, kBackupCaption, MB_OK);
        return 3;
    }

    IBPP::Service service;
    try {
        service = IBPP::ServiceFactory(serviceServer.str(), user.str(), password.str());
        service->Connect();
    } catch (const IBPP::Exception& e) {
        text.Format("Zálohování dat se nezdařilo.\n\n%s", ErrorText(e).GetString());
        MessageBox(nullptr, text, kBackupCaption, MB_OK);
        return 2;
    }
    const std::string nativeFile = plat::Cp1250ToUtf8(localFile.str());
    auto job = std::make_shared<QuorvelServiceJob>();
    job->title = "Zálohování dat";
    // The backup is the maintenance moment of the sweep that the engine no longer runs by itself;
    // never on a database whose validation after a crash is still owed.
    const bool sweep =
        !remote && !(server.IsEmpty() && EngineDatabaseOwesValidation(plat::Cp1250ToUtf8(database.str())));
    const CString roomNeeded = DatabaseSizeText(connection.get());
    // The name the backup took, which the result line tells: set by the work, read by finish.
    auto taken = std::make_shared<std::string>();
    job->work = [service, database, localFile, nativeFile, streamed, sweep, roomNeeded,
                 taken](const QuorvelServiceJob::LineSink& sink, CString& error) {
        // Made by the worker: a program that ends before the work begins leaves no file.
        UnfinishedBackup unfinished;
        if (!CreateUnfinishedBackup(nativeFile, unfinished)) {
            try {
                service->Disconnect();
            } catch (const IBPP::Exception&) {
            }
            error.Format("Zálohu nelze uložit do souboru %s.", plat::ShownPath(localFile).GetString());
            return false;
        }
        const CString unfinishedFile = plat::FromUtf8(unfinished.path);
        // A text of the backup that the engine cut makes a backup that does not restore.
        bool cut = false;
        const QuorvelServiceJob::LineSink watch = [&sink, &cut](const CString& line) {
            cut = cut || TellsOfCutText(line);
            sink(line);
        };
        const BackupDatabaseName engineDatabase(streamed ? std::string()
                                                         : plat::Cp1250ToUtf8(database.str()));
        bool ok = RunWithLines(service, watch, error, localFile, roomNeeded, [&]() {
            if (streamed)
                service->BackupToLocalFile(database.str(), unfinishedFile.str());
            else if (engineDatabase.name.empty())
                throw IBPP::LocalFileError("Service::Backup", "the database file cannot be opened", 0);
            else
                service->Backup(plat::FromUtf8(engineDatabase.name).str(),
                                plat::FromUtf8(unfinished.EngineName()).str(), true);
            if (cut)
                return;
            // The engine reported the backup complete: it takes its name before the sweep, which
            // may take long.
            *taken = TakeBackupName(unfinished, nativeFile);
            if (!taken->empty() && sweep) {
                sink("Údržba databáze");
                try {
                    service->Sweep(database.str());
                } catch (const IBPP::Exception&) {
                    // The backup stands; the next backup sweeps again.
                }
            }
        });
        if (ok && !taken->empty())
            return true;
        taken->clear();
        ::unlink(unfinished.path.c_str());
        if (ok && cut)
            error = "Databázový stroj zálohu nezapsal celou (zkrátil některý z jejích textů), takže by ji "
                    "nešlo obnovit. Nedokončený soubor program smazal.";
        else if (ok)
            error.Format("Zálohu nelze uložit do souboru %s.", plat::ShownPath(localFile).GetString());
        return false;
    };
    job->finish = [backupFile, nativeFile, taken](bool ok, const CString& error) {
        CString line;
        if (ok) {
            const CString savedAs = *taken == nativeFile ? backupFile : plat::FromUtf8(*taken);
            line.Format("Záloha dat byla uložena do souboru %s.", plat::ShownPath(savedAs).GetString());
            return line;
        }
        line.Format("Zálohování dat se nezdařilo.\n\n%s", error.GetString());
        MessageBox(nullptr, line, kBackupCaption, MB_OK);
        return line;
    };
    RunServiceJob(job);
    return 0;
}

int QuorvelDw::FbSql::RestoreDatabase(const CString& folder) {
    if (MessageBox(
            nullptr,
            "Spustit obnovu dat?\n\nU síťové instalace je pro úspěšnou obnovu dat na databázovém serveru "
            "nutné zajistit odpojení všech připojených klientských stanic připojených k databázi.",
            "Obnova dat ze zálohy", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    plat::FileRequest request;
    request.open = true;
    request.defaultExtension = "FBK";
    request.fileName = folder.IsEmpty() ? CString("*.fbk") : folder + "\\*.fbk"; // opens in the folder
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    request.filter = "Záloha databáze Firebird (*.FBK)|*.FBK|All Files (*.*)|*.*||";
    CString backupFile;
    if (!plat::Responder().FileDialog(request, backupFile)) {
        MessageBox(nullptr, "Nebyl vybrán záložní soubor dat", "Výběr záložního souboru",
                   MB_OK | MB_ICONWARNING);
        return 1;
    }
    const CString server = GetServer();
    const CString user = EngineUser(server, GetUser());
    const CString password = GetPassword(), databaseFile = GetDatabaseFile();
    const CString enginePath = EngineDatabasePath(server, databaseFile);
    CString text;
    if (!IsFile(EngineDatabasePath(CString(), databaseFile))) {
        text.Format("Nelze najít soubor %s, obnova dat se nezdařila.", databaseFile.GetString());
        MessageBox(nullptr, text, kBackupCaption, MB_OK | MB_ICONWARNING);
        return 3;
    }
    if (!IsFile(backupFile)) {
        text.Format("Nelze najít záložní soubor %s, zálohování dat se nezdařilo.", backupFile.GetString());
        MessageBox(nullptr, text, kBackupCaption, MB_OK | MB_ICONWARNING);
        return 4;
    }
    // The swap needs to know that no other station is attached, which the engine cannot tell of a
    // database with a longer name.
    if (plat::Cp1250ToUtf8(enginePath.str()).size() > kEngineNameLimit) {
        text.Format("Obnovu dat nelze spustit: cesta k databázi %s je delší než %d bajtů a databázový stroj "
                    "u takové databáze nezjistí, zda k ní nejsou připojeny jiné stanice. Přesuňte databázi "
                    "do složky s kratší cestou.",
                    ShownDatabasePath(server, databaseFile).GetString(), static_cast<int>(kEngineNameLimit));
        MessageBox(nullptr, text, kRestoreCaption, MB_OK | MB_ICONWARNING);
        return 3;
    }
    RestoreFiles files;
    files.server = server;
    files.user = user;
    files.password = password;
    files.databaseFile = databaseFile;
    files.enginePath = enginePath;
    const DateInt today = TodayInt();
    const CString time = TimeStampText();
    files.newFile = SiblingFile(enginePath, "obnova", today, time);
    files.keptFile = SiblingFile(enginePath, "puvodni", today, time);
    const CString localBackup = plat::FromUtf8(plat::NativePath(backupFile));

    IBPP::Service service;
    try {
        service = IBPP::ServiceFactory(server.str(), user.str(), password.str());
        service->Connect();
    } catch (const IBPP::Exception& e) {
        MessageBox(nullptr, ErrorText(e), kRestoreCaption, MB_OK | MB_ICONWARNING);
        return 2;
    }
    // From here until its outcome is told, the restore is on record for the next start.
    auto pending = std::make_shared<PendingRestore>();
    pending->files = files;
    if (!WriteRestoreRecord(kRestoreBegun, files)) {
        try {
            service->Disconnect();
        } catch (const IBPP::Exception&) {
        }
        text.Format("Obnovu dat nelze spustit: do souboru %s nelze zapisovat.",
                    plat::ShownPath(plat::FromUtf8(RestoreRecordPath())).GetString());
        MessageBox(nullptr, text, kRestoreCaption, MB_OK | MB_ICONWARNING);
        return 2;
    }
    {
        std::lock_guard<std::mutex> lock(gPendingMutex);
        gPendingRestore = pending;
    }
    auto job = std::make_shared<QuorvelServiceJob>();
    job->title = "Obnova dat ze zálohy";
    job->modal = true;
    const bool streamed = !server.IsEmpty();
    job->work = [service, localBackup, files, streamed, pending](const QuorvelServiceJob::LineSink& sink,
                                                                 CString& error) {
        bool ok = RunWithLines(service, sink, error, files.newFile, CString(), [&]() {
            if (streamed)
                service->RestoreFromLocalFile(localBackup.str(), files.newFile.str(), 0, true);
            else
                service->Restore(localBackup.str(), files.newFile.str(), 0, true);
        });
        if (ok && !GiveDatabaseMode(files)) {
            ok = false;
            error.Format("Obnovené databázi %s nelze nastavit oprávnění původní databáze.",
                         files.newFile.GetString());
        }
        if (ok)
            WriteRestoreRecord(kRestoreRestored, files);
        std::lock_guard<std::mutex> lock(gPendingMutex);
        pending->workEnded = true;
        pending->workOk = ok;
        pending->workError = error;
        return ok;
    };
    job->finish = [job = job.get()](bool, const CString&) {
        const std::shared_ptr<PendingRestore> taken = TakePendingRestore();
        if (!taken)
            return CString(); // completed at the program's end
        const RestoreOutcome outcome = CompleteRestore(taken->files, taken->workOk, taken->workError);
        // Until its box is closed, the next start tells the outcome.
        WriteRestoreRecord(kRestoreTold, taken->files, NextStartText(outcome), outcome.completed);
        job->endApplication = outcome.completed;
        // A request to end that came meanwhile ends the program: nobody may be there to answer.
        if (plat::EndRequestArrived())
            return outcome.line;
        ProbeRestoreStep("box");
        MessageBox(nullptr, outcome.boxText, outcome.caption, MB_OK | outcome.icon);
        // A box that a request to end closed was not read: the next start tells it again.
        if (!plat::EndRequestArrived())
            RemoveRestoreRecord();
        return outcome.line;
    };
    RunServiceJob(job);
    return 0;
}

void CompletePendingRestore() {
    std::shared_ptr<PendingRestore> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingMutex);
        if (!gPendingRestore || !gPendingRestore->workEnded)
            return; // none, or the engine still restores: the next start finds its record
        pending = std::move(gPendingRestore);
    }
    const RestoreOutcome outcome = CompleteRestore(pending->files, pending->workOk, pending->workError);
    WriteRestoreRecord(kRestoreTold, pending->files, NextStartText(outcome), outcome.completed);
}

CString TakeRestoreNotice(UINT* icon) {
    *icon = MB_ICONWARNING;
    std::map<std::string, CString> record;
    if (!ReadRestoreRecord(record))
        return CString();
    const CString state = record["stav"];
    if (state == kRestoreTold) {
        if (record["hotovo"] == "1")
            *icon = MB_ICONINFORMATION;
        return record["zprava"];
    }
    RestoreFiles files;
    files.server = record["server"];
    files.enginePath = record["databaze"];
    files.newFile = record["obnova"];
    files.keptFile = record["puvodni"];
    const bool local = files.server.IsEmpty();
    const std::string newNative = plat::Cp1250ToUtf8(files.newFile.str());
    const std::string oldNative = plat::Cp1250ToUtf8(files.enginePath.str());
    const std::string keptNative = plat::Cp1250ToUtf8(files.keptFile.str());
    CString text;
    if (state == kRestoreRestored) {
        // Ended between the two renames: the company database goes back to its place. The completion
        // renames a server's files too where this machine reaches them.
        if (!Exists(oldNative) && Exists(keptNative))
            RenameWithoutReplacing(keptNative, oldNative);
        if (!Exists(oldNative) && Exists(keptNative)) {
            text.Format("Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než obnovu dokončil. "
                        "Původní databázi nelze vrátit na její místo: je uložena v souboru %s, obnovená data "
                        "jsou v souboru %s. Přejmenujte soubor %s na %s.",
                        files.keptFile.GetString(), files.newFile.GetString(), files.keptFile.GetString(),
                        files.enginePath.GetString());
        } else if (Exists(newNative)) {
            text.Format("Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než obnovu dokončil. "
                        "Data firmy zůstala beze změny, obnovená data jsou v souboru %s.",
                        files.newFile.GetString());
        } else if (Exists(oldNative) && Exists(keptNative)) {
            text.Format("Obnova dat byla dokončena, původní databáze je uložena v souboru %s.",
                        files.keptFile.GetString());
            *icon = MB_ICONINFORMATION;
        } else {
            text = "Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než obnovu dokončil. "
                   "Data firmy zůstala beze změny.";
        }
    } else {
        // The engine had not finished: what it wrote is no database.
        if (local)
            ::unlink(newNative.c_str());
        text = "Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než databázový stroj data "
               "obnovil. Data firmy zůstala beze změny.";
    }
    // What was done is done once: a start whose box is cut short tells the same text again.
    WriteRestoreRecord(kRestoreTold, files, text, *icon == MB_ICONINFORMATION);
    return text;
}

void RestoreNoticeTold() {
    RemoveRestoreRecord();
}

void SetRestoreStepProbe(std::function<void(const char* step)> probe) {
    gRestoreStepProbe = std::move(probe);
}

} // namespace QuorvelUniDLL
