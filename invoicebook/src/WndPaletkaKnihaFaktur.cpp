// The filter palette of the invoice book.
#include "invoicebook/WndPaletkaKnihaFaktur.h"

#include "app/CFakturaAplikace.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Builds a narrow frame beside the invoice book whose buttons change what the book shows. A click
// arrives in OnCommand, which writes the new state into the book's filters and has the book apply
// them again, or hands over to one of the book's own pickers. ShowCaption tells by text and colour
// whether a group is filtering. Palette and book hold pointers to each other, so OnDestroy clears
// the book's side when the palette goes.
constexpr int PALETTE_WIDTH = 170;

// The five groups' bands (top, bottom; the last ends 50 px above the window's bottom).
const int kBandTop[5] = {10, 77, 237, 322, 407};
// Four entries for five groups: the last band's bottom depends on the window, so OnPaint works it
// out and must not index this table with 4.
const int kBandBottom[4] = {75, 235, 320, 405};

struct PaletteButton {
    int id;
    int top;
    const char* text;
};
// The ids are the case labels of OnCommand. Those of the payment buttons, 3 to 6, must stay
// consecutive, because the payment state is computed from them.
const PaletteButton kButtons[12] = {
    {1, 45, "Nastavit"},       {3, 105, "Nezaplacené"},   {4, 130, "Nesplacené"},
    {5, 155, "Zaplacené"},     {6, 180, "Přeplacené"},    {7, 205, "Všechny faktury"},
    {9, 265, "Vybrat řadu"},   {10, 290, "Všechny řady"}, {11, 350, "Jedna měna"},
    {12, 375, "Všechny měny"}, {13, 435, "Jedna firma"},  {14, 460, "Všechny firmy"},
};
const int kCaptionTop[5] = {20, 80, 240, 325, 410};
const char* const kCaptionText[5] = {"OBDOBÍ", "DLE PLATBY", "DLE DOKLADU", "DLE MĚNY", "DLE FIRMY"};

} // namespace

COLORREF PaletteGroupColour(int group) {
    static const COLORREF colours[5] = {RGB(210, 225, 245), RGB(215, 240, 215), RGB(245, 235, 205),
                                        RGB(235, 215, 240), RGB(220, 235, 235)};
    // A group outside 0 to 4 gets white instead of a read past the table.
    return group >= 0 && group < 5 ? colours[group] : RGB(255, 255, 255);
}

WndPaletkaKnihaFaktur::WndPaletkaKnihaFaktur(WndKnihaFaktur* bookIn) : book(bookIn) {
    CFakturaAplikace* app = TheApp();
    const bool wide = app && app->data.gScreenWidth > 1000;
    // Both places are 170 by 543 px. They last only when there is no book window to line up with.
    const RECT rect = wide ? RECT{796, 23, 966, 566} : RECT{615, 47, 785, 590};
    Create(nullptr, "  Zobrazit", WS_VISIBLE | WS_SYSMENU | WS_CAPTION | WS_BORDER, rect, AfxGetMainWnd());
    if (book && ::IsWindow(book->m_hWnd)) {
        RECT b;
        book->GetWindowRect(&b);
        // The palette overlaps the book's right edge by 10 px and takes its height: a book with
        // right edge 800, top 20 and bottom 600 puts it at x 790, 580 px high.
        MoveWindow(b.right - 10, b.top, PALETTE_WIDTH, b.bottom - b.top);
    }
    if (app)
        SetIcon(app->gAppIcon, TRUE);
}

int WndPaletkaKnihaFaktur::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (int i = 0; i < 12; ++i) {
        const PaletteButton& b = kButtons[i];
        buttons[i].Create(b.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, b.top, 140, b.top + 25},
                          this, static_cast<UINT>(b.id));
        if (gSharedGdi)
            buttons[i].SetFont(&gSharedGdi->screenFonts[2]);
    }
    for (int g = 0; g < 5; ++g) {
        QuorvelCLabel& c = captions[g];
        c.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_CENTER |
                     (g == PALETTE_CUSTOMER ? WS_BORDER : 0),
                 RECT{20, kCaptionTop[g], 140, kCaptionTop[g] + 25}, this, 0);
        c.owner = this;
        c.passive = 1;
        c.readOnly = 1;
        ShowCaption(g, kCaptionText[g], false);
    }
    return 0;
}

