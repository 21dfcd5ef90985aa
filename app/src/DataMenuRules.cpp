/*
 * Decides when a database may be backed up or restored, names the backups, keeps the backup path
 * in the company database, and copies a station's Data folder and settings file out and back. The
 * backup path is one row of PARAMETRY, read and written through the store that OpenBackupPathStore
 * opens. MakeStationBackup fills a target folder and removes it again when a step fails.
 * RestoreStationBackup prepares its copy beside the live Data folder and swaps the two by
 * renaming, so a later failure is answered by renaming back in reverse order.
 */
#include "app/DataMenuRules.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/StartupRules.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

namespace {

// stat follows links, so a link to a folder counts as a folder; a missing path or a failed stat
// counts as none.
bool IsFolder(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a backslash only where the folder does not end in a separator: "C:\" and "Data" give
// "C:\Data", "C:\Lumo" and "Data" give "C:\Lumo\Data". An empty folder gives the bare name, not a
// path from the root.
CString Join(const CString& folder, const char* name) {
    CString path;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/')
        path.Format("%s%s", folder.GetString(), name);
    else
        path.Format("%s\\%s", folder.GetString(), name);
    return path;
}

// The folder part and the name of a path ("\" or "/" separated).
void SplitPath(const CString& path, CString& folder, CString& name) {
    const std::string p = path.str();
    const size_t sep = p.find_last_of("\\/");
    if (sep == std::string::npos) {
        folder = CString();
        name = path;
        return;
    }
    folder = CString(p.substr(0, sep).c_str());
    name = CString(p.substr(sep + 1).c_str());
}

// Makes every file under the folder readable by its owner only (0600), every folder 0700.
bool KeepToOwner(const CString& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(plat::NativePath(folder));
    fs::permissions(root, fs::perms::owner_all, ec);
    if (ec)
        return false;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // The status is that of the entry itself, not of a link's target. A link is therefore
        // neither folder nor regular file here and is passed over, which keeps the change of
        // rights inside the backup.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_directory(status))
            fs::permissions(it->path(), fs::perms::owner_all, ec);
        else if (fs::is_regular_file(status))
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    return !ec;
}

bool MoveFolder(const CString& from, const CString& to) {
    return MoveFile(from, to) != FALSE;
}

} // namespace

bool IsLocalServerName(const CString& server) {
    return IsLocalServer(server);
}

bool MayBackUpDatabase(const CString& server, int remoteFiles) {
    return remoteFiles > 0 || IsLocalServerName(server);
}

bool MayRestoreDatabase(const CString& server) {
    return IsLocalServerName(server);
}

CString StationBackupFolder(const CString& backupFolder, DateInt today, const CString& timeText) {
    CString folder;
    folder.Format("%s\\local_%d_%s", backupFolder.GetString(), today, timeText.GetString());
    return folder;
}

// Cuts the last four characters, whatever they are, so the name must end in a dot and a
// three-letter extension: "FIRMA.FDB" gives "Zaloha_Fakt_FIRMA".
CString DatabaseBackupBaseName(const CString& databaseFileName) {
    CString name;
    name.Format("Zaloha_Fakt_%s", databaseFileName.Left(databaseFileName.GetLength() - 4).GetString());
    return name;
}

std::unique_ptr<QuorvelDw> OpenBackupPathStore(const QuorvelFBManagerCore& manager) {
    return std::make_unique<QuorvelDw>("Parametry", "SELECT * FROM PARAMETRY WHERE NazevParametru='BakPath'",
                                       manager.GetAdminUser(), manager.GetAdminPassword(),
                                       manager.settings->GetServer(), manager.settings->GetDatabaseFile(),
                                       DB_KIND_COMPANY, true);
}

CString ReadBackupPath(QuorvelDw& store) {
    if (store.recordCount <= 0)
        return CString();
    // The path is the third cell of the first record; a shorter row reads as no path.
    const std::vector<CString>& cells = store.GetRecord(0);
    return cells.size() > 2 ? cells[2] : CString();
}

int WriteBackupPath(QuorvelDw& store, const CString& text) {
    if (!store.fbSql)
        return FB_EXECUTE_FAILED;
    return store.fbSql->Execute("UPDATE PARAMETRY SET HodnotaText = ? WHERE NazevParametru = 'BakPath'",
                                {text});
}

CString ShownBackupPath(const CString& stored) {
    return stored.IsEmpty() ? CString() : plat::ShownPath(stored);
}

// The user sees and edits the form made by ShownBackupPath. If that text comes back unchanged, the
// stored spelling is kept, so that merely confirming the field does not rewrite the path in its
// shown form.
CString BackupPathToStore(const CString& typed, const CString& stored) {
    return !stored.IsEmpty() && typed == ShownBackupPath(stored) ? stored : typed;
}

bool MakeStationBackup(const CString& currentFolder, const CString& target, const CString& settingsFileName) {
    CString parent, leaf;
    SplitPath(target, parent, leaf);
    // The copy holds the station's logins and settings: the folders and files it makes are its
    // owner's only.
    if (!parent.IsEmpty() && !IsFolder(parent))
        ::mkdir(plat::NativePath(parent).c_str(), 0700);
    if (!IsFolder(target))
        ::mkdir(plat::NativePath(target).c_str(), 0700);
    // The results of mkdir are not looked at; IsFolder(target) opens the chain and decides. The
    // chain stops at its first failing step, and KeepToOwner comes last because it can only
    // restrict files that are already copied.
    const bool copied =
        IsFolder(target) && plat::CopyFolder(Join(currentFolder, "Data"), Join(target, "Data")) &&
        CopyFile(Join(currentFolder, settingsFileName), Join(target, settingsFileName), FALSE) &&
        KeepToOwner(target);
    if (!copied && IsFolder(target))
        plat::DeleteFolder(target);
    return copied;
}

StationRestoreResult RestoreStationBackup(const CString& currentFolder, const CString& pickedFile,
                                          DateInt today, const CString& timeText,
                                          const FolderRename& renameGiven) {
    // An empty renameGiven falls back to MoveFolder; a caller that passes its own function
    // controls each rename of the swap and of its undoing.
    const FolderRename rename = renameGiven ? renameGiven : FolderRename(MoveFolder);
    CString backupFolder, name;
    SplitPath(pickedFile, backupFolder, name);
    if ((name.CompareNoCase("globParam.dw") != 0 && name.CompareNoCase("globParOl.dw") != 0) ||
        !IsFolder(Join(backupFolder, "Data")))
        return STATION_NOT_A_BACKUP;
    // The settings file is read into memory before anything in the station's folder changes, so an
    // unreadable backup ends here with the station as it was.
    std::string settings;
    {
        CFile in;
        if (!in.Open(pickedFile, CFile::modeRead | CFile::typeBinary))
            return STATION_RESTORE_FAILED;
        try {
            settings.resize(static_cast<size_t>(in.GetLength()));
            if (!settings.empty() &&
                in.Read(&settings[0], static_cast<UINT>(settings.size())) != settings.size())
                return STATION_RESTORE_FAILED;
        } catch (const CFileException&) {
            return STATION_RESTORE_FAILED;
        }
        in.Abort();
    }
    CString stamp;
    stamp.Format("%d_%s", today, timeText.GetString());
    // The copy is made under a name of its own inside the station's folder, so the swap needs only
    // renames there. The old data stays as Data_puvodni_ with the stamp after a successful
    // restore.
    const CString current = Join(currentFolder, "Data");
    const CString incoming = Join(currentFolder, CString("Data_obnova_") + stamp);
    const CString kept = Join(currentFolder, CString("Data_puvodni_") + stamp);
    if (!plat::CopyFolder(Join(backupFolder, "Data"), incoming)) {
        plat::DeleteFolder(incoming);
        return STATION_RESTORE_FAILED;
    }
    // The station files are saved in the background: the swap waits until no save writes.
    while (gDwSaveRunning)
        Sleep(25);
    const bool hadData = IsFolder(current);
    if (hadData && !rename(current, kept)) {
        plat::DeleteFolder(incoming);
        return STATION_RESTORE_FAILED;
    }
    if (!rename(incoming, current)) {
        if (hadData)
            rename(kept, current);
        plat::DeleteFolder(incoming);
        return STATION_RESTORE_FAILED;
    }
    // The settings go last, once the new Data folder is in place. If they cannot be written, the
    // incoming folder is moved out first, because the name Data must be free before the kept one
    // can return.
    if (!plat::WriteFileAtomically(Join(currentFolder, name), settings)) {
        rename(current, incoming);
        if (hadData)
            rename(kept, current);
        plat::DeleteFolder(incoming);
        return STATION_RESTORE_FAILED;
    }
    return STATION_RESTORED;
}

} // namespace QuorvelUniDLL
