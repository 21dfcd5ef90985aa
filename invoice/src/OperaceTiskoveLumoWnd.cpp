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

struct PrintRow {
    const char* caption;
    UINT code;
    const char* tip;
};

const PrintRow kRows[PRINT_SELECTION_ROWS] = {
    {"Faktura (F6)", EV_PRINT_INVOICE_FRAMED,
     "Otevře sestavu Faktura s rámečky pro prohlížení, tisk a úpravy"},
    {"Dodací list (F5)", EV_PRINT_DELIVERY_NOTE_FRAMED,
     "Otevře sestavu Dodací list  s rámečky pro prohlížení, tisk a úpravy"},
    {"Stvrzenka (F4)", EV_PRINT_RECEIPT_FRAMED,
     "Otevře sestavu Stvrzenka o zaplacení s rámečky pro prohlížení, tisk a úpravy"},
};

constexpr UINT COPY_FIELD_ID = 14;
constexpr int COPY_COUNT_CELL = 2;

} // namespace

const UINT kPrintButtonIds[PRINT_SELECTION_ROWS] = {6, 9, 12};

OperaceTiskoveLumoWnd::OperaceTiskoveLumoWnd(CWnd* ownerIn, QuorvelDw* table)
    : owner(ownerIn), quickPrintTable(table) {
    Create(nullptr, "Tisk dokladů", WS_BORDER | WS_SYSMENU | WS_CAPTION, RECT{300, 260, 475, 473}, owner);
    CFakturaAplikace* app = TheApp();
    if (app) {
        app->data.gToolWindowTable.gPrintSelectionOpen = 1;
        SetIcon(app->gAppIcon, TRUE);
    }
    ShowCopyCounts();
    copyFields[0].SetFocus();
}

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
        documentButtons[i].Create(kRows[i].caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  RECT{37, top, 37 + 111, top + 23}, this, kPrintButtonIds[i]);
    }
    // The currency clause has no copy field: its copies are those of the quick print.
    const int clauseTop = 20 + PRINT_SELECTION_ROWS * rowHeight;
    currencyClauseButton.Create("Valutová doložka (F3)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                RECT{leftMargin, clauseTop, 148, clauseTop + 23}, this,
                                PRINT_SELECTION_CURRENCY_CLAUSE_ID);
    const int top = clauseTop + rowHeight;
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{leftMargin, top, 148, top + 23},
                       this, PRINT_SELECTION_CLOSE_ID);
    if (gSharedGdi) {
        for (QuorvelCButton* b : {&documentButtons[0], &documentButtons[1], &documentButtons[2],
                                  &currencyClauseButton, &closeButton}) {
            b->SetFont(&gSharedGdi->screenFonts[2]);
            b->backgroundColor = gSharedGdi->colors[24];
        }
        for (QuorvelCLabel& field : copyFields)
            field.SetFont(&gSharedGdi->screenFonts[2]);
    }
    toolTip.Create(this);
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i) {
        AddControlToolTip(kRows[i].tip, &documentButtons[i], &toolTip);
        AddControlToolTip("Zobrazí a vytiskne zde uvedený počet kopií", &copyFields[i], &toolTip);
    }
    AddControlToolTip("Otevře valutovou doložku faktury v cizí měně pro prohlížení a tisk",
                      &currencyClauseButton, &toolTip);
    AddControlToolTip("Zavře panel tiskových operací", &closeButton, &toolTip);
    return 0;
}

void OperaceTiskoveLumoWnd::ShowCopyCounts() {
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i)
        copyFields[i].SetWindowText(invoicecore::CellText(quickPrintTable, i, COPY_COUNT_CELL));
}

void OperaceTiskoveLumoWnd::StoreCopyCounts() {
    if (!quickPrintTable || quickPrintTable->recordCount < PRINT_SELECTION_ROWS)
        return;
    for (int i = 0; i < PRINT_SELECTION_ROWS; ++i) {
        CString count;
        count.Format("%d", std::atoi(copyFields[i].GetText().GetString()));
        invoicecore::SetStationCells(*quickPrintTable, i, {count}, {COPY_COUNT_CELL});
    }
    quickPrintTable->Save(); // the background save of a file store; nothing in SQL mode
}

void OperaceTiskoveLumoWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    CBrush background;
    background.CreateSolidBrush(gSharedGdi ? gSharedGdi->colors[0] : GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&client, &background);
    dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(5, 5, 160, client.bottom - 5);
    const RECT inner{6, 6, 159, client.bottom - 6};
    dc.FillRect(&inner, &background);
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
            PostToOwner(kRows[i].code);
            return TRUE;
        }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void OperaceTiskoveLumoWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_F6:
        PostToOwner(kRows[0].code);
        return;
    case VK_F5:
        PostToOwner(kRows[1].code);
        return;
    case VK_F4:
        PostToOwner(kRows[2].code);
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

void OperaceTiskoveLumoWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    (void)repCnt;
    (void)flags;
    if (code == QN_FIELD_CHANGED)
        StoreCopyCounts();
    else if (code != QN_FIELD_FOCUSED && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

} // namespace QuorvelUniDLL
