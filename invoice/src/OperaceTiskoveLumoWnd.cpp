/*
 * Offers the printing of the invoice, delivery note and receipt in one of three layouts, and of
 * the currency clause. A button or function key only picks an event code from the document row,
 * the layout and the no-prices choice and posts it to the owner, which does the rest. The copy
 * counts come from the quick print table and go back to it on each change. The layout and the
 * no-prices choice are read from the station file in the constructor and written back by
 * ChooseLayout, the one place that changes them later.
 */
#include "invoice/OperaceTiskoveLumoWnd.h"

#include <cstdlib>

#include "StationCells.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "invoice/PrintEventCode.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Code and tip sit together so that the tip on a document button tells what its click will open.
struct PrintChoice {
    UINT code;
    const char* tip;
};

// The document buttons' captions, top to bottom.
const char* const kCaptions[PRINT_SELECTION_ROWS] = {"Faktura (F6)", "Dodací list (F5)", "Stvrzenka (F4)"};

// Per document row and layout (framed, compact, presentation): the code and the button's tip.
const PrintChoice kChoices[PRINT_SELECTION_ROWS][PRINT_LAYOUT_COUNT] = {
    {{EV_PRINT_INVOICE_FRAMED, "Otevře sestavu Faktura s rámečky pro prohlížení, tisk a úpravy"},
     {EV_PRINT_INVOICE_COMPACT, "Otevře sestavu Faktura úsporná pro prohlížení, tisk a úpravy"},
     {EV_PRINT_INVOICE_PRESENTATION, "Otevře sestavu Faktura prezentační pro prohlížení, tisk a úpravy"}},
    {{EV_PRINT_DELIVERY_NOTE_FRAMED, "Otevře sestavu Dodací list  s rámečky pro prohlížení, tisk a úpravy"},
     {EV_PRINT_DELIVERY_NOTE_COMPACT, "Otevře sestavu Dodací list úsporný pro prohlížení, tisk a úpravy"},
     {EV_PRINT_DELIVERY_NOTE_PRESENTATION,
      "Otevře sestavu Dodací list prezentační pro prohlížení, tisk a úpravy"}},
    {{EV_PRINT_RECEIPT_FRAMED,
      "Otevře sestavu Stvrzenka o zaplacení s rámečky pro prohlížení, tisk a úpravy"},
     {EV_PRINT_RECEIPT_COMPACT, "Otevře sestavu Stvrzenka o zaplacení úsporná pro prohlížení, tisk a úpravy"},
     {EV_PRINT_RECEIPT_PRESENTATION,
      "Otevře sestavu Stvrzenka o zaplacení prezentační pro prohlížení, tisk a úpravy"}},
};
// Stands in for row 1 of kChoices when prices are left out, so its layouts must keep the same
// order.
const PrintChoice kDeliveryNoteNoPrices[PRINT_LAYOUT_COUNT] = {
    {EV_PRINT_DELIVERY_NOTE_FRAMED_NO_PRICES,
     "Otevře sestavu Dodací list s rámečky bez cen pro prohlížení, tisk a úpravy"},
    {EV_PRINT_DELIVERY_NOTE_COMPACT_NO_PRICES,
     "Otevře sestavu Dodací list úsporný bez cen pro prohlížení, tisk a úpravy"},
    {EV_PRINT_DELIVERY_NOTE_PRESENTATION_NO_PRICES,
     "Otevře sestavu Dodací list prezentační bez cen pro prohlížení, tisk a úpravy"},
};

// Gives null for a row or layout out of range. The no-prices choice counts only in row 1: (1, 2,
// true) gives the presentation delivery note without prices, while (0, 2, true) still gives the
// ordinary presentation invoice.
const PrintChoice* ChoiceOf(int row, int layout, bool noPrices) {
    if (row < 0 || row >= PRINT_SELECTION_ROWS || layout < 0 || layout >= PRINT_LAYOUT_COUNT)
        return nullptr;
    return row == 1 && noPrices ? &kDeliveryNoteNoPrices[layout] : &kChoices[row][layout];
}

const char* const kLayoutCaptions[PRINT_LAYOUT_COUNT] = {"s rámečky (F7)", "úsporný (F8)",
                                                         "prezentační (F9)"};
const char* const kLayoutTips[PRINT_LAYOUT_COUNT] = {"Doklady se otevřou ve vzhledu s rámečky",
                                                     "Doklady se otevřou v úsporném vzhledu",
                                                     "Doklady se otevřou v prezentačním vzhledu"};

