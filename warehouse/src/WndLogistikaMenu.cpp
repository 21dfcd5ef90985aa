// The logistics menu: its stores, buttons and painting, and the opening of a register.
#include "warehouse/WndLogistikaMenu.h"

#include "warehouse/WndLogistikaSkladPolozky.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

// One row describes a button completely. The pointer to member lets a single constant table serve
// OnCreate, PlaceButtons and the constructor's colouring, so a new button needs a row here and a
// branch in OnCommand.
struct MenuButton {
    QuorvelCButton WndLogistikaMenu::*button;
    UINT id;
    const char* caption;
    RECT rect;
    COLORREF color;
};

// Ids 3 to 7 open a register and id 2 closes the menu; OnCommand tests exactly these numbers. The
// rectangles hold edges, not sizes: {40, 40, 205, 78} is a button 165 wide and 38 high.
const MenuButton kButtons[] = {
    {&WndLogistikaMenu::shopButton, 3, "Odesláno do prodejny", {40, 40, 205, 78}, RGB(218, 223, 230)},
    {&WndLogistikaMenu::storeButton, 4, "Odesláno do skladu", {40, 83, 205, 121}, RGB(218, 223, 230)},
    {&WndLogistikaMenu::packagingButton, 5, "Obaly a přepravky", {40, 126, 205, 164}, RGB(176, 237, 220)},
    {&WndLogistikaMenu::receivedButton, 7, "Přijato do komise", {40, 169, 205, 207}, RGB(243, 242, 201)},
    {&WndLogistikaMenu::handedButton, 6, "Předáno do komise", {40, 212, 205, 250}, RGB(243, 242, 201)},
    {&WndLogistikaMenu::closeButton, 2, "Zavřít (Esc)", {125, 280, 225, 308}, RGB(239, 240, 183)},
};

// The register of a menu command or a reopen code; -1 for another.
int RegisterOf(UINT code) {
    for (int kind = 0; kind < LOGISTICS_REGISTER_COUNT; ++kind)
        if (code == static_cast<UINT>(LogisticsTexts(kind).menuButtonId) ||
            code == static_cast<UINT>(LogisticsTexts(kind).reopenCode))
            return kind;
    // OpenRegister refuses -1, so callers pass the result on without a test.
    return -1;
}

// The pointer is taken by reference so that it is null afterwards: LoadRegisterPeriod releases a
// store and then assigns a new one, and a second release does nothing.
void Release(QuorvelDw*& store) {
    delete store;
    store = nullptr;
}

} // namespace

WndLogistikaMenu::WndLogistikaMenu(CString caption, CString documentsFolderIn,
                                   QuorvelFBManagerCore* managerIn, CWnd* ownerIn, QuorvelDw* stationStoreIn)
    : documentsFolder(documentsFolderIn), manager(managerIn), owner(ownerIn), stationStore(stationStoreIn) {
    // The GDI set must exist before Create, since the window may be painted from then on and the
    // buttons take their font from it below.
    gdi = new QuorvelGDI();
    OpenLookupStores();
    Create(nullptr, caption, WS_OVERLAPPED | WS_BORDER | WS_CAPTION | WS_SYSMENU, RECT{0, 0, 255, 415},
           owner);
    if (owner && ::IsWindow(owner->m_hWnd)) {
        SetIcon(owner->GetIcon(FALSE), FALSE);
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
            frame->BeginModalState();
    }
    PlaceButtons();
    for (const MenuButton& spec : kButtons) {
        QuorvelCButton& button = this->*spec.button;
        button.SetFont(&gdi->screenFonts[2]);
        button.backgroundColor = spec.color;
        button.Invalidate();
    }
}

WndLogistikaMenu::~WndLogistikaMenu() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        // The modal state has to end first: it keeps the owner disabled, and a disabled window
        // cannot take the focus.
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
        owner->SetActiveWindow();
        owner->SetFocus();
    }
    delete gdi;
    // OnPaint tests this pointer, so it must not keep the old address.
    gdi = nullptr;
    Release(registerStore);
    Release(itemStore);
    Release(addressStore);
}

// The item and address stores stay open as long as the menu and serve the relations of whichever
// register is opened. The register store from here is a first one that LoadRegisterPeriod
// replaces.
void WndLogistikaMenu::OpenLookupStores() {
    source.SetManager(manager);
    registerStore = source.Open("LOGIST_KOMISE_P", "SELECT * FROM LOGIST_KOMISE_P WHERE INDEXZAZNAMU = -1");
    itemStore = source.Open("SKLADI", "SELECT NAZEV, MERNAJEDNOTKA, PRODCENA1, PRODCENA2, PRODCENA3, "
                                      "VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADI");
    addressStore = source.Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
}

int WndLogistikaMenu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (const MenuButton& spec : kButtons)
        (this->*spec.button)
            .Create(spec.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, spec.rect, this, spec.id);
    return 0;
}

// MoveWindow wants a size where the table has edges, hence the subtractions.
void WndLogistikaMenu::PlaceButtons() {
    for (const MenuButton& spec : kButtons)
        (this->*spec.button)
            .MoveWindow(spec.rect.left, spec.rect.top, spec.rect.right - spec.rect.left,
                        spec.rect.bottom - spec.rect.top);
}

