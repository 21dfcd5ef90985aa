// The main window's price-list openers and the codes the price lists exchange with it.
#include <cstdlib>

#include "WindowPlaces.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

using codelists::CellText;
using codelists::PlaceOf;

namespace {

// One row per price list. The store is held as a pointer to a member of GlobalTables, so the rows
// can be constants and are bound to the running application's tables only when OpenPriceList
// applies them with t.*.
struct PriceListSetup {
    PriceListKind kind;
    int chooseCode;
    QuorvelDw* GlobalTables::*store;
    int (*reload)(GlobalTables&);
    // The number of the label entry, counted from 0, that holds the price shown third in the list.
    // Entries 6 to 8 are the three category prices, so 6 is the first category and 8 the third.
    int priceField;
};

// Rows are found by kind, not by position, so their order is free except for the first:
// OpenPriceList starts from it and keeps it when no row matches.
const PriceListSetup kSetups[] = {
    {PRICE_LIST_GOODS, EV_GOODS_CHOSEN, &GlobalTables::gStoreZbozi, ReloadStoreZbozi, 8},
    {PRICE_LIST_MATERIAL, EV_MATERIAL_CHOSEN, &GlobalTables::gStoreMaterial, ReloadStoreMaterial, 6},
    {PRICE_LIST_PRODUCTS, EV_PRODUCT_CHOSEN, &GlobalTables::gStoreVyrobky, ReloadStoreVyrobky, 6},
    {PRICE_LIST_WORK, EV_WORK_CHOSEN, &GlobalTables::gStorePrace, ReloadStorePrace, 6},
};

// Picks the window class for a kind; all four take the same arguments. The products case breaks
// out to the last return, so every path yields a window.
PriceListWnd* CreatePriceList(PriceListKind kind, int l, int v, int w, int code, QuorvelDw* store,
                              CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                              std::vector<int> plain, std::vector<int> widths, std::vector<int> fields,
                              std::vector<int> columnKinds) {
    switch (kind) {
    case PRICE_LIST_GOODS:
        return new CenikZboziLumoWnd(l, v, w, code, store, owner, labels, kinds, plain, widths, fields,
                                     columnKinds);
    case PRICE_LIST_MATERIAL:
        return new CenikMaterialWnd(l, v, w, code, store, owner, labels, kinds, plain, widths, fields,
                                    columnKinds);
    case PRICE_LIST_WORK:
        return new CenikPraciWnd(l, v, w, code, store, owner, labels, kinds, plain, widths, fields,
                                 columnKinds);
    case PRICE_LIST_PRODUCTS:
        break;
    }
    return new CenikVyrobkuWnd(l, v, w, code, store, owner, labels, kinds, plain, widths, fields,
                               columnKinds);
}

} // namespace

