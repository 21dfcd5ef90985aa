#pragma once
// The warehouse panel: the entry into the warehouse that the main window opens. Seven buttons
// open the stock cards, the customers and suppliers of the warehouse, the documents folder of its
// printouts, the manual and the barcode settings. The panel keeps its own database manager and
// the stores these windows work on; while it is open its owner is in the frame's modal state.
// Created with new; it deletes itself when its window is destroyed. GUI thread only.
#include "lists/QuorvelWndPageList.h"
#include "plat/wnd.h"
#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

// The layout from the application's five warehouse window values, held in the order Top, Left,
// Right, LineStep, Bottom.
PrintLayout PrintLayoutFromParams(const int params[5]);

// Event codes of the warehouse windows.
constexpr int EV_REOPEN_STOCK_CARDS = 3636;

// Command ids of the panel's buttons.
enum WarehousePanelButton {
    PANEL_STOCK_CARDS = 100,
    PANEL_CLOSE = 105,
    PANEL_DOCUMENTS = 107,
    PANEL_SUPPLIERS = 108,
    PANEL_CUSTOMERS = 109,
    PANEL_MANUAL = 110,
    PANEL_CODE_SETTINGS = 111,
};

class WndSkladPanel : public CFrameWnd {
public:
    // Only the title texts and a hidden window without owner (the about box reads the texts).
    WndSkladPanel();
    // The panel of the company: its manager and empty stores, the shown window, the owner in the
    // modal state. When the database did not give the stores (its box shown) no window is made:
    // m_hWnd stays empty and the caller deletes the object.
    WndSkladPanel(CString warehouseFolder, CString databaseName, CString databasePath, CWnd* owner);
    ~WndSkladPanel() override;

    // The manager from the database folder and file, the login texts and the three empty stores.
    void ConnectDataSource();
    // True when the database gave the three stores.
    bool DataSourceRead() const;
    void CreateToolTips();

    // The stock card window on every card by name, with labels of the company's currency and
    // price categories.
    void OpenStockCards();
    // The customer address book of the warehouse.
    void OpenCustomers();
    // The supplier list "Výrobci" with its printout "Kontakty - výrobci".
    void OpenSuppliers();
    // The folder "Sklad\Dokumenty" of the company's data folder, or guidance when it is missing.
    void OpenDocumentsFolder();
    // "help\index.htm".
    void OpenManual();
    // The barcode settings window over the station store.
    void OpenCodeSettings();
    // Destroys the panel; its owner leaves the modal state and gets the focus.
    void ClosePanel();

    // The 20 detail labels of a stock card for the currency and the price-category store.
    static std::vector<CString> StockCardLabels(const CString& currency, QuorvelDw* priceCategories);

    CString warehouseFolder;
    CString companyFolder;
    CWnd* owner = nullptr;
    CaptionStrings captions;
    StockDataSource dataSource;
    QuorvelDw* settingsStore = nullptr; // not owned
    QuorvelDw* stationStore = nullptr;  // not owned
    PrintLayout printLayout;
    QuorvelFBManagerCore* manager = nullptr;
    QuorvelGDI* gdi = nullptr;
    CString currencyText;
    QuorvelToolTipCtrl toolTips;
    int openedFromMainWindow = 0;
    RECT windowRect{0, 0, 0, 0};
    // The windows last opened (they delete themselves: read them only while their handle lives).
    CWnd* cardWindow = nullptr;
    CWnd* codeSettingsWindow = nullptr;
    CWnd* supplierList = nullptr;
    CWnd* customerList = nullptr;
    CString databaseName;
    CString databasePath;
    QuorvelCButton stockCardsButton, customersButton, suppliersButton, documentsButton, manualButton,
        codeSettingsButton, closeButton;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    HWND cardWindowHandle_ = nullptr;
    HWND supplierListHandle_ = nullptr;
    void SetTitleTexts();
    QuorvelDw* StoreOfSettings(int record) const;
    CString SettingsText(int record) const;
};

} // namespace QuorvelUniDLL
