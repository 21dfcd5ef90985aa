#pragma once
// The stock card window: the list-and-edit window of the stock cards (SKLADI) and the hub of the
// warehouse. Besides the paged list it has the look-ups of the unit, VAT rate, category, supplier
// and second unit, the filters of the list by supplier, unit and category, the receipts, issues
// and logistics commands, the report and prices menus, and a dispatcher of the codes its children
// post. The valuation engine keeps the derived cells of the cards. The warehouse panel opens it
// and is in the frame's modal state while it is open. GUI thread only; it deletes itself.
#include <memory>

#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/kbd.h"
#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelInputBox.h"
#include "warehouse/StockTables.h"
#include "warehouse/StockValuationEngine.h"
#include "warehouse/WndSkladPanel.h"

namespace QuorvelUniDLL {

// The card whose key was current when the stock card window or the stock pick list last closed;
// -1 for none. Both select it when they open.
extern int gLastStockCardIndex;
// The own company's name printed at the head of warehouse printouts; "*" until a stock card
// window reads it.
extern CString gPrintCompanyName;

// Controls and codes of the stock card window.
enum StockCardControl {
    CARD_PICK_CATEGORY = 101,
    CARD_PICK_SUPPLIER = 102,
    CARD_PICK_UNIT = 103,
    CARD_PICK_VAT = 104,
    CARD_RECEIPTS = 107,
    CARD_ISSUES = 108,
    CARD_REPLENISHMENT = 109,
    CARD_PICK_SECOND_UNIT = 110,
    CARD_FILTER_SUPPLIER = 111,
    CARD_FILTER_UNIT = 112,
    CARD_FILTER_CATEGORY = 113,
    CARD_LOGISTICS = 114,
    CARD_SHOW_ALL = 115,
};
enum StockCardCode {
    EV_UNIT_CHOSEN = 2020,
    EV_CATEGORY_CHOSEN = 2021,
    EV_SUPPLIER_CHOSEN = 2022,
    EV_SUPPLIER_FILTER_CHOSEN = 2025,
    EV_MOVEMENT_CHANGED = 2026,
    EV_CATEGORY_FILTER_CHOSEN = 2027,
    EV_SECOND_UNIT_CHOSEN = 2028,
    EV_MOVEMENT_FIRM_CHOSEN = 2030,
    EV_UNIT_FILTER_CHOSEN = 2031,
    EV_MOVEMENT_DELETED = 2032,
    EV_VAT_CHOSEN = 2034,
    EV_LOGISTICS_STOCK_RECEIPT = 3301,
    EV_LOGISTICS_STOCK_ISSUE = 3302,
    EV_REOPEN_RECEIPTS = 3637,
    EV_REOPEN_ISSUES = 3638,
    EV_EDIT_UNITS = 5006,
    EV_EDIT_CATEGORIES = 5007,
    EV_EDIT_SUPPLIERS = 5009,
    EV_RECALC_SELLING_PRICES = 5060,
    EV_RECALC_VALUATIONS = 5061,
    EV_MOVEMENT_CARD_CHOSEN = 7000,
    EV_MOVEMENT_CHOSEN = 7001,
    EV_VALUATION_SETTINGS = 8011,
    EV_PRICE_SETTINGS = 8012,
    EV_RECALC_ALL_CARDS = 8013,
    EV_UNIT_VALUATION_LEFT = 8050,
    EV_SUPPLIER_FIELD_LEFT = 8051,
};

class WndSkladPohybyPolozek;

class WndSeznamSkladovychPolozek : public QuorvelWndPageList {
public:
    // The window over the card store (not owned: the panel's), its own manager from the database
    // folder and file, its stores, controls, menus and the card gLastStockCardIndex selected.
    WndSeznamSkladovychPolozek(QuorvelDw* cards, int labelWidth, int valueWidth, int listWidth,
                               int chooseCode, CWnd* owner, CString warehouseFolder, CString databaseName,
                               CString databasePath, std::vector<CString> labels, std::vector<int> kinds,
                               std::vector<int> plainRows, std::vector<int> columnWidths,
                               std::vector<int> columnFields, std::vector<int> columnKinds);
    ~WndSeznamSkladovychPolozek() override;

    // The manager and the code-list stores; the warehouse settings into the globals.
    void OpenWindowStores();
    // Holds both stores; reads the company name and, with barcode support on, switches the
    // list's barcode search over the card code and the code field to the US layout.
    void SetPanelStores(QuorvelDw* settings, QuorvelDw* station);

    // --- Commands.
    void OpenReceipts();
    void OpenIssues();
    // The logistics menu over this window's connection, documents folder and station store.
    void OpenLogistics();
    void PickUnit();
    void PickSecondUnit();
    void PickVatRate();
    void PickCategory();
    void PickSupplier();
    void FilterBySupplier();
    void FilterByUnit();
    void FilterByCategory();
    // "Editace (F7)" of the open pick list: the code list over the pick list's table, owned by the
    // pick list, which stays disabled until the code list closes. Nothing without an open pick list.
    void EditUnits();
    void EditCategories();
    void EditSuppliers();

    // --- Chosen values; each writes the one column and keeps the old value when that fails.
    void TakeUnit();
    void TakeSecondUnit();
    void TakeVatCode();
    void TakeCategory();
    void TakeSupplier();
    void ApplySupplierFilter();
    void ApplyUnitFilter();
    void ApplyCategoryFilter();
    void TakeSupplierFromLatestReceipt();

    // --- The settings windows of the prices menu (8011, 8012), owned by the menu while it is open.
    void OpenValuationSettings();
    void OpenPriceSettings();
    CWnd* PricesMenuOrSelf();
    HWND settingsWindow = nullptr;

