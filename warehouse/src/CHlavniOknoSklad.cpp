// The main window's side of the warehouse: the panel command and the item source of the rows.
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "invoice/CHlavniOkno.h"
#include "ui/FrameworkIcons.h"
#include "ui/SharedGdi.h"
#include "warehouse/WndSkladPanel.h"

namespace QuorvelUniDLL {

namespace {

// Counted from 0, so the table needs at least 11 records before this one can be written.
constexpr int ITEM_SOURCE_RECORD = 10;
const COLORREF SOURCE_ACTIVE = RGB(243, 242, 201);
const COLORREF SOURCE_OTHER = RGB(176, 237, 220);

// Colours may be set before the button has a window, in which case there is nothing to repaint.
// RDW_UPDATENOW paints before the call returns.
void Redraw(QuorvelCButton& button) {
    if (button.m_hWnd)
        button.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The item source into cell 1 of record 10 of "obdobi.dw" and its background save.
void StoreItemSource(int source) {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* station = app ? app->tables.gStoreObdobi : nullptr;
    if (!station || station->recordCount <= ITEM_SOURCE_RECORD)
        return;
    // SetCurrentRecordTexts works on the record at currentPosition, so the cursor is moved to
    // record 10 and put back straight after the write. Without that, whoever uses this shared
    // table next would find it on another record.
    const int current = station->currentPosition;
    station->currentPosition = ITEM_SOURCE_RECORD;
    station->SetCurrentRecordTexts({source == 1 ? "1" : "0"}, {1});
    station->currentPosition = current;
    station->Save();
}

} // namespace

CString CHlavniOkno::WarehouseModuleTexts() {
    auto* panel = new WndSkladPanel();
    const CString text =
        panel->captions.string2 + " " + panel->captions.string1 + "\n" + panel->captions.string3;
    panel->DestroyWindow();
    return text;
}

// The panel opens only when CheckAccessRight agrees; a missing application passes a null parameter
// table to the check.
void CHlavniOkno::OnWarehouse() {
    CFakturaAplikace* app = TheApp();
    if (!CheckAccessRight(gRightSkladRW, ACCESS_WAREHOUSE, app ? app->tables.gStoreParamFirma : nullptr,
                          m_hWnd))
        return;
    OpenWarehousePanel();
}

void CHlavniOkno::OpenWarehousePanel() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    QuorvelDw* settings = app->tables.gStoreGlobParam;
    // First cell of a settings record, or an empty text when the table is missing or too short.
    auto text = [&](int record) {
        return settings && record < settings->recordCount ? settings->GetRecordTexts(record)[0] : CString();
    };
    auto* panel = new WndSkladPanel(app->data.gWarehouseDataFolder, text(1), text(2), this);
    if (!panel->m_hWnd) {
        delete panel; // the database could not be read: its box said so, and the command ends
        return;
    }
    // The stores handed over here stay the property of the application's tables; the panel gets
    // only pointers to them.
    panel->settingsStore = settings;
    panel->stationStore = app->tables.gStoreObdobiSklad;
    panel->companyFolder = app->data.gLocalDataFolder;
    panel->printLayout = PrintLayoutFromParams(app->data.gWarehouseWindowParams);
    panel->SetIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(WAREHOUSE_ICON_ID) : nullptr, FALSE);
}

// Exactly one button gets the active colour: 1 marks the stock button, and any other value marks
// the price list button.
void CHlavniOkno::ColourItemSourceButtons(int source) {
    stockSourceButton.backgroundColor = source == 1 ? SOURCE_ACTIVE : SOURCE_OTHER;
    priceListSourceButton.backgroundColor = source == 1 ? SOURCE_OTHER : SOURCE_ACTIVE;
    Redraw(stockSourceButton);
    Redraw(priceListSourceButton);
}

void CHlavniOkno::UseStockForItems() {
    ColourItemSourceButtons(1);
    StoreItemSource(1);
}

void CHlavniOkno::UsePriceListForItems() {
    ColourItemSourceButtons(0);
    StoreItemSource(0);
}

void CHlavniOkno::OnItemSourceWarehouse() {
    StoreItemSource(1);
    ShowItemSource();
}

void CHlavniOkno::OnItemSourcePriceList() {
    StoreItemSource(0);
    ShowItemSource();
}

} // namespace QuorvelUniDLL
