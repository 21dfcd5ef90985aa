// The invoice book's filter chain, its pick lists and its palette.
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "ui/GridRules.h"

namespace QuorvelUniDLL {

namespace {

// The current record of a global table, nullptr without one.
const QuorvelDwRecord* CurrentOf(const QuorvelDw* store) {
    // An empty view order fails the second test even at position 0, so the indexing below stays
    // within bounds.
    if (!store || store->currentPosition < 0 ||
        store->currentPosition >= static_cast<int>(store->viewOrder.size()))
        return nullptr;
    return store->viewOrder[store->currentPosition];
}

// The book is passed as parent and as the window that takes the code, so each kind of pick needs
// its own code. The new window is shown before it is centred, and the caller keeps the pointer.
QuorvelDataComboWnd* OpenBookPick(WndKnihaFaktur* book, const char* caption, QuorvelDw* store, int code,
                                  int secondColumn) {
    auto* pick = new QuorvelDataComboWnd(caption, 0, secondColumn, 140, book, code, store, false, -1,
                                         RECT{320, 250, 700, 547}, 20, 20, 350, 210);
    pick->HideEditButton();
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow();
    return pick;
}

} // namespace

// Reads whatever records the global tables point at now; no choice is stored here. Without an
// application, or where a table has no current record, the matching field keeps its default.
BookFilterChoice WndKnihaFaktur::CurrentChoice() const {
    BookFilterChoice choice;
    CFakturaAplikace* app = TheApp();
    if (!app)
        return choice;
    if (const QuorvelDwRecord* series = CurrentOf(app->tables.gStoreCiselnikDokladu))
        choice.seriesCode = ReceivableText(*app->tables.gStoreCiselnikDokladu, *series, 1);
    // The customer is identified by record index, while the series and the currency are identified
    // by their cell text.
    if (const QuorvelDwRecord* customer = CurrentOf(app->tables.gStoreAdresy))
        choice.customerIndex = customer->index;
    if (const QuorvelDwRecord* currency = CurrentOf(app->tables.gStoreSeznamMen))
        choice.currencyCode = ReceivableText(*app->tables.gStoreSeznamMen, *currency, 0);
    return choice;
}

// Each run starts from a fresh marking, so switching a filter off brings its rows back. The order
// matters: period marks first, then the filter chain over them, then captions, totals and the
// redraw, which rely on the result.
void WndKnihaFaktur::ApplyBookFilters() {
    if (!store)
        return;
    CWaitCursor wait;
    // The period filter marks every receivable anew; without a period they are all shown.
    if (periodStore && periodPosition >= 0 &&
        periodPosition < static_cast<int>(periodStore->viewOrder.size()))
        ApplyPeriodFilter();
    else
        for (QuorvelDwRecord* record : store->viewOrder)
            record->flags |= DW_REC_SHOWN;
    const BookFilterChoice choice = CurrentChoice();
    // A negative result means there is no position to move to, and the current one stays as it
    // was.
    const int first = ApplyBookFilterChain(*store, filters, choice, reportHeadingSuffix);
    if (first >= 0)
        currentPosition = first;
    // Only captions of active filters are written here; ResetBookFilters puts the neutral ones
    // back. The window handle is tested too, because the pointer alone does not prove that the
    // palette still exists.
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd)) {
        if (filters.paymentState != FILTER_ALL)
            palette->ShowCaption(PALETTE_PAYMENT, PaymentStateCaption(filters.paymentState), true);
        if (filters.seriesFilter)
            palette->ShowCaption(PALETTE_SERIES, "DOKLADY  " + choice.seriesCode, true);
        if (filters.customerFilter) {
            CFakturaAplikace* app = TheApp();
            const QuorvelDwRecord* customer = app ? CurrentOf(app->tables.gStoreAdresy) : nullptr;
            palette->ShowCaption(
                PALETTE_CUSTOMER,
                customer ? ReceivableText(*app->tables.gStoreAdresy, *customer, 0) : CString(), true);
        }
        if (filters.currencyFilter)
            palette->ShowCaption(PALETTE_CURRENCY, "DLE MĚNY " + choice.currencyCode, true);
    }
    UpdateTotals();
    // With no current record the position may be -1, which becomes 0 here.
    DataSrcRecord(std::max(0, store->currentPosition));
    SetFocus();
}

// Clears the filter state and the palette captions only. The rows keep their marks until
// ApplyBookFilters runs again.
void WndKnihaFaktur::ResetBookFilters() {
    filters.paymentState = FILTER_ALL;
    filters.seriesFilter = filters.customerFilter = filters.currencyFilter = 0;
    filters.filterDescription.Empty();
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd)) {
        palette->ShowCaption(PALETTE_PAYMENT, "DLE PLATBY", false);
        palette->ShowCaption(PALETTE_SERIES, "DLE DOKLADU", false);
        palette->ShowCaption(PALETTE_CURRENCY, "DLE MĚNY", false);
        palette->ShowCaption(PALETTE_CUSTOMER, "DLE FIRMY", false);
    }
}

void WndKnihaFaktur::PickBookSeries() {
    CFakturaAplikace* app = TheApp();
    // A negative reload result abandons the pick, so no list opens over a table that failed to
    // load.
    if (!app || ReloadStoreCiselnikDokladu(app->tables) < 0)
        return;
    QuorvelDw* series = app->tables.gStoreCiselnikDokladu;
    if (!series)
        return;
    // The series list is narrowed to kind "N" before the pick window opens over it.
    ShowSeriesOfKinds(*series, "N");
    seriesPick = OpenBookPick(this, "Seznam dokladů", series, EV_BOOK_SERIES_CHOSEN, 1);
}

void WndKnihaFaktur::PickBookCurrency() {
    CFakturaAplikace* app = TheApp();
    if (!app || ReloadStoreSeznamMen(app->tables) < 0)
        return;
    if (app->tables.gStoreSeznamMen)
        currencyPick =
            OpenBookPick(this, "Seznam měn", app->tables.gStoreSeznamMen, EV_BOOK_CURRENCY_CHOSEN, 1);
}

// Unlike the series and currency picks, this one opens over the customer table as it stands,
// without a reload.
void WndKnihaFaktur::PickBookCustomer() {
    CFakturaAplikace* app = TheApp();
    if (app && app->tables.gStoreAdresy)
        customerPick =
            OpenBookPick(this, "Seznam odběratelů", app->tables.gStoreAdresy, EV_BOOK_CUSTOMER_CHOSEN, 1);
}

// At most one live palette is kept: an open one is brought forward, and a new one is created only
// when the old window is gone.
void WndKnihaFaktur::OpenFilterPalette() {
    if (palette && paletteOpen && ::IsWindow(palette->m_hWnd)) {
        palette->SetActiveWindow();
        palette->SetFocus();
        return;
    }
    palette = new WndPaletkaKnihaFaktur(this);
    paletteOpen = 1;
}

} // namespace QuorvelUniDLL
