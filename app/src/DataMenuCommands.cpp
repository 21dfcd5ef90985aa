/*
 * Carries out the commands of the data menu: backup and restore of the database, backup and
 * restore of the station's local settings, the backup path, conversions and network information.
 * Commands that work on data, settings or the server connection start with CheckDataRight and
 * return silently if it fails. The database commands then check that this station may run them and
 * open the store with the backup path; the station commands work on local files and go on without
 * a database. The backup path is edited in two steps, with OnBackupSettings opening the box and
 * SaveBackupPath storing what was typed. All state comes in through DataMenuContext.
 */
#include "app/DataMenuCommands.h"

#include <memory>

#include "app/Conversion.h"
#include "app/ConversionWindows.h"
#include "app/DataMenuRules.h"
#include "app/QuorvelFBManager.h"
#include "app/UserRights.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/DateInt.h"
#include "store/QuorvelNet.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

namespace {

// Without a frame the boxes get a null owner, which makes them independent windows.
HWND Owner(const DataMenuContext& context) {
    return context.frame ? context.frame->m_hWnd : nullptr;
}

// The server text of the refusals: the manager's server name.
CString ServerName(const DataMenuContext& context) {
    // Empty when there is no manager or no settings; the rules that decide about the station
    // receive that empty name.
    return context.manager && context.manager->settings ? context.manager->settings->GetServer() : CString();
}

// The refusal of a database command on a station that is not the server.
void RefuseOtherStation(const DataMenuContext& context, const char* format, const CString& server) {
    // The format must hold exactly one %s, which takes the server name.
    CString text;
    text.Format(format, server.GetString());
    MessageBox(Owner(context), text, "Průvodce", MB_OK | MB_ICONINFORMATION);
}

// The backup folder of the company, for the station's backup and restore, which need no server:
// a database that does not give it (a server down) shows no box, and the folder is then empty.
CString BackupFolderIfKnown(const DataMenuContext& context) {
    if (!context.manager)
        return CString();
    // Declared before the store so that it outlives it: error boxes are held back while the store
    // is opened, read and destroyed.
    DatabaseErrorsWithheld quiet;
    std::unique_ptr<QuorvelDw> store = OpenBackupPathStore(*context.manager);
    return ReadBackupPath(*store);
}

// The store of the backup folder for a command that needs the database: null when the database
// could not give it (its box told why), and the command ends there.
std::unique_ptr<QuorvelDw> OpenReadBackupPathStore(const DataMenuContext& context) {
    // The manager is used without a test, so callers must have checked it. A store without fbSql
    // counts as readable here; only a read that was tried and failed gives null.
    std::unique_ptr<QuorvelDw> store = OpenBackupPathStore(*context.manager);
    if (store->fbSql && store->fbSql->readFailed)
        store.reset();
    return store;
}

// The callback has priority, and destroying the frame is the fallback. Callers should do nothing
// with the frame afterwards.
void EndProgram(const DataMenuContext& context) {
    if (context.endProgram)
        context.endProgram();
    else if (context.frame)
        context.frame->DestroyWindow();
}

} // namespace

bool CheckDataRight(const DataMenuContext& context) {
    return CheckAccessRight(gRightZalohovani, ACCESS_DATA, context.companyStore, Owner(context));
}

// Backs up the database into the stored folder. The station is checked before the store is opened,
// so a refusal needs no database access. Unlike the restore, the decision also depends on the
// manager's remoteFiles.
void OnBackupData(const DataMenuContext& context) {
    if (!CheckDataRight(context) || !context.manager)
        return;
    const CString server = ServerName(context);
    if (!MayBackUpDatabase(server, context.manager->remoteFiles)) {
        RefuseOtherStation(
            context,
            "Zálohování dat je třeba provést na počítači, který slouží jako server. Ve vašem případě se "
            "jedná o počítač se síťovým názvem: %s. ",
            server);
        return;
    }
    std::unique_ptr<QuorvelDw> store = OpenReadBackupPathStore(context);
    if (!store)
        return;
    // The remoteFiles value is reduced to a yes or no: 0 gives false, 1 or more gives true.
    store->fbSql->BackupDatabase(ReadBackupPath(*store), DatabaseBackupBaseName(context.databaseFileName),
                                 context.manager->remoteFiles > 0);
}