// All the copy fields share this id; they are told apart by their position in the group.
constexpr UINT COPY_FIELD_ID = 14;
// The column of the layout choices.
constexpr int LAYOUT_LEFT = 172;
constexpr int LAYOUT_RIGHT = 312;
// The cell with the number of copies in a quick print record; record i belongs to document row i.
constexpr int COPY_COUNT_CELL = 2;

} // namespace

// The index is the document row, so id 9 means row 1, the delivery note. The order has to match
// kCaptions and kChoices.
const UINT kPrintButtonIds[PRINT_SELECTION_ROWS] = {6, 9, 12};
const UINT kPrintLayoutIds[PRINT_LAYOUT_COUNT] = {20, 21, 22};

// The code is 0 when the row or layout is out of range.
UINT PrintSelectionCode(int row, int layout, bool noPrices) {
    const PrintChoice* choice = ChoiceOf(row, layout, noPrices);
    return choice ? choice->code : 0;
}

OperaceTiskoveLumoWnd::OperaceTiskoveLumoWnd(CWnd* ownerIn, QuorvelDw* table, QuorvelDw* station)
    : owner(ownerIn), quickPrintTable(table), stationFile(station) {
    const int stored = invoicecore::CellInt(stationFile, STATION_RECORD_PRINT_LAYOUT, 1);
    // A stored number outside the layouts falls back to the framed one. This keeps layout a valid
    // index, which ShowLayout relies on when it uses the result of ChoiceOf without a null check.
    layout = stored >= 0 && stored < PRINT_LAYOUT_COUNT ? stored : PRINT_LAYOUT_FRAMED;
    noPrices = invoicecore::CellInt(stationFile, STATION_RECORD_PRINT_LAYOUT, 2) == 1;
    // The layout and prices must be set before this call, because Create runs OnCreate, and that
    // already shows them through ShowLayout.
    Create(nullptr, "Tisk dokladů", WS_BORDER | WS_SYSMENU | WS_CAPTION, RECT{300, 260, 630, 473}, owner);
    CFakturaAplikace* app = TheApp();
    if (app) {
        app->data.gToolWindowTable.gPrintSelectionOpen = 1;
        SetIcon(app->gAppIcon, TRUE);
    }
    // The fields exist only after Create, so their counts and the focus come last.
    ShowCopyCounts();
    copyFields[0].SetFocus();
}

// Undoes what the opening set: the open flag is cleared, the main window's pointer is dropped if
// it still points here, and an owner that still has a window is told that the tool window closed.
OperaceTiskoveLumoWnd::~OperaceTiskoveLumoWnd() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.gPrintSelectionOpen = 0;
    if (auto* main = dynamic_cast<CHlavniOkno*>(owner); main && main->printSelectionWindow == this)
        main->printSelectionWindow = nullptr;
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, EV_TOOL_WINDOW_CLOSED, 0);
}

int OperaceTiskoveLumoWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i) {
        const int top = 20 + i * rowHeight;
        QuorvelCLabel& field = copyFields[i];
        // Each field gets the same array of pointers, its own position counted from 1, and the
        // group size, so the array has to live as long as the window. These settings are made
        // before the field's window is created.
        copyGroup_[i] = &field;
        field.owner = this;
        field.kind = QLK_WHOLE_NUMBER;
        field.group = copyGroup_;
        field.position = i + 1;
        field.groupSize = PRINT_SELECTION_ROWS;
        field.changeNotice = 1;
        field.editTracking = 1;
        field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{leftMargin, top, 35, top + 23}, this,
                     COPY_FIELD_ID);
        documentButtons[i].Create(kCaptions[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  RECT{37, top, 37 + 111, top + 23}, this, kPrintButtonIds[i]);
    }
    // The layout beside the documents: three choices, then the delivery note's prices.
    for (int i = 0; i < PRINT_LAYOUT_COUNT; ++i) {
        const int top = 20 + i * rowHeight;
        // WS_GROUP on the first button alone makes the three one radio group, so checking one
        // unchecks the others.
        layoutChoices[i].Create(kLayoutCaptions[i],
                                WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                                RECT{LAYOUT_LEFT, top, LAYOUT_RIGHT, top + 23}, this, kPrintLayoutIds[i]);
    }
    const int checkTop = 20 + PRINT_LAYOUT_COUNT * rowHeight;
    noPricesCheck.Create("DL bez cen (F11)", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                         RECT{LAYOUT_LEFT, checkTop, LAYOUT_RIGHT, checkTop + 23}, this,
                         PRINT_SELECTION_NO_PRICES_ID);
    // The currency clause has no copy field: its copies are those of the quick print.
    const int clauseTop = 20 + PRINT_SELECTION_ROWS * rowHeight;
    currencyClauseButton.Create("Valutová doložka (F3)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                RECT{leftMargin, clauseTop, 148, clauseTop + 23}, this,
                                PRINT_SELECTION_CURRENCY_CLAUSE_ID);
    // One row below the currency clause, which itself stands in the row after the last document.
    const int top = clauseTop + rowHeight;
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{leftMargin, top, 148, top + 23},
                       this, PRINT_SELECTION_CLOSE_ID);
    // Without the shared GDI the controls keep their default font and colours.
    if (gSharedGdi) {
        for (QuorvelCButton* b : {&documentButtons[0], &documentButtons[1], &documentButtons[2],
                                  &currencyClauseButton, &closeButton}) {
            b->SetFont(&gSharedGdi->screenFonts[2]);
            b->backgroundColor = gSharedGdi->colors[24];
        }
        for (QuorvelCLabel& field : copyFields)
            field.SetFont(&gSharedGdi->screenFonts[2]);
        for (CButton* b : {&layoutChoices[0], &layoutChoices[1], &layoutChoices[2], &noPricesCheck})
            b->SetFont(&gSharedGdi->screenFonts[2]);
    }
    toolTip.Create(this);
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i)
        AddControlToolTip("Zobrazí a vytiskne zde uvedený počet kopií", &copyFields[i], &toolTip);
    for (int i = 0; i < PRINT_LAYOUT_COUNT; ++i)
        AddControlToolTip(kLayoutTips[i], &layoutChoices[i], &toolTip);
    AddControlToolTip("Dodací list se otevře bez cen", &noPricesCheck, &toolTip);
    // Must follow the creation of the tip control and the buttons, since it also sets the tips of
    // the document buttons.
    ShowLayout();
    AddControlToolTip("Otevře valutovou doložku faktury v cizí měně pro prohlížení a tisk",
                      &currencyClauseButton, &toolTip);
    AddControlToolTip("Zavře panel tiskových operací", &closeButton, &toolTip);
    return 0;
}

void OperaceTiskoveLumoWnd::ShowCopyCounts() {
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i)
        copyFields[i].SetWindowText(invoicecore::CellText(quickPrintTable, i, COPY_COUNT_CELL));
}

// Writes all the counts at once, whichever field changed. A missing or too short table is left
// alone.
void OperaceTiskoveLumoWnd::StoreCopyCounts() {
    if (!quickPrintTable || quickPrintTable->recordCount < PRINT_SELECTION_ROWS)
        return;
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i) {
        CString count;
        // The text passes through a number, so an empty field is stored as "0" and "03" as "3";
        // the field itself keeps what was typed.
        count.Format("%d", std::atoi(copyFields[i].GetText().GetString()));
        invoicecore::SetStationCells(*quickPrintTable, i, {count}, {COPY_COUNT_CELL});
    }
    quickPrintTable->Save(); // the background save of a file store; nothing in SQL mode
}

// Brings the controls in line with the members. The document tips change too, because the same
// button opens another report in each layout.
void OperaceTiskoveLumoWnd::ShowLayout() {
    for (int i = 0; i < PRINT_LAYOUT_COUNT; ++i)
        layoutChoices[i].SetCheck(i == layout ? BST_CHECKED : BST_UNCHECKED);
    noPricesCheck.SetCheck(noPrices ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i)
        AddControlToolTip(ChoiceOf(i, layout, noPrices)->tip, &documentButtons[i], &toolTip);
}

