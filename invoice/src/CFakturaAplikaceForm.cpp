// The application object's members that know the form: the main window's creation at the start,
// and the form behind the interface the application's windows use.
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/QuorvelFBManager.h"
#include "app/StartupRules.h"
#include "invoice/CHlavniOkno.h"
#include "ui/FrameworkIcons.h"

namespace QuorvelUniDLL {

MainForm* CFakturaAplikace::Form() const {
    return gMainWindow;
}

void CFakturaAplikace::OpenMainWindow() {
    if (!LoadGlobalTables()) {
        CloseSplash();
        // A station file showed its message; no main window ends the program, as a failed start.
        endStatus = 1;
        return;
    }
    ReadStationOptions();
    gMainWindow = new CHlavniOkno();
    gMainWindow->LoadInvoiceForm();
    gAppIcon = LoadIcon(APPLICATION_ICON_ID);
    gMainWindow->SetIcon(gAppIcon, TRUE);
    gMainWindow->ShowWindow(m_nCmdShow);
    gMainWindow->UpdateWindow();
    gMainWindow->CenterWindow();
    gMainWindow->SetDataCaption(
        DataCaption(gCompanyName, tables.gFbManager->settings->GetServer(), tables.gFbManager->remoteFiles));
    CloseSplash();
    gMainWindow->SetActiveWindow();
    gMainWindow->SetFocus();
    gMainWindow->dataCaptionField.SetFocus();
    m_pMainWnd = gMainWindow;
    HandOverToSignIn();
}

} // namespace QuorvelUniDLL
