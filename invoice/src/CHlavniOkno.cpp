// The main window's frame, its exit and its destructor.
#include "invoice/CHlavniOkno.h"
#include "invoice/datNameZodedev.h"

#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/QuorvelFBManager.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The global tables in the order the main window deletes them: the settings store and the
// company list last.
QuorvelDw* GlobalTables::*const kDeleteOrder[] = {
    &GlobalTables::gStoreAdresy,
    &GlobalTables::gStoreZbozi,
    &GlobalTables::gStoreMaterial,
    &GlobalTables::gStorePrace,
    &GlobalTables::gStoreVyrobky,
    &GlobalTables::gStoreKategorieZbozi,
    &GlobalTables::gStoreKategorieMaterial,
    &GlobalTables::gStoreKategorieVyrobky,
    &GlobalTables::gStoreKategoriePrace,
    &GlobalTables::gStoreMJ,
    &GlobalTables::gStoreVyrobci,
    &GlobalTables::gStoreSazbyDph,
    &GlobalTables::gStoreSeznamMen,
    &GlobalTables::gStoreKurzy,
    &GlobalTables::gStoreParamFirma,
    &GlobalTables::gStoreParamFaktura,
    &GlobalTables::gStoreCiselnikDokladu,
    &GlobalTables::gStoreKategorieCen,
    &GlobalTables::gStoreKodyMarkSkup,
    &GlobalTables::gStoreKodyZakazniku,
    &GlobalTables::gStoreZpusobUhrady,
    &GlobalTables::gStoreTextyZodedev1,
    &GlobalTables::gStoreTextyZodedev2,
    &GlobalTables::gStoreCiselnikSlev,
    &GlobalTables::gStoreEvidenceZaloh,
    &GlobalTables::gStoreVzoryFaktur,
    &GlobalTables::gStoreVzoryFakturPolozky,
    &GlobalTables::gStoreKnihaFaktur,
    &GlobalTables::gStoreKnihaFakturPolozky,
    &GlobalTables::gStorePokladna_211,
    &GlobalTables::gStoreBankovniUcty_221,
    &GlobalTables::gStoreOdberatele_311,
    &GlobalTables::gStoreEvidenceZapoctu,
    &GlobalTables::gPrintTexts,
    &GlobalTables::gStoreNazvySazebDph,
    &GlobalTables::gQuickPrintTable,
    &GlobalTables::gPrintLanguages,
    &GlobalTables::gStoreObdobi,
    &GlobalTables::gStoreBankovniUcty,
    &GlobalTables::gStoreObdobiSklad,
    &GlobalTables::gStoreSkladI,
    &GlobalTables::gStoreGlobParam,
    &GlobalTables::gStoreSeznamUJ,
};

// Empty without the application object, so the constructor and the message boxes can use it
// without a check of their own.
CString ProgramCaption() {
    CFakturaAplikace* app = TheApp();
    return app ? app->data.productData.gProgramCaption : CString();
}

} // namespace

void DeleteQuorvelDw(QuorvelDw* store) {
    delete store;
}

CHlavniOkno::CHlavniOkno() {
    // The titles are loaded before the caption is built, because CurrentInvoiceTitle reads the
    // flagged one from gInvoiceTitles. Without the station store they stay as they are in memory.
    if (CFakturaAplikace* app = TheApp())
        if (app->tables.gStoreObdobi)
            LoadInvoiceTitles(app->tables, app->data.gInvoiceTitles);
    // The current invoice title follows the "*" and two blanks.
    const CString title = CaptionWithTitle(ProgramCaption() + " *  ", CurrentInvoiceTitle());
    Create(nullptr, title, WS_OVERLAPPEDWINDOW, RECT{0, 0, 945, 730}, nullptr, nullptr);
    SetWindowText(title);
    // The controls are placed before ShowInvoiceInFields writes into them, and the totals and row
    // colours follow once the rows hold their texts.
    PlaceHeaderControls();
    // The invoice in memory is shown as it is; the start-up reads the working file afterwards.
    ShowInvoiceInFields();
    ShowRowTotals();
    ClearFoundMarks();
    ColourItemRows();
    ApplyLabelBackgrounds();
}