void WndLogistikaMenu::OnPaint() {
    // The paint DC is made before the early return: its construction validates the window, and
    // without it WM_PAINT would come again and again.
    CPaintDC dc(this);
    if (!gdi)
        return;
    RECT client;
    GetClientRect(&client);
    dc.FillRect(&client, &gdi->brushes[5]);
    dc.SetBkMode(TRANSPARENT);
    CBrush* old = dc.SelectObject(&gdi->brushes[15]);
    dc.Rectangle(client.left + 5, client.top + 5, client.right - 5, client.bottom - 5);
    dc.SelectObject(&gdi->brushes[9]);
    // The bottom margin of 105 leaves a strip under the inner frame for the closing button and the
    // two lines of text.
    dc.Rectangle(client.left + 15, client.top + 15, client.right - 15, client.bottom - 105);
    dc.SelectObject(old);
    CFont* oldFont = dc.SelectObject(&gdi->screenFonts[2]);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(25, 330, CString("Operativní evidence bez vlivu"));
    dc.TextOut(25, 347, CString("na skladový zůstatek"));
    dc.SelectObject(oldFont);
}

BOOL WndLogistikaMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == 2) {
        DestroyWindow();
        return TRUE;
    }
    if (id >= 3 && id <= 7) {
        OpenRegister(RegisterOf(id));
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void WndLogistikaMenu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

// Receives codes posted by the records window. A reopen code, sent after its period changed, loads
// that register again; a stock receipt or issue code is passed on to the menu's own owner. The
// base class sees the code in either case.
void WndLogistikaMenu::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code >= EV_LOGISTICS_REOPEN_SHOP && code <= EV_LOGISTICS_REOPEN_HANDED)
        OpenRegister(RegisterOf(code));
    else if ((code == EV_LOGISTICS_STOCK_RECEIPT || code == EV_LOGISTICS_STOCK_ISSUE) && owner &&
             ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
    CFrameWnd::OnUniChar(code, repCnt, flags);
}

// Replaces the register store by the records of the station's current period. The records window
// works on this very store, so an earlier one must be gone before this runs.
void WndLogistikaMenu::LoadRegisterPeriod(int kind) {
    source.SetManager(manager);
    Release(registerStore);
    const int first = WarehouseStationValue(stationStore, STATION_OBDOBI_SKLAD, 1);
    const int last = WarehouseStationValue(stationStore, STATION_OBDOBI_SKLAD, 2);
    registerStore = source.Open(LogisticsTexts(kind).table, LogisticsPeriodSelect(kind), {first, last});
    // The relations belong to a store and are set again for each new one. Both partner columns
    // lead to the same address store, the item column to the item store.
    SetLogisticsRelation(*registerStore, 0, LG_ADRESAODESLANI, addressStore);
    SetLogisticsRelation(*registerStore, 1, LG_ADRESAVYDEJ, addressStore);
    SetLogisticsRelation(*registerStore, 2, LG_INDEXPOLOZKY, itemStore);
}

void WndLogistikaMenu::OpenRegister(int kind) {
    if (kind < 0 || kind >= LOGISTICS_REGISTER_COUNT)
        return;
    LoadRegisterPeriod(kind);
    // List columns: date, document, item, partner, then the record's other columns in order.
    std::vector<int> fields = {LG_DATUMODESLANI, LG_DOKLADODESLANI, LG_INDEXPOLOZKY, LG_ADRESAODESLANI};
    for (int c = LG_MNOZSTVI_ODESL; c < LG_CELL_COUNT; ++c)
        fields.push_back(c);
    // Widths are indexed by column number, not by the column's place in the list.
    std::vector<int> widths(LG_CELL_COUNT, 0);
    widths[LG_INDEXPOLOZKY] = 52;
    widths[LG_DOKLADODESLANI] = 20;
    widths[LG_DATUMODESLANI] = 10;
    widths[LG_ADRESAODESLANI] = 40;
    std::vector<int> listKinds(LG_CELL_COUNT, 0);
    listKinds[0] = 3;
    for (int c = 6; c < 19; ++c)
        listKinds[c] = 1;
    auto* window = new WndLogistikaSkladPolozky(registerStore, 195, 420, 305, 9999, this, documentsFolder,
                                                stationStore, kind, LogisticsDetailCaptions(kind),
                                                LogisticsDetailKinds(), {}, widths, fields, listKinds);
    recordsWindow = window->m_hWnd;
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->CenterWindow();
    // CreateControls of the records window computes its heading buttons from the same 50, 150 and
    // 380, so the two places have to change together.
    const int tabStops[4] = {50, 150, 380, 2000};
    window->list.SetTabStops(4, tabStops);
    window->list.Invalidate();
    // Handed over after construction, so the window's constructor cannot use it; EditAddresses
    // reads it later.
    window->settingsStore = settingsStore;
    window->list.SetFocus();
}

} // namespace QuorvelUniDLL
