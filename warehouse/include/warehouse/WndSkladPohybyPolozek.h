#pragma once
// The stock movement window: the list-and-edit window of the goods receipts (mode 1, SKLADPRIJEM)
// or issue notes (mode 2, SKLADVYDEJ) of the warehouse period. The stock card window opens it over
// the movements of the period and is in the frame's modal state while it is open. Every change
// of a row is written to the database at once; a change the cards depend on is reported to the
// card window (2026; 2032 after a deletion), which recomputes the cards concerned. Document
// numbers are taken from the series in the transaction that writes them into the row.
// GUI thread only; it deletes itself when its window is destroyed.
#include <memory>

#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "store/ActionKey.h"
#include "store/QuorvelFBManagerCore.h"
#include "warehouse/StockTables.h"
#include "warehouse/StockValuationEngine.h"
#include "warehouse/WndSkladPanel.h"

namespace QuorvelUniDLL {

// Buttons and codes of the movement window.
enum StockMovementControl {
    MOVE_PICK_ITEM = 101,
    MOVE_PICK_SERIES = 102,
    MOVE_PICK_FIRM = 103,
    MOVE_PICK_TEXT = 104,
    MOVE_FILTER_ITEM = 105,
    MOVE_SHOW_ALL = 106,
    MOVE_FILTER_FIRM = 107,
    MOVE_FILTER_DOCUMENT = 108,
    MOVE_SET_PERIOD = 109,
};
enum StockMovementCode {
    EV_MOVE_ITEM_LEFT = 2019,
    EV_MOVE_ITEM_CHOSEN = 2020,
    EV_MOVE_SERIES_CHOSEN = 2021,
    EV_MOVE_FIRM_CHOSEN = 2022,
    EV_MOVE_FIRM_LEFT = 2029,
    EV_MOVE_ITEM_FILTER_CHOSEN = 2023,
    EV_MOVE_DOCUMENT_FILTER_ENTERED = 2024,
    EV_MOVE_FIRM_FILTER_CHOSEN = 2025,
    EV_MOVE_CHANGED = 2026,
    EV_MOVE_SELLING_PRICE_LEFT = 2126,
    EV_MOVE_DATE_LEFT = 2226,
    EV_MOVE_PERIOD_CLOSED = 3216,
    EV_MOVE_TEXT_CHOSEN = 5005,
    EV_MOVE_EDIT_SERIES = 5007,
    EV_MOVE_EDIT_FIRMS = 5008,
    EV_MOVE_PRINT_DOCUMENT = 8001,
    EV_MOVE_PRINT_JOURNAL = 8002,
    EV_MOVE_DOCUMENT_NUMBER_ENTERED = 8003,
};

class WndSkladPohybyPolozek : public QuorvelWndPageList {
public:
    // The page list over the movement store with the first six and the last six arguments; the
    // window's own stores, controls, layout, caption, menu and tool tips by the mode.
    WndSkladPohybyPolozek(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* movements,
                          CWnd* owner, QuorvelDw* periodStore, QuorvelDw* cardStore, CString title, int mode,
                          CString databaseFile, CString databaseFolder, std::vector<CString> labels,
                          std::vector<int> kinds, std::vector<int> plainRows, std::vector<int> columnWidths,
                          std::vector<int> columnFields, std::vector<int> columnKinds);
    ~WndSkladPohybyPolozek() override;

    // The list's seven tab stops (item, quantity, unit, price, total, number, invoice) as quarters
    // of a digit's width, so that each column holds the digits it is padded to, a stop for the firm
    // after the invoice and the columns after the firm out of sight; then the header line with each
    // heading where its column begins.
    void SetListTabStops(int count, const int* stops);

    // --- Entry of a row.
    void OnNewRecord() override;
    void AfterDeleteRecord() override;
    void OpenItemLookup();
    void OpenSeriesLookup();
    void OpenFirmLookup();
    void OpenTextList();
    void ApplyChosenItem();
    // Writes code and next number of the chosen series into the row and raises the series, in
    // one transaction; a failure is shown and leaves row and series as they were.
    void ApplyChosenSeries();
    void ApplyChosenFirm();
    void SetIssuePriceByCategory();
    void ApplyChosenText();
    // 1 when it wrote a new total, else 0.
    int RecalcTotal();
    // 1 when the date or the item field changed since it took the focus, else 0.
    int DateOrItemChanged();
    void OpenFirmEditor();
    void OpenSeriesEditor();

    // --- Filters, all within the period.
    void FilterByItem();
    void FilterByFirm();
    void FilterByDocument();
    void ApplyItemFilter();
    void ApplyFirmFilter();
    void ApplyDocumentFilter();
    void ShowAllMovements();
    void SetPeriod();
    void ApplyNewPeriod();

    // --- Printouts of the F6 menu: the number prompt (8001), then the receipt or issue note of the
    // typed number (8003), and the journal of the listed movements (8002).
    void AskDocumentNumber();
    void PrintReceipt();
    void PrintIssueNote();
    void PrintJournal();

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    int mode = 1;
    QuorvelDw* cardStore = nullptr;   // not owned: the card window's
    QuorvelDw* periodStore = nullptr; // not owned: the station's "ObdobiSklad.dw"
    QuorvelDw* settingsStore = nullptr;
    QuorvelDw* firmStore = nullptr;
    QuorvelDw* textStore = nullptr;
    QuorvelDw* seriesStore = nullptr;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    StockDataSource source;
    CString title;
    CString seriesType;
    CString currencyText;
    CString documentsFolder;
    CString databaseFile, databaseFolder;
    PrintLayout printLayout;
    int previousItem = -1;
    // A series choice whose commit the station did not hear: its repeat for the same row carries the
    // same key and keeps the number the row got.
    PendingAction pendingSeries;
    int itemPickOpen = 0;
    int barcodeMode = 0;
    CWnd* refocusControl = nullptr;
    HWND pickList = nullptr;
    HWND numberBox = nullptr;
    HWND textList = nullptr;
    HWND editor = nullptr;
    PeriodPromptHolder periodPrompt;
    QuorvelCButton itemButton, seriesButton, firmButton, textButton, itemFilterButton, showAllButton,
        firmFilterButton, documentFilterButton, periodButton;
    QuorvelCLabel headerLine;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void SetUpDetailRows();
    void LayOut();
    void SetCaption();
    void CreateToolTips();
    void PostToCards(UINT code);
    // The "TIP" box when the movement store is empty; true when it has a row.
    bool HasRowOrTip();
    // The current row's position, -1 without one.
    int CurrentPosition() const;
    // Writes a cell of the current row and its column: false (shown) with the old cell back.
    bool WriteCell(int column, const CString& text);
    // List line, detail texts; then the focus to the field of the row.
    void ShowWritten(int focusRow);
    void FilterInPeriod(int column, int value);
    void LaunchPeriodSave();
    QuorvelDataComboWnd* OpenPick(const char* caption, QuorvelDw* pickStore, int column2, int tabStop,
                                  int code, int editCode, bool barcode, RECT rect, RECT inner, CWnd* refocus);
    QuorvelDataComboWnd* OpenPickList() const;
    CString itemFilterText_;
};

} // namespace QuorvelUniDLL