// Frees what the program shares, so it must run after the last use of any global table. The
// drawing objects go first and go even without an application object; the tables and the manager
// need that object and are skipped without it.
CHlavniOkno::~CHlavniOkno() {
    delete gSharedGdi;
    gSharedGdi = nullptr;
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    GlobalTables& tables = app->tables;
    for (QuorvelDw* GlobalTables::*member : kDeleteOrder) {
        if (tables.*member)
            DeleteQuorvelDw(tables.*member);
        // Cleared at once, so code that runs during the rest of the teardown finds no store
        // instead of a deleted one.
        tables.*member = nullptr;
    }
    // The manager's window deletes itself; a manager without a window is deleted here.
    QuorvelFBManagerCore* manager = tables.gFbManager;
    // The pointer is kept in a local and the member cleared before the manager goes, so nothing
    // reached from DestroyWindow finds it through the tables.
    tables.gFbManager = nullptr;
    // Exactly one of the two branches may free the manager. The cast to the base class makes both
    // pointers comparable; when they are the same object, destroying its window is enough and a
    // delete as well would free it twice. A null manager falls harmlessly into the delete.
    if (gFbManager && static_cast<QuorvelFBManagerCore*>(gFbManager) == manager)
        gFbManager->DestroyWindow();
    else
        delete manager;
    // Another window registered in the meantime keeps its entry.
    if (app->gMainWindow == this)
        app->gMainWindow = nullptr;
}

void CHlavniOkno::SetDataCaption(const CString& caption) {
    dataCaptionField.SetWindowText(caption);
}

void CHlavniOkno::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE (0xF060). TakeFormEdit comes first, so a refused edit stops the
    // closing before the exit question is asked.
    if ((id & 0xFFF0) == SC_CLOSE && (!TakeFormEdit() || ConfirmExit() != 1))
        return;
    CFrameWnd::OnSysCommand(id, lParam);
}

BOOL CHlavniOkno::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Every command first takes the edit in progress. When that fails the command is dropped but
    // reported as handled, so the base class does not run it either.
    if (!TakeFormEdit())
        return TRUE;
    switch (LOWORD(wParam)) {
    case CMD_MAIN_EXIT:
    case CMD_EXIT_BUTTON:
        OnExit();
        return TRUE;
    case CMD_MAIN_ABOUT:
        OnAbout();
        return TRUE;
    case CMD_SETTINGS_BUTTON:
    case CMD_MAIN_SETTINGS:
        OnSettings();
        return TRUE;
    case CMD_SWITCH_COMPANY:
        OnSwitchCompany();
        return TRUE;
    default:
        // The handlers are tried in this order and the first that returns TRUE ends the search;
        // the base class sees only ids that none of them knows.
        if (OnMainCommand(LOWORD(wParam)) || OnDataMenuCommand(LOWORD(wParam)) ||
            OnCodeListCommand(LOWORD(wParam)))
            return TRUE;
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// Gives 1 for Yes and 0 for any other answer, and closes nothing itself. Both waits block the GUI
// thread: half a second before the question and a second after a Yes.
int CHlavniOkno::ConfirmExit() {
    Sleep(500);
    if (MessageBox(m_hWnd, "Ukončit program?", ProgramCaption(), MB_YESNO) != IDYES)
        return 0;
    CWaitCursor wait;
    Sleep(1000);
    wait.Restore();
    return 1;
}

// Relies on OnCommand having taken the edit already. DestroyWindow does not pass through
// OnSysCommand, so the question is not asked twice.
void CHlavniOkno::OnExit() {
    if (ConfirmExit() == 1)
        DestroyWindow();
}

void CHlavniOkno::OnAbout() {
    CString text = ProgramCaption();
    if (CFakturaAplikace* app = TheApp())
        text += "\n" + app->data.productData.gProgramVersionText + "\n" +
                app->data.productData.gProgramReleaseDate;
    text += "\n\n" + WarehouseModuleTexts();
    MessageBox(m_hWnd, text, "O aplikaci", MB_OK);
}

} // namespace QuorvelUniDLL
