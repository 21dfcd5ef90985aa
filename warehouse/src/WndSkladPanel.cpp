// The warehouse panel: its buttons and keys, its data source and the windows it opens.
#include "warehouse/WndSkladPanel.h"

#include <filesystem>
#include <memory>

#include "codelists/AdresyMorvanikaWndModul.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "ui/FrameworkIcons.h"
#include "warehouse/WndNastaveniSkladBarcode.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

constexpr int SUPPLIER_LIST_CHOSEN = 1507;

// One row for each button. The button is a pointer to member, so the table needs no panel to
// exist; OnCreate joins it to the panel with this->*.
struct PanelButtonSpec {
    QuorvelCButton WndSkladPanel::*button;
    UINT id;
    const char* caption;
    RECT rect;
    DWORD extraStyle;
};

// The letter in a caption is matched by hand in OnChar, and the id in OnCommand: a new button
// needs its row here and a case in both. Rectangles are client coordinates; the last button spans
// the two columns, from 20 to 325.
const PanelButtonSpec kButtons[] = {
    {&WndSkladPanel::stockCardsButton, PANEL_STOCK_CARDS, "Skladové položky ( S )", {20, 20, 160, 55}, 0},
    {&WndSkladPanel::customersButton, PANEL_CUSTOMERS, "Odběratelé ( O )", {20, 60, 160, 95}, 0},
    {&WndSkladPanel::suppliersButton, PANEL_SUPPLIERS, "Dodavatelé ( D )", {20, 100, 160, 135}, 0},
    {&WndSkladPanel::documentsButton, PANEL_DOCUMENTS, "Dokumenty ( K )", {185, 20, 325, 55}, 0},
    {&WndSkladPanel::manualButton, PANEL_MANUAL, "Manuál ( M )", {185, 60, 325, 95}, 0},
    {&WndSkladPanel::codeSettingsButton, PANEL_CODE_SETTINGS, "Nastavení ( N )", {185, 100, 325, 135}, 0},
    {&WndSkladPanel::closeButton, PANEL_CLOSE, "Zavřít ( ESC )", {20, 140, 325, 175}, 0},
};

// A store deleted through the pointer that held it.
void Release(QuorvelDw*& store) {
    // The pointer comes by reference, so the caller's own copy is cleared and a second release
    // does nothing.
    delete store;
    store = nullptr;
}

} // namespace

// The five values come in the order top, left, right, line step, bottom. The array arrives as a
// bare pointer, so the caller must supply all five.
PrintLayout PrintLayoutFromParams(const int params[5]) {
    PrintLayout layout;
    layout.top = params[0];
    layout.left = params[1];
    layout.right = params[2];
    layout.lineStep = params[3];
    layout.bottom = params[4];
    return layout;
}

// Makes a panel without an owner or a data source. The title texts are set before Create because
// the window takes its title from them.
WndSkladPanel::WndSkladPanel() {
    SetTitleTexts();
    Create(nullptr, captions.string4, WS_OVERLAPPEDWINDOW, RECT{0, 0, 0, 0}, nullptr);
}

WndSkladPanel::WndSkladPanel(CString warehouseFolderIn, CString databaseNameIn, CString databasePathIn,
                             CWnd* ownerIn)
    : warehouseFolder(warehouseFolderIn), databaseName(databaseNameIn), databasePath(databasePathIn) {
    SetTitleTexts();
    ConnectDataSource();
    // Stores the database could not give (their box told why) leave no panel to work in: no
    // window is made, and the opener deletes the object.
    if (!DataSourceRead())
        return;
    owner = ownerIn;
    openedFromMainWindow = 1;
    // Create runs OnCreate before it returns, so the buttons exist when CreateToolTips attaches
    // the tips below.
    Create(nullptr, captions.string4, WS_OVERLAPPEDWINDOW, RECT{180, 160, 545, 395}, owner);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    CenterWindow();
    CreateToolTips();
    // The owner is disabled while the panel is open; the destructor is the counterpart.
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
        frame->BeginModalState();
}

