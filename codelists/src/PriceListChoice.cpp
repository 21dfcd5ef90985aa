// A chosen price-list item or issued stock item into the row of the running row pick, a row of the
// form or of the item pages window: the price in the invoice's currency after the currency and its
// rate are known (or declined), then the row's five fields.
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/RateLookup.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "invoice/PriceListItem.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

constexpr int EV_ADD_EXCHANGE_RATE = 5005;
constexpr int EV_STOCK_ITEM_TO_ROW = 1554;
constexpr int FIRST_VALID_DATE = 19800101;

// One price list: its choose code, kind, store and price column (0: the form's price column).
struct ChosenSource {
    int code;
    int kind;
    QuorvelDw* GlobalTables::*store;
    int priceColumn;
};

const ChosenSource kSources[] = {
    {1550, 1, &GlobalTables::gStoreZbozi, 8},
    {1551, 4, &GlobalTables::gStorePrace, 0},
    {1552, 2, &GlobalTables::gStoreMaterial, 0},
    {1553, 3, &GlobalTables::gStoreVyrobky, 0},
};

// Column 2 of the currency with exactly this code, 1 when the list has none.
double CurrencyUnits(QuorvelDw* currencies, const CString& code, bool& found) {
    found = false;
    if (!currencies)
        return 1.0;
    for (int p = 0; p < currencies->recordCount; ++p) {
        const std::vector<CString>& cells = currencies->GetRecordTexts(p);
        if (cells.size() > 2 && cells[0] == code) {
            found = true;
            return PriceListNumber(cells[2]);
        }
    }
    return 1.0;
}

} // namespace

bool CHlavniOkno::SettleInvoiceRate(CWnd* holder, double& rate, double& units) {
    CFakturaAplikace* app = TheApp();
    rate = units = 1.0;
    if (!app)
        return true;
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const CString currency = invoice.currency.text;
    const int date = invoice.vatDate >= FIRST_VALID_DATE && invoice.vatDate != NO_DATE ? invoice.vatDate
                                                                                       : invoice.issueDate;
    // Rates that could not be read (the read's box told it) are not a missing rate: nothing is
    // asked, and nothing is filled or issued.
    if (ReloadStoreKurzy(app->tables) < 0)
        return false;
    rate = FindExchangeRate(currency, date, app->tables.gStoreKurzy);
    bool known = false;
    units = CurrencyUnits(app->tables.gStoreSeznamMen, currency, known);
    auto* list = dynamic_cast<QuorvelWndPageList*>(holder);
    auto ask = [&](const CString& text, const char* caption) {
        if (list)
            list->BeginModalState();
        const int answer = ::MessageBox(m_hWnd, text, caption, MB_YESNO);
        if (list && list->InModalState())
            list->EndModalState();
        if (answer == IDYES)
            PostMessage(WM_UNICHAR, EV_ADD_EXCHANGE_RATE, 0);
        return answer == IDYES;
    };
    if (!known && ask("Měnu " + currency + " ještě neznám, doplnit ?", "Doplnění měny"))
        return false;
    if (rate == 0) {
        if (ask("Pro datum " + FormatDateInt(date) + " neznám kurz měny " + currency + " , doplnit ?",
                "Doplnění kurzu"))
            return false;
        rate = 1.0;
    }
    return true;
}

void CHlavniOkno::TakePriceListItem(int code) {
    CFakturaAplikace* app = TheApp();
    const int pickMode = app ? app->data.gRowPickMode : 0;
    if (pickMode != 1 && pickMode != 2)
        return;
    PickedItem item;
    double rate = 1.0, units = 1.0;
    if (code == EV_STOCK_ITEM_TO_ROW) {
        // The stock issue settled the rate before it asked for the quantity.
        if (!StockIssueItem(item, rate, units))
            return;
    } else {
        const ChosenSource* source = nullptr;
        for (const ChosenSource& s : kSources)
            if (s.code == code)
                source = &s;
        if (!source)
            return;
        // The questions belong to the price list that sent the choice, which stays open on Yes.
        auto* list = dynamic_cast<QuorvelWndPageList*>(PriceListWindow(source->kind));
        if (!SettleInvoiceRate(list, rate, units))
            return;
        QuorvelDw* store = app->tables.*(source->store);
        if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
            return;
        if (source->priceColumn)
            priceColumn = source->priceColumn;
        const std::vector<CString> cells = store->GetRecordTexts(store->currentPosition);
        if (list)
            list->OnButZavrit();
        auto cell = [&cells](int c) { return c < static_cast<int>(cells.size()) ? cells[c] : CString(); };
        item.name = cell(0);
        item.price = PriceListNumber(cell(priceColumn));
        item.unit = cell(1);
        item.vat = cell(2);
    }
    CString quantity;
    quantity.Format("%.2f", item.quantity);
    PutPickedItem(item.name, PriceInInvoiceCurrency(item.price, units, rate), quantity, item.unit, item.vat);
}

void CHlavniOkno::PutPickedItem(const CString& name, const CString& price, const CString& quantity,
                                const CString& unit, const CString& vat) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    if (app->data.gRowPickMode == 2) {
        // The pages window stores the row into the invoice itself and ends the pick.
        if (itemPagesWindow && ::IsWindow(itemPagesWindow->m_hWnd))
            itemPagesWindow->FillPickedRow(name, price, quantity, unit, vat);
        app->data.gRowPickMode = 0;
        return;
    }
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const int target = pickTargetField;
    SetFieldText(target, name);
    SetFieldText(target + 1, price);
    SetFieldText(target + 2, quantity);
    SetFieldText(target + 3, unit);
    SetFieldText(target + 5, vat);
    ReadInvoiceFromControls();
    const int row = (target - 10) / 7;
    if (row >= 0 && row < static_cast<int>(invoice.items.size()))
        invoice.items[static_cast<size_t>(row)].flags |= ITEM_SELECTED;
    SaveWorkingFile();
    ShowInvoiceRecord();
    ColourItemRows();
    ApplyLabelBackgrounds();
    FocusField(target + 2);
    app->data.gRowPickMode = 0;
}

void CHlavniOkno::OnGoodsChosen() {
    TakePriceListItem(1550);
}

void CHlavniOkno::OnWorkChosen() {
    TakePriceListItem(1551);
}

void CHlavniOkno::OnMaterialChosen() {
    TakePriceListItem(1552);
}

void CHlavniOkno::OnProductChosen() {
    TakePriceListItem(1553);
}

} // namespace QuorvelUniDLL
