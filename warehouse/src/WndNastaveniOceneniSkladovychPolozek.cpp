// The valuation-method settings window.
#include "warehouse/WndNastaveniOceneniSkladovychPolozek.h"

#include <cstdlib>

#include "app/CFakturaAplikace.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

// The radio ids by method: 14 for manual, 1-8 for the others.
UINT RadioId(int method) {
    // OnCommand reverses this mapping: the manual id becomes method 0 again, while method 5, for
    // example, has id 5 in both directions.
    return method == 0 ? static_cast<UINT>(VALUATION_MANUAL_RADIO) : static_cast<UINT>(method);
}

} // namespace

// Takes ownership of paramSkladCen. Record 0 holds the chosen method in column 0 and the purchase
// period in columns 1 and 2; record 1 holds the selling period in the same two columns. Changes go
// to the table first and reach the application settings only after a successful write.
WndNastaveniOceneniSkladovychPolozek::WndNastaveniOceneniSkladovychPolozek(CString caption, CWnd* ownerIn,
                                                                           QuorvelDw* paramSkladCen)
    : WarehouseSettingsFrame(ownerIn), store(paramSkladCen) {
    // Creating the window runs OnCreate before this call returns. The store must therefore be set
    // already, because OnCreate fills the period fields from it, and the controls exist by the
    // time fonts are assigned below.
    CreateFrame(caption, RECT{0, 0, 350, 470});
    for (QuorvelCButton* b : {&purchaseButton, &sellingButton, &revalueButton, &closeButton}) {
        b->SetFont(&gdi->screenFonts[2]);
        b->backgroundColor = gdi->colors[9];
    }
    // The method captions share the buttons' face; the system face cuts the two longest.
    for (CButton& radio : radios)
        radio.SetFont(&gdi->screenFonts[2]);
    for (QuorvelCLabel* f : {&purchasePeriod, &sellingPeriod}) {
        f->SetFont(&gdi->screenFonts[2]);
        f->SetBackgroundColor(FALSE, gdi->colors[0]);
    }
    MarkMethod(RecordCellInt(store, 0, 0));
}

WndNastaveniOceneniSkladovychPolozek::~WndNastaveniOceneniSkladovychPolozek() {
    // The window owns the table it was given, so the caller must not delete it as well.
    delete store;
}

int WndNastaveniOceneniSkladovychPolozek::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from OnCreate makes window creation fail, so no child controls are built on a
    // frame the base could not set up.
    if (WarehouseSettingsFrame::OnCreate(cs) == -1)
        return -1;
    const struct {
        int method;
        const char* caption;
        RECT rect;
    } radios_[] = {{0, "Ručně", {40, 40, 300, 65}},
                   {1, "Metodou FIFO, dle nákupních cen", {40, 70, 300, 95}},
                   {2, "Nejnovější nákupní cenou", {40, 100, 300, 125}},
                   {3, "Průměrnou nákupní cenou", {40, 130, 300, 155}},
                   {4, "Průměrnou nákupní cenou za období", {40, 160, 300, 185}},
                   {5, "Metodou FIFO, dle prodejních cen", {40, 235, 300, 260}},
                   {6, "Nejnovější prodejní cenou", {40, 265, 300, 290}},
                   {7, "Průměrnou prodejní cenou", {40, 295, 300, 320}},
                   {8, "Průměrnou prodejní cenou za období", {40, 325, 300, 350}}};
    // Each button is stored at the index of its method, which MarkMethod relies on. Only method 0
    // starts a group, so all nine exclude one another even though they are drawn in two panels.
    for (const auto& r : radios_)
        radios[r.method].Create(r.caption,
                                WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (r.method == 0 ? WS_GROUP : 0),
                                r.rect, this, RadioId(r.method));
    for (QuorvelCLabel* f : {&purchasePeriod, &sellingPeriod})
        f->readOnly = 1;
    // Both period fields use id 9, just past the method ids 1 to 8, so their notifications fall
    // through OnCommand to the base class instead of selecting a method.
    purchasePeriod.Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_READONLY, RECT{40, 190, 250, 215}, this, 9);
    sellingPeriod.Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_READONLY, RECT{40, 355, 250, 380}, this, 9);
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    purchaseButton.Create("Nastav", style, RECT{250, 190, 300, 215}, this, VALUATION_PURCHASE_PERIOD);
    sellingButton.Create("Nastav", style, RECT{250, 355, 300, 380}, this, VALUATION_SELLING_PERIOD);
    revalueButton.Create("Přecenit všechny položky", style, RECT{10, 395, 210, 420}, this,
                         VALUATION_REVALUE_ALL);
    closeButton.Create("Zavřít", style, RECT{245, 395, 330, 420}, this, VALUATION_CLOSE);
    // The two fields were created without text; this must come after both Create calls because
    // fields without a window are skipped.
    FillPeriodFields();
    return 0;
}

void WndNastaveniOceneniSkladovychPolozek::OnPaint() {
    // The paint DC is constructed before the gdi test on purpose: it validates the update region,
    // and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!gdi)
        return;
    // The panels meet at y 225: the upper one surrounds the purchase-price methods and their
    // period, the lower one the selling-price methods and theirs.
    PaintPanel(dc, {RECT{20, 25, 320, 225}, RECT{20, 225, 320, 390}});
}

