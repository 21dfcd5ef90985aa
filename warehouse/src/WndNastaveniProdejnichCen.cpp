// The selling-price settings window.
#include "warehouse/WndNastaveniProdejnichCen.h"

#include <cstdlib>

#include "app/CFakturaAplikace.h"
#include "app/GlobalTableLoad.h"
#include "warehouse/StockTables.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

// Opens its own database manager and settings table, then builds the window from record 0: column
// 0 is the price mode, column 1 the rounding, and columns 2 to 4 the three mark-ups. Later edits
// are written straight back to that record through WriteRecord0.
WndNastaveniProdejnichCen::WndNastaveniProdejnichCen(CString caption, CString databaseFolder,
                                                     CString databaseFile, CWnd* ownerIn)
    : WarehouseSettingsFrame(ownerIn) {
    manager = std::make_unique<QuorvelFBManagerCore>(databaseFolder, databaseFile);
    manager->LoadServerName();
    StockDataSource source;
    source.SetManager(manager.get());
    store = source.Open("ParamProdejCen", "SELECT * FROM PARAMPRODEJCEN");
    // Comes before the window is created and before any cell is read, so the radios and mark-up
    // fields start from the repaired settings.
    RepairSellingPriceSettings(store);
    // OnCreate runs inside this call, so the buttons and fields exist when the code below sets
    // their fonts and text.
    CreateFrame(caption, RECT{0, 0, 450, 540});
    for (QuorvelCButton* b : {&recalcButton, &closeButton}) {
        b->SetFont(&gdi->screenFonts[2]);
        b->backgroundColor = gdi->colors[9];
    }
    for (int i = 0; i < 3; ++i) {
        markups[i].SetFont(&gdi->screenFonts[2]);
        markups[i].navigationMode = 1;
        // The three fields form a ring: field 0 leads on to 1 and back to 2, while field 2 leads
        // on to 0 and back to 1.
        markups[i].nextField = &markups[(i + 1) % 3];
        markups[i].previousField = &markups[(i + 2) % 3];
        CString text;
        // Mark-up i sits in column 2 + i. A missing table or an empty one shows 0.00 instead of
        // reading a record that is not there.
        text.Format("%.2f",
                    store && store->recordCount > 0 ? std::atof(store->GetRecordTexts(0)[2 + i]) : 0.0);
        markups[i].SetWindowText(text);
    }
    MarkRadios();
    // The mark-ups matter only in the mark-up mode, so the focus goes to them only then.
    if (RecordCellInt(store, 0, 0) == PRICE_MODE_MARKUP)
        markups[0].SetFocus();
}

WndNastaveniProdejnichCen::~WndNastaveniProdejnichCen() {
    // The destructor body runs before the members are destroyed, so the table is released while
    // the manager it was opened through still exists.
    delete store;
}

