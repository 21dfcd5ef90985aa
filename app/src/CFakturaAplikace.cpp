// The application object and the start-up.
#include "app/CFakturaAplikace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/AppGlobals.h"
#include "app/CompanyCheck.h"
#include "app/Conversion.h"
#include "app/EngineUpkeep.h"
#include "app/MainForm.h"
#include "app/QuorvelFBManager.h"
#include "app/QuorvelServiceProgressWnd.h"
#include "app/SignIn.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/TableGrants.h"
#include "app/UvodniScreen.h"
#include "app/WorkingInvoiceFile.h"
#include "document/KmxPdfWriter.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelServiceJob.h"
#include "ui/FrameworkIcons.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

const char* const kProgramCaption = PROGRAM_CAPTION;

const char* const kPriorReleaseFolders[10] = {
    "C:\\Morvanika3_0",   "C:\\Morvanika4_0",    "C:\\Morvanika5_0",    "C:\\Morvanika6_0",
    "C:\\Morvanika8_0",   "C:\\MorvanikaSklad1", "C:\\MorvanikaSklad2", "C:\\MorvanikaLumo1",
    "C:\\MorvanikaLumo2", "C:\\MorvanikaLumo4",
};

CString RecordText(QuorvelDw* store, int record) {
    if (!store || record >= store->recordCount)
        return CString();
    return store->GetRecordTexts(record)[0];
}

int CellInt(QuorvelDw* store, int record, int column) {
    if (!store || record >= store->recordCount)
        return 0;
    const std::vector<CString>& texts = store->GetRecordTexts(record);
    return column < static_cast<int>(texts.size()) ? std::atoi(texts[column].GetString()) : 0;
}

bool IsRegularFile(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Destroys a manager: the window destroys itself, a manager without a window is deleted.
void DestroyManager(QuorvelFBManagerCore* manager) {
    if (!manager)
        return;
    if (gFbManager && static_cast<QuorvelFBManagerCore*>(gFbManager) == manager)
        gFbManager->DestroyWindow();
    else
        delete manager;
}

} // namespace

CFakturaAplikace* TheApp() {
    return dynamic_cast<CFakturaAplikace*>(AfxGetApp());
}

CFakturaAplikace::CFakturaAplikace() = default;

CFakturaAplikace::~CFakturaAplikace() {
    ReleaseGlobalTables();
}

void CFakturaAplikace::ReleaseGlobalTables() {
    // The manager is a window; the platform's end destroys it.
    tables.gFbManager = nullptr;
    DeleteGlobalStores(tables);
    delete tables.gStoreGlobParam;
    tables.gStoreGlobParam = nullptr;
}

void CFakturaAplikace::ShowSplash() {
    auto* splash = new UvodniScreen();
    data.gToolWindowTable.splash = splash;
    splash->ShowWindow(SW_SHOWNORMAL);
    splash->UpdateWindow();
    splash->CenterWindow();
}

void CFakturaAplikace::CloseSplash() {
    CWnd* splash = data.gToolWindowTable.splash;
    data.gToolWindowTable.splash = nullptr;
    if (splash && ::IsWindow(splash->m_hWnd)) {
        // Hidden, not minimised: a window manager minimises an owned window together with its
        // owner, and the splash of a company switch is owned by the main window.
        splash->ShowWindow(SW_HIDE);
        splash->DestroyWindow();
    }
}

