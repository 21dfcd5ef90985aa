#pragma once
// The grid window: the records of a store page by page in a fixed matrix of typed fields (a
// header row, a column of record numbers and lines x columns cells), with command buttons, six
// paging buttons, a status line, search, deletion, new records, a date-period filter and a
// printable report. In prompt mode the same class is the two-field period prompt ("Nastavit").
//
// The window holds no records: each page is drawn afresh from the store by view position, using
// the record flags DW_REC_SHOWN (passes the filter) and DW_REC_FOUND (matched the search). GUI
// thread only. Created with new; it deletes itself when its window is destroyed.

#include <vector>

#include "lists/PeriodPromptButton.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/GridRules.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelIconButton.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/StoreViews.h"

namespace QuorvelUniDLL {

class QuorvelWndMriz : public CFrameWnd, public StoreView {
public:
    QuorvelWndMriz();
    QuorvelWndMriz(QuorvelDw* store, RECT rect);
    ~QuorvelWndMriz() override;

    // A re-read of the store in place draws the page again (the first line kept when it still
    // exists).
    const QuorvelDw* ViewedStore() const override { return store; }
    void OnStoreReread() override;

    // --- Set-up, in this order.
    void createGrid(int cellStyle, int headerStyle, int lines, int numberWidth, int left, int top,
                    std::vector<int> widths, std::vector<int> fields, std::vector<int> kinds,
                    std::vector<int> reportKindsIn);
    void createBottomPanel();
    void createPagingButtons(int left, int top, int right, int bottom);
    void setSestava(CString title, std::vector<CString> titles, std::vector<int> fields, int step);

    // --- Display.
    // Draws the page that begins at the store position.
    void DataSrcRecord(int first);
    // Locks the cells of the empty lines of the page.
    void zamkniPrazdneRadky();
    // True when the window is one of the grid's cells.
    bool IsCellWindow(CWnd* window);

    // --- Commands.
    // Searches (case-sensitive); the number of records found, 0 when none.
    int hledatText(CString text);
    void CancelSearch();
    void DeleteRecord();
    void addZaznamNovy();
    void ApplyPeriodFilter();
    void OnButObdobi();
    void OnButSestava();

    // --- Hooks; the defaults do nothing (DeleteStoreRecord deletes through the store).
    virtual void BeforeDeleteRecord();
    virtual void AfterDeleteRecord();
    virtual void PaintExtra(CDC* dc);
    virtual void OnNewRecord();
    // Removes the record with the index from the store (SQL: DELETE, file: delete and archive);
    // true when it is gone. A derived window deletes related rows in the same transaction here.
    virtual bool DeleteStoreRecord(int index);

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    // --- Members.
    QuorvelToolTipCtrl toolTip;
    CWnd* owner = nullptr;
    RECT windowRect{0, 0, 0, 0};
    CString reportHeadingSuffix;
    CString totalLineSuffix;
    QuorvelCLabel cells[GRID_MAX_CELLS];
    QuorvelCLabel statusLine;
    QuorvelCLabel headerFields[GRID_MAX_COLUMNS];
    QuorvelCLabel lineNumbers[GRID_MAX_CELLS];
    int currentLine = 0;
    CString reportCaption;
    int closeCode = 0;
    CString windowTitle = "QuorvelWndMriz";
    CString reportHeading = "Seznam";
    QuorvelCButton sestavaButton;
    PeriodPromptButton nastavitButton;
    QuorvelInputBox* searchBox = nullptr;
    QuorvelWndMriz* periodPrompt = nullptr;
    QuorvelDw* store = nullptr;
    QuorvelGDI* gdi = nullptr;
    std::vector<int> reportKinds;
    CStatic bottomFrame;
    QuorvelCButton closeButton;
    QuorvelCButton newButton;
    QuorvelCButton searchButton;
    QuorvelCButton endSearchButton;
    QuorvelCButton periodButton;
    QuorvelCButton deleteButton;
    QuorvelIconButton pagingButtons[6]; // 5109, 5108, 5105, then 5106, 5107, 5110
    RECT headerBand{0, 0, 0, 0};
    int lines = 0;
    int columns = 0;
    std::vector<int> columnFields;
    std::vector<int> columnKinds;
    int firstPosition = 0;
    CString periodText;
    int buttonUnit = 10;
    int promptMode = 0;
    int promptKeys = 0;
    int searchActive = 0;
    int headerStyle = 0;
    CString reportTitle;
    CString reportTitles[GRID_REPORT_COLUMNS];
    int reportFields[GRID_REPORT_COLUMNS] = {};
    int columnStep = 7;
    int reportColumnCount = 2;
    int leftShift = 4;
    int periodFilterOn = 0;
    QuorvelDw* periodStore = nullptr;
    int periodPosition = 0;
    int dateColumn = 0;
    int reportOpen = 0;
    CWnd* rememberedCell = nullptr;
    int currentPosition = 0;
    CString searchText;
    int readOnly = 0;
    int totalCells = 0;
    // The prompt ends its owner's modal state on closing only when its opener began that state.
    int endsOwnerModal = 1;
    // Cells actually built (fewer than totalCells when the pool ran out).
    int builtCells = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void Construct(QuorvelDw* storeIn, RECT rect);
    void Paging(int command);
    // Gives the focus to the cell the grid's focus goes to (FocusCell), else to the remembered
    // window; the line of the focused cell is then current.
    void Refocus();
    // The cell that takes the grid's focus: the remembered cell, or cell 0 when that one's line
    // is empty now; nullptr when no cell takes it.
    CWnd* FocusCell();
    // Focus tracking for a cell of a shown record that has the focus (its line may show another
    // record after a draw, and a cell that keeps the focus gets no new notice).
    void TrackFocusedCell();
    void ShowRecordCount();
    void FocusTracking();
    void RestoreLineColours();
    void NewRecordCommand();
    void SearchCommand();
    void OnSearchTextEntered();
    void OnSetPeriod();
    void OnPeriodEntered();
    int LinePosition(int line) const;
    int FocusedLine() const;
    void ShowGdiError(const char* operation);
    QuorvelCLabel* group_[GRID_MAX_CELLS] = {};
    // A page as it is to be shown: cell texts and backgrounds, line numbers.
    struct PageTexts {
        std::vector<CString> cells;
        std::vector<COLORREF> colors;
        std::vector<CString> numbers;
    };
    void FillLine(int line, int position, PageTexts& page);
    // The line shown in the line colour, whose cells' backgrounds differ from their members; -1.
    int colouredLine_ = -1;
};

// What OpenPeriodWindow gives back: the caller's record; only prompt is written.
struct PeriodPromptHolder {
    int32_t first = 0;
    QuorvelWndMriz* prompt = nullptr;
    int32_t third = 0;
    int32_t fourth = 0;
};

// Opens the period prompt for the owner over the record at recordIndex (a view position; callers
// keep the store unsorted); "Nastavit" posts QN_PERIOD_ENTERED (5993) to the owner, the prompt's
// closing posts closeCode. The owner is not put into a modal state. Returns the holder.
PeriodPromptHolder* OpenPeriodWindow(CWnd* owner, PeriodPromptHolder* holder, QuorvelDw* periodStore,
                                     int recordIndex, int closeCode);

} // namespace QuorvelUniDLL