WndSkladPanel::~WndSkladPanel() {
    delete gdi;
    gdi = nullptr;
    // The stock store goes before the supplier store because its relatedStore points at it, and
    // the manager goes after the stores that were opened through it.
    Release(dataSource.stockStore);
    Release(dataSource.supplierStore);
    Release(dataSource.customerStore);
    delete manager;
    manager = nullptr;
    if (openedFromMainWindow != 1)
        return;
    // The owner's window may have gone first. EndModalState is called only on a frame that is in
    // the modal state, since the framework counts the begins and ends.
    if (owner && ::IsWindow(owner->m_hWnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
        owner->SetActiveWindow();
        owner->SetFocus();
    }
}

bool WndSkladPanel::DataSourceRead() const {
    for (const QuorvelDw* store : {dataSource.customerStore, dataSource.supplierStore, dataSource.stockStore})
        if (!store || (store->fbSql && store->fbSql->readFailed))
            return false;
    return true;
}

void WndSkladPanel::SetTitleTexts() {
    captions.string1 = "verze 6.0";
    captions.string2 = "Morvanika Sklad";
    captions.string3 = "4.5.2016";
    captions.string4 = "Sklad - ovládací panel";
}

void WndSkladPanel::ConnectDataSource() {
    // The manager must be handed to the data source before the first Open.
    manager = new QuorvelFBManagerCore(databasePath, databaseName);
    manager->LoadServerName();
    dataSource.SetManager(manager);
    // The three queries ask only for the record with index -1. The whole tables are read when a
    // window needs them: OpenStockCards, OpenSuppliers and OpenCustomers replace these stores.
    dataSource.customerStore = dataSource.Open(
        "Adresy", "SELECT NAZEVFIRMY,VYBERZAZNAMU, INDEXZAZNAMU FROM ADRESY WHERE INDEXZAZNAMU = -1");
    dataSource.supplierStore = dataSource.Open(
        "Vyrobci", "SELECT NAZEVVYROBCE,VYBERZAZNAMU, INDEXZAZNAMU  FROM VYROBCI WHERE INDEXZAZNAMU = -1");
    dataSource.stockStore = dataSource.Open(
        "SkladI", "SELECT NAZEV,VYBERZAZNAMU, INDEXZAZNAMU  FROM SKLADI  WHERE INDEXZAZNAMU = -1");
    // Column 4 of a stock record is the key into the supplier store, and the supplier's column 0
    // is shown in its place. The link is a plain pointer: whoever replaces either store must set
    // it again, as OpenStockCards and OpenSuppliers do.
    dataSource.stockStore->relatedStore[0] = dataSource.supplierStore;
    dataSource.stockStore->relationShownColumn[0] = 0;
    dataSource.stockStore->relationKeyColumn[0] = 4;
    dataSource.stockStore->relationOn[0] = 1;
}

int WndSkladPanel::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    gdi = new QuorvelGDI();
    for (const PanelButtonSpec& spec : kButtons) {
        QuorvelCButton& button = this->*spec.button;
        button.Create(spec.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | spec.extraStyle, spec.rect, this,
                      spec.id);
        button.SetFont(&gdi->screenFonts[2]);
        button.backgroundColor = gdi->colors[9];
    }
    // The supplier list and the address book take their icon from the one set here.
    SetIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(WAREHOUSE_ICON_ID) : nullptr, TRUE);
    return 0;
}

void WndSkladPanel::CreateToolTips() {
    toolTips.Create(this);
    toolTips.SetDelayTime(TTDT_AUTOMATIC, 1000);
    AddControlToolTip("Otevře skladovou evidenci", &stockCardsButton, &toolTips);
    AddControlToolTip("Správa odběratelů", &customersButton, &toolTips);
    AddControlToolTip("Správa dodavatelů", &suppliersButton, &toolTips);
    AddControlToolTip("Otevře složku s vystavenými dokumenty", &documentsButton, &toolTips);
    AddControlToolTip("Zavře ovládací panel skladu", &closeButton, &toolTips);
}

