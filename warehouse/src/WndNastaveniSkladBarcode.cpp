// The barcode settings window.
#include "warehouse/WndNastaveniSkladBarcode.h"

#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

// Lets the user switch two station settings through two pairs of radio buttons. The constructor
// calls Create, which runs OnCreate to build the controls, and only then can it tick the button
// matching each stored value. A click arrives in OnCommand and goes through SetValue straight into
// the station store, raising the changed flag. Nothing is saved at that moment: the destructor
// does it once, when the window goes, and then hands the focus back to the owner.
WndNastaveniSkladBarcode::WndNastaveniSkladBarcode(CString caption, CWnd* ownerIn, QuorvelDw* station)
    : owner(ownerIn), stationStore(station) {
    gdi = new QuorvelGDI();
    Create(nullptr, caption, WS_OVERLAPPED | WS_BORDER | WS_CAPTION | WS_SYSMENU, RECT{0, 0, 400, 300},
           owner);
    if (owner)
        SetIcon(owner->GetIcon(FALSE), FALSE);
    closeButton.SetFont(&gdi->screenFonts[2]);
    closeButton.backgroundColor = gdi->colors[9];
    // A station record that is missing leaves both buttons of its pair unticked, and so does a
    // stored value other than 0 or 1.
    auto mark = [&](int record, CButton& on, CButton& off) {
        const QuorvelDwRecord* row = WarehouseStationRecordOf(stationStore, record);
        if (!row)
            return;
        const int value = WarehouseStationValue(stationStore, record, 1);
        on.SetCheck(value == 1 ? BST_CHECKED : BST_UNCHECKED);
        off.SetCheck(value == 0 ? BST_CHECKED : BST_UNCHECKED);
    };
    mark(STATION_BARCODE_READER, barcodeOn, barcodeOff);
    mark(STATION_CODE_TO_INVOICE, codeOn, codeOff);
}

// Saving waits for the changed flag, so opening and closing the window without a click starts no
// save. The owner is activated only if its window still exists.
WndNastaveniSkladBarcode::~WndNastaveniSkladBarcode() {
    // A file-mode store starts its background save; Save does nothing for a SQL-mode store.
    if (changed && stationStore)
        stationStore->Save();
    if (owner && ::IsWindow(owner->m_hWnd)) {
        owner->SetActiveWindow();
        owner->SetFocus();
    }
    delete gdi;
}

int WndNastaveniSkladBarcode::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // WS_GROUP on the first button of each pair starts a new group, so ticking an automatic radio
    // button clears only its own partner and leaves the other setting alone.
    const struct {
        CButton* button;
        UINT id;
        const char* caption;
        RECT rect;
        DWORD group;
        const char* tip;
    } radios[] = {
        {&barcodeOn,
         BARCODE_ON,
         "Zapnout podporu čtečky čárového kódu",
         {40, 40, 340, 65},
         WS_GROUP,
         "Zapne podporu správného načítání kódů čtečkou čárového kódu pro příslušné místa v programu (bez "
         "české diakritiky)."},
        {&barcodeOff,
         BARCODE_OFF,
         "Vypnout podporu čtečky čárového kódu",
         {40, 70, 340, 95},
         0,
         "Vypne podporu načítání kódů čtečkou čárového kódu, do kódů lze zapisovat znaky s diakritikou."},
        {&codeOn,
         CODE_TO_INVOICE_ON,
         "Přidávat kód položky do řádku faktury",
         {40, 130, 340, 155},
         WS_GROUP,
         "Zapne přidávání kódů k názvu položky ve fakturách."},
        {&codeOff,
         CODE_TO_INVOICE_OFF,
         "Nepřidávat kód položky do řádku faktury",
         {40, 160, 340, 185},
         0,
         "Do faktur se bude přenášet poze název položky bez kódu."},
    };
    toolTip.Create(this);
    for (const auto& r : radios) {
        r.button->Create(r.caption, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | r.group, r.rect, this, r.id);
        AddControlToolTip(r.tip, r.button, &toolTip);
    }
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{140, 220, 270, 245}, this,
                       BARCODE_SETTINGS_CLOSE);
    return 0;
}

void WndNastaveniSkladBarcode::OnPaint() {
    CPaintDC dc(this);
    if (!gdi)
        return;
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, gdi->colors[0]);
    // With the null brush the two rectangles are outlines only; a solid brush would paint over the
    // background just filled.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(20, 25, 360, 105);
    dc.Rectangle(20, 115, 360, 195);
}

// The store writes to its current record, so the position is moved to the wanted record and put
// back afterwards for others sharing the store. A missing record returns early and leaves the
// changed flag untouched.
void WndNastaveniSkladBarcode::SetValue(int record, int value) {
    if (!WarehouseStationRecordOf(stationStore, record))
        return;
    const int current = stationStore->currentPosition;
    stationStore->currentPosition = record;
    CString text;
    text.Format("%d", value);
    stationStore->SetCurrentRecordTexts({text}, {1});
    stationStore->currentPosition = current;
    changed = 1;
}

BOOL WndNastaveniSkladBarcode::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case BARCODE_ON:
        SetValue(STATION_BARCODE_READER, 1);
        return TRUE;
    case BARCODE_OFF:
        SetValue(STATION_BARCODE_READER, 0);
        return TRUE;
    case CODE_TO_INVOICE_ON:
        SetValue(STATION_CODE_TO_INVOICE, 1);
        return TRUE;
    case CODE_TO_INVOICE_OFF:
        SetValue(STATION_CODE_TO_INVOICE, 0);
        return TRUE;
    case BARCODE_SETTINGS_CLOSE:
        DestroyWindow();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void WndNastaveniSkladBarcode::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // Escape closes the window just as the button does, and returns at once so that the key is not
    // passed on for a window already destroyed.
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

} // namespace QuorvelUniDLL
