// The main window's "Data" and "Síť" menus: backup and restore of the database and the station,
// the backup folder, the conversions of older-release data and the network information.
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/ConversionWindows.h"
#include "app/DataMenuCommands.h"
#include "app/QuorvelFBManager.h"
#include "invoice/CHlavniOkno.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

// Connects the data and network menu ids to functions outside the window class that do the work.
// The id list and the switch in OnDataMenuCommand hold the same ids, so a new command needs an
// entry in both. Each case passes a context built at that moment from the application's tables.
// Two commands leave something behind: the backup settings keep their input box in backupPathBox
// until its path is entered, and a conversion ends in OnConversionClosed, which gives the focus
// back through gConversionContext.
const std::vector<UINT> DATA_MENU_COMMANDS = {
    ID_DATA_CONVERT_VERSION5,
    ID_DATA_CONVERT_LUMO1,
    ID_DATA_BACKUP,
    ID_DATA_RESTORE,
    ID_DATA_BACKUP_SETTINGS,
    ID_DATA_RESTORE_STATION,
    ID_DATA_BACKUP_STATION,
    ID_NET_IP_ADDRESS,
    ID_NET_STATION_NAME,
    ID_NET_SERVER_CONNECTION,
    ID_NET_INFO,
};

// Built anew for each command and not kept, since the stores it points to belong to the
// application. Without an application object the store and the database name keep their defaults.
DataMenuContext CHlavniOkno::DataContext() {
    DataMenuContext context;
    context.frame = this;
    context.manager = gFbManager;
    context.managerWindow = gFbManager;
    if (CFakturaAplikace* app = TheApp()) {
        context.companyStore = app->tables.gStoreBankovniUcty_221;
        // The name is the first cell of record 1, the second record, so a store with a single
        // record gives none.
        if (QuorvelDw* settings = app->tables.gStoreGlobParam; settings && settings->recordCount > 1)
            context.databaseFileName = settings->GetRecordTexts(1)[0];
    }
    context.settingsFileName = gGlobParamFileName;
    return context;
}

// Resets the whole context first, so nothing of an earlier conversion remains. The folder list is
// passed by address and the callback captures this window, so neither may be used after its owner
// is gone.
void CHlavniOkno::PrepareConversionContext() {
    gConversionContext = ConversionContext();
    gConversionContext.mainWindow = this;
    if (CFakturaAplikace* app = TheApp())
        gConversionContext.priorReleaseFolders = &app->data.productData.gPriorReleaseFolders;
    gConversionContext.focusInvoiceNumber = [this]() {
        SetActiveWindow();
        SetFocus();
    };
}

BOOL CHlavniOkno::OnDataMenuCommand(UINT id) {
    switch (id) {
    case ID_DATA_CONVERT_VERSION5:
        OnConvertFromVersion5(DataContext());
        return TRUE;
    case ID_DATA_CONVERT_LUMO1:
        OnConvertFromLumo1(DataContext());
        return TRUE;
    case ID_DATA_BACKUP:
        OnBackupData(DataContext());
        return TRUE;
    case ID_DATA_RESTORE:
        OnRestoreData(DataContext());
        return TRUE;
    case ID_DATA_BACKUP_SETTINGS:
        // One box at a time: a second command brings the open one to the front.
        if (backupPathBox && ::IsWindow(backupPathBox->m_hWnd))
            backupPathBox->SetActiveWindow();
        else
            backupPathBox = OnBackupSettings(DataContext());
        return TRUE;
    case ID_DATA_RESTORE_STATION:
        OnRestoreStation(DataContext());
        return TRUE;
    case ID_DATA_BACKUP_STATION:
        OnBackupStation(DataContext());
        return TRUE;
    case ID_NET_IP_ADDRESS:
        OnShowIpAddress(DataContext());
        return TRUE;
    case ID_NET_STATION_NAME:
        OnShowStationName(DataContext());
        return TRUE;
    case ID_NET_SERVER_CONNECTION:
        OnServerConnection(DataContext());
        return TRUE;
    case ID_NET_INFO:
        OnNetworkInfo(DataContext());
        return TRUE;
    default:
        // FALSE lets OnCommand offer the id to the code list commands next.
        return FALSE;
    }
}

void CHlavniOkno::OnBackupPathEntered() {
    // The box is read before its pointer is dropped; afterwards the menu command opens a new one.
    SaveBackupPath(DataContext(), backupPathBox);
    backupPathBox = nullptr;
}

void CHlavniOkno::OnConversionClosed() {
    // The conversion's window released the modal state before it closed.
    if (InModalState())
        EndModalState();
    if (gConversionContext.focusInvoiceNumber)
        gConversionContext.focusInvoiceNumber();
}

} // namespace QuorvelUniDLL