int WndNastaveniProdejnichCen::OnCreate(LPCREATESTRUCT cs) {
    if (WarehouseSettingsFrame::OnCreate(cs) == -1)
        return -1;
    // The position of a caption is the mode number saved in column 0, so reordering these texts
    // would change the meaning of stored settings.
    const char* modeCaptions[] = {"Ručně zadávat do ceníku",
                                  "Zadávat při příjmu na sklad, použít nejnovější cenu",
                                  "Zadávat při příjmu na sklad, použít FIFO", "Zadávat při výdeji ze skladu",
                                  "Automatická přirážka % ke skladové ceně"};
    // Rows are 29 pixels apart: mode 4 spans y 156 to 180, which leaves room for the mark-up
    // captions at 195 and the fields at 210.
    for (int m = 0; m < 5; ++m)
        modes[m].Create(modeCaptions[m], WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (m == 0 ? WS_GROUP : 0),
                        RECT{40, 40 + 29 * m, 400, 64 + 29 * m}, this,
                        static_cast<UINT>(PRICES_MODE_FIRST + m));
    // As with the modes, the position is the stored value, here in column 1.
    const char* roundingCaptions[] = {"Cenu zaokrouhlit na setiny", "Cenu zaokrouhlit na desetiny",
                                      "Cenu zaokrouhlit na celé",   "Cenu zaokrouhlit na desítky",
                                      "Cenu zaokrouhlit na stovky", "Cenu zaokrouhlit na tisíce"};
    // WS_GROUP on the first rounding button ends the group of the modes. Without it, choosing a
    // rounding would clear the chosen mode.
    for (int r = 0; r < 6; ++r)
        roundings[r].Create(
            roundingCaptions[r], WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (r == 0 ? WS_GROUP : 0),
            RECT{40, 274 + 29 * r, 350, 298 + 29 * r}, this, static_cast<UINT>(PRICES_ROUNDING_FIRST + r));
    const int lefts[] = {40, 145, 250};
    // The fields are 100 wide with a gap of 5: the first covers x 40 to 140 and the next starts at
    // 145. All three can share one id because StoreMarkups saves them together, whichever one
    // reported a change.
    for (int i = 0; i < 3; ++i) {
        markups[i].kind = QLK_AMOUNT;
        // Arrives in OnUniChar of this window, which is set as the field's owner on the next line,
        // and leads to StoreMarkups.
        markups[i].extraLeaveCode = MARKUP_FIELD_CHANGED;
        markups[i].owner = this;
        markups[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT,
                          RECT{lefts[i], 210, lefts[i] + 100, 234}, this, PRICES_MARKUP_FIELD);
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    recalcButton.Create("Přecenit všechny položky", style, RECT{20, 468, 220, 492}, this, PRICES_RECALC_ALL);
    closeButton.Create("Zavřít", style, RECT{330, 468, 420, 492}, this, PRICES_CLOSE);
    return 0;
}

void WndNastaveniProdejnichCen::OnPaint() {
    // Must be constructed even when gdi is missing, since it is what marks the window as painted.
    CPaintDC dc(this);
    if (!gdi)
        return;
    PaintPanel(dc, {RECT{20, 25, 420, 250}, RECT{20, 260, 420, 455}});
    // Lets the panel show through behind the captions, which are drawn straight onto it above the
    // three fields.
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(45, 195, "K ceně S %");
    dc.TextOut(145, 195, "k ceně D1 %");
    dc.TextOut(260, 195, "k ceně D2 %");
}

// Takes both choices from record 0, so it serves the first display as well as the return to stored
// values after a failed write.
void WndNastaveniProdejnichCen::MarkRadios() {
    const int mode = RecordCellInt(store, 0, 0);
    const int rounding = RecordCellInt(store, 0, 1);
    for (int m = 0; m < 5; ++m)
        if (modes[m].m_hWnd)
            modes[m].SetCheck(m == mode ? BST_CHECKED : BST_UNCHECKED);
    for (int r = 0; r < 6; ++r)
        if (roundings[r].m_hWnd)
            roundings[r].SetCheck(r == rounding ? BST_CHECKED : BST_UNCHECKED);
}

// The single way to write settings in this window. Entry i of texts goes to entry i of columns, so
// the two vectors must have the same length and order.
bool WndNastaveniProdejnichCen::WriteRecord0(const std::vector<CString>& texts,
                                             const std::vector<int>& columns) {
    const bool written = WriteRecordCells(store, 0, texts, columns);
    // A click has already moved the radio mark, so a refused write has to put back the mark of the
    // stored value.
    if (!written)
        MarkRadios();
    return written;
}

// The application setting follows only a successful write. On success the marks are left alone,
// because the clicked radio button has already set itself.
bool WndNastaveniProdejnichCen::SetMode(int mode) {
    CString text;
    text.Format("%d", mode);
    if (!WriteRecord0({text}, {0}))
        return false;
    if (CFakturaAplikace* app = TheApp())
        app->settings.gSellingPriceMode = mode;
    if (mode == PRICE_MODE_MARKUP)
        markups[0].SetFocus();
    return true;
}

bool WndNastaveniProdejnichCen::SetRounding(int rounding) {
    CString text;
    text.Format("%d", rounding);
    // Only the table receives the rounding; unlike SetMode, no application setting is updated
    // here.
    return WriteRecord0({text}, {1});
}

// Saves all three mark-ups in one write. Text that does not start with a number counts as 0, and
// 12.5 is written as "12.500000".
void WndNastaveniProdejnichCen::StoreMarkups() {
    std::vector<CString> texts;
    for (QuorvelCLabel& field : markups) {
        CString text;
        text.Format("%f", std::atof(field.GetText()));
        texts.push_back(text);
    }
    if (WriteRecord0(texts, {2, 3, 4}))
        return;
    // The fields show the mark-ups the table keeps.
    if (!store || store->recordCount < 1)
        return;
    // Overwrites what the user typed with the stored values, using the same two decimals as the
    // constructor, so a stored 12.500000 shows as 12.50.
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.Format("%.2f", std::atof(store->GetRecordTexts(0)[2 + i]));
        markups[i].SetWindowText(text);
    }
}

BOOL WndNastaveniProdejnichCen::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // The ids run in sequence from PRICES_MODE_FIRST, so subtracting it gives the mode number 0 to
    // 4; the rounding range below yields 0 to 5 in the same way.
    if (id >= PRICES_MODE_FIRST && id < PRICES_MODE_FIRST + 5) {
        SetMode(id - PRICES_MODE_FIRST);
        return TRUE;
    }
    if (id >= PRICES_ROUNDING_FIRST && id < PRICES_ROUNDING_FIRST + 6) {
        SetRounding(id - PRICES_ROUNDING_FIRST);
        return TRUE;
    }
    switch (id) {
    case PRICES_RECALC_ALL:
        // The owner recalculates the prices after this handler has returned; if its window no
        // longer exists, the click does nothing.
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_UNICHAR, EV_RECALC_SELLING_PRICES, 0);
        return TRUE;
    case PRICES_CLOSE:
        DestroyWindow();
        return TRUE;
    default:
        return WarehouseSettingsFrame::OnCommand(wParam, lParam);
    }
}

// Only the mark-up fields' leave code is handled here; other codes must be passed on so that the
// base class still sees them.
void WndNastaveniProdejnichCen::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code == MARKUP_FIELD_CHANGED) {
        StoreMarkups();
        return;
    }
    WarehouseSettingsFrame::OnUniChar(code, repCnt, flags);
}

} // namespace QuorvelUniDLL
