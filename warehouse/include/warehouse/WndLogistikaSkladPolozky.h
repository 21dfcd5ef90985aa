#pragma once
// The records window of one logistics register: the paged list of the register's records of the
// period with look-ups of the item, the document number and the partners, the recomputation of
// the derived cells, filters by item, partner and document, the period, the printouts (delivery
// document, journal, inventory) and help. The register store belongs to the menu, which is in its
// frame's modal state while the window is open. GUI thread only; it deletes itself.

#include <functional>
#include <memory>

#include "app/AppGlobals.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "store/DateInt.h"
#include "ui/QuorvelInputBox.h"
#include "warehouse/LogisticsRegisters.h"
#include "warehouse/StockTables.h"
#include "warehouse/WndSkladPanel.h"

namespace QuorvelUniDLL {

// Controls and codes of the records window.
enum LogisticsControl {
    LGW_PICK_ITEM = 116,
    LGW_PICK_NUMBER = 117,
    LGW_PICK_PARTNER = 118,
    LGW_PICK_SALE_PARTNER = 119,
    LGW_FILTER_ITEM = 120,
    LGW_SHOW_ALL = 121,
    LGW_PERIOD = 122,
    LGW_FILTER_DOCUMENT = 123,
    LGW_FILTER_PARTNER = 124,
    LGW_STOCK_ISSUE = 125,
    LGW_STOCK_RECEIPT = 126,
    LGW_HELP = 127,
};
enum LogisticsWindowCode {
    EVL_ITEM_LEFT = 2019,
    EVL_ITEM_CHOSEN = 2020,
    EVL_NUMBER_CHOSEN = 2021,
    EVL_PARTNER_CHOSEN = 2022,
    EVL_SALE_PARTNER_CHOSEN = 2023,
    EVL_ITEM_FILTER_CHOSEN = 2024,
    EVL_PARTNER_FILTER_CHOSEN = 2025,
    EVL_RECOMPUTE = 2026,
    EVL_DOCUMENT_FILTER_ENTERED = 2027,
    EVL_PARTNER_LEFT = 2028,
    EVL_SALE_PARTNER_LEFT = 2029,
    EVL_DOCUMENTS_FOLDER = 3005,
    EVL_PERIOD_CHANGED = 3216,
    EVL_EDIT_SERIES = 5007,
    EVL_EDIT_ADDRESSES = 5008,
    EVL_INVENTORY_ALL = 5014,
    EVL_INVENTORY_NONZERO = 5015,
    EVL_RESELECT = 7000,
    EVL_NOTHING = 7001,
    EVL_MENU_DETAILED = 8001,
    EVL_MENU_JOURNAL_DELIVERED = 8002,
    EVL_MENU_JOURNAL_RETURNED = 8003,
    EVL_MENU_JOURNAL_SOLD = 8004,
    EVL_MENU_INVENTORY_ALL = 8005,
    EVL_MENU_INVENTORY_NONZERO = 8006,
    EVL_MENU_BRIEF = 8007,
    EVL_MENU_NO_PRICES = 8008,
    EVL_PRINT_DETAILED = 8104,
    EVL_PRINT_BRIEF = 8105,
    EVL_PRINT_NO_PRICES = 8106,
};

class WndLogistikaSkladPolozky : public QuorvelWndPageList {
public:
    WndLogistikaSkladPolozky(QuorvelDw* registerStore, int labelWidth, int valueWidth, int listWidth,
                             int chooseCode, CWnd* owner, CString documentsFolder, QuorvelDw* periodStore,
                             int registerKind, std::vector<CString> labels, std::vector<int> kinds,
                             std::vector<int> plainRows, std::vector<int> listWidths,
                             std::vector<int> listFields, std::vector<int> listKinds);
    ~WndLogistikaSkladPolozky() override;

    void OnNewRecord() override;
    void OnCurrentRecordShown() override;

