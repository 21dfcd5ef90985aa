// The stock card window: construction, stores, field modes, keys, the dispatcher, the hooks and
// the engine's operations on the window's cards.
#include "warehouse/WndSeznamSkladovychPolozek.h"

#include <memory>

#include "WarehouseControls.h"
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndLogistikaMenu.h"
#include "warehouse/WndNastaveniOceneniSkladovychPolozek.h"
#include "warehouse/WndNastaveniProdejnichCen.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace QuorvelUniDLL {

// Runs the stock card window, tying a card list with its detail fields to look-up tables, receipt
// and issue windows and a valuation engine. The constructor builds the controls, opens the stores
// and creates the engine, which reaches back to the window through CardDisplay; SetPanelStores
// then adds the station settings. Key presses and buttons start pickers and windows, whose results
// come back as codes dispatched by OnUniChar. The movementMode field, set when receipts or issues
// are opened, decides which movement store the later steps read. The card store belongs to the
// panel and is handed back on closing.
int gLastStockCardIndex = -1;
// Holds "*" until SetPanelStores puts the company name here, which is an empty text when the
// company table has no record.
CString gPrintCompanyName = "*";

namespace {

// The cells the engine derives, copied from a card read afresh.
constexpr int kDerivedCells[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};
// The window grows to the right by the column of command buttons.
constexpr int COMMAND_COLUMN = 170;
constexpr int CAPTION_GAP = 6; // pixels between a detail caption and its field

// Without an application object the caller gets a default settings object; it is static so that
// the returned reference stays valid after the call.
const GlobalSettings& Settings() {
    static GlobalSettings none;
    CFakturaAplikace* app = TheApp();
    return app ? app->settings : none;
}

// The engine's view of the window.
class CardDisplay : public StockDisplay {
public:
    // Keeps only a reference, so the display must not outlive its window; the window owns it for
    // that reason.
    explicit CardDisplay(WndSeznamSkladovychPolozek& window) : w_(window) {}
    int SelectRecordByIndex(int key) override { return w_.SelectRecordByIndex(key) ? 1 : 0; }
    void ShowDetailRow(int row, const CString& text) override {
        // A row number outside the detail fields is ignored, because the window may have fewer
        // rows than the engine reports on.
        if (row >= 0 && row < w_.rowCount)
            w_.valueFields[row].SetWindowText(text);
    }
    int AskYesNo(const CString& text, const CString& caption) override {
        return ::MessageBox(w_.m_hWnd, text, caption, MB_YESNO | MB_ICONQUESTION);
    }
    void SetWaitCursor(bool on) override {
        // The hourglass lasts as long as the CWaitCursor object does, so switching it off means
        // destroying the object. A second call with true replaces the object, and one call with
        // false is still enough to end it.
        if (on)
            wait_ = std::make_unique<CWaitCursor>();
        else
            wait_.reset();
    }
    void NaplnList() override { w_.NaplnList(); }
    int MovementMode() override { return w_.movementMode; }
    // The movement window remembers the item a movement had before its change; none is open yet.
    int PreviousMovementItem() override {
        WndSkladPohybyPolozek* movements = w_.OpenMovementWindow();
        return movements ? movements->previousItem : -1;
    }
    int LastRemovedMovementItem() override {
        // A deleted movement is no longer among the store's rows, so its item key is read from the
        // copy kept in lastRemovedRecord. A copy too short to hold that cell, as when nothing has
        // been removed, gives -1.
        QuorvelDw* movements = w_.MovementStore();
        if (!movements || movements->lastRemovedRecord.cells.size() <= POH_INDEXPOLOZKY)
            return -1;
        return static_cast<int>(
            PageListCellNumber(*movements, movements->lastRemovedRecord, POH_INDEXPOLOZKY));
    }
    void ReloadMovementCard() override { w_.ReloadMovementCard(); }

private:
    WndSeznamSkladovychPolozek& w_;
    std::unique_ptr<CWaitCursor> wait_;
};

} // namespace

// The order of the steps matters. The manager must exist before the stores are opened through it,
// and the fields are narrowed before their modes are set. The engine comes after both, because it
// is given the source with its stores and the settings that OpenWindowStores has just refreshed.
// The last card is selected at the end.
WndSeznamSkladovychPolozek::WndSeznamSkladovychPolozek(
    QuorvelDw* cards, int labelWidth, int valueWidth, int listWidth, int chooseCode, CWnd* owner,
    CString warehouseFolder, CString databaseName, CString databasePath, std::vector<CString> labels,
    std::vector<int> kinds, std::vector<int> plainRows, std::vector<int> columnWidths,
    std::vector<int> columnFields, std::vector<int> columnKinds)
    : QuorvelWndPageList(labelWidth, valueWidth, listWidth, chooseCode, cards, owner, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(columnWidths),
                         std::move(columnFields), std::move(columnKinds)) {
    SetWindowText("Skladové karty");
    documentsFolder = warehouseFolder + "Dokumenty\\";
    manager = std::make_unique<QuorvelFBManagerCore>(databasePath, databaseName);
    manager->LoadServerName();
    CreateControls();
    OpenWindowStores();
    SetFieldModes();
    CreateCardToolTips();
    InstallMenus();
    display = std::make_unique<CardDisplay>(*this);
    engine = std::make_unique<StockValuationEngine>(source, store, display.get(), Settings());
    NaplnList();
    // Returns to the card that was current when the window was last closed. On the first opening
    // the remembered key is -1, which stands for no card.
    SelectRecordByIndex(gLastStockCardIndex);
}

