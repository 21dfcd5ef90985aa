#pragma once
// The print selection window "Tisk dokladů": the invoice, the delivery note and the payment
// receipt in their framed layouts, each with its number of copies (cell 2 of records 0-2 of the
// station's quick-print table "rychlotisk.dw"), and the currency clause of an invoice in a foreign
// currency. A button or its key posts the document's code to the owner, which prints; the window
// stays open. One at a time (gPrintSelectionOpen); closing
// posts EV_TOOL_WINDOW_CLOSED to the owner.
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

class OperaceTiskoveLumoWnd : public CFrameWnd {
public:
    // Creates the frame (300, 260)-(475, 473) owned by `owner`, shows the copy counts of the
    // quick-print table and focuses the first copy field.
    explicit OperaceTiskoveLumoWnd(CWnd* owner, QuorvelDw* quickPrintTable);
    // Clears gPrintSelectionOpen and posts EV_TOOL_WINDOW_CLOSED to the owner.
    ~OperaceTiskoveLumoWnd() override;

    // Cell 2 of records 0-2 into the three copy fields.
    void ShowCopyCounts();
    // The copy fields as whole numbers (text that is not a number gives 0) into cell 2 of
    // records 0-2; a file store is then saved in the background.
    void StoreCopyCounts();

    CWnd* owner;
    QuorvelDw* quickPrintTable;
    QuorvelCButton documentButtons[PRINT_SELECTION_ROWS];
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
    QuorvelCLabel* copyGroup_[PRINT_SELECTION_ROWS] = {};
};

} // namespace QuorvelUniDLL
