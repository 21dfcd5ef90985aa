// The main window's settings and company commands.
#include "MainFormPlaces.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "app/WndMenuZmenitFirmu.h"
#include "app/WndParamMenu.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceNumber.h"

namespace QuorvelUniDLL {

void CHlavniOkno::OnSettings() {
    settingsMenuOpen = 1;
    auto* menuWindow = new WndParamMenu(this);
    settingsMenu = menuWindow;
    menuWindow->ShowWindow(SW_SHOW);
    menuWindow->UpdateWindow();
    if (CFakturaAplikace* app = TheApp())
        menuWindow->SetIcon(app->gAppIcon, TRUE);
    BeginModalState();
}

void CHlavniOkno::OnSwitchCompany() {
    CFakturaAplikace* app = TheApp();
    if (!CheckAccessRight(gRightPrepnutiUcetniJednotky, ACCESS_COMPANY_SWITCH,
                          app ? app->tables.gStoreParamFirma : nullptr, m_hWnd))
        return;
    auto* menuWindow = new WndMenuZmenitFirmu(this);
    companyMenu = menuWindow;
    if (app)
        menuWindow->SetIcon(app->gAppIcon, TRUE);
    companyMenuOpen = 1;
    BeginModalState();
}

void CHlavniOkno::ShowReloadedInvoice() {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    const int shown = invoice.numberShown ? invoice.number : 0;
    // A shown number follows its series as it stands now, unless a try of it awaits its look-up.
    if (app && app->tables.gStoreCiselnikDokladu && invoice.pendingKind == TRY_NONE)
        ShowNextSeriesNumber(invoice, *app->tables.gStoreCiselnikDokladu);
    ShowInvoiceRecord();
    // A company without the stored customer shows none, not the previous company's.
    gCurrentCustomerIndex = -1;
    SetFieldText(INVOICE_FIELD_CUSTOMER, CString());
    SetFieldText(INVOICE_FIELD_RECIPIENT, CString());
    ShowCustomerAndRecipient(0);
    // Records the form wrote under the shown number follow it to a number taken now; a form of an
    // older working file, which does not know them, names the records that stay.
    if (shown > 0 && invoice.numberShown && shown != invoice.number && app && app->tables.gStoreKnihaFaktur) {
        const int refreshed = invoice.number;
        if (invoice.recordKeysKnown && invoice.recordsNumber == shown &&
            !(invoice.issueKeys.empty() && invoice.advanceKeys.empty())) {
            invoice.number = shown;
            if (!TakeShownNumber()) {
                invoice.number = refreshed;
                ShowInvoiceRecord();
            }
        } else {
            TellStayingRecords(shown);
        }
    }
    FocusField(INVOICE_FIELD_NUMBER);
    ClearFoundMarks();
    ColourItemRows();
    ApplyLabelBackgrounds();
    ShowItemSource(); // the station file of the new company holds its own item source
}

} // namespace QuorvelUniDLL