// Same order as the backup, but the server name alone decides whether this station may restore.
void OnRestoreData(const DataMenuContext& context) {
    if (!CheckDataRight(context) || !context.manager)
        return;
    const CString server = ServerName(context);
    if (!MayRestoreDatabase(server)) {
        RefuseOtherStation(
            context,
            "Obnovu dat je třeba provést na počítači, který slouží jako server. Ve vašem případě se jedná "
            "o počítač se síťovým názvem: %s. ",
            server);
        return;
    }
    std::unique_ptr<QuorvelDw> store = OpenReadBackupPathStore(context);
    if (!store)
        return;
    store->fbSql->RestoreDatabase(ReadBackupPath(*store));
}

// Copies this installation's local data and settings, not the database, so there is no check of
// the server. An unknown backup folder does not stop it: StationBackupFolder then receives an
// empty one.
void OnBackupStation(const DataMenuContext& context) {
    if (!CheckDataRight(context) || !context.manager)
        return;
    // Worked out once and kept, because the name depends on the current time. The question, the
    // backup and the final message must all mean the same folder.
    const CString target = StationBackupFolder(BackupFolderIfKnown(context), TodayInt(), TimeStampText());
    CString text;
    text.Format(
        "Nyní bude vytvořena záložní kopie nastavení pro tuto instalaci programu do složky %s.\n\nPOZOR: "
        "Pro zálohu dat použijte funkci Zálohovat data",
        plat::ShownPath(target).GetString());
    if (MessageBox(Owner(context), text, "Záloha nastavení programu", MB_YESNO | MB_ICONINFORMATION) !=
        IDYES) {
        AfxMessageBox("Záloha místních nastavení nebyla provedena.", MB_OK);
        return;
    }
    // The backup gets the plain target; the ShownPath form is for the messages only.
    if (!MakeStationBackup(GetCurrentFolder(), target, context.settingsFileName)) {
        text.Format("Záložní kopii do složky %s se nepodařilo vytvořit.",
                    plat::ShownPath(target).GetString());
        MessageBox(Owner(context), text, "Průvodce", MB_OK | MB_ICONWARNING);
        return;
    }
    text.Format(
        "Byla úspěšně vytvořena záložní kopie lokálních dat a nastavení pro tuto instalaci programu do "
        "složky %s. ",
        plat::ShownPath(target).GetString());
    MessageBox(Owner(context), text, "Průvodce", MB_OK | MB_ICONINFORMATION);
}