WndSeznamSkladovychPolozek::~WndSeznamSkladovychPolozek() {
    // The engine was built on the source, the card store and the display, so it goes before any of
    // them is touched.
    engine.reset();
    gLastStockCardIndex = store ? store->GetCurrentIndex() : -1;
    // The keyboard layout is given back by a message posted to the owner, not by a direct call,
    // and only if barcode mode had saved one and the owner's window still exists.
    if (barcodeSupport && savedLayout && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
    // The card store is the panel's: it relates to the panel's suppliers again.
    if (store && store->relatedStore[0] == source.supplierStore)
        store->relatedStore[0] = panelSuppliers_;
    // These stores are the window's own. The card store's relation has been turned back to the
    // panel's suppliers just above; deleting supplierStore first would leave the panel's store
    // pointing at freed memory.
    for (QuorvelDw** s : {&source.unitStore, &source.vatNameStore, &source.supplierStore,
                          &source.categoryStore, &issuesStore, &receiptsStore, &categoryPickStore}) {
        delete *s;
        *s = nullptr;
    }
}

// --- Opening

void WndSeznamSkladovychPolozek::OpenWindowStores() {
    // Each Open below goes through the manager set here, so this line must stay first.
    source.SetManager(manager.get());
    source.vatNameStore = source.Open("NAZVYSAZEBDPH", "SELECT * FROM NAZVYSAZEBDPH");
    source.unitStore = source.Open("MJ", "SELECT * FROM MJ ORDER BY ZKRATKAMJ");
    source.supplierStore = source.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE");
    if (store) {
        // The card store comes from the panel and already relates to the panel's suppliers. That
        // pointer is remembered for the destructor, and while this window is open the relation
        // uses the window's own supplier store, matched by the key in the card's SKL_VYROBCE cell.
        panelSuppliers_ = store->relatedStore[0];
        store->relatedStore[0] = source.supplierStore;
        store->relationShownColumn[0] = 0;
        store->relationKeyColumn[0] = SKL_VYROBCE;
        store->relationOn[0] = 1;
    }
    source.categoryStore =
        source.Open("CISELNIKKATEGORIISKLAD", "SELECT * FROM CISELNIKKATEGORIISKLAD WHERE INDEXZAZNAMU = -1");
    // Key -1 stands for no record in this window, so both movement stores start as placeholders;
    // OpenMovements replaces the one it needs with the rows of the chosen period.
    receiptsStore = source.Open("SKLADPRIJEM", "SELECT * FROM SKLADPRIJEM WHERE INDEXZAZNAMU = -1");
    issuesStore = source.Open("SKLADVYDEJ", "SELECT * FROM SKLADVYDEJ WHERE INDEXZAZNAMU = -1");
    std::unique_ptr<QuorvelDw> valuation(source.OpenParamSkladCen());
    std::unique_ptr<QuorvelDw> prices(source.OpenParamProdejCen());
    // The two parameter stores are needed only for this copy and are freed at the end of the
    // method. The copy has to happen here because the constructor hands Settings() to the engine
    // soon afterwards.
    if (CFakturaAplikace* app = TheApp())
        CopyStockSettingsToGlobals(valuation.get(), prices.get(), app->settings);
}

void WndSeznamSkladovychPolozek::CreateControls() {
    // The window grows by a column of command buttons right of the list.
    const RECT listRect = WidenForCommandColumn(*this, list, COMMAND_COLUMN);
    // The fields leave a gap after the captions, the longest of which ("Prodejní cena CZK: S") and the
    // right-aligned balances fill their label.
    for (int row = 0; row < rowCount; ++row) {
        const RECT f = ClientRectOf(*this, valueFields[row]);
        // Only the left edge moves and the right one stays. A field from 140 to 360 becomes one
        // from 146 to 360, 214 pixels wide. A field without width is left alone, as it would get a
        // negative one.
        if (f.right > f.left)
            valueFields[row].MoveWindow(f.left + CAPTION_GAP, f.top, f.right - f.left - CAPTION_GAP,
                                        f.bottom - f.top);
    }
    auto create = [&](QuorvelCButton& button, const char* caption, RECT rect, UINT id) {
        CreateWarehouseButton(*this, *gdi, button, caption, rect, id);
    };
    // "(F7)" at the right end of its row's field, which gives up the room.
    const struct {
        QuorvelCButton* button;
        int row;
        UINT id;
    } lookups[] = {{&unitButton, SKL_MERNAJEDNOTKA, CARD_PICK_UNIT},
                   {&vatButton, SKL_SAZBA_DPH, CARD_PICK_VAT},
                   {&categoryButton, SKL_KATEGORIE, CARD_PICK_CATEGORY},
                   {&supplierButton, SKL_VYROBCE, CARD_PICK_SUPPLIER},
                   {&secondUnitButton, SKL_DRUHA_MJ, CARD_PICK_SECOND_UNIT}};
    // A window opened with fewer rows than the card has gets no look-up button for a missing row;
    // CreateCardToolTips later skips such a button because it has no window handle.
    for (const auto& l : lookups)
        if (l.row < rowCount)
            AttachLookupButton(*this, *gdi, valueFields[l.row], *l.button, "(F7)", l.id, 44);
    // The card's unit right of the minimum and of the ratio.
    for (auto [row, field] : {std::pair<int, QuorvelCLabel*>{SKL_MINIMUM, &minimumUnit},
                              std::pair<int, QuorvelCLabel*>{SKL_POCET_V_DRUHE_MJ, &ratioUnit}}) {
        if (row >= rowCount)
            continue;
        const RECT f = ClientRectOf(*this, valueFields[row]);
        // The rectangle is read again because the caption gap has already moved the field. The
        // field gives up 66 pixels and the unit takes 64, leaving a gap of 2: a field from 146 to
        // 360 now ends at 294 and the unit runs from 296 to 360.
        valueFields[row].MoveWindow(f.left, f.top, f.right - f.left - 66, f.bottom - f.top);
        field->readOnly = 1;
        field->Create(WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{f.right - 64, f.top, f.right, f.bottom - 2},
                      this, 0);
        field->SetFont(&gdi->screenFonts[2]);
        field->SetBackgroundColor(FALSE, gdi->colors[0]);
    }
    // A unit wider than its field shows smaller, then cut with "…", in each field that shows one.
    for (QuorvelCLabel* field : {&minimumUnit, &ratioUnit})
        if (field->m_hWnd)
            field->SetFitText(true);
    for (int row : {SKL_MERNAJEDNOTKA, SKL_DRUHA_MJ})
        if (row < rowCount)
            valueFields[row].SetFitText(true);
    // The command column.
    const int x = listRect.right + 14;
    // The buttons start 14 pixels right of the list and leave another 14 at the column's right
    // edge, so a column of 170 gives a width of 142.
    const int w = COMMAND_COLUMN - 28;
    // Uses the list's top as it was before the headings push the list down, so the first button
    // does not move with it.
    int y = listRect.top;
    const struct {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
    } commands[] = {{&receiptsButton, "Příjem do skladu", CARD_RECEIPTS},
                    {&issuesButton, "Výdej ze skladu", CARD_ISSUES},
                    {&logisticsButton, "Logistika", CARD_LOGISTICS},
                    {&replenishmentButton, "Sestava doplnit sklad", CARD_REPLENISHMENT},
                    {&supplierFilterButton, "Dle výrobce", CARD_FILTER_SUPPLIER},
                    {&unitFilterButton, "Dle MJ", CARD_FILTER_UNIT},
                    {&categoryFilterButton, "Dle kategorie", CARD_FILTER_CATEGORY},
                    {&showAllButton, "Zobraz vše", CARD_SHOW_ALL}};
    for (const auto& c : commands) {
        create(*c.button, c.caption, RECT{x, y, x + w, y + 28}, c.id);
        // A button is 28 high, so a step of 34 leaves a gap of 6, while 52 after the replenishment
        // button leaves 24 and sets the filters apart. Starting at 10, the buttons stand at 10,
        // 44, 78 and 112, and the first filter at 164.
        y += c.id == CARD_REPLENISHMENT ? 52 : 34;
    }
    receiptsButton.backgroundColor = gdi->colors[20];
    issuesButton.backgroundColor = gdi->colors[22];
    // One heading row over the list, inside the panel: the list gives up its top for it.
    const int top = 13;
    // The list now starts at 33 and its height shrinks to match, so its bottom edge stays where it
    // was. The headings take 13 to 31, just above it.
    list.MoveWindow(listRect.left, top + 20, listRect.right - listRect.left, listRect.bottom - top - 20);
    nameHeading.Create("Seznam názvů položek", WS_CHILD | WS_VISIBLE,
                       RECT{listRect.left + 4, top, listRect.left + 200, top + 18}, this);
    unitHeading.Create("MJ", WS_CHILD | WS_VISIBLE,
                       RECT{listRect.left + 204, top, listRect.left + 250, top + 18}, this);
    priceHeading.Create("Prodejní cena", WS_CHILD | WS_VISIBLE,
                        RECT{listRect.left + 255, top, listRect.right, top + 18}, this);
    for (CStatic* heading : {&nameHeading, &unitHeading, &priceHeading})
        heading->SetFont(&gdi->screenFonts[2]);
    chosenBox.SetWindowText("Zahrnout do vybraných");
}

void WndSeznamSkladovychPolozek::SetFieldModes() {
    for (int row : {SKL_MERNAJEDNOTKA, SKL_SAZBA_DPH, SKL_KATEGORIE, SKL_VYROBCE, SKL_DRUHA_MJ})
        if (row < rowCount)
            valueFields[row].lookupSwitch = 1;
    for (int row : {SKL_PRODANOMJ, SKL_PRODANOKC, SKL_NAKOUPENOMJ, SKL_NAKOUPENOKC, SKL_ZUSTATEKNASKLADEMJ,
                    SKL_ZUSTATEKNASKLADECENA})
        SetDetailRowReadOnly(row);
    // The two balances' captions stand against their fields.
    for (int row : {SKL_ZUSTATEKNASKLADEMJ, SKL_ZUSTATEKNASKLADECENA})
        SetDetailLabelRightAligned(row);
    // The supplier changes only through its look-up; the field takes the focus as the others do,
    // and what is typed into it opens the look-up on it.
    if (SKL_VYROBCE < rowCount) {
        // On leaving the field this code reaches OnUniChar, which starts the look-up with the
        // typed text. The field therefore stays writable, although the supplier key itself is set
        // only by the look-up.
        valueFields[SKL_VYROBCE].extraLeaveCode = EV_SUPPLIER_FIELD_LEFT;
        valueFields[SKL_VYROBCE].typedSearch = 1;
    }
    // Leaving the unit valuation sends a code on which OnUniChar has the selling price worked out
    // anew for the current card.
    if (SKL_JEDNOTKOVEOCENENI < rowCount)
        valueFields[SKL_JEDNOTKOVEOCENENI].extraLeaveCode = EV_UNIT_VALUATION_LEFT;
    // Everything below indexes the fields without further checks, so it runs only when all the
    // card's rows exist.
    if (rowCount < SKL_CELL_COUNT)
        return;
    // The text fields hold what their SKLADI columns hold; the field cuts a longer text itself.
    for (int row : {SKL_NAZEV, SKL_MERNAJEDNOTKA, SKL_KATEGORIE, SKL_DRUHA_MJ, SKL_KODPOLOZKY})
        valueFields[row].maxLength = 255;
    valueFields[SKL_POZNAMKA].maxLength = 1000;
    // The numbers are row indexes in the order of visiting, not positions: row 19 follows row 0,
    // and row 5 comes only after row 8. A row inserted into the card shifts them, so this list
    // must be changed with it.
    SetDetailTabOrder({0, 19, 1, 2, 11, 3, 4, 6, 7, 8, 5, 15, 16, 17});
    // The code field is the last field of a new card.
    valueFields[SKL_POCET_V_DRUHE_MJ].lastFieldSwitch = 0;
    valueFields[SKL_KODPOLOZKY].lastFieldSwitch = 1;
    // Must name the same row that has just received lastFieldSwitch; the switch was taken from the
    // previous row first so that two fields do not both count as the last one.
    lastArmedRow = SKL_KODPOLOZKY;
}

void WndSeznamSkladovychPolozek::CreateCardToolTips() {
    const struct {
        CWnd* control;
        const char* text;
    } tips[] = {
        {&unitButton, "Dosadí měrnou jednotku ze seznamu"},
        {&vatButton, "Dosadí sazbu DPH ze seznamu"},
        {&categoryButton, "Dosadí kategorii zboží ze seznamu"},
        {&supplierButton, "Dosadí název dodavatele ze seznamu"},
        {&secondUnitButton, "Dosadí alternativní měrnou jednotku ze seznamu"},
        {&supplierFilterButton, "Zobrazí všechny položky od vybraného dodavatele"},
        {&categoryFilterButton, "Zobrazí všechny položky patřící do vybrané kategorie"},
        {&unitFilterButton, "Zobrazí všechny položky používající vybranou měrnou jednotku"},
        {&showAllButton, "Zobrazí všechny položky"},
        {&list, "Stiskněte klávesu Enter nebo 2x klikněte myší, zobrazí se příslušná skladová karta"},
        {&replenishmentButton, "Zobrazí sestavu položek se stavem pod skladovým minimem"},
        {&receiptsButton, "Příjem zboží do skladu"},
        {&issuesButton, "Výdej zboží ze skladu"},
        {&logisticsButton, "Operativní evidence prodejen, skladů, obalů a přepravek, komisní prodej"},
    };
    // A control that was never created, such as the look-up button of a missing row, has no handle
    // and gets no tip.
    for (const auto& t : tips)
        if (t.control->m_hWnd)
            AddControlToolTip(t.text, t.control, &toolTip);
}

void WndSeznamSkladovychPolozek::InstallMenus() {
    // The captions and the codes are parallel lists of 34 entries, matched by position: the second
    // caption, "Ceník S1", goes with 3001, and each group heading in capitals goes with 9999.
    // Adding or moving a caption without its code would make every later entry start a different
    // report.
    SetOverviewMenu("Karty, inventury, přehledy", 180, 3,
                    {"CENÍKY",
                     "Ceník S1",
                     "Ceník D1",
                     "Ceník D2",
                     "Ceník komplet",
                     "DOKUMENTY",
                     "Dokumenty",
                     "INVENTARIZACE",
                     "Skladová karta stručná",
                     "Skladová karta velká",
                     "Ocenění ke dni",
                     "Aktuální ocenění",
                     "Rekapitulace období",
                     "Aktuální inventura",
                     "Aktuální nenulová",
                     "Inventura za období",
                     "Za období nenulová",
                     "MARŽE",
                     "Marže S",
                     "Marže D1",
                     "Marže D2",
                     "Marže všechny",
                     "MARKETING",
                     "Marketing dle firem",
                     "Marketing dle částky",
                     "MĚSÍČNÍ SOUHRNY",
                     "Hodnota nákupů",
                     "Hodnota prodejů",
                     "Obchodní saldo",
                     "OBRATY DLE FIREM",
                     "Nákupy dle firem",
                     "Nákupy dle částky",
                     "Prodeje dle firem",
                     "Prodeje dle částky"},
                    {9999, 3001, 3002, 3003, 3004, 9999, 3005, 9999, 3007, 3008, 3044, 3006,
                     3011, 3009, 3042, 3010, 3043, 9999, 3012, 3013, 3014, 3015, 9999, 3038,
                     3041, 9999, 3016, 3028, 3029, 9999, 3036, 3039, 3037, 3040});
    overviewButton.SetWindowText("Přehledy (F6)");
    // The codes of this menu are handled in OnUniChar, which opens the two settings windows or has
    // all the cards recalculated.
    SetExtraMenu("Ceny", 200, 1,
                 {"Nastavení oceňování položek", "Tvorba prodejních cen", "Přepočítat celý sklad"},
                 {EV_VALUATION_SETTINGS, EV_PRICE_SETTINGS, EV_RECALC_ALL_CARDS});
    AddControlToolTip("Ceníky, soupisy, karty, přehledy", &overviewButton, &toolTip);
    AddControlToolTip("Tvorba cen, oceňování, nastavení cen", &extraButton, &toolTip);
}

// To be called after construction, since it sets up fields and a list that must already exist.
// Both stores stay the caller's: the window keeps the pointers and its destructor does not delete
// them.
void WndSeznamSkladovychPolozek::SetPanelStores(QuorvelDw* settings, QuorvelDw* station) {
    settingsStore = settings;
    stationStore = station;
    std::unique_ptr<QuorvelDw> firm(source.OpenParamFirma());
    companyName = firm->recordCount > 0 ? firm->GetRecordTexts(0)[0] : CString();
    gPrintCompanyName = companyName;
    // Anything but 1 in the station's barcode record leaves the window in ordinary typing mode,
    // and then savedLayout is not filled in, so the destructor has no layout to give back.
    if (WarehouseStationValue(stationStore, STATION_BARCODE_READER, 1) != 1)
        return;
    barcodeSupport = 1;
    // The layout in use now is noted before the list or the code field can switch it. Both receive
    // the same value, and the destructor asks the owner to return to it.
    savedLayout = GetKeyboardLayout(0);
    list.barcodeMode = 1;
    list.barcodeColumn = SKL_KODPOLOZKY;
    list.store = store;
    list.savedLayout = savedLayout;
    if (SKL_KODPOLOZKY < rowCount) {
        valueFields[SKL_KODPOLOZKY].usLayout = 1;
        valueFields[SKL_KODPOLOZKY].savedLayout = savedLayout;
    }
}

// --- Keys, commands and codes

void WndSeznamSkladovychPolozek::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F5) {
        // Closed first, so that the panel has its keyboard layout back before it opens the
        // fresh window; this window is gone afterwards.
        const HWND panel = owner ? owner->m_hWnd : nullptr;
        // The handles are copied to locals because this object may no longer be readable once
        // OnButZavrit returns. If the window still exists after the call, closing did not happen
        // and no fresh window is asked for. The request is posted, so the panel handles it after
        // this method has ended.
        const HWND self = m_hWnd;
        OnButZavrit();
        if (!::IsWindow(self) && panel && ::IsWindow(panel))
            ::PostMessage(panel, WM_UNICHAR, EV_REOPEN_STOCK_CARDS, 0);
        return;
    }
    if (key == VK_F7) {
        CWnd* focus = CWnd::GetFocus();
        // F7 acts on the field that has the focus, with the same pickers as the "(F7)" buttons. On
        // any other control the key falls through to the base class.
        auto focused = [&](int row) { return row < rowCount && focus == &valueFields[row]; };
        if (focused(SKL_MERNAJEDNOTKA))
            return PickUnit();
        if (focused(SKL_SAZBA_DPH))
            return PickVatRate();
        if (focused(SKL_KATEGORIE))
            return PickCategory();
        if (focused(SKL_VYROBCE))
            return PickSupplier();
        if (focused(SKL_DRUHA_MJ))
            return PickSecondUnit();
    }
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