void WndPaletkaKnihaFaktur::ShowCaption(int group, const CString& text, bool active) {
    if (group < 0 || group >= 5 || !::IsWindow(captions[group].m_hWnd))
        return;
    QuorvelCLabel& c = captions[group];
    // The colour is kept in the label and also passed to the control, so the two must be set
    // together.
    c.backgroundColor = active ? PALETTE_ACTIVE_COLOUR : PaletteGroupColour(group);
    c.SetBackgroundColor(FALSE, c.backgroundColor);
    c.SetWindowText(text);
}

void WndPaletkaKnihaFaktur::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(240, 240, 240));
    for (int g = 0; g < 5; ++g) {
        // With a client area 520 px high the last band ends at 470.
        const int bottom = g < 4 ? kBandBottom[g] : client.bottom - 50;
        RECT band{10, kBandTop[g], client.right - 10, bottom};
        dc.FillSolidRect(&band, PaletteGroupColour(g));
        dc.Draw3dRect(&band, RGB(160, 160, 160), RGB(255, 255, 255));
    }
}

BOOL WndPaletkaKnihaFaktur::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (!book || !::IsWindow(book->m_hWnd) || id < 1 || id > 14)
        return CFrameWnd::OnCommand(wParam, lParam);
    // While the book's report is open a click is swallowed, so the filters cannot change under it.
    if (book->reportOpen)
        return TRUE;
    switch (id) {
    case 1:
        book->OnButObdobi();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        if (id == 6)
            ShowCaption(PALETTE_PAYMENT, "DLE PLATBY", false);
        // Ids 3, 4, 5 and 6 become states 1, 2, 3 and 4, so the state numbers must follow the
        // order of the buttons.
        book->filters.paymentState = id - 2;
        book->ApplyBookFilters();
        break;
    case 7:
        book->filters.paymentState = FILTER_ALL;
        book->filters.filterDescription.Empty();
        ShowCaption(PALETTE_PAYMENT, "DLE PLATBY", false);
        book->ApplyBookFilters();
        break;
    case 9:
        // The palette sets neither flag nor caption here; the choice is left to the book.
        book->PickBookSeries();
        break;
    case 10:
        book->filters.seriesFilter = 0;
        ShowCaption(PALETTE_SERIES, "DLE DOKLADU", false);
        book->ApplyBookFilters();
        break;
    case 11:
        book->PickBookCurrency();
        break;
    case 12:
        book->filters.currencyFilter = 0;
        ShowCaption(PALETTE_CURRENCY, "DLE MĚNY", false);
        // Both suffixes are emptied before the filters run again, so no text of the earlier
        // currency is carried into the new pass.
        book->reportHeadingSuffix.Empty();
        book->totalLineSuffix.Empty();
        book->ApplyBookFilters();
        break;
    case 13:
        book->PickBookCustomer();
        break;
    case 14:
        book->filters.customerFilter = 0;
        ShowCaption(PALETTE_CUSTOMER, "DLE FIRMY", false);
        book->ApplyBookFilters();
        break;
    default:
        break;
    }
    return TRUE;
}

void WndPaletkaKnihaFaktur::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (book && ::IsWindow(book->m_hWnd) && (key == VK_TAB || key == VK_F7)) {
        book->SetFocus();
        // F7 is posted, so the book handles it only after this handler has returned.
        if (key == VK_F7)
            book->PostMessage(WM_KEYDOWN, VK_F7, 0);
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void WndPaletkaKnihaFaktur::OnDestroy() {
    CFakturaAplikace* app = TheApp();
    // The book registered with the application comes first; the stored pointer is the fallback and
    // is used only while its window exists. Flag and pointer are reset together.
    if (auto* owner = app ? dynamic_cast<WndKnihaFaktur*>(app->data.gToolWindowTable.invoiceBook) : nullptr) {
        owner->paletteOpen = 0;
        owner->palette = nullptr;
    } else if (book && ::IsWindow(book->m_hWnd)) {
        book->paletteOpen = 0;
        book->palette = nullptr;
    }
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
