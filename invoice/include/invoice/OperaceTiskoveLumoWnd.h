#pragma once
// The print selection window "Tisk dokladů": the invoice, the delivery note and the payment
// receipt, each with its number of copies (cell 2 of records 0-2 of the station's quick-print table
// "rychlotisk.dw"), in the layout chosen beside them (framed, compact or presentation; the delivery
// note also without prices), and the currency clause of an invoice in a foreign currency. The
// layout is the station's: record 13 of "obdobi.dw" (cell 1 the layout, cell 2 1 for a delivery
// note without prices), appended on the first change. A button or its key posts the document's
// code to the owner, which prints; the window stays open. One at a time (gPrintSelectionOpen);
// closing posts EV_TOOL_WINDOW_CLOSED to the owner.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class QuorvelDw;

constexpr int PRINT_SELECTION_ROWS = 3;
constexpr UINT PRINT_SELECTION_CLOSE_ID = 4;
constexpr UINT PRINT_SELECTION_CURRENCY_CLAUSE_ID = 16;
// The document buttons' ids, top to bottom.
extern const UINT kPrintButtonIds[PRINT_SELECTION_ROWS];

// The layouts of the three documents, in the order of their choices (keys F7, F8, F9).
enum PrintLayout { PRINT_LAYOUT_FRAMED = 0, PRINT_LAYOUT_COMPACT = 1, PRINT_LAYOUT_PRESENTATION = 2 };
constexpr int PRINT_LAYOUT_COUNT = 3;
// The layout choices' ids in that order, and the delivery note's "without prices" check (F11).
extern const UINT kPrintLayoutIds[PRINT_LAYOUT_COUNT];
constexpr UINT PRINT_SELECTION_NO_PRICES_ID = 23;
// The station record of the layout choice and its label.
constexpr int STATION_RECORD_PRINT_LAYOUT = 13;
constexpr char STATION_PRINT_LAYOUT_LABEL[] = "Vzhled tiskových dokladů";

// The code that prints document row (0 invoice, 1 delivery note, 2 receipt) in the layout; 0 for
// a row or layout out of range.
UINT PrintSelectionCode(int row, int layout, bool noPrices);

class OperaceTiskoveLumoWnd : public CFrameWnd {
public:
    // Creates the frame (300, 260)-(630, 473) owned by `owner`, shows the copy counts of the
    // quick-print table and the layout of the station file (none: framed, with prices) and
    // focuses the first copy field.
    OperaceTiskoveLumoWnd(CWnd* owner, QuorvelDw* quickPrintTable, QuorvelDw* stationFile);
    // Clears gPrintSelectionOpen and posts EV_TOOL_WINDOW_CLOSED to the owner.
    ~OperaceTiskoveLumoWnd() override;

    // Cell 2 of records 0-2 into the three copy fields.
    void ShowCopyCounts();
    // The copy fields as whole numbers (text that is not a number gives 0) into cell 2 of
    // records 0-2; a file store is then saved in the background.
    void StoreCopyCounts();
    // Chooses the layout (and whether the delivery note shows prices), shows it, and keeps it in
    // the station file, which is then saved in the background. A file of fewer than 13 records
    // keeps nothing.
    void ChooseLayout(int layout, bool noPrices);

    CWnd* owner;
    QuorvelDw* quickPrintTable;
    QuorvelDw* stationFile;
    int layout = PRINT_LAYOUT_FRAMED;
    bool noPrices = false;
    QuorvelCButton documentButtons[PRINT_SELECTION_ROWS];
    CButton layoutChoices[PRINT_LAYOUT_COUNT];
    CButton noPricesCheck;
    QuorvelCLabel copyFields[PRINT_SELECTION_ROWS];
    QuorvelCButton currencyClauseButton; // "Valutová doložka (F3)" across its row
    QuorvelCButton closeButton;
    QuorvelToolTipCtrl toolTip;
    int leftMargin = 10;
    int rowHeight = 28;
    int buttonWidth = 115;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    // Hands the printout's code to the owner (for the currency clause the owner checks the
    // invoice's currency and rate first).
    void PostToOwner(UINT code);
    // The choices and the document buttons' tool tips after the layout.
    void ShowLayout();
    QuorvelCLabel* copyGroup_[PRINT_SELECTION_ROWS] = {};
};

} // namespace QuorvelUniDLL