BOOL WndSeznamSkladovychPolozek::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case CARD_PICK_UNIT:
        PickUnit();
        return TRUE;
    case CARD_PICK_VAT:
        PickVatRate();
        return TRUE;
    case CARD_PICK_CATEGORY:
        PickCategory();
        return TRUE;
    case CARD_PICK_SUPPLIER:
        PickSupplier();
        return TRUE;
    case CARD_PICK_SECOND_UNIT:
        PickSecondUnit();
        return TRUE;
    case CARD_RECEIPTS:
        OpenReceipts();
        return TRUE;
    case CARD_ISSUES:
        OpenIssues();
        return TRUE;
    case CARD_FILTER_SUPPLIER:
        FilterBySupplier();
        return TRUE;
    case CARD_FILTER_UNIT:
        FilterByUnit();
        return TRUE;
    case CARD_FILTER_CATEGORY:
        FilterByCategory();
        return TRUE;
    case CARD_SHOW_ALL:
        ShowEveryRecord();
        return TRUE;
    case CARD_LOGISTICS:
        OpenLogistics();
        return TRUE;
    case CARD_REPLENISHMENT:
        PrintReplenishmentList();
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

void WndSeznamSkladovychPolozek::OnSetFocus(CWnd* oldWnd) {
    // Focus given to the frame itself is passed on to the list, so that keys work there at once.
    // The check covers focus arriving before the list has been created.
    if (list.m_hWnd)
        list.SetFocus();
    CFrameWnd::OnSetFocus(oldWnd);
}

