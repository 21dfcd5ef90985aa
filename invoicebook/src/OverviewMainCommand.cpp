// The main window's command 162: the overview panel of the invoice book.
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "invoice/CHlavniOkno.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"

namespace QuorvelUniDLL {

void CHlavniOkno::OnOverviews() {
    CFakturaAplikace* app = TheApp();
    if (!CheckAccessRight(gRightKnihaPohledavekRW, ACCESS_RECEIVABLES,
                          app ? app->tables.gStoreParamFirma : nullptr, m_hWnd))
        return;
    OpenOverviewPanel(this);
}

} // namespace QuorvelUniDLL
