#pragma once
// The window-free rules of the "Data" and "Síť" menus: which station may back the company
// database up or restore it, the names of what the backups write, the backup folder row of
// PARAMETRY, and the station backup and restore on the disk.
//
// GUI thread. Paths are code page 1250, Windows-style; they go through NativePath.
#include <functional>
#include <memory>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

class QuorvelFBManagerCore;

// True when the server names this station (IsLocalServer).
bool IsLocalServerName(const CString& server);
// The database backup runs on the server's station or in remote-server mode (remoteFiles > 0).
bool MayBackUpDatabase(const CString& server, int remoteFiles);
// The restore runs only on the server's station.
bool MayRestoreDatabase(const CString& server);

// "%s\local_%d_%s": the backup folder, the date and the time text.
CString StationBackupFolder(const CString& backupFolder, DateInt today, const CString& timeText);
// "Zaloha_Fakt_%s" with the database file name less its last four characters.
CString DatabaseBackupBaseName(const CString& databaseFileName);

// The temporary store of the backup folder row on the company database, with the manager's
// administrator login ("Parametry", the 'BakPath' row, loaded at once). Owned by the caller.
std::unique_ptr<QuorvelDw> OpenBackupPathStore(const QuorvelFBManagerCore& manager);
// Cell 2 of record 0; empty without the row.
CString ReadBackupPath(QuorvelDw& store);
// Sets the row's HodnotaText to the text (a bound parameter): a QuorvelFbExecuteResult. Without
// the row nothing changes.
int WriteBackupPath(QuorvelDw& store, const CString& text);
// The backup folder as the settings box shows it: this system's path of the stored folder (a
// stored "C:\..." lies in the data folder); empty stays empty.
CString ShownBackupPath(const CString& stored);
// The folder to store from the box's text: the stored one again when the text is still its shown
// path (so a stored "C:\..." follows the data folder), else the text as typed.
CString BackupPathToStore(const CString& typed, const CString& stored);

// Copies the folder "Data" and the settings file of the current folder into the target (made
// with its parent when missing): true when both were copied; on a failure the target is removed
// and false returned.
bool MakeStationBackup(const CString& currentFolder, const CString& target, const CString& settingsFileName);

// Results of RestoreStationBackup.
enum StationRestoreResult {
    STATION_RESTORED = 0,
    STATION_NOT_A_BACKUP = 1,   // not "globParam.dw" or "globParOl.dw" beside a "Data" folder
    STATION_RESTORE_FAILED = 2, // a copy or rename failed; the current data are as before
};

// How the restore renames a folder (MoveFile unless a test gives another).
using FolderRename = std::function<bool(const CString& from, const CString& to)>;

// Restores a station backup from its picked settings file: copies the backup's "Data" beside
// the current one, waits for running background saves, renames the current "Data" aside to
// "Data_puvodni_<date>_<time>" (kept), renames the copy in, then writes the settings file into the
// current folder by temporary file and rename. A failure undoes what was done.
StationRestoreResult RestoreStationBackup(const CString& currentFolder, const CString& pickedFile,
                                          DateInt today, const CString& timeText,
                                          const FolderRename& rename = {});

} // namespace QuorvelUniDLL