void WndSeznamSkladovychPolozek::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    // Report codes are tried first and end here when they are recognised. Among the cases below,
    // break also passes the code on to the base class while return keeps it from there, so
    // changing one for the other changes what the base does.
    if (RunReportCode(code) || RunPeriodReportCode(code))
        return;
    switch (code) {
    case QN_LIST_CHOOSE:
        RequestBriefStockCard();
        break;
    case EV_UNIT_CHOSEN:
        TakeUnit();
        break;
    case EV_CATEGORY_CHOSEN:
        TakeCategory();
        break;
    case EV_SUPPLIER_CHOSEN:
        TakeSupplier();
        break;
    case EV_SUPPLIER_FILTER_CHOSEN:
        ApplySupplierFilter();
        return;
    case EV_MOVEMENT_CHANGED:
        UpdateCardsAfterMovement();
        break;
    case EV_CATEGORY_FILTER_CHOSEN:
        ApplyCategoryFilter();
        break;
    case EV_SECOND_UNIT_CHOSEN:
        TakeSecondUnit();
        break;
    case EV_MOVEMENT_FIRM_CHOSEN:
        // Only a receipt names a supplier. In an issue the same column holds the customer, which
        // must not be written to the card as its supplier.
        if (movementMode == 1)
            TakeSupplierFromLatestReceipt();
        break;
    case EV_UNIT_FILTER_CHOSEN:
        ApplyUnitFilter();
        break;
    case EV_MOVEMENT_DELETED:
        SetStavSkladuPoSmazaniPohybu();
        break;
    case EV_VAT_CHOSEN:
        TakeVatCode();
        break;
    case EV_EDIT_UNITS:
        EditUnits();
        break;
    case EV_EDIT_CATEGORIES:
        EditCategories();
        break;
    case EV_EDIT_SUPPLIERS:
        EditSuppliers();
        break;
    case EV_LOGISTICS_STOCK_RECEIPT:
    case EV_REOPEN_RECEIPTS:
        // Opening anew, also after a request to reopen, reads the station's period again and
        // queries the movements for it.
        OpenReceipts();
        break;
    case EV_LOGISTICS_STOCK_ISSUE:
    case EV_REOPEN_ISSUES:
        OpenIssues();
        break;
    case QN_PICK_LIST_CLOSED:
        // The field remembered for the focus may have lost its window by the time the pick list
        // closes, hence the check.
        if (refocusField && ::IsWindow(refocusField->m_hWnd))
            refocusField->SetFocus();
        break;
    case EV_RECALC_SELLING_PRICES:
        RecalcAllSellingPrices();
        break;
    case EV_RECALC_VALUATIONS:
        RecalcAllValuations();
        break;
    case EV_MOVEMENT_CARD_CHOSEN:
        // The movement window works on the same card store and can change its current record;
        // selecting that record by key brings the list and the detail fields here into line with
        // it.
        if (store)
            SelectRecordByIndex(store->GetCurrentIndex());
        return;
    case EV_MOVEMENT_CHOSEN:
        ReloadMovementCard();
        return;
    case EV_RECALC_ALL_CARDS:
        RecalcAllStockCards();
        break;
    case EV_VALUATION_SETTINGS:
        OpenValuationSettings();
        break;
    case EV_PRICE_SETTINGS:
        OpenPriceSettings();
        break;
    case EV_SUPPLIER_FIELD_LEFT: {
        // Both lambdas are handed to the search: one gives access to the pick list that is open,
        // the other opens the supplier look-up.
        if (SKL_VYROBCE < rowCount)
            SearchTypedLookup(
                valueFields[SKL_VYROBCE], EV_SUPPLIER_CHOSEN, [this] { return OpenPickList(); },
                [this] { PickSupplier(); });
        break;
    }
    case EV_UNIT_VALUATION_LEFT: {
        // The price parameters are read from the database on each leave, so a change made in the
        // settings window counts the next time. With no current card nothing is worked out.
        std::unique_ptr<QuorvelDw> prices(source.OpenParamProdejCen());
        if (store && store->GetCurrentIndex() >= 0)
            SellingPriceByMode(store->GetCurrentIndex(), prices.get());
        break;
    }
    default:
        break;
    }
    QuorvelWndPageList::OnUniChar(code, repCnt, flags);
}

