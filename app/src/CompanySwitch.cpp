// A new company and the switch to another company.
#include "app/CompanySwitch.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanyCheck.h"
#include "app/CompanyDatabase.h"
#include "app/CompanyRules.h"
#include "app/MainForm.h"
#include "app/PasswordHash.h"
#include "app/QuorvelFBManager.h"
#include "app/SignIn.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/TableGrants.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/EnginePath.h"

namespace QuorvelUniDLL {

namespace {

// Creates a company as a list row plus a database file, and moves the running program from one
// company to another. Creation adds the row first, because its key names the file, and takes the
// row back when the database cannot be made. A switch first checks the target database, the user's
// password there and the station's files, then asks the user. Only after that does it change the
// shared state: the data folders and the first two settings records, from which the global tables
// are reloaded. A failed reload puts the old values back; a successful one is followed by the
// settings file, rights, caption and working invoice, in that order.
CString Cell(QuorvelDw* store, int record, int column) {
    if (!store || record < 0 || record >= store->recordCount)
        return CString();
    const std::vector<CString>& texts = store->GetRecordTexts(record);
    return column < static_cast<int>(texts.size()) ? texts[column] : CString();
}

// An empty result selects the embedded engine in the callers; it also comes back when there is no
// application object or no manager.
CString ServerName() {
    CFakturaAplikace* app = TheApp();
    return app && app->tables.gFbManager ? app->tables.gFbManager->settings->GetServer() : CString();
}

// Sets cell 0 of settings records 0 and 1 in memory.
void SetSettingsCompany(QuorvelDw& settings, const CString& name, const CString& file) {
    // SetCurrentRecordTexts works on the current record, so the position is moved for each write
    // and put back afterwards. Record 0 takes the name, record 1 the file.
    const int current = settings.currentPosition;
    for (int record = 0; record < 2 && record < settings.recordCount; ++record) {
        settings.currentPosition = record;
        settings.SetCurrentRecordTexts({record == 0 ? name : file}, {0});
    }
    settings.currentPosition = current;
}

// Writes the settings file now; a file-mode save failure is reported by the store.
bool WriteSettingsNow(QuorvelDw& settings) {
    // No job counts as success. The save procedure is called directly, not on a thread of its own,
    // so the write has ended when this returns.
    QuorvelDw::SaveJob* job = settings.PrepareSave();
    return !job || QuorvelDw::SaveThreadProc(job) == 0;
}

// Takes the row's key, not its position. The row goes from the database first, then from memory,
// where the first remaining row becomes current, or -1 marks an empty list.
void RemoveListRow(QuorvelDw& list, int index) {
    if (list.fbSql)
        list.fbSql->Execute("DELETE FROM SEZNAMUJ WHERE INDEXZAZNAMU = ?", {index});
    const int position = list.FindPosition(index);
    if (position >= 0) {
        list.RemoveRecord(index);
        list.currentPosition = list.recordCount > 0 ? 0 : -1;
    }
}

} // namespace

// Used when the switch needs a new sign-in, so that rights granted in the previous company do not
// carry over into the next one.
void ClearUserRights() {
    for (int32_t* flag :
         {&gRightSkladRW, &gRightKasaRW, &gRightKnihaPohledavekRW, &gRightSkladovaPrijemkaRW,
          &gRightSkladovaVydejkaRW, &gRightZalohovani, &gRightAdministrace, &gRightPrepnutiUcetniJednotky})
        *flag = 0;
}

// Returns true only when both the list row and the database exist. Each failure after NewRecord
// removes the row again, so the list keeps no company without a file.
bool CreateCompany(QuorvelDw& list, const CString& name, HWND owner) {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreGlobParam)
        return false;
    if (list.NewRecord() != 0)
        return false;
    // The key exists only once the row does, which is why the row comes before the file: key 12
    // gives DATAQUORVEL12.FDB in column 1, beside the name in column 0.
    const int index = list.GetCurrentIndex();
    const CString file = CompanyDatabaseFileName(index);
    list.SetCurrentRecordTexts({name, file}, {0, 1});
    if (list.fbSql && list.fbSql->UpdateRecord(index) != 0) {
        RemoveListRow(list, index);
        return false;
    }
    // Settings record 2 holds the folder of the company databases; SwitchToListedCompany builds
    // its path from the same cell, so both reach the same file.
    const CString target = CompanyDatabasePath(Cell(app->tables.gStoreGlobParam, 2, 0), file);
    CString error;
    const CString server = ServerName();
    QuorvelFBManagerCore* manager = app->tables.gFbManager;
    bool made;
    if (server.IsEmpty()) {
        // The template is rebuilt first, so a new company never gets an older schema.
        made = CreateTemplateDatabase(server, CString(), CString(), error) &&
               CopyTemplateToCompany(TEMPLATE_DATABASE_FILE, target, error);
    } else {
        // The server's engine makes the file in its own folder, with the administrator login this
        // station holds; the application login gets its rights on it at once.
        made = manager && CreateCompanyOnServer(server, manager->GetAdminUser(), manager->GetAdminPassword(),
                                                target, error);
        if (made)
            GrantCompanyRights(*manager, target);
    }
    if (!made) {
        CString text;
        text.Format("Databázi %s se nepodařilo vytvořit.", ShownDatabasePath(server, target).GetString());
        if (!error.IsEmpty())
            text += CString("\n\n") + error;
        ::MessageBox(owner, text, GUIDE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
        RemoveListRow(list, index);
        return false;
    }
    // The position is looked up again by key, because SwitchToListedCompany takes its target from
    // currentPosition.
    list.currentPosition = list.FindPosition(index);
    return true;
}

// Returns stopped while the old company is still in use untouched, keptOld when the reload failed
// and the old company was put back, and switched when the target is open. Steps that can refuse
// belong before the first call of enter, where leaving needs no rollback.
SwitchOutcome SwitchToListedCompany(QuorvelDw& list, HWND owner) {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreGlobParam || list.currentPosition < 0)
        return SwitchOutcome::stopped;
    CWaitCursor wait;
    GlobalTables& tables = app->tables;
    QuorvelDw& settings = *tables.gStoreGlobParam;
    const CString targetName = Cell(&list, list.currentPosition, 0);
    const CString targetFile = Cell(&list, list.currentPosition, 1);
    const CString targetPath = CompanyDatabasePath(Cell(&settings, 2, 0), targetFile);
    // Nothing is read, upgraded or written in a database of another program; a file that cannot
    // be read is reported by the first store below.
    // The embedded engine's file is checked before the engine attaches it (an attach writes).
    const CompanyDatabaseCheck check =
        ServerName().IsEmpty()
            ? CheckEmbeddedCompanyFile(plat::NativePath(targetPath))
            : CheckCompanyDatabase(ServerName(), GetDbUserName(), GetDbPassword(), targetPath);
    if (check.state == CompanyDatabaseState::foreign || check.state == CompanyDatabaseState::unchecked) {
        CString outcome;
        outcome.Format("Do souboru program nic nezapíše; pracujete dál s firmou %s.",
                       Cell(&settings, 0, 0).GetString());
        const CString shown = ShownDatabasePath(ServerName(), targetPath);
        ::MessageBox(owner,
                     check.state == CompanyDatabaseState::foreign
                         ? ForeignDatabaseText(shown, outcome)
                         : UncheckedDatabaseFileText(shown, check, outcome, "přepnutí opakujte"),
                     "Poradce", MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::stopped;
    }

    // The user in the target company, on its own users connection.
    SwitchSignIn signIn;
    {
        // The block limits the life of this store, so it is gone before the global tables are
        // reloaded for the target.
        QuorvelDw parameters("PARAMETRY", "SELECT * FROM PARAMETRY", GetDbUserName(), GetDbPassword(),
                             ServerName(), targetPath, DB_KIND_USERS, true);
        if (!parameters.fbSql || parameters.fbSql->readFailed)
            return SwitchOutcome::stopped; // the store showed why
        const bool required = IsLoginRequired(targetPath, &parameters);
        // The password is checked only when the target requires a login. The 0 passed otherwise is
        // never looked at, as DecideSwitchSignIn answers keepRights first; with a login required,
        // 0 means refused.
        signIn = DecideSwitchSignIn(required, required ? CheckUserPassword(gUserName, targetPath, &list) : 0);
        if (signIn == SwitchSignIn::refused) {
            QuorvelDw target("PARAMETRY", "SELECT * FROM PARAMETRY", GetDbUserName(), GetDbPassword(),
                             ServerName(), targetPath, DB_KIND_COMPANY, true);
            CString text;
            text.Format("Uživatel %s nemá oprávnění ke vstupu do účetní jednotky %s.\n\nOprávnění vám může "
                        "přidělit administrátor %s",
                        gUserName.GetString(), targetName.GetString(),
                        GetAdministratorNames(&target).GetString());
            ::MessageBox(owner, text, "Quorvel Admin", MB_OK | MB_ICONINFORMATION);
            return SwitchOutcome::stopped;
        }
    }

    const CString targetFolder = LocalDataFolderFor(targetName);
    // The same company is recognised by its local data folder, which is derived from the name, and
    // not by its database file.
    if (targetFolder == app->data.gLocalDataFolder) {
        ::MessageBox(owner, SameCompanyText(targetName, Cell(tables.gStoreParamFirma, 0, 0)), "Poradce",
                     MB_OK | MB_ICONINFORMATION);
        return SwitchOutcome::stopped;
    }
    CString failed;
    // This runs before the question, so files copied here stay in the target folder even when the
    // user answers No.
    if (!CopyMissingStationFiles(targetFolder, targetFolder + "Sklad\\", &failed)) {
        CString text;
        text.Format("Soubor %s nelze zkopírovat", plat::ShownPath(failed).GetString());
        ::MessageBox(owner, text, "Poradce", MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::stopped;
    }
    CString question;
    question.Format("Přejít na firmu %s? ", targetName.GetString());
    if (::MessageBox(owner, question, "Změna účtované firmy", MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return SwitchOutcome::stopped;

    // The old values must be taken before enter overwrites them; they are what the rollback below
    // restores.
    const CString oldFolder = app->data.gLocalDataFolder;
    const CString oldName = Cell(&settings, 0, 0), oldFile = Cell(&settings, 1, 0);
    // Changes memory only, and serves both directions: into the target, and back to the old
    // company after a failed reload.
    const auto enter = [&](const CString& folder, const CString& name, const CString& file) {
        app->data.gLocalDataFolder = folder;
        app->data.gWarehouseDataFolder = folder + "Sklad\\";
        SetSettingsCompany(settings, name, file);
    };
    enter(targetFolder, targetName, targetFile);
    // ReloadGlobalTables takes no arguments, so the folders and settings must already name the
    // company to open. The rollback therefore calls enter with the old values before it reloads
    // again.
    if (!app->ReloadGlobalTables()) {
        enter(oldFolder, oldName, oldFile);
        app->ReloadGlobalTables();
        CString text;
        text.Format("Firmu %s se nepodařilo otevřít. Pracujete dál s firmou %s.", targetName.GetString(),
                    oldName.GetString());
        ::MessageBox(owner, text, "Poradce", MB_OK | MB_ICONEXCLAMATION);
        return SwitchOutcome::keptOld;
    }
    // The settings name the new company only once its tables are read.
    WriteSettingsNow(settings);
    // Must follow the reload, so that the rights come from the target's address table. With
    // keepRights neither branch runs and the flags stay as they were.
    if (signIn == SwitchSignIn::loadTargetRights)
        LoadUserRights(tables.gStoreAdresy, gUserName);
    else if (signIn == SwitchSignIn::newSignIn)
        ClearUserRights();
    if (MainForm* main = app->Form()) {
        CString caption =
            DataCaption(targetName, ServerName(), tables.gFbManager ? tables.gFbManager->remoteFiles : 0);
        // The user signed in by the matching password, or by a sign-in that goes on here, is named
        // as a sign-in names him; a new sign-in adds the name when it succeeds.
        if (signIn == SwitchSignIn::loadTargetRights ||
            (signIn == SwitchSignIn::keepRights && !SignedInPassword().IsEmpty()))
            caption = SignedInCaption(caption, gUserName);
        main->SetDataCaption(caption);
        // The old invoice is cleared before the working file of the new data folder is opened, and
        // the form is refreshed last. Without a main form these steps are skipped and the switch
        // still counts.
        ResetCurrentInvoice(app->data.gCurrentInvoice);
        OpenWorkingInvoiceFile(app->data.gCurrentInvoice, app->data.gLocalDataFolder, main->Frame()->m_hWnd);
        main->ShowReloadedInvoice();
    }
    gCompanyName = Cell(&settings, 0, 0);
    // The second argument is the company's own name from the reloaded tables; while it is still
    // the placeholder, the text adds the hint where to set it.
    const CString closing = SwitchedText(targetName, Cell(tables.gStoreParamFirma, 0, 0));
    if (signIn == SwitchSignIn::newSignIn)
        OpenSignInWindow(tables.gStoreAdresy, app->MainWindow(), targetName);
    ::MessageBox(owner, closing, "Poradce", MB_OK | MB_ICONINFORMATION);
    return SwitchOutcome::switched;
}

} // namespace QuorvelUniDLL