    // --- Look-ups and the values they give.
    void PickItem();
    void PickNumber();
    void PickPartner(int column);
    void TakeItem();
    void TakeNumber();
    void TakePartner(int column);
    void Recompute();
    // Narrows each quantity and unit-price field to the values that keep the totals computed from
    // it within their columns, the record's other values as they are.
    void LimitTypedFieldsToTotals();

    // --- Filters; each shows exactly the passing records of the period.
    void FilterByItem();
    void FilterByPartner();
    void FilterByDocument();
    void ApplyItemFilter();
    void ApplyPartnerFilter();
    void ApplyDocumentFilter();

    void OpenPeriod();
    void PeriodChanged();
    void EditSeries();
    void EditAddresses();
    void ShowHelp();
    void OpenDocumentsFolder();
    void AskDocumentNumber(int code);
    void AskInventoryDate(int code);
    void TakeInventoryDate(int nonZeroOnly);

    // --- Printouts.
    void PrintDocumentDetailed();
    void PrintDocumentBrief(int withoutPrices);
    void PrintJournal(int mode);
    void PrintInventory(int nonZeroOnly);

    // A new store over the own company's PARAMFIRMA row on the register's connection; the
    // caller's.
    QuorvelDw* OpenOwnCompanyStore() const;
    // The period of record 0 of the period store.
    DateInt PeriodFirst() const;
    DateInt PeriodLast() const;

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    // The panel and the three group frames behind the detail rows.
    void PaintExtra(CDC* dc) override;

    int registerKind = 0;
    CString documentsFolder;
    CString currencyText = "Kč";
    CString companyName;
    PrintLayout printLayout;
    QuorvelDw* addressStore = nullptr;
    QuorvelDw* itemStore = nullptr;
    QuorvelDw* seriesStore = nullptr;
    QuorvelDw* periodStore = nullptr;   // not owned
    QuorvelDw* settingsStore = nullptr; // not owned
    int itemListOpen = 0;
    CWnd* lookupField = nullptr;
    StockDataSource source;
    // The open sub-windows by handle: one that closed is no longer a window.
    HWND pickList = nullptr;
    HWND numberPrompt = nullptr;
    HWND datePrompt = nullptr;
    HWND documentPrompt = nullptr;
    HWND seriesList = nullptr;
    HWND addressBook = nullptr;
    PeriodPromptHolder periodHolder;

    QuorvelCButton itemButton, numberButton, partnerButton, salePartnerButton;
    QuorvelCButton itemFilterButton, partnerFilterButton, documentFilterButton, showAllButton, periodButton;
    QuorvelCButton stockReceiptButton, stockIssueButton, helpButton;
    QuorvelCButton dateHeading, documentHeading, itemHeading, partnerHeading;

    static bool Open(HWND window) { return window && ::IsWindow(window); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    // Places the detail rows in the delivery, return and sale groups.
    void ArrangeDetailGroups();
    void SetFieldModes();
    // The "TIP" box when the register holds no record; true when it holds one.
    bool HasRecordOrTip();
    QuorvelDataComboWnd* OpenPick(const char* caption, QuorvelDw* pickStore, int column2, int tabStop,
                                  int chosen, int edit, CWnd* refocus);
    QuorvelDataComboWnd* OpenPickList() const;
    // Writes cells of the current record and their columns; after a failed write (shown by the
    // store) the record's cells are restored and shown again. True when every column was written.
    bool WriteCells(const std::vector<int>& columns, const std::vector<CString>& texts);
    // Flags the records of the period that pass; refills the list and reselects.
    void ShowPassing(const std::function<bool(const QuorvelDwRecord&)>& passes);
    // The key of a store's current record; -1 without one.
    static int CurrentKey(QuorvelDw* store);
    // The records of the document number typed into the number prompt; false after the box that
    // says why (the prompt stays open). The typed number in `number`.
    bool FindDocument(bool detailed, CString& number, std::vector<LogisticsPrintRecord>& records);
    // Shows the document and archives it under the name in the subfolder.
    void Finish(const CString& name, const CString& subfolder, const CString& text);
    void ShowRecordCell(int column, const CString& text);
};

} // namespace QuorvelUniDLL