// --- Receipts and issues

void WndSeznamSkladovychPolozek::OpenLogistics() {
    auto* menu =
        new WndLogistikaMenu("Sklad - logistika", documentsFolder, manager.get(), this, stationStore);
    menu->ShowWindow(SW_SHOWNORMAL);
    menu->UpdateWindow();
    menu->CenterWindow();
    menu->settingsStore = settingsStore;
    // Only the window handle is kept, not the pointer, so that a menu the user has closed can be
    // recognised by its handle.
    logisticsMenu = menu->m_hWnd;
}

void WndSeznamSkladovychPolozek::OpenReceipts() {
    OpenMovements(1);
}

void WndSeznamSkladovychPolozek::OpenIssues() {
    OpenMovements(2);
}

void WndSeznamSkladovychPolozek::OpenMovements(int mode) {
    const bool receipts = mode == 1;
    // The access right is checked first, then that there is at least one card. Either refusal
    // returns before movementMode and the movement store change, so what was set by an earlier
    // opening stays in force.
    if (!CheckAccessRight(receipts ? gRightSkladovaPrijemkaRW : gRightSkladovaVydejkaRW,
                          receipts ? ACCESS_STOCK_RECEIPTS : ACCESS_STOCK_ISSUES, store, m_hWnd))
        return;
    if (!store || store->recordCount < 1) {
        ::MessageBox(m_hWnd, "Ve skladu není evidována ani jedna položka", "Průvodce - upozornění",
                     MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A filter may have left the list empty although the store has cards; the full list is shown
    // again so that there are cards to choose from.
    if (list.GetCount() == 0)
        ShowEveryRecord();
    // Stays set after the movement window closes. MovementStore, and the engine through
    // CardDisplay, rely on it to tell receipts from issues.
    movementMode = mode;
    // The first and last day of the period are two columns of one station record. The query
    // includes both days.
    const int first = WarehouseStationValue(stationStore, STATION_OBDOBI_SKLAD, 1);
    const int last = WarehouseStationValue(stationStore, STATION_OBDOBI_SKLAD, 2);
    // A reference to the member itself, so the delete, the null and the new store below all act on
    // receiptsStore or issuesStore, whichever the mode picked.
    QuorvelDw*& movements = receipts ? receiptsStore : issuesStore;
    delete movements;
    // Cleared before the query so that a failure while opening cannot leave the member pointing at
    // the deleted store, which the destructor would delete again.
    movements = nullptr;
    const char* query = receipts ? "SELECT * FROM SKLADPRIJEM WHERE DATUMPOHYBU >= ? AND DATUMPOHYBU <= ? "
                                   "ORDER BY DATUMPOHYBU, INDEXZAZNAMU"
                                 : "SELECT * FROM SKLADVYDEJ WHERE DATUMPOHYBU >= ? AND DATUMPOHYBU <= ? "
                                   "ORDER BY DATUMPOHYBU, INDEXZAZNAMU";
    // Both queries sort by date and then by key, so the latest movement is the last row.
    // TakeSupplierFromLatestReceipt depends on that order.
    movements = receipts ? source.OpenSkladPrijemQuery(query, {first, last})
                         : source.OpenSkladVydejQuery(query, {first, last});

    std::vector<CString> labels = {
        "Datum:",       "Kód skladu:", "Položka:",     "Kód dokladu:",    "Číslo dokladu:",
        "Faktura:",     "Dodavatel:",  "Množství:",    "Měrná jednotka:", "Cena za MJ:",
        "Cena celkem:", "Text:",       "Druh pohybu:", "Poznámka:",       "Prodejní cena této položky bude:"};
    if (!receipts) {
        // Receipts and issues share one column layout; only two captions differ, since an issue
        // goes to a customer and carries its own selling price.
        labels[POH_INDEXADRESY] = "Odběratel:";
        labels[POH_CENAZAMJPRODEJ] = "Prodejní cena za MJ:";
    }
    auto settingsText = [&](int record) {
        // A missing settings store or a record beyond its end gives an empty text instead of
        // reading past the records.
        return settingsStore && record < settingsStore->recordCount ? settingsStore->GetRecordTexts(record)[0]
                                                                    : CString();
    };
    // The four filled number lists have 15 entries each, as many as there are labels, so a column
    // added to the movement tables has to be added to all of them as well as to the labels.
    auto* window = new WndSkladPohybyPolozek(
        135, 220, 555, EV_MOVEMENT_CHOSEN, movements, this, stationStore, store,
        receipts ? "Příjem skladových položek" : "Výdej skladových položek", mode, settingsText(1),
        settingsText(2), labels, {3, 6, 0, 0, 6, 0, 0, 7, 0, 1, 1, 0, 0, 0, 1}, {},
        {10, 0, 25, 6, 10, 12, 25, 12, 6, 12, 12, 0, 0, 0, 12},
        {0, 2, 7, 8, 9, 10, 4, 5, 6, 14, 1, 3, 11, 12, 13},
        {3, 0, 7, PAGE_LIST_WHOLE_TEXT, 1, 1, 6, 0, 0, 1, 0, 0, 0, 0, 0});
    window->settingsStore = settingsStore;
    window->documentsFolder = documentsFolder;
    window->printLayout = printLayout;
    // Read from the station store again rather than taken from barcodeSupport, so a switch changed
    // in the meantime applies to the next movement window while this one keeps the mode it was
    // opened with.
    window->barcodeMode = WarehouseStationValue(stationStore, STATION_BARCODE_READER, 1) == 1 ? 1 : 0;
    window->ShowWindow(SW_SHOW);
    window->CenterWindow();
    const int tabStops[] = {43, 156, 209, 234, 287, 340, 390};
    window->SetListTabStops(7, tabStops);
    movementWindow = window->m_hWnd;
    BeginModalState();
}

WndSkladPohybyPolozek* WndSeznamSkladovychPolozek::OpenMovementWindow() const {
    // The handle is tested before it is turned into an object, and the dynamic_cast gives null if
    // it belongs to some other kind of window. Callers therefore have to expect null.
    return Open(movementWindow) ? dynamic_cast<WndSkladPohybyPolozek*>(CWnd::FromHandle(movementWindow))
                                : nullptr;
}

QuorvelDw* WndSeznamSkladovychPolozek::MovementStore() const {
    // Before the first opening of receipts or issues the mode is neither 1 nor 2 and the result is
    // null, which the callers check.
    return movementMode == 1 ? receiptsStore : movementMode == 2 ? issuesStore : nullptr;
}

int WndSeznamSkladovychPolozek::MovementCardKey() const {
    QuorvelDw* movements = MovementStore();
    // Without an open movement window, without rows, or with the position outside them there is no
    // current movement, and -1 is returned. A position counts in viewOrder, the displayed order.
    if (!Open(movementWindow) || !movements || movements->recordCount < 1 || movements->currentPosition < 0 ||
        movements->currentPosition >= movements->recordCount)
        return -1;
    const QuorvelDwRecord& movement = *movements->viewOrder[movements->currentPosition];
    return static_cast<int>(PageListCellNumber(*movements, movement, POH_INDEXPOLOZKY));
}

void WndSeznamSkladovychPolozek::ReloadMovementCard() {
    const int key = MovementCardKey();
    if (key < 0 || !store)
        return;
    // Reads just this one card from the database, where its balances may have changed since the
    // list was loaded.
    std::unique_ptr<QuorvelDw> fresh(source.OpenSkladI("SELECT * FROM SKLADI WHERE INDEXZAZNAMU = ?", {key}));
    const int position = store->FindPosition(key);
    // Only the derived cells are copied, so the other cells of the loaded card keep what they
    // hold. Both rows come from SKLADI and are indexed by the same cell numbers. If the card is
    // gone from the database or absent from the list, nothing is copied.
    if (fresh->recordCount > 0 && position >= 0)
        for (int cell : kDerivedCells) {
            store->viewOrder[position]->cells[cell] = fresh->viewOrder[0]->cells[cell];
            if (store->fbSql)
                store->fbSql->NoteStoredCell(key, cell);
        }
    fresh.reset();
    // The selection comes after the copy, so the detail fields show the new figures.
    SelectRecordByIndex(key);
    if (store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL)
        store->fbSql->ReloadCurrentRecord();
}

void WndSeznamSkladovychPolozek::TakeSupplierFromLatestReceipt() {
    if (!Open(movementWindow))
        return;
    // Also selects the movement's card, so that the write to SKL_VYROBCE further down lands on
    // that card and not on the one shown before.
    ReloadMovementCard();
    if (!receiptsStore || receiptsStore->currentPosition < 0 ||
        receiptsStore->currentPosition >= receiptsStore->recordCount)
        return;
    const QuorvelDwRecord& current = *receiptsStore->viewOrder[receiptsStore->currentPosition];
    const int item = static_cast<int>(PageListCellNumber(*receiptsStore, current, POH_INDEXPOLOZKY));
    // Walks from the end, so the first match is the latest receipt of the item. With rows for
    // items 5, 7, 5, 7 and the current row being the first, row 4 is passed over and row 3
    // supplies the firm.
    for (int p = receiptsStore->recordCount - 1; p >= 0; --p) {
        const QuorvelDwRecord& receipt = *receiptsStore->viewOrder[p];
        if (static_cast<int>(PageListCellNumber(*receiptsStore, receipt, POH_INDEXPOLOZKY)) != item)
            continue;
        const int firm = static_cast<int>(PageListCellNumber(*receiptsStore, receipt, POH_INDEXADRESY));
        // A negative key means the receipt names no firm. The card then keeps its supplier, and
        // older receipts are not searched, because the method returns after the first match either
        // way.
        if (firm >= 0) {
            CString text;
            text.Format("%d", firm);
            // The field is refreshed only after a successful write and with the text read back
            // from the store, so screen and card agree.
            if (WriteCardCell(SKL_VYROBCE, text))
                ShowTakenText(SKL_VYROBCE, store->GetCurrentRecord()[SKL_VYROBCE]);
        }
        return;
    }
}

// --- Settings windows

CWnd* WndSeznamSkladovychPolozek::PricesMenuOrSelf() {
    // The settings windows belong to the price menu when it is open and to this window otherwise;
    // the handle is tested because the menu may have been closed since.
    return extraMenu && ::IsWindow(extraMenu->m_hWnd) ? static_cast<CWnd*>(extraMenu)
                                                      : static_cast<CWnd*>(this);
}

void WndSeznamSkladovychPolozek::OpenValuationSettings() {
    auto* window = new WndNastaveniOceneniSkladovychPolozek("Nastavení způsobu oceňování", PricesMenuOrSelf(),
                                                            source.OpenParamSkladCen());
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->CenterWindow();
    settingsWindow = window->m_hWnd;
}

void WndSeznamSkladovychPolozek::OpenPriceSettings() {
    auto settingsText = [&](int record) {
        return settingsStore && record < settingsStore->recordCount ? settingsStore->GetRecordTexts(record)[0]
                                                                    : CString();
    };
    auto* window = new WndNastaveniProdejnichCen("Nastavení způsobu tvorby prodejních cen", settingsText(2),
                                                 settingsText(1), PricesMenuOrSelf());
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->CenterWindow();
    settingsWindow = window->m_hWnd;
}

// --- The engine

void WndSeznamSkladovychPolozek::UpdateCardsAfterMovement() {
    // Runs when the movement window reports a change. To find the cards concerned, the engine can
    // ask through CardDisplay for the mode and for the item the movement had before, as a movement
    // moved to another item touches two cards.
    engine->UpdateCardsAfterMovement();
}
// After a deletion the item can no longer be read from a row, which is why CardDisplay offers the
// key of the last removed movement.
void WndSeznamSkladovychPolozek::SetStavSkladuPoSmazaniPohybu() {
    engine->SetStavSkladuPoSmazaniPohybu();
}
void WndSeznamSkladovychPolozek::RecalcAllSellingPrices() {
    engine->RecalcAllSellingPrices();
}
void WndSeznamSkladovychPolozek::RecalcAllValuations() {
    engine->RecalcAllValuations();
}
void WndSeznamSkladovychPolozek::RecalcAllStockCards() {
    engine->RecalcAllStockCards();
}
double WndSeznamSkladovychPolozek::SellingPriceByMode(int key, QuorvelDw* paramProdejCen) {
    return engine->SellingPriceByMode(key, paramProdejCen);
}

// --- Hooks

void WndSeznamSkladovychPolozek::OnNewRecord() {
    // A new card starts with the VAT code "Z" when gVatPayer is 1 and with "N" for any other
    // value. The field shows the letter only if the cell could be written.
    const char* letter = Settings().gVatPayer == 1 ? "Z" : "N";
    if (WriteCardCell(SKL_SAZBA_DPH, letter) && SKL_SAZBA_DPH < rowCount)
        valueFields[SKL_SAZBA_DPH].SetWindowText(letter);
}

// Counts the card's movements and asks before anything goes: Yes deletes the card and its
// movements in one transaction (the base then removes the card from the list), No deletes
// nothing. A card without movements goes without a question.
void WndSeznamSkladovychPolozek::BeforeDeleteRecord() {
    // Cleared before any early return, so that a key left from an earlier deletion cannot make
    // AfterDeleteRecord report movements that were not removed this time.
    deletedCardKey = -1;
    if (!store)
        return;
    // Allowed unless something below objects: a failed count, the answer No or a failed commit
    // sets it to false, and the base must then leave the card in place.
    store->deleteAllowed = true;
    const int key = rememberedIndex;
    int counts[2] = {0, 0};
    {
        // The block ends the reading transaction before the question appears, so it is not held
        // open while the user thinks.
        std::unique_ptr<QuorvelFbTransaction> read = source.Begin();
        const char* tables[2] = {"SKLADPRIJEM", "SKLADVYDEJ"};
        for (int i = 0; i < 2; ++i) {
            CString statement;
            // A table name cannot be a query parameter, so it is put in from the fixed pair above;
            // the card key is passed as a parameter.
            statement.Format("SELECT COUNT(INDEXPOLOZKY) AS POCETVET, COUNT(VYBERZAZNAMU) AS VYBERZAZNAMU, "
                             "COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM %s WHERE INDEXPOLOZKY = ?",
                             tables[i]);
            std::vector<std::vector<QuorvelFbValue>> rows;
            // A failed count must not pass for zero, or the card would go without a question while
            // its movements stayed behind. The deletion is forbidden instead.
            if (read->Query(statement, {key}, rows) < 0) {
                store->deleteAllowed = false;
                return;
            }
            counts[i] = rows.empty() || rows[0].empty() ? 0 : static_cast<int>(FbNumber(rows[0][0]));
        }
    }
    // Nothing is deleted here in this case: deleteAllowed stays true and removing the card is left
    // to the base.
    if (counts[0] == 0 && counts[1] == 0)
        return;
    CString question;
    question.Format(
        "Sklad příjem obsahuje %d pohybů a sklad výdej %d pohybů této skladové položky\n   Smazat "
        "i příslušné příjmy a výdeje ze skladu?",
        counts[0], counts[1]);
    if (::MessageBox(m_hWnd, question, "Smazání souvisejících záznamů", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
        store->deleteAllowed = false;
        return;
    }
    std::unique_ptr<QuorvelFbTransaction> work = source.Begin();
    // The movements go before the card they refer to, and the single commit makes the three
    // deletions take effect together or not at all.
    work->Execute("DELETE FROM SKLADPRIJEM WHERE INDEXPOLOZKY = ?", {key});
    work->Execute("DELETE FROM SKLADVYDEJ WHERE INDEXPOLOZKY = ?", {key});
    work->Execute("DELETE FROM SKLADI WHERE INDEXZAZNAMU = ?", {key});
    if (!work->Commit()) {
        store->deleteAllowed = false;
        return;
    }
    // Set only after a successful commit; it is the sign for AfterDeleteRecord that movements went
    // with the card.
    deletedCardKey = key;
}

void WndSeznamSkladovychPolozek::AfterDeleteRecord() {
    // A card without movements, or a deletion that was refused, leaves the key at -1 and no
    // message appears. The key is cleared before the message box, so one deletion is reported
    // once.
    if (deletedCardKey < 0)
        return;
    deletedCardKey = -1;
    ::MessageBox(m_hWnd, "Všechny související záznamy byly odstraněny", "Smazání souvisejících záznamů",
                 MB_OK);
}

void WndSeznamSkladovychPolozek::OnCurrentRecordShown() {
    if (rowCount <= SKL_VYROBCE)
        return;
    // A supplier key without its row (or 0) names no supplier: the field stays empty rather than
    // showing the bare key.
    if (store && source.supplierStore && store->currentPosition >= 0 &&
        store->currentPosition < store->recordCount) {
        const int supplier = static_cast<int>(
            PageListCellNumber(*store, *store->viewOrder[store->currentPosition], SKL_VYROBCE));
        // Covers both cases: a key of 0 or less is never looked up, and a positive key must be
        // found in the window's own supplier store.
        if (supplier <= 0 || source.supplierStore->FindPosition(supplier) < 0)
            valueFields[SKL_VYROBCE].SetWindowText("");
    }
    // Takes the text already shown in the unit field and repeats it beside the minimum and the
    // ratio, so the two labels follow the card on each change of record. A label whose row was
    // missing has no window and is skipped.
    const CString unit = valueFields[SKL_MERNAJEDNOTKA].GetText();
    for (QuorvelCLabel* field : {&minimumUnit, &ratioUnit})
        if (field->m_hWnd)
            field->SetWindowText(unit);
}

// Left empty on purpose of the hook: this window adds nothing to what the base paints.
void WndSeznamSkladovychPolozek::PaintExtra(CDC*) {}

} // namespace QuorvelUniDLL
