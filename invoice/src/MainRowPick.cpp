// The row pick: a row button (or F7 in a row's name, price, quantity or unit) opens the item
// source of the invoice rows, and the chosen item comes back into that row.
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

constexpr int ITEM_SOURCE_RECORD = 10; // "obdobi.dw": cell 1 is 0 the price list, 1 the warehouse
constexpr int ITEM_SOURCE_WAREHOUSE = 1;

int ItemSource(QuorvelDw* station) {
    if (!station || station->recordCount <= ITEM_SOURCE_RECORD)
        return 0;
    const std::vector<CString> cells = station->GetRecordTexts(ITEM_SOURCE_RECORD);
    return cells.size() > 1 ? std::atoi(cells[1]) : 0;
}

} // namespace

void CHlavniOkno::ShowItemSource() {
    CFakturaAplikace* app = TheApp();
    const bool warehouse = app && ItemSource(app->tables.gStoreObdobi) == ITEM_SOURCE_WAREHOUSE;
    itemSourceLetter = warehouse ? "S" : "C";
    for (QuorvelCButton& button : rowButtons) {
        if (!button.m_hWnd)
            continue;
        button.SetWindowText(itemSourceLetter);
        button.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    ColourItemSourceButtons(warehouse ? 1 : 0);
}

void CHlavniOkno::OnRowPickButton(int row) {
    if (CFakturaAplikace* app = TheApp())
        app->data.gRowPickMode = 1;
    PickSourceForRow();
    pickTargetField = ItemNameField(row + 1);
}

void CHlavniOkno::PickSourceForRow(CWnd* owner) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    const int source = ItemSource(app->tables.gStoreObdobi);
    if (source == ITEM_SOURCE_WAREHOUSE &&
        !CheckAccessRight(gRightSkladovaVydejkaRW, ACCESS_INVOICE_FROM_WAREHOUSE,
                          app->tables.gStoreParamFirma, m_hWnd))
        return;
    SetPriceColumnFromCategory();
    if (source == ITEM_SOURCE_WAREHOUSE) {
        // The pick list takes the item pages window as its owner itself (gRowPickMode 2).
        (void)owner;
        OpenStockPickList();
    } else if (source == 0) {
        priceListKind = 1;
        OpenGoodsPriceList();
    }
}

} // namespace QuorvelUniDLL
