#pragma once
// The commands of the main window's "Data" and "Síť" menus, as functions the main window calls
// with what they need: database backup and restore, station backup and restore, the backup
// folder box and its saving, the server name, the station's address and name, and the network
// text. The guarded ones test gRightZalohovani first.
//
// GUI thread.
#include <functional>

#include "plat/wnd.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

class QuorvelFBManager;
class QuorvelFBManagerCore;
class QuorvelInputBox;

// The backup-folder box's code to the main window.
constexpr int EV_BACKUP_PATH_ENTERED = 3621;

// Menu ids.
enum DataMenuCommand {
    ID_DATA_CONVERT_VERSION5 = 40102,
    ID_DATA_CONVERT_LUMO1 = 40103,
    ID_DATA_BACKUP = 40110,
    ID_DATA_RESTORE = 40111,
    ID_DATA_BACKUP_SETTINGS = 40112,
    ID_DATA_RESTORE_STATION = 40114,
    ID_DATA_BACKUP_STATION = 40115,
    ID_NET_IP_ADDRESS = 40120,
    ID_NET_STATION_NAME = 40121,
    ID_NET_SERVER_CONNECTION = 40122,
    ID_NET_INFO = 40123,
};

// What the commands need of the main window.
struct DataMenuContext {
    CFrameWnd* frame = nullptr;                // owner of the boxes and of the backup-folder box
    QuorvelFBManagerCore* manager = nullptr;   // gFbManager: server, database and administrator login
    QuorvelFBManager* managerWindow = nullptr; // gFbManager as a window, for the server-name box
    QuorvelDw* companyStore = nullptr;         // names the administrators in a refusal
    CString databaseFileName;                  // record 1 of the settings store ("DATAQUORVEL.FDB")
    CString settingsFileName = "globParam.dw"; // the station settings file of the current folder
    // Ends the program after a station restore (default: destroys the frame).
    std::function<void()> endProgram;
};

void OnBackupData(const DataMenuContext& context);
void OnRestoreData(const DataMenuContext& context);
void OnBackupStation(const DataMenuContext& context);
void OnRestoreStation(const DataMenuContext& context);
// Opens the backup-folder box (posts EV_BACKUP_PATH_ENTERED to the frame); the frame keeps the
// result as its backupPathBox. nullptr when refused.
QuorvelInputBox* OnBackupSettings(const DataMenuContext& context);
// On EV_BACKUP_PATH_ENTERED: stores the box's accepted text and closes the box.
void SaveBackupPath(const DataMenuContext& context, QuorvelInputBox* backupPathBox);
// 40102 and 40103: the guard, then the conversion's question (gConversionContext set by the frame).
void OnConvertFromVersion5(const DataMenuContext& context);
void OnConvertFromLumo1(const DataMenuContext& context);
void OnServerConnection(const DataMenuContext& context);
void OnShowIpAddress(const DataMenuContext& context);
void OnShowStationName(const DataMenuContext& context);
void OnNetworkInfo(const DataMenuContext& context);

// The guard of the "Data" menu's commands (the conversions too): true when granted, else the
// refusal box.
bool CheckDataRight(const DataMenuContext& context);

} // namespace QuorvelUniDLL