void WndSkladPanel::OnPaint() {
    // The paint DC is made before the gdi test, because its construction validates the window;
    // leaving without it would bring WM_PAINT again and again.
    CPaintDC dc(this);
    GetWindowRect(&windowRect);
    if (!gdi)
        return;
    RECT client;
    GetClientRect(&client);
    dc.FillRect(&client, &gdi->brushes[5]);
    const int width = windowRect.right - windowRect.left;
    const int height = windowRect.bottom - windowRect.top;
    CBrush* old = dc.SelectObject(&gdi->brushes[15]);
    // For the size set in the constructor, 365 by 235, the frame runs to 335 and 185, which is 10
    // pixels beyond the last button edges at 325 and 175.
    dc.Rectangle(10, 10, width - 30, height - 50);
    dc.SelectObject(old);
}

BOOL WndSkladPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case PANEL_STOCK_CARDS:
        OpenStockCards();
        return TRUE;
    case PANEL_CUSTOMERS:
        OpenCustomers();
        return TRUE;
    case PANEL_SUPPLIERS:
        OpenSuppliers();
        return TRUE;
    case PANEL_DOCUMENTS:
        OpenDocumentsFolder();
        return TRUE;
    case PANEL_MANUAL:
        OpenManual();
        return TRUE;
    case PANEL_CODE_SETTINGS:
        OpenCodeSettings();
        return TRUE;
    case PANEL_CLOSE:
        ClosePanel();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void WndSkladPanel::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        // The base handler is left out: the frame object deletes itself with its window.
        ClosePanel();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

// The letters come as characters, from the frame itself and forwarded by the buttons.
void WndSkladPanel::OnChar(UINT ch, UINT repCnt, UINT flags) {
    // WM_CHAR carries the letter with Shift and Caps Lock applied, so both cases are listed.
    switch (ch) {
    case 'S':
    case 's':
        OpenStockCards();
        return;
    case 'O':
    case 'o':
        OpenCustomers();
        return;
    case 'D':
    case 'd':
        OpenSuppliers();
        return;
    case 'K':
    case 'k':
        OpenDocumentsFolder();
        return;
    case 'M':
    case 'm':
        OpenManual();
        return;
    case 'N':
    case 'n':
        OpenCodeSettings();
        return;
    default:
        CFrameWnd::OnChar(ch, repCnt, flags);
    }
}

void WndSkladPanel::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code == EV_REOPEN_STOCK_CARDS) {
        OpenStockCards();
        return;
    }
    CFrameWnd::OnUniChar(code, repCnt, flags);
}

std::vector<CString> WndSkladPanel::StockCardLabels(const CString& currency, QuorvelDw* priceCategories) {
    auto category = [&](int record) {
        // A missing store or record gives an empty label: with two price categories, category(2)
        // is empty.
        if (!priceCategories || record >= priceCategories->recordCount)
            return CString();
        return priceCategories->GetRecordTexts(record)[0];
    };
    auto withCurrency = [&](const char* format) {
        CString text;
        text.Format(format, currency.GetString());
        return text;
    };
    // Stays empty when there is no first category; with the currency "Kč" and a category "A" it
    // reads "Prodejní cena Kč: A".
    CString price1;
    if (priceCategories && priceCategories->recordCount > 0)
        price1.Format("Prodejní cena %s: %s", currency.GetString(), category(0).GetString());
    return {"Název:",
            "Jednotka:",
            "Sazba DPH:",
            "Kategorie:",
            "Výrobce:",
            "Poznámka:",
            price1,
            category(1),
            category(2),
            "Spotřeba MJ:",
            withCurrency("Prodej v %s:"),
            withCurrency("Ocenění %s:"),
            "Nákup MJ:",
            withCurrency("Nákup v %s:"),
            "Stav skladu MJ:",
            "Skladové minimum:",
            "Měrná jednotka B",
            "to je:",
            withCurrency("Stav skladu %s:"),
            "Kód:"};
}