// Sets every button explicitly, so a method outside 0 to 8 leaves none checked. Buttons without a
// window are skipped.
void WndNastaveniOceneniSkladovychPolozek::MarkMethod(int method) {
    for (int m = 0; m < 9; ++m)
        if (radios[m].m_hWnd)
            radios[m].SetCheck(m == method ? BST_CHECKED : BST_UNCHECKED);
}

void WndNastaveniOceneniSkladovychPolozek::FillPeriodFields() {
    // Record 0 is the purchase period and record 1 the selling period; columns 1 and 2 are its
    // first and last day.
    auto text = [&](int record) {
        CString t;
        t.Format("od: %s  do: %s", static_cast<const char*>(FormatDateInt(RecordCellInt(store, record, 1))),
                 static_cast<const char*>(FormatDateInt(RecordCellInt(store, record, 2))));
        return t;
    };
    if (purchasePeriod.m_hWnd)
        purchasePeriod.SetWindowText(text(0));
    if (sellingPeriod.m_hWnd)
        sellingPeriod.SetWindowText(text(1));
}

// Saves the method to record 0 and mirrors it in the application settings. The setting changes
// only after the write succeeds, so the two do not drift apart.
bool WndNastaveniOceneniSkladovychPolozek::SetMethod(int method) {
    const int before = RecordCellInt(store, 0, 0);
    CString text;
    text.Format("%d", method);
    if (!WriteRecordCells(store, 0, {text}, {0})) {
        // The automatic radio button has already moved its mark on the click. If method 2 was
        // stored and writing 5 fails, the mark goes back from 5 to 2.
        MarkMethod(before);
        return false;
    }
    if (CFakturaAplikace* app = TheApp())
        app->settings.gStockValuationMethod = method;
    MarkMethod(method);
    return true;
}

// Runs when a period window reports that it has closed. The dates are taken from the store's own
// cells, written to the table as integers, and then copied to the application settings.
void WndNastaveniOceneniSkladovychPolozek::StorePeriod(int record) {
    // Fewer than two rows: nothing is written back.
    if (!store || store->recordCount < 2)
        return;
    const int first = RecordCellInt(store, record, 1);
    const int last = RecordCellInt(store, record, 2);
    CString a, b;
    a.Format("%d", first);
    b.Format("%d", last);
    if (!WriteRecordCells(store, record, {a, b}, {1, 2})) {
        // After a failed write the fields are filled again from the store, and the application
        // settings keep their former period.
        FillPeriodFields();
        return;
    }
    if (CFakturaAplikace* app = TheApp()) {
        // Each setting is a pair of integers: element 0 takes the first day, element 1 the last.
        // Record 1 thus updates gSellingAveragePeriod.
        int* global =
            record == 0 ? app->settings.gPurchaseAveragePeriod : app->settings.gSellingAveragePeriod;
        global[0] = first;
        global[1] = last;
    }
}

BOOL WndNastaveniOceneniSkladovychPolozek::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Radio clicks are handled before the switch because the eight method ids are a plain range
    // rather than named constants.
    if (id == VALUATION_MANUAL_RADIO || (id >= 1 && id <= 8)) {
        SetMethod(id == VALUATION_MANUAL_RADIO ? 0 : static_cast<int>(id));
        return TRUE;
    }
    switch (id) {
    case VALUATION_PURCHASE_PERIOD:
    case VALUATION_SELLING_PERIOD: {
        const bool purchase = id == VALUATION_PURCHASE_PERIOD;
        // The last argument is the code that comes back through OnUniChar when the period window
        // closes; it tells StorePeriod which record to write.
        OpenPeriodWindow(this, &prompt, store, purchase ? 0 : 1,
                         purchase ? PERIOD_PURCHASE_CLOSED : PERIOD_SELLING_CLOSED);
        // The prompt pointer and its handle are both tested, so centring is skipped when no period
        // window is open.
        if (prompt.prompt && ::IsWindow(prompt.prompt->m_hWnd))
            prompt.prompt->CenterWindow();
        return TRUE;
    }
    case VALUATION_REVALUE_ALL:
        // The owner does the revaluation. The request is posted, so this handler returns at once
        // instead of waiting for the work.
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_UNICHAR, EV_RECALC_VALUATIONS, 0);
        return TRUE;
    case VALUATION_CLOSE:
        DestroyWindow();
        return TRUE;
    default:
        return WarehouseSettingsFrame::OnCommand(wParam, lParam);
    }
}

// WM_UNICHAR serves as the private channel for notification codes here. An entered period only
// refreshes the displayed dates; the write to the table waits for the matching closed code.
void WndNastaveniOceneniSkladovychPolozek::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case QN_PERIOD_ENTERED:
        FillPeriodFields();
        return;
    case PERIOD_PURCHASE_CLOSED:
        StorePeriod(0);
        return;
    case PERIOD_SELLING_CLOSED:
        StorePeriod(1);
        return;
    default:
        WarehouseSettingsFrame::OnUniChar(code, repCnt, flags);
    }
}

} // namespace QuorvelUniDLL