    // --- The engine's operations on this window's cards.
    void UpdateCardsAfterMovement();
    void SetStavSkladuPoSmazaniPohybu();
    void RecalcAllSellingPrices();
    void RecalcAllValuations();
    void RecalcAllStockCards();
    double SellingPriceByMode(int key, QuorvelDw* paramProdejCen);

    // --- Reports (defined in warehouseprint/): the report codes, the period and valuation-date
    // prompts, the documents folder and the printouts of the listed cards.
    // Runs a report code of the overview menu or the list; false for a code that is no report's.
    bool RunReportCode(UINT code);
    // The two checks of the stock-card and period reports; false after the check's message.
    bool CheckReportCards();
    void RequestBriefStockCard();
    void RequestFullStockCard();
    void AskReportPeriod(int kind);
    void RunPeriodReport();
    void AskValuationDate();
    // The valuation-date box accepted: a calendar date becomes gTodayYmd and the valuation at that
    // date runs; any other text is refused with the box's prompt and the box stays open.
    void TakeValuationDate();
    void OpenDocumentsFolder();
    void PrintPriceListS1();
    void PrintPriceListD1();
    void PrintPriceListD2();
    void PrintPriceListComplete();
    void PrintCurrentStockValuation();
    void PrintStockValuationAtDate();
    void PrintReplenishmentList();
    void PrintStockCardBrief();
    void PrintStockCardFull();
    void PrintMarginsForCategory(const CString& category);
    void PrintMarginsAllCategories();

    // --- Period reports and inventory lists (defined in warehouseprint/): the menu codes 3009-3011,
    // 3016, 3028, 3029 and 3036-3043; false for another code.
    bool RunPeriodReportCode(UINT code);
    void PrintPurchaseSalesRecap();
    void PrintMonthlyPurchases();
    void PrintMonthlySales();
    void PrintMonthlyBalance();
    // The order is a TurnoverSortMode: 1 by the firm's name, any other by the amount descending.
    void PrintPurchasesBySupplier(int sortMode);
    void PrintSalesByCustomer(int sortMode);
    void PrintMarketingByCustomer(int sortMode);
    void PrintPeriodInventory();
    void PrintPeriodInventoryShort();
    void PrintInventoryAtDate();
    void PrintInventoryAtDateShort();

    // --- Hooks.
    void OnNewRecord() override;
    void BeforeDeleteRecord() override;
    void AfterDeleteRecord() override;
    void OnCurrentRecordShown() override;
    void PaintExtra(CDC* dc) override;

    // The movements of the last receipts or issues command; nullptr before the first.
    QuorvelDw* MovementStore() const;
    // The open movement window; nullptr when none is open.
    WndSkladPohybyPolozek* OpenMovementWindow() const;
    // The card of the current movement in the open movement window; -1 without one.
    int MovementCardKey() const;
    // Copies the derived cells of the current movement's card afresh into the listed card.
    void ReloadMovementCard();

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    StockDataSource source;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::unique_ptr<StockDisplay> display;
    std::unique_ptr<StockValuationEngine> engine;
    QuorvelDw* categoryPickStore = nullptr;
    QuorvelDw* receiptsStore = nullptr;
    QuorvelDw* issuesStore = nullptr;
    QuorvelDw* settingsStore = nullptr; // not owned
    QuorvelDw* stationStore = nullptr;  // not owned
    CString documentsFolder;
    CString companyName = "Název firmy, ulice 123, 123 45 Město, tel: 789 456 123";
    CString currencyText;
    PrintLayout printLayout;
    int movementMode = 0;
    int pendingReport = 0;
    PeriodPromptHolder periodPrompt;             // the open period prompt of AskReportPeriod
    QuorvelInputBox* valuationDateBox = nullptr; // the last box of AskValuationDate
    // The open child windows, by handle: a child that closed is no longer a window.
    HWND movementWindow = nullptr;
    HWND logisticsMenu = nullptr;
    HWND pickList = nullptr;
    HWND editor = nullptr;
    CWnd* refocusField = nullptr;
    HKL savedLayout = nullptr;
    int barcodeSupport = 0;
    // Cells of the card deleted last, kept while its delete runs.
    int deletedCardKey = -1;
    int deletedReceipts = 0;
    int deletedIssues = 0;

    QuorvelCButton unitButton, vatButton, categoryButton, supplierButton, secondUnitButton;
    QuorvelCButton receiptsButton, issuesButton, logisticsButton, replenishmentButton;
    QuorvelCButton supplierFilterButton, unitFilterButton, categoryFilterButton, showAllButton;
    CStatic nameHeading, unitHeading, priceHeading;
    QuorvelCLabel minimumUnit, ratioUnit;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* oldWnd) override;

private:
    void CreateControls();
    void SetFieldModes();
    void CreateCardToolTips();
    void InstallMenus();
    void OpenMovements(int mode);
    // The "TIP" box when the store has no card; true when there is a card.
    bool HasCardOrTip(const char* text);
    // The open pick list; nullptr once it closed.
    QuorvelDataComboWnd* OpenPickList() const;
    QuorvelDataComboWnd* OpenPick(const char* caption, QuorvelDw* pickStore, int chosen, int edit,
                                  int column2, int tabStop, CWnd* refocus);
    // Writes the text (or key) into a card position and its column; false after the failed
    // write, with the old cell back.
    bool WriteCardCell(int position, const CString& text);
    void ShowTakenText(int row, const CString& text);

    QuorvelDw* panelSuppliers_ = nullptr; // the card store's related store before this window

public:
    static bool Open(HWND window) { return window && ::IsWindow(window); }
};

} // namespace QuorvelUniDLL