QuorvelDw* WndSkladPanel::StoreOfSettings(int record) const {
    // Null stands for a missing store and for a missing record alike, and SettingsText turns both
    // into an empty string.
    return settingsStore && record < settingsStore->recordCount ? settingsStore : nullptr;
}

CString WndSkladPanel::SettingsText(int record) const {
    QuorvelDw* store = StoreOfSettings(record);
    return store ? store->GetRecordTexts(record)[0] : CString();
}

void WndSkladPanel::OpenStockCards() {
    // This store and the price categories below are read only for the currency and the labels,
    // which are copies, so both are deleted when the method ends.
    std::unique_ptr<QuorvelDw> paramFaktura(dataSource.Open("ParamFaktura", "SELECT * FROM PARAMFAKTURA"));
    currencyText = paramFaktura->recordCount > 0 && paramFaktura->columnCount > 1
                       ? paramFaktura->GetRecordTexts(0)[1]
                       : CString();
    std::unique_ptr<QuorvelDw> priceCategories(dataSource.Open("KategorieCen", "SELECT * FROM KATEGORIECEN"));
    std::vector<CString> labels = StockCardLabels(currencyText, priceCategories.get());
    // Kinds, fields and columnKinds have 20 entries each, like the labels. Entry 2 of fields is 6,
    // which puts the price third in the list, after name and unit.
    std::vector<int> kinds = {0, 0, 2, 0, 0, 0, 1, 1, 1, 7, 1, 1, 7, 1, 7, 7, 0, 7, 1, 0};
    std::vector<int> fields = {0, 1, 6, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    std::vector<int> widths(SKL_CELL_COUNT, 0);
    widths[SKL_NAZEV] = 33;
    widths[SKL_MERNAJEDNOTKA] = 4;
    widths[SKL_PRODCENA1] = 10;
    // The unit stays whole in its cell, drawn smaller where it is long.
    std::vector<int> columnKinds = {
        0, PAGE_LIST_WHOLE_TEXT, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};

    // The previous window's store goes first; a window still open on it is closed before.
    if (::IsWindow(cardWindowHandle_))
        CWnd::FromHandle(cardWindowHandle_)->DestroyWindow();
    Release(dataSource.stockStore);
    Release(dataSource.supplierStore);
    dataSource.stockStore = dataSource.Open("SkladI", "SELECT * FROM SKLADI ORDER BY NAZEV");
    dataSource.supplierStore = dataSource.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE");
    // The relation belonged to the released store, so it is set on the new one before the window
    // below is built on it.
    dataSource.stockStore->relatedStore[0] = dataSource.supplierStore;
    dataSource.stockStore->relationShownColumn[0] = 0;
    dataSource.stockStore->relationKeyColumn[0] = 4;
    dataSource.stockStore->relationOn[0] = 1;

    auto* window = new WndSeznamSkladovychPolozek(dataSource.stockStore, 135, 350, 355, 9999, this,
                                                  warehouseFolder, SettingsText(1), SettingsText(2), labels,
                                                  kinds, {}, widths, fields, columnKinds);
    cardWindow = window;
    // The handle is kept beside the pointer because IsWindow can test it after the window object
    // has gone.
    cardWindowHandle_ = window->m_hWnd;
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->CenterWindow();
    // Name, unit and price: the unit's cell holds a unit of twelve characters at half its size.
    const int tabStops[] = {136, 170, 2000};
    // The third stop lies far beyond the list's right edge, so the columns after the price stay
    // out of sight; setting stops does not redraw a list box, hence the Invalidate.
    window->list.SetTabStops(3, tabStops);
    window->list.Invalidate();
    window->SetPanelStores(settingsStore, stationStore);
    window->list.SetFocus();
    window->printLayout = printLayout;
    window->currencyText = currencyText;
    BeginModalState();
}

void WndSkladPanel::OpenSuppliers() {
    // A second call must not release the store under a list that still shows it.
    if (::IsWindow(supplierListHandle_))
        return;
    // The card window's store relates to this store: a supplier list is not opened beside it.
    Release(dataSource.supplierStore);
    dataSource.supplierStore = dataSource.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE");
    // The stock store still points at the released supplier store; only the pointer changes, the
    // rest of the relation stays.
    if (dataSource.stockStore)
        dataSource.stockStore->relatedStore[0] = dataSource.supplierStore;
    std::vector<CString> labels = {
        "Název firmy:", "Jméno zástupce:", "Ulice, číslo domu:", "PSČ:", "Obec:", "Telefon, fax:",
        "Poznámka:",    "E-mail:",         "www stránky:"};
    std::vector<int> kinds = {0, 0, 0, 0, 0, 0, 0, 8, 9};
    // Widths go by record field: name, representative and town get one. The two stops set below
    // start the second and third of these columns.
    std::vector<int> widths(9, 0);
    widths[0] = 20;
    widths[1] = 16;
    widths[4] = 20;
    auto* list =
        new QuorvelWndPageList(160, 320, 340, SUPPLIER_LIST_CHOSEN, dataSource.supplierStore, this, labels,
                               kinds, {}, widths, {0, 1, 4, 5, 6, 7, 8, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    supplierList = list;
    supplierListHandle_ = list->m_hWnd;
    list->ShowWindow(SW_SHOWNORMAL);
    list->UpdateWindow();
    list->CenterWindow();
    const int tabStops[] = {90, 160};
    list->list.SetTabStops(2, tabStops);
    list->list.Invalidate();
    list->SetExportButtonMode(1);
    list->SetDetailPanelFrame(20, 20, 525, 285);
    list->SetWindowText("Výrobci");
    list->setSestava("Kontakty - výrobci", {"FIRMA", "JMÉNO", "KONTAKT", "MÍSTO"}, {1, 2, 6, 5}, 13);
    list->SetSestavaOffsets({10});
    list->SetIcon(GetIcon(TRUE), TRUE);
    BeginModalState();
}

void WndSkladPanel::OpenCustomers() {
    // The warehouse address book is a window of the code lists; it opens over the customer store.
    Release(dataSource.customerStore);
    dataSource.customerStore = dataSource.Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    AdresyMorvanikaWndModul* book =
        OpenWarehouseAddressBook(this, dataSource.customerStore, databasePath, databaseName);
    book->SetIcon(GetIcon(TRUE), TRUE);
    customerList = book;
}

void WndSkladPanel::OpenDocumentsFolder() {
    // The folder name is appended as it stands, so companyFolder must end with a backslash.
    const CString path = companyFolder + "Sklad\\Dokumenty";
    std::error_code error;
    // With the error code given, a missing folder or a failed test yields false instead of an
    // exception, and the message below is shown.
    if (std::filesystem::is_directory(plat::NativePath(path.GetString()), error)) {
        ShellExecute(m_hWnd, "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED);
        return;
    }
    ::MessageBox(m_hWnd,
                 "Složka dokumenty je zatím prázdná. Do této složky se automaticky archivují stejnopisy "
                 "tiskových sestav po zobrazení jejich náhledu pro tisk.",
                 "Průvodce", MB_OK | MB_ICONINFORMATION);
}

void WndSkladPanel::OpenManual() {
    ShellExecute(m_hWnd, "open", "help\\index.htm", nullptr, nullptr, SW_SHOWNORMAL);
}

void WndSkladPanel::OpenCodeSettings() {
    auto* window = new WndNastaveniSkladBarcode("Nastavení systému kódů", this, stationStore);
    codeSettingsWindow = window;
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->CenterWindow();
}

void WndSkladPanel::ClosePanel() {
    // The destruction ends the owner's modal state and gives it the focus.
    DestroyWindow();
}

} // namespace QuorvelUniDLL
