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
#include <functional>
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

// What a backup file is named while the engine writes it: its own name with this suffix, which the
// restore's file list (*.FBK) does not offer. A backup cut short (a failure, the program's end, a
// kill, a full disk) is never taken for one.
const char kUnfinishedBackupSuffix[] = ".part";

// Gives the finished backup its own name: owner-only, on the disk, then renamed over whatever had
// the name. False when the name cannot be taken.
bool TakeBackupName(const std::string& unfinished, const std::string& native) {
    const int fd = ::open(unfinished.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        return false;
    return ::rename(unfinished.c_str(), native.c_str()) == 0;
}

// Makes the backup file empty and readable by its owner only before the engine or the stream
// writes into it (both keep the mode of a file that exists); false when it cannot be made.
bool PrepareBackupFile(const std::string& native) {
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    return ::close(fd) == 0 && ok;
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

    IBPP::Service service;
    try {
        service = IBPP::ServiceFactory(serviceServer.str(), user.str(), password.str());
        service->Connect();
    } catch (const IBPP::Exception& e) {
        text.Format("Zálohování dat se nezdařilo.\n\n%s", ErrorText(e).GetString());
        MessageBox(nullptr, text, kBackupCaption, MB_OK);
        return 2;
    }
    // When it cannot be made, the engine's own attempt fails and says why.
    const std::string nativeFile = plat::Cp1250ToUtf8(localFile.str());
    const CString unfinishedFile = localFile + kUnfinishedBackupSuffix;
    const std::string nativeUnfinished = nativeFile + kUnfinishedBackupSuffix;
    PrepareBackupFile(nativeUnfinished);
    auto job = std::make_shared<QuorvelServiceJob>();
    job->title = "Zálohování dat";
    const bool streamed = !serviceServer.IsEmpty();
    // The backup is the maintenance moment of the sweep that the engine no longer runs by itself;
    // never on a database whose validation after a crash is still owed.
    const bool sweep =
        !remote && !(server.IsEmpty() && EngineDatabaseOwesValidation(plat::Cp1250ToUtf8(database.str())));
    const CString roomNeeded = DatabaseSizeText(connection.get());
    job->work = [service, database, localFile, unfinishedFile, nativeFile, nativeUnfinished, streamed, sweep,
                 roomNeeded](const QuorvelServiceJob::LineSink& sink, CString& error) {
        bool named = false;
        const bool ok = RunWithLines(service, sink, error, localFile, roomNeeded, [&]() {
            if (streamed)
                service->BackupToLocalFile(database.str(), unfinishedFile.str());
            else
                service->Backup(database.str(), unfinishedFile.str(), true);
            // The engine reported the backup complete: it takes its name before the sweep, which
            // may take long.
            named = TakeBackupName(nativeUnfinished, nativeFile);
            if (named && sweep) {
                sink("Údržba databáze");
                try {
                    service->Sweep(database.str());
                } catch (const IBPP::Exception&) {
                    // The backup stands; the next backup sweeps again.
                }
            }
        });
        if (ok && named)
            return true;
        ::unlink(nativeUnfinished.c_str());
        if (ok)
            error.Format("Zálohu nelze uložit do souboru %s.", plat::ShownPath(localFile).GetString());
        return false;
    };
    job->finish = [backupFile](bool ok, const CString& error) {
        CString line;
        if (ok) {
            line.Format("Záloha dat byla uložena do souboru %s.", plat::ShownPath(backupFile).GetString());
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
    const DateInt today = TodayInt();
    const CString time = TimeStampText();
    const CString newFile = SiblingFile(enginePath, "obnova", today, time);
    const CString keptFile = SiblingFile(enginePath, "puvodni", today, time);
    const CString localBackup = plat::FromUtf8(plat::NativePath(backupFile));

    IBPP::Service service;
    try {
        service = IBPP::ServiceFactory(server.str(), user.str(), password.str());
        service->Connect();
    } catch (const IBPP::Exception& e) {
        MessageBox(nullptr, ErrorText(e), kRestoreCaption, MB_OK | MB_ICONWARNING);
        return 2;
    }
    auto job = std::make_shared<QuorvelServiceJob>();
    job->title = "Obnova dat ze zálohy";
    job->modal = true;
    const bool streamed = !server.IsEmpty();
    job->work = [service, localBackup, newFile, streamed](const QuorvelServiceJob::LineSink& sink,
                                                          CString& error) {
        return RunWithLines(service, sink, error, newFile, CString(), [&]() {
            if (streamed)
                service->RestoreFromLocalFile(localBackup.str(), newFile.str(), 0, true);
            else
                service->Restore(localBackup.str(), newFile.str(), 0, true);
        });
    };
    job->finish = [job = job.get(), server, user, password, databaseFile, enginePath, newFile,
                   keptFile](bool ok, const CString& workError) {
        CString error = workError;
        const std::string newNative = plat::Cp1250ToUtf8(newFile.str());
        const std::string oldNative = plat::Cp1250ToUtf8(enginePath.str());
        const std::string keptNative = plat::Cp1250ToUtf8(keptFile.str());
        CString line;
        int others = 0;
        if (ok) {
            try {
                IBPP::Database restored = IBPP::DatabaseFactory(server.str(), newFile.str(), user.str(),
                                                                password.str(), "", "", "");
                restored->Connect();
                CheckRestoredDatabase(restored);
                restored->Disconnect();
                DisconnectSharedDatabases(server, databaseFile);
                IBPP::Database old = IBPP::DatabaseFactory(server.str(), enginePath.str(), user.str(),
                                                           password.str(), "", "", "");
                old->Connect();
                others = CountOtherAttachments(old);
                old->Disconnect();
            } catch (const IBPP::Exception& e) {
                ok = false;
                error = ErrorText(e);
            }
        }
        if (ok && others > 0) {
            ::unlink(newNative.c_str());
            line.Format("K databázi jsou připojeny jiné stanice (%d). Obnovu dat lze dokončit až po jejich "
                        "odpojení.",
                        others);
            MessageBox(nullptr, line, kRestoreCaption, MB_OK | MB_ICONWARNING);
            return line;
        }
        if (!ok) {
            ::unlink(newNative.c_str());
            MessageBox(nullptr, error, kRestoreCaption, MB_OK | MB_ICONWARNING);
            return error;
        }
        // A server's files that this process may not rename stay for its administrator.
        if (!server.IsEmpty() &&
            (::access(newNative.c_str(), F_OK) != 0 || ::access(oldNative.c_str(), W_OK) != 0 ||
             ::rename(oldNative.c_str(), keptNative.c_str()) != 0)) {
            line.Format("Obnovená data jsou na serveru v souboru %s. Po odpojení všech stanic jím nahraďte "
                        "soubor %s.",
                        newFile.GetString(), enginePath.GetString());
            MessageBox(nullptr, line, "Obnova dat", MB_OK | MB_ICONINFORMATION);
            return line;
        }
        if (server.IsEmpty() && ::rename(oldNative.c_str(), keptNative.c_str()) != 0) {
            ::unlink(newNative.c_str());
            line = "Původní databázi nelze přejmenovat, obnova dat se nezdařila.";
            MessageBox(nullptr, line, kRestoreCaption, MB_OK | MB_ICONWARNING);
            return line;
        }
        if (::rename(newNative.c_str(), oldNative.c_str()) != 0) {
            ::rename(keptNative.c_str(), oldNative.c_str());
            ::unlink(newNative.c_str());
            line = "Obnovenou databázi nelze přesunout na místo původní, obnova dat se nezdařila.";
            MessageBox(nullptr, line, kRestoreCaption, MB_OK | MB_ICONWARNING);
            return line;
        }
        MessageBox(nullptr, "Po obnově dat je třeba aplikaci ukončit a znovu spustit.", "Obnova dat",
                   MB_OK | MB_ICONINFORMATION);
        job->endApplication = true;
        line.Format("Obnova dat byla dokončena, původní databáze je uložena v souboru %s.",
                    keptFile.GetString());
        return line;
    };
    RunServiceJob(job);
    return 0;
}

} // namespace QuorvelUniDLL