BOOL CFakturaAplikace::InitInstance() {
    plat::SetEndRequestHandler([this] { EndOnRequest(); });
    // A restore that the last run left untold is told before anything else.
    UINT restoreIcon = 0;
    const CString restoreNotice = TakeRestoreNotice(&restoreIcon);
    if (!restoreNotice.IsEmpty()) {
        MessageBox(nullptr, restoreNotice, "Obnova dat", MB_OK | restoreIcon);
        // A box that a request to end closed was not read: the next start tells it again.
        if (!plat::EndRequestArrived())
            RestoreNoticeTold();
    }
    if (!startNotice.IsEmpty())
        MessageBox(nullptr, startNotice, kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    gGlobParamFileName = SettingsFileName();
    RegisterFrameworkIcons();
    // Backups and restores of the database show their progress window.
    UseServiceProgressWindow();
    WriteSplashPictureIfMissing();
    ShowSplash();
    CWaitCursor wait;
    InitEnvironment();
    // Every database the embedded engine opens from here on is noted in the session marker.
    BeginEngineSession();
    if (!IsRegularFile(gGlobParamFileName) &&
        (EndWhenDatabasesHeld(FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE) || !RunFirstStart()))
        return TRUE;

    try {
        tables.gStoreGlobParam = new QuorvelDw(gGlobParamFileName, -1, false);
    } catch (int) {
        endStatus = 1;
        return TRUE; // the store showed its message; no main window ends the program
    }
    if (tables.gStoreGlobParam->LoadWasRefused()) {
        CloseSplash();
        MessageBox(
            nullptr,
            DamagedRecordFileText(gGlobParamFileName, tables.gStoreGlobParam->LoadProblem(),
                                  "Program se nyní ukončí a soubor nezmění. Soubor obsahuje nastavení "
                                  "této stanice (firmu a umístění její databáze): obnovte jej ze zálohy "
                                  "stanice (složka local_* ve složce záloh) a program spusťte znovu."),
            kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
        EndOnUnusableDatabase();
        return TRUE;
    }
    CompleteRemoteInstallation(*tables.gStoreGlobParam);

    const CString databaseFile = RecordText(tables.gStoreGlobParam, 1);
    const CString databaseFolder = RecordText(tables.gStoreGlobParam, 2);
    gCompanyName = RecordText(tables.gStoreGlobParam, 0);
    if (EndWhenDatabasesHeld(databaseFolder, databaseFile))
        return TRUE;
    // Nothing attaches a file in the company database's place before it is known to be one of
    // the program's databases (an attach writes into the file).
    if (!EmbeddedCompanyFileMayBeOpened(databaseFolder, databaseFile)) {
        CloseSplash();
        EndOnUnusableDatabase();
        return TRUE;
    }
    std::string inUse;
    const UpkeepResult upkeep =
        LookAfterEmbeddedDatabases(databaseFolder, databaseFile, UvodniScreen::ShowProgress, &inUse);
    if (upkeep == UpkeepResult::folderInUse) {
        EndOnFolderInUse(inUse);
        return TRUE;
    }
    if (upkeep == UpkeepResult::companyDamaged) {
        CloseSplash();
        EndOnUnusableDatabase();
        return TRUE;
    }
    // The engine did not answer the check after a crash (its box told so): the start ends.
    if (IBPP::AnAttachHangs()) {
        CloseSplash();
        EndOnUnusableDatabase();
        return TRUE;
    }
    gFbManager = new QuorvelFBManager(databaseFolder, databaseFile);
    tables.gFbManager = gFbManager;
    InitProductData();
    const int result = gFbManager->TestConnection();
    gAppIcon = LoadIcon(APPLICATION_ICON_ID);
    FollowConnectionResult(result);
    return TRUE;
}

void CFakturaAplikace::EndOnRequest() {
    if (MainForm* form = Form(); form && ::IsWindow(form->Frame()->m_hWnd)) {
        form->KeepFormInWorkingFile();
        form->Frame()->DestroyWindow();
        return;
    }
    PostQuitMessage(0);
}

bool CFakturaAplikace::RunFirstStart() {
    CString error;
    bool done = WriteStationTemplates(STATION_TEMPLATE_FOLDER, error) && WriteWorkingInvoiceTemplate(nullptr);
    if (done) {
        // Only the embedded engine gets its databases here; a server has them from its installation.
        QuorvelFBManagerCore probe(FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
        probe.LoadServerName();
        if (probe.settings->GetServer().IsEmpty())
            done = CreateFirstDatabases(error);
    }
    // The settings file last: until it exists, every start makes the first start again.
    done = done && WriteFirstSettingsFile(gGlobParamFileName, error);
    if (!done)
        MessageBox(nullptr, error, kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    return done;
}

void CFakturaAplikace::FollowConnectionResult(int result) {
    QuorvelFBManager* manager = gFbManager;
    const auto showManager = [&]() {
        m_pMainWnd = manager;
        manager->ShowWindow(SW_SHOWNORMAL);
        manager->SetIcon(gAppIcon, TRUE);
        manager->CenterWindow();
    };
    switch (result) {
    case FB_CONNECTION_NO_ADMIN_PASSWORD:
    case FB_CONNECTION_LOGIN_REFUSED:
        showManager();
        manager->PostMessage(WM_UNICHAR, QN_ASK_ADMIN_PASSWORD, 0);
        return;
    case FB_CONNECTION_UNREACHABLE: {
        CString text;
        text.Format(
            "Server s názvem %s není dostupný.\n\nNyní můžete klientskou část aplikace připojit k "
            "síťové databázi zadáním správného názvu počítače, na kterém je nainstalována hlavní "
            "instalace s databází.\n\nCelý systém můžete také nainstalovat znovu celý na tento počítač "
            "a používat jej lokálně.\n\nAplikaci si stáhněte z ",
            manager->ServerText().GetString());
        text += QuorvelConfValue("download_page");
        MessageBox(nullptr, text, "Připojení klientské části aplikace k datům", MB_OK | MB_ICONINFORMATION);
        [[fallthrough]];
    }
    case FB_CONNECTION_NOT_FOUND:
        showManager();
        manager->AskServerName(SERVER_NAME_HELP_FILE, false);
        return;
    case FB_CONNECTION_OLD_SERVER:
        manager->UninstallOldServer();
        m_pMainWnd = nullptr;
        return;
    case FB_CONNECTION_DAMAGED_DATABASE:
    case FB_CONNECTION_NO_PERMISSION:
        EndOnUnusableDatabase();
        return;
    case FB_CONNECTION_IN_USE:
        EndOnFolderInUse(plat::NativePath(manager->settings->GetDatabaseFile().GetString()));
        return;
    case FB_CONNECTION_NO_ANSWER:
        // The box told the cause; a program whose engine does not answer cannot go on.
        EndOnUnusableDatabase();
        return;
    default:
        // Nothing is granted, upgraded or read from a database that is not one of ours.
        if (!CompanyDatabaseIsOurs(*manager)) {
            EndOnUnusableDatabase();
            return;
        }
        // The session marker that the check after a crash relies on, when it could not be written.
        TellMarkerNotWritten();
        if (result == FB_CONNECTION_USERS_CREATED)
            GrantTableRights();
        OpenMainWindow();
    }
}

void CFakturaAplikace::EndOnFolderInUse(const std::string& database) {
    // The engine found the database open in another program: on this data folder (through a way
    // the folder's lock does not reach), or in the shared folder of databases the settings name.
    // The start ends as on a held folder, writing nothing.
    CloseSplash();
    AbandonEngineSession();
    // A holder of another user shows only by its lock.
    std::vector<plat::FileHolder> holders = plat::ProcessesHoldingFile(database);
    if (holders.empty())
        holders = plat::ProcessesLockingFile(database);
    const StartProblem problem = DatabaseInUseProblem(plat::DataFolder(), database, holders);
    MessageBox(nullptr, problem.text, problem.caption, MB_OK | MB_ICONEXCLAMATION);
    EndOnUnusableDatabase();
}

bool CFakturaAplikace::EndWhenDatabasesHeld(const CString& databaseFolder, const CString& databaseFile) {
    // Another program on these databases (through a link to their folder, or another mount of it,
    // which the data folder's lock does not reach) makes the engine refuse this start later;
    // whatever the start would write there before (the first start's template, the grants in the
    // list of companies) would change that program's files.
    QuorvelFBManagerCore probe(databaseFolder, databaseFile);
    probe.LoadServerName();
    if (!probe.settings->GetServer().IsEmpty())
        return false;
    const std::string held = DatabaseHeldElsewhere(plat::NativePath(probe.settings->GetDatabaseFile()));
    if (held.empty())
        return false;
    EndOnFolderInUse(held);
    return true;
}

void CFakturaAplikace::EndOnUnusableDatabase() {
    // Its box was shown; no main window ends the program, with the status of a failed start.
    m_pMainWnd = nullptr;
    endStatus = 1;
}

void CFakturaAplikace::HandOverToSignIn() {
    // "Admin" without a password is signed in at once; otherwise the sign-in window holds the main
    // window until a user signs in, and every other way out of it ends the program.
    RunSignIn(tables.gStoreAdresy, MainWindow(), gCompanyName);
}

CWnd* CFakturaAplikace::MainWindow() const {
    MainForm* form = Form();
    return form ? form->Frame() : nullptr;
}

void CFakturaAplikace::InitEnvironment() {
    splashFrameRect = RECT{10, 210, 370, 235};
    splashTextRect = RECT{15, 215, 355, 235};
    data.paymentDocumentNumber = 0;
    data.paymentDocumentSeries = "";
    if (CWnd* splash = data.gToolWindowTable.splash)
        splash->Invalidate(TRUE);
    UvodniScreen::ShowProgress("Inicializace prostředí");
    data.gOperationsWindowOpen = 0;
    data.gAdvanceSettlementRunning = 0;
    gConversionSource = CONVERSION_NONE;
    const int params[5] = {80, 100, 2000, 30, 2700};
    std::copy(std::begin(params), std::end(params), std::begin(data.gWarehouseWindowParams));
    gTodayYmd = TodayInt();
    gTodayYmd2 = TodayInt();
}

void CFakturaAplikace::InitProductData() {
    UvodniScreen::ShowProgress("Inicializace globálních datových souborů");
    ProductData& p = data.productData;
    p.gProgramCaption = kProgramCaption;
    p.gProgramVersionText = gEditionVersionText;
    p.gProgramReleaseDate = gReleaseDateText;
    const CString web = QuorvelConfValue("maker_web_address");
    gPdfAuthor = p.gProgramCaption + " " + p.gProgramVersionText + " " + web;
    // The credit line at the foot of every printout page; a settings file older than its wording
    // key gets the plain "Program".
    CString wording = QuorvelConfValue("credit_line_wording");
    if (wording.IsEmpty())
        wording = "Program";
    p.gProgramFooterText =
        wording + " " + p.gProgramCaption + " " + p.gProgramVersionText + " " + gReleaseYearText + " " + web;
    for (int i = 0; i < 10; ++i)
        p.gPriorReleaseFolders[i] = kPriorReleaseFolders[i];
    plat::SetApplicationTitle(p.gProgramCaption);
}

void CFakturaAplikace::InitDataFolders() {
    UvodniScreen::ShowProgress("Inicializace globálních datových souborů");
    data.gLocalDataFolder = LocalDataFolderFor(RecordText(tables.gStoreGlobParam, 0));
    data.gWarehouseDataFolder = data.gLocalDataFolder + "Sklad\\";
}

void CFakturaAplikace::ReadStationOptions() {
    QuorvelDw* obdobi = tables.gStoreObdobi;
    if (CellInt(obdobi, STATION_RECORD_STAMP, 1) == 1)
        gPrintStamp = 1;
    if (CellInt(obdobi, STATION_RECORD_LOGO, 1) == 1)
        gPrintLogo = 1;
    gStampPicturePath = RecordText(obdobi, STATION_RECORD_STAMP);
    gLogoPicturePath = RecordText(obdobi, STATION_RECORD_LOGO);
    ::gCurrentCustomerIndex = CellInt(obdobi, 1, 1);
}

bool CFakturaAplikace::LoadGlobalTables() {
    InitDataFolders();
    CopyMissingStationFiles(data.gLocalDataFolder, data.gWarehouseDataFolder);
    return QuorvelUniDLL::LoadGlobalTables(tables, settings, data.gLocalDataFolder, data.gWarehouseDataFolder,
                                           UvodniScreen::ShowProgress);
}

bool CFakturaAplikace::ReloadGlobalTables() {
    ShowSplash();
    CWaitCursor wait;
    CopyMissingStationFiles(data.gLocalDataFolder, data.gWarehouseDataFolder);
    const auto replaceManager = [](QuorvelFBManagerCore* old, const CString& folder, const CString& file) {
        DestroyManager(old);
        gFbManager = new QuorvelFBManager(folder, file);
        return static_cast<QuorvelFBManagerCore*>(gFbManager);
    };
    const bool read = QuorvelUniDLL::ReloadGlobalTables(tables, settings, data.gLocalDataFolder,
                                                        data.gWarehouseDataFolder, replaceManager);
    if (tables.gStoreObdobi)
        ReadStationOptions();
    CloseSplash();
    return read;
}

int CFakturaAplikace::GrantTableRights() {
    return QuorvelUniDLL::GrantTableRights(*tables.gFbManager, RecordText(tables.gStoreGlobParam, 2));
}

} // namespace QuorvelUniDLL