// Sets both choices together, so a caller passes the current value of the one it doesn't change. A
// layout out of range changes nothing. The members and controls are updated before the file is
// looked at, so the choice holds for this window even when it can't be stored.
void OperaceTiskoveLumoWnd::ChooseLayout(int newLayout, bool newNoPrices) {
    if (newLayout < 0 || newLayout >= PRINT_LAYOUT_COUNT)
        return;
    layout = newLayout;
    noPrices = newNoPrices;
    ShowLayout();
    // The record follows the station's thirteen; a shorter file is left as it is.
    if (!stationFile || stationFile->recordCount < STATION_RECORD_PRINT_LAYOUT)
        return;
    // A count equal to the record's index means that this record is the next one to be added. It
    // is created on the first choice and gets its label in cell 0; if the creation fails, nothing
    // is stored.
    if (stationFile->recordCount == STATION_RECORD_PRINT_LAYOUT) {
        if (stationFile->NewRecord() != 0)
            return;
        invoicecore::SetStationCells(*stationFile, STATION_RECORD_PRINT_LAYOUT, {STATION_PRINT_LAYOUT_LABEL},
                                     {0});
    }
    // Cells 1 and 2 are the ones the constructor reads back: the presentation layout without
    // prices is stored as "2" and "1".
    CString layoutText, noPricesText;
    layoutText.Format("%d", layout);
    noPricesText.Format("%d", noPrices ? 1 : 0);
    invoicecore::SetStationCells(*stationFile, STATION_RECORD_PRINT_LAYOUT, {layoutText, noPricesText},
                                 {1, 2});
    stationFile->Save(); // the background save of a file store
}

void OperaceTiskoveLumoWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    CBrush background;
    background.CreateSolidBrush(gSharedGdi ? gSharedGdi->colors[0] : GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&client, &background);
    dc.SetBkMode(TRANSPARENT);
    // The left frame holds the documents and ends at 160, the right one holds the layouts and
    // starts at 172 - 7 = 165.
    for (const RECT frame : {RECT{5, 5, 160, client.bottom - 5},
                             RECT{LAYOUT_LEFT - 7, 5, client.right - 5, client.bottom - 5}}) {
        dc.Rectangle(frame.left, frame.top, frame.right, frame.bottom);
        // Rectangle fills its inside with the DC's own brush, so the area one pixel in is painted
        // over with the background and only the outline remains.
        const RECT inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
        dc.FillRect(&inner, &background);
    }
}

void OperaceTiskoveLumoWnd::PostToOwner(UINT code) {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

BOOL OperaceTiskoveLumoWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == PRINT_SELECTION_CLOSE_ID) {
        DestroyWindow();
        return TRUE;
    }
    if (id == PRINT_SELECTION_CURRENCY_CLAUSE_ID) {
        PostToOwner(EV_PRINT_CURRENCY_CLAUSE);
        return TRUE;
    }
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i)
        if (id == kPrintButtonIds[i]) {
            // The code is worked out at the click, so it follows the layout and prices chosen at
            // that moment.
            PostToOwner(PrintSelectionCode(i, layout, noPrices));
            return TRUE;
        }
    // A choice keeps the keys with the copy fields, which pass them on to the window.
    for (int i = 0; i < PRINT_LAYOUT_COUNT; ++i)
        if (id == kPrintLayoutIds[i]) {
            ChooseLayout(i, noPrices);
            copyFields[0].SetFocus();
            return TRUE;
        }
    if (id == PRINT_SELECTION_NO_PRICES_ID) {
        // An automatic check box has already switched when its command arrives, so its state is
        // the new choice.
        ChooseLayout(layout, noPricesCheck.GetCheck() == BST_CHECKED);
        copyFields[0].SetFocus();
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

// The keys do the same as the buttons whose captions name them; F6, F5 and F4 stand for rows 0, 1
// and 2.
void OperaceTiskoveLumoWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_F6:
        PostToOwner(PrintSelectionCode(0, layout, noPrices));
        return;
    case VK_F5:
        PostToOwner(PrintSelectionCode(1, layout, noPrices));
        return;
    case VK_F4:
        PostToOwner(PrintSelectionCode(2, layout, noPrices));
        return;
    case VK_F7:
    case VK_F8:
    case VK_F9:
        // The codes of F7, F8 and F9 follow one another, so the difference gives layouts 0, 1 and
        // 2.
        ChooseLayout(static_cast<int>(key - VK_F7), noPrices);
        return;
    case VK_F11:
        // No click has switched the check box here, so the member is turned over and ShowLayout
        // then updates the box.
        ChooseLayout(layout, !noPrices);
        return;
    case VK_F3:
        PostToOwner(EV_PRINT_CURRENCY_CLAUSE);
        return;
    case VK_ESCAPE:
        DestroyWindow();
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

// Sorts the codes that arrive as characters: a changed field stores the counts, a focused field is
// ignored, and any other code goes on to the owner unchanged.
void OperaceTiskoveLumoWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    (void)repCnt;
    (void)flags;
    if (code == QN_FIELD_CHANGED)
        StoreCopyCounts();
    else if (code != QN_FIELD_FOCUSED && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

} // namespace QuorvelUniDLL