// Puts a station backup back and then ends the program. The manager is not required, because it
// only helps to find the folder in which the dialog starts.
void OnRestoreStation(const DataMenuContext& context) {
    if (!CheckDataRight(context))
        return;
    if (MessageBox(
            Owner(context),
            "Nyní bude zahájena obnova lokálních dat a nastavení pro tuto instalaci ze záložní záložní kopie "
            "dat.",
            "Průvodce", MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        AfxMessageBox("Obnova lokálních dat a nastavení pro tuto instalaci nebyla provedena.", MB_OK);
        return;
    }
    plat::FileRequest request;
    request.open = true;
    request.defaultExtension = "DW";
    request.fileName = "*.dw";
    // The dialog opens in the backup folder, where the station backups are.
    const CString backupFolder = BackupFolderIfKnown(context);
    // With a known folder C:\Zaloha the dialog starts with C:\Zaloha\*.dw; without one the plain
    // *.dw stays and no folder is suggested.
    if (!backupFolder.IsEmpty())
        request.fileName = backupFolder + "\\*.dw";
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    request.filter = "Záloha lokálních dat (*.dw)|*.dw|All Files (*.*)|*.*||";
    CString picked;
    if (!plat::Responder().FileDialog(request, picked)) {
        MessageBox(Owner(context), "Nebyl vybrán záložní soubor dat", "Výběr záložního souboru",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // Both unsuccessful results return from inside the switch, so the program goes on running
    // after them. Whatever leaves the switch is treated as restored, so a new result code needs a
    // case of its own here.
    switch (RestoreStationBackup(GetCurrentFolder(), picked, TodayInt(), TimeStampText())) {
    case STATION_NOT_A_BACKUP:
        MessageBox(Owner(context), "Vybraný soubor není záloha stanice.", "Výběr záložního souboru",
                   MB_OK | MB_ICONWARNING);
        return;
    case STATION_RESTORE_FAILED:
        MessageBox(
            Owner(context),
            "Obnova lokálních dat a nastavení se nezdařila. Místní data a nastavení zůstala beze změny.",
            "Průvodce", MB_OK | MB_ICONWARNING);
        return;
    case STATION_RESTORED:
        break;
    }
    MessageBox(
        Owner(context),
        "Byla úspěšně obnovena lokální data a nastavení pro tuto instalaci programu.\n\n Nyní musí být "
        "program ukončen a pro další práci znovu spuštěn.",
        "Průvodce", MB_OK | MB_ICONINFORMATION);
    // Comes after the message, which still needs the frame as its owner.
    EndProgram(context);
}

// Opens the box for the backup path and returns it, or nullptr if the right, the manager or the
// database is lacking. The store lives only for this call; the caller keeps the pointer and hands
// it to SaveBackupPath, which opens a store again.
QuorvelInputBox* OnBackupSettings(const DataMenuContext& context) {
    if (!CheckDataRight(context) || !context.manager)
        return nullptr;
    std::unique_ptr<QuorvelDw> store = OpenReadBackupPathStore(context);
    if (!store)
        return nullptr;
    // The paths of this system: the stored folder and the example as the backup finds them.
    const CString hint =
        "Zde lze nastavení změnit dle vzoru: " + plat::ShownPath("C:\\Zaloha_Data_Morvanika");
    auto* box = new QuorvelInputBox("Aktuální nastavená cesta pro uložení zálohy: ", hint, context.frame,
                                    EV_BACKUP_PATH_ENTERED, false, CString(), RECT{50, 150, 600, 340}, 50, 20,
                                    500, 45);
    // The box is widened before CenterWindow, so that it is centred with its final size.
    box->WidenToPrompt();
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow();
    box->field.kind = QLK_TEXT;
    // The path is turned into its display form here, and BackupPathToStore takes the typed text
    // back to the stored form when saving.
    box->SetInputText(ShownBackupPath(ReadBackupPath(*store)));
    return box;
}

// A null box or one whose window is already closed is ignored, so a late call does no harm.
void SaveBackupPath(const DataMenuContext& context, QuorvelInputBox* backupPathBox) {
    if (!backupPathBox || !::IsWindow(backupPathBox->m_hWnd))
        return;
    if (context.manager) {
        // A database that could not be read or written keeps the box open with the typed folder
        // (the failure's box said why), for another try or "Storno".
        std::unique_ptr<QuorvelDw> store = OpenReadBackupPathStore(context);
        // The stored path is read again and given to BackupPathToStore along with the typed text.
        // Anything but FB_EXECUTE_DONE counts as a failure and skips the event below.
        if (!store || WriteBackupPath(*store, BackupPathToStore(backupPathBox->GetResultText(),
                                                                ReadBackupPath(*store))) != FB_EXECUTE_DONE)
            return;
    }
    // Tells the box that its input was accepted. Without a manager nothing is written, but the
    // event is still posted.
    backupPathBox->PostMessage(WM_UNICHAR, EV_BACKUP_PATH_ENTERED, 0);
}

// Checks the right only. The conversion takes its windows and folders from gConversionContext, not
// from this context, so that one must be filled beforehand.
void OnConvertFromVersion5(const DataMenuContext& context) {
    if (CheckDataRight(context))
        OnConvertOlderData(CONVERSION_FROM_VERSION5);
}

void OnConvertFromLumo1(const DataMenuContext& context) {
    if (CheckDataRight(context))
        OnConvertOlderData(CONVERSION_FROM_LUMO1);
}

// Needs the manager's window but not the manager itself, so the server name can also be asked for
// while context.manager is null.
void OnServerConnection(const DataMenuContext& context) {
    if (!CheckDataRight(context) || !context.managerWindow)
        return;
    context.managerWindow->AskServerName(SERVER_NAME_HELP_FILE, false);
}

// This and the next two commands only show information, so they ask for no data right and need no
// manager.
void OnShowIpAddress(const DataMenuContext& context) {
    CString text;
    text.Format("IP adresa je: %s", QuorvelNet::GetIPAdresLocal().GetString());
    MessageBox(Owner(context), text, "", MB_OK);
}

void OnShowStationName(const DataMenuContext& context) {
    CString text;
    text.Format("Síťový název je: %s", QuorvelNet::GetNameLocalStation().GetString());
    MessageBox(Owner(context), text, "", MB_OK);
}

void OnNetworkInfo(const DataMenuContext& context) {
    MessageBox(
        Owner(context),
        "Tento program je možné sdílet v počítačové síti. To umožňuje souběžnou práci více uživatelů a "
        "sdílení dat. Podrobné informace a návod k nastavení sítě jsou k dispozici v manuálu k programu. "
        "Volte příkaz Menu => Nápověda => Návod k použití programu.",
        "Průvodce", MB_OK | MB_ICONINFORMATION);
}

} // namespace QuorvelUniDLL