// Reads everything that can fail before creating the window, so a failed read returns null with
// nothing left on the screen and the main window still usable. On success the window is already
// shown and the main window, if it is a live frame, is in its modal state.
PriceListWnd* OpenPriceList(PriceListKind kind, CWnd* mainWindow) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return nullptr;
    GlobalTables& t = app->tables;
    const PriceListSetup* setup = &kSetups[0];
    for (const PriceListSetup& s : kSetups)
        if (s.kind == kind)
            setup = &s;

    // The company is record 0 of its store. CellText gives an empty text when the store or record
    // is absent, and atoi turns that into 0, so the report is then titled as for a company that
    // pays no VAT.
    PriceListCompany company;
    company.name = CellText(t.gStoreParamFirma, 0, 0);
    company.companyNumber = CellText(t.gStoreParamFirma, 0, 1);
    company.street = CellText(t.gStoreParamFirma, 0, 3);
    company.town = CellText(t.gStoreParamFirma, 0, 4);
    company.postcode = CellText(t.gStoreParamFirma, 0, 5);
    company.vatPayerStatus = std::atoi(CellText(t.gStoreParamFirma, 0, 6));
    const int pricesWithVat = std::atoi(CellText(t.gStoreParamFaktura, 0, 4));
    // Must precede the loop below, which copies the category names into the report titles and the
    // labels. Only a negative result counts as failure.
    if (ReloadStoreKategorieCen(t) < 0)
        return nullptr; // the categories could not be read (its box shown)
    std::vector<CString> categories;
    for (int i = 0; t.gStoreKategorieCen && i < t.gStoreKategorieCen->recordCount; ++i)
        categories.push_back(CellText(t.gStoreKategorieCen, i, 0));
    const PriceListReport report = MakePriceListReport(kind, company, categories, pricesWithVat);
    std::vector<CString> labels = PriceListLabels(categories, CellText(t.gStoreSeznamMen, 0, 0));

    // These 15 kinds go by position with the 15 labels of PriceListLabels: six descriptive
    // entries, three category prices, then the six totals that plainRows names and that are made
    // read-only below. A label added there needs an entry in each of these vectors.
    const std::vector<int> kinds = {QLK_TEXT,   QLK_TEXT,   QLK_VAT_CODE, QLK_TEXT,   QLK_TEXT,
                                    QLK_TEXT,   QLK_AMOUNT, QLK_AMOUNT,   QLK_AMOUNT, QLK_AMOUNT,
                                    QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT,   QLK_AMOUNT, QLK_AMOUNT};
    const std::vector<int> plainRows = {9, 10, 11, 12, 13, 14};
    // Order of the entries, beginning with name, unit and price. With priceField 6 the numbers 0
    // to 14 occur once each.
    std::vector<int> fields = {0, 1, setup->priceField, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
    // Goods show entry 8 third, so 6 has to take the place 8 would have had. The general order
    // above would hold 8 twice and 6 not at all.
    if (kind == PRICE_LIST_GOODS)
        fields = {0, 1, 8, 2, 3, 4, 5, 7, 6, 9, 10, 11, 12, 13, 14};
    std::vector<int> columnKinds(15, 1);
    for (int c : {0, 3, 4, 5})
        columnKinds[static_cast<size_t>(c)] = 0;
    // The unit stays whole in its cell, drawn smaller where it is long.
    columnKinds[1] = PAGE_LIST_WHOLE_TEXT;
    std::vector<int> widths(15, 0);
    widths[0] = 31;
    widths[1] = 3;
    // The three widths set are at the entries the order above puts first: 31 for the name, 3 for
    // the unit and 8 for the price.
    widths[static_cast<size_t>(setup->priceField)] = 8;

    if (setup->reload(t) < 0)
        return nullptr; // the list could not be read (its box shown)
    // The store pointer is fetched through the setup only now, after the reload, so the window
    // gets whatever store the reload left in the tables.
    PriceListWnd* window = CreatePriceList(kind, 135, 320, 355, setup->chooseCode, t.*(setup->store),
                                           mainWindow, labels, kinds, plainRows, widths, fields, columnKinds);
    // The handle is kept rather than the pointer, so that PriceListWindow can test whether the
    // window still exists.
    if (auto* main = dynamic_cast<CHlavniOkno*>(mainWindow))
        main->priceListWindows[kind] = window->m_hWnd;
    for (int row : plainRows)
        window->SetDetailRowReadOnly(row);
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->owner = mainWindow;
    window->CenterWindow();
    window->SetWindowText(PriceListTitle(kind));
    // Name, unit and price: the unit's cell holds a unit of twelve characters at half its size.
    const int tabStops[] = {128, 160, 2000};
    window->list.SetTabStops(3, tabStops);
    window->list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    window->setSestava(report.title, report.columnTitles, report.fields, 10);
    window->SetSestavaOffsets({-10, 0, 8, 6, 6, -2});
    // Done last, once the price list is complete and visible. The state is still on when this
    // function returns.
    if (auto* frame = dynamic_cast<CFrameWnd*>(mainWindow); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    return window;
}

// The returned window is dropped here and in the three openers below; later code finds it through
// PriceListWindow.
void CHlavniOkno::OpenGoodsPriceList() {
    OpenPriceList(PRICE_LIST_GOODS, this);
}

void CHlavniOkno::OpenMaterialPriceList() {
    OpenPriceList(PRICE_LIST_MATERIAL, this);
}

void CHlavniOkno::OpenProductsPriceList() {
    OpenPriceList(PRICE_LIST_PRODUCTS, this);
}

void CHlavniOkno::OpenWorkPriceList() {
    OpenPriceList(PRICE_LIST_WORK, this);
}

// The range test guards the array index and relies on goods being the lowest kind and work the
// highest. A handle whose window is gone gives null.
CWnd* CHlavniOkno::PriceListWindow(int kind) const {
    if (kind < PRICE_LIST_GOODS || kind > PRICE_LIST_WORK)
        return nullptr;
    const HWND h = priceListWindows[kind];
    return h && ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
}

// Unlike OpenGoodsPriceList alone, this also remembers the kind, which ReturnToCodeList requires
// to be nonzero and OnReturnToPriceList uses to choose the list.
void CHlavniOkno::OnOpenGoodsListCode() {
    priceListKind = PRICE_LIST_GOODS;
    OpenGoodsPriceList();
}

void CHlavniOkno::OnOpenWorkListCode() {
    priceListKind = PRICE_LIST_WORK;
    OpenWorkPriceList();
}

// The kind is stored after the opening here; OpenPriceList does not read it, so the value left
// behind is the same as with the other order.
void CHlavniOkno::OnOpenMaterialListCode() {
    OpenMaterialPriceList();
    priceListKind = PRICE_LIST_MATERIAL;
}

void CHlavniOkno::OnOpenProductsListCode() {
    priceListKind = PRICE_LIST_PRODUCTS;
    OpenProductsPriceList();
}

namespace {

// The code-list window opened last from the price list of a kind leaves its modal state, becomes
// active, gets the focus and refills its list.
void ReturnToCodeList(const CHlavniOkno& main, int kind) {
    if (main.priceListKind == 0)
        return;
    // A closed list or a kind out of range gives null, and the cast passes null on, so the
    // function ends without touching any window.
    auto* list = dynamic_cast<PriceListWnd*>(main.PriceListWindow(kind));
    CWnd* target = list ? list->LastOpenedWindow() : nullptr;
    if (!target)
        return;
    // The modal state has to end first, because a disabled window cannot take the focus.
    if (auto* frame = dynamic_cast<CFrameWnd*>(target); frame && frame->InModalState())
        frame->EndModalState();
    target->SetActiveWindow();
    target->SetFocus();
    PostNotifyCode(target->m_hWnd, QN_LIST_REFILL);
}

} // namespace

void CHlavniOkno::OnReturnToGoodsList() {
    ReturnToCodeList(*this, PRICE_LIST_GOODS);
}

void CHlavniOkno::OnReturnToProductsList() {
    ReturnToCodeList(*this, PRICE_LIST_PRODUCTS);
}

void CHlavniOkno::OnReturnToMaterialList() {
    ReturnToCodeList(*this, PRICE_LIST_MATERIAL);
}

void CHlavniOkno::OnReturnToWorkList() {
    ReturnToCodeList(*this, PRICE_LIST_WORK);
}

void CHlavniOkno::OnReturnToPriceList() {
    ReturnToCodeList(*this, priceListKind);
}

// The handle in priceListWindows may stay behind, since PriceListWindow checks it with IsWindow at
// each use.
void CHlavniOkno::OnPriceListClosed() {}

} // namespace QuorvelUniDLL
