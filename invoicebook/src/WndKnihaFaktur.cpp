// The invoice book window: its grid, buttons, totals panel, keys and codes, loading an invoice
// into the form and deleting one.
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Runs the invoice book window, where buttons and function keys lead to the same few actions and a
// panel shows totals per currency. ConfigureBook builds the grid and the standard buttons first
// and calls CreateBookPanel last, because that takes its positions from buttons already in place.
// Choices made in the helper windows come back as codes in OnUniChar. The totals are not tied to
// the rows, so UpdateTotals has to be called after a change such as a search, a period or a
// deletion.
const char* const kBookTitle = "Kniha pohledávek";
const char* const kTotalCaptions[BOOK_TOTAL_ROWS] = {"Měna:", "Fakturováno:", "Zaplaceno:", "Nezaplaceno:"};
// The totals panel stands between the grid's status line (which ends at 407) and the bottom row.
constexpr int TOTALS_TOP = 412;

// GetWindowRect answers in screen coordinates, while MoveWindow of a child expects those of the
// parent's client area.
RECT ChildRect(const CWnd& parent, const CWnd& child) {
    RECT r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// A totals cell's text, right-aligned (setting the text resets the paragraph).
void SetCellText(QuorvelCLabel& cell, const CString& text, bool right) {
    cell.SetWindowText(text);
    PARAFORMAT format{};
    // The control needs the size to recognise the structure, and the mask limits the change to the
    // alignment, leaving other paragraph settings alone.
    format.cbSize = sizeof format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = right ? PFA_RIGHT : PFA_LEFT;
    cell.SetParaFormat(format);
}

void Place(CWnd& control, int x, int y, int width, int height) {
    control.MoveWindow(x, y, width, height);
}

} // namespace

WndKnihaFaktur::WndKnihaFaktur(QuorvelDw* storeIn, RECT rect) : QuorvelWndMriz(storeIn, rect) {
    CFakturaAplikace* app = TheApp();
    if (store && app) {
        // Links the customer column of each receivable to the address store, whose column 0 is
        // shown. Without an address store the relation stays switched off.
        store->relatedStore[0] = app->tables.gStoreAdresy;
        store->relationShownColumn[0] = 0;
        store->relationKeyColumn[0] = RECEIVABLE_CUSTOMER;
        store->relationOn[0] = app->tables.gStoreAdresy ? 1 : 0;
    }
    // Owned by the window and deleted in the destructor; the totals cells take their font from it.
    bookGdi = new QuorvelGDI();
    readOnly = 1;
    for (CString& text : currencyTexts)
        text.Empty();
    // OnDestroy closes the palette only while this flag is set.
    paletteOpen = 1;
    OpenFilterPalette();
}

WndKnihaFaktur::~WndKnihaFaktur() {
    delete bookGdi;
    bookGdi = nullptr;
}

void WndKnihaFaktur::ConfigureBook() {
    CFakturaAplikace* app = TheApp();
    windowTitle = kBookTitle;
    SetWindowText(kBookTitle);
    periodFilterOn = 1;
    periodStore = app ? app->tables.gStoreObdobi : nullptr;
    periodPosition = 0;
    // The period filter of the book goes by due date.
    dateColumn = RECEIVABLE_DUE_DATE;
    // The line numbers from x 12, inside the panel the window paints from x 10.
    createGrid(0, 0, 15, 38, 50, 50, {80, 80, 100, 100, 40, 140, 110}, {2, 1, 6, 7, 10, 4, 5},
               {QLK_WHOLE_NUMBER, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_TEXT, QLK_TEXT, QLK_TEXT},
               {QLK_TEXT, QLK_DATE, QLK_DATE, QLK_WHOLE_NUMBER, QLK_AMOUNT, QLK_AMOUNT, QLK_TEXT, QLK_TEXT});
    // One caption for each of the seven grid columns, in the order of the widths, cells and kinds
    // given to createGrid.
    const char* captions[] = {"Faktura", "Splatnost", "Částka", "Zaplaceno", "Měna", "Text", "Firma"};
    for (int i = 0; i < 7; ++i)
        headerFields[i].SetWindowText(captions[i]);
    createBottomPanel();
    RECT client;
    GetClientRect(&client);
    // The paging strip stands 20 from the right edge, 40 wide, and runs from 50 to 50 + 15 * 22 =
    // 380.
    createPagingButtons(client.right - 60, 50, client.right - 20, 50 + 15 * 22);
    // The column numbers here run one higher than those given to createGrid: the amount is 6 there
    // and 7 here, the currency 10 and 11.
    setSestava(kBookTitle, {"Vystaveno", "Splatnost", "Doklad", "Částka", "Zaplaceno", "Měna", "Firma"},
               {1, 2, 3, 7, 8, 11, 6}, 6);
    leftShift = 3;
    CreateBookPanel();
}

void WndKnihaFaktur::CreateBookPanel() {
    // Read before any button moves, since the later positions are all reckoned from where the
    // delete button first stood.
    const RECT del = ChildRect(*this, deleteButton);
    const int top = del.top, height = del.bottom - del.top;
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
        const char* tip;
    } const buttons[] = {
        {&detailButton, "Detail ( F8 )", BOOK_CMD_DETAIL,
         "Zkopíruje fakturu do hlavního formuláře pro její opravu nebo použití jako základu nové faktury."},
        {&paymentButton, "Platba ( F7 )", BOOK_CMD_PAYMENT,
         "Otevře nástroj pro evidenci plateb, částečných úhrad nebo splátek faktur"},
        {&operationsButton, "Operace ( F9 )", BOOK_CMD_OPERATIONS,
         "Otevře nástroj pro nastavení zobrazení faktur ( dle období, firmy, číselné řady, dle měny a "
         "platby."},
        {&overviewButton, "Přehledy (F11)", BOOK_CMD_OVERVIEWS,
         "Otevře panel se sadou přehledů a tiskových sestav."},
    };
    for (const Button& b : buttons) {
        // Created at a passing position with just the height right; the Place calls below put each
        // button where it belongs.
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 80, height}, this, b.id);
        if (gSharedGdi)
            b.button->SetFont(&gSharedGdi->screenFonts[2]);
        AddControlToolTip(b.tip, b.button, &toolTip);
    }
    // Smazat, Detail and Platba move 90 px right; Operace takes the hidden period button's place.
    const RECT period = ChildRect(*this, periodButton);
    // The period button's place must be read before the button is shrunk to nothing.
    Place(operationsButton, period.left, period.top, period.right - period.left, period.bottom - period.top);
    periodButton.MoveWindow(0, 0, 0, 0);
    // With the delete button at 100 to 180, it moves to 190 to 270, Detail takes 270 to 350 and
    // Platba 350 to 430.
    Place(deleteButton, del.left + 90, top, del.right - del.left, height);
    Place(detailButton, del.right + 90, top, 80, height);
    Place(paymentButton, del.right + 170, top, 80, height);
    sestavaButton.SetWindowText("Kniha (F6)");
    const RECT report = ChildRect(*this, sestavaButton);
    Place(overviewButton, report.left + 90, report.top, report.right - report.left,
          report.bottom - report.top);
    const RECT close = ChildRect(*this, closeButton);
    // Goes below the Platba button, 45 further down.
    Place(closeButton, del.right + 170, top + 45, close.right - close.left, height);
    RECT frame;
    GetWindowRect(&frame);
    // The window grows by 60 at the bottom, while its top left corner stays.
    MoveWindow(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + 60);

    for (int row = 0; row < BOOK_TOTAL_ROWS; ++row)
        for (int col = 0; col < BOOK_TOTAL_COLUMNS; ++col) {
            // Stored row by row: column 0 holds the captions and column k + 1 the currency k.
            // UpdateTotals finds the cells by the same formula.
            QuorvelCLabel& cell = totalCells[row * BOOK_TOTAL_COLUMNS + col];
            const int y = TOTALS_TOP + row * 22;
            // Rows follow every 22 and value columns every 92, which leaves a gap of 1: column 1
            // spans 155 to 246, column 2 starts at 247, and row 1 begins at 434.
            const RECT r = col == 0 ? RECT{50, y, 154, y + 21}
                                    : RECT{155 + (col - 1) * 92, y, 246 + (col - 1) * 92, y + 21};
            cell.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_RIGHT, r, this,
                        BOOK_TOTALS_CELL_ID);
            cell.owner = this;
            cell.passive = 1;
            cell.readOnly = 1;
            cell.backgroundColor = col == 0 ? RGB(220, 228, 240) : RGB(255, 255, 255);
            cell.SetBackgroundColor(FALSE, cell.backgroundColor);
            cell.SetFont(&bookGdi->screenFonts[2]);
            if (col == 0)
                SetCellText(cell, kTotalCaptions[row], false);
        }
    // Comes after the loop, when the cells exist and can take the first figures.
    UpdateTotals();
}

// The codes keep the order of the currency store's view; without that store the list is empty.
std::vector<CString> WndKnihaFaktur::CurrencyCodes() {
    std::vector<CString> codes;
    CFakturaAplikace* app = TheApp();
    QuorvelDw* currencies = app ? app->tables.gStoreSeznamMen : nullptr;
    if (currencies)
        for (const QuorvelDwRecord* record : currencies->viewOrder)
            codes.push_back(ReceivableText(*currencies, *record, 0));
    return codes;
}

void WndKnihaFaktur::UpdateTotals() {
    if (!store)
        return;
    bookTotals = ComputeBookTotals(*store, CurrencyCodes());
    for (int k = 0; k < BOOK_TOTAL_CURRENCIES; ++k) {
        // Columns beyond the currencies in use are cleared, so that figures from an earlier state
        // of the book do not remain.
        const bool used = k < static_cast<int>(bookTotals.currencies.size());
        currencyTexts[k] = used ? bookTotals.currencies[k] : CString();
        const CString texts[BOOK_TOTAL_ROWS] = {currencyTexts[k],
                                                used ? TotalCellText(bookTotals.invoiced[k]) : CString(),
                                                used ? TotalCellText(bookTotals.paid[k]) : CString(),
                                                used ? TotalCellText(bookTotals.unpaid[k]) : CString()};
        for (int row = 0; row < BOOK_TOTAL_ROWS; ++row) {
            QuorvelCLabel& cell = totalCells[row * BOOK_TOTAL_COLUMNS + k + 1];
            // A cell without a window is skipped, yet the totals and the summary line are still
            // brought up to date.
            if (::IsWindow(cell.m_hWnd))
                SetCellText(cell, texts[row], true);
        }
    }
    totalLineSuffix = bookTotals.summaryLine;
}

// Null for an empty store or a position outside the current view. currentPosition counts in
// viewOrder, so a filter can change which receivable it means.
QuorvelDwRecord* WndKnihaFaktur::CurrentReceivable() const {
    if (!store || store->recordCount < 1 || store->currentPosition < 0 ||
        store->currentPosition >= static_cast<int>(store->viewOrder.size()))
        return nullptr;
    return store->viewOrder[store->currentPosition];
}

void WndKnihaFaktur::ShowFromCurrent() {
    // Shows the grid from the current row on, or from the top if the position is negative or there
    // is no store.
    DataSrcRecord(store ? std::max(0, store->currentPosition) : 0);
}

void WndKnihaFaktur::LoadInvoiceIntoForm() {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreKnihaFaktur || app->tables.gStoreKnihaFaktur->recordCount < 1)
        return;
    QuorvelDwRecord* receivable = CurrentReceivable();
    if (!receivable)
        return;
    // Taken as copies here because they are needed after SettleBeforeLeavingInvoice, when the
    // receivable pointer may no longer hold.
    const CString numberText = ReceivableText(*store, *receivable, RECEIVABLE_NUMBER);
    const CString series = ReceivableText(*store, *receivable, RECEIVABLE_SERIES);
    const int number = static_cast<int>(ReceivableAmount(*store, *receivable, RECEIVABLE_NUMBER));
    CString question;
    question.Format(
        "NAČTENÍ ZODEDEV ČÍSLO %s DO HLAVNÍHO FORMULÁŘE.\n\nVšechny stávající údaje ve formuláři budou "
        "přepsány.\nFormuláře si můžete ukládat a znovu otvírat v knize Pracovní.\n\nNačíst fakturu do "
        "hlavního formuláře?",
        numberText.GetString());
    if (::MessageBox(m_hWnd, question, "Otevření faktury", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The settling may read the book again: the row is not used after it.
    if (app->gMainWindow && !app->gMainWindow->SettleBeforeLeavingInvoice())
        return;
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    LoadedInvoice loaded;
    // Fills the application's current invoice in place. A missing invoice gets a message; another
    // failure ends without one. In both cases the window stays open and the steps below are
    // skipped.
    const BookLoadResult result = LoadInvoiceFromBook(*store, number, series, invoice, loaded);
    if (result == BOOK_LOAD_MISSING) {
        ::MessageBox(m_hWnd, "Faktura číslo " + numberText + " nebyla v knize nalezena", "", MB_OK);
        return;
    }
    if (result != BOOK_LOAD_DONE)
        return;
    gCurrentCustomerIndex = loaded.customerIndex;
    // More than one record is required because the customer and the recipient are written into the
    // record at position 1.
    if (QuorvelDw* station = app->tables.gStoreObdobi; station && station->recordCount > 1) {
        CString customer, recipient;
        customer.Format("%d", loaded.customerIndex);
        recipient.Format("%d", loaded.recipientIndex);
        // SetCurrentRecordTexts works on the current record, so the position is switched for the
        // write and put back before saving.
        const int current = station->currentPosition;
        station->currentPosition = 1;
        station->SetCurrentRecordTexts({customer, recipient}, {1, 2});
        station->currentPosition = current;
        station->Save();
    }
    // Makes the invoice's currency the current one in the list; if no code matches, the position
    // stays as it was.
    if (QuorvelDw* currencies = app->tables.gStoreSeznamMen)
        for (int p = 0; p < static_cast<int>(currencies->viewOrder.size()); ++p)
            if (ReceivableText(*currencies, *currencies->viewOrder[p], 0) == invoice.currency.text) {
                currencies->currentPosition = p;
                break;
            }
    // The main window draws from gCurrentInvoice, so this has to follow the load.
    if (CHlavniOkno* main = app->gMainWindow) {
        main->ShowInvoiceRecord(); // writes the working file
        main->ColourItemRows();
        main->ApplyLabelBackgrounds();
    }
    // Reached only after a successful load; the earlier returns leave the book open.
    DestroyWindow();
}

bool WndKnihaFaktur::DeleteStoreRecord(int index) {
    CFakturaAplikace* app = TheApp();
    // index identifies the record and is not its place in the view, so it is looked up first; -1
    // means there is no such row or no store.
    const int position = store ? store->FindPosition(index) : -1;
    if (!app || position < 0)
        return false;
    const QuorvelDwRecord& receivable = *store->viewOrder[position];
    // Filled by position, so the stores have to stand in the order of the BookStores members.
    BookStores stores{store,
                      app->tables.gStoreKnihaFaktur,
                      app->tables.gStoreKnihaFakturPolozky,
                      app->tables.gStorePokladna_211,
                      app->tables.gStoreBankovniUcty_221,
                      app->tables.gStoreEvidenceZapoctu};
    // On failure the method ends before the register of advances is reloaded, and the caller gets
    // false.
    if (!DeleteBookedInvoice(stores, index, ReceivableText(*store, receivable, RECEIVABLE_SERIES),
                             static_cast<int>(ReceivableAmount(*store, receivable, RECEIVABLE_NUMBER))))
        return false;
    // The advances the invoice settled are in the register again.
    ReloadGlobalStore(app->tables, app->tables.gStoreEvidenceZaloh);
    return true;
}

void WndKnihaFaktur::OpenOverviewPanel() {
    // The qualified name reaches the free function of the namespace; without it the method would
    // be taken, which accepts no argument.
    WndKnihaFakturMistniMenu* panel = QuorvelUniDLL::OpenOverviewPanel(this);
    // The handle is kept rather than the pointer, and is null when no panel was opened.
    wndMistniMenu = panel ? panel->m_hWnd : nullptr;
    if (panel)
        panel->SetIcon(GetIcon(TRUE), TRUE);
}

void WndKnihaFaktur::AfterDeleteRecord() {
    // The deleted invoice's amounts must leave the panel too.
    UpdateTotals();
}

BOOL WndKnihaFaktur::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case BOOK_CMD_DETAIL:
        LoadInvoiceIntoForm();
        return TRUE;
    case BOOK_CMD_PAYMENT:
        OpenPaymentEntry();
        return TRUE;
    case BOOK_CMD_OPERATIONS:
        OpenFilterPalette();
        return TRUE;
    case BOOK_CMD_OVERVIEWS:
        OpenOverviewPanel();
        return TRUE;
    default:
        return QuorvelWndMriz::OnCommand(wParam, lParam);
    }
}

void WndKnihaFaktur::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_F8:
        LoadInvoiceIntoForm();
        return;
    case VK_F7:
        OpenPaymentEntry();
        return;
    case VK_F9:
        OpenFilterPalette();
        return;
    case VK_F11:
        OpenOverviewPanel();
        return;
    default:
        QuorvelWndMriz::OnKeyDown(key, repCnt, flags);
    }
}

void WndKnihaFaktur::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_BOOK_SERIES_CHOSEN:
        // The choice has been made, so the pointer to the picking window is dropped before its
        // filter is switched on and applied. The currency and customer cases work the same way.
        seriesPick = nullptr;
        filters.seriesFilter = 1;
        ApplyBookFilters();
        return;
    case EV_BOOK_CURRENCY_CHOSEN:
        currencyPick = nullptr;
        filters.currencyFilter = 1;
        ApplyBookFilters();
        return;
    case EV_BOOK_CUSTOMER_CHOSEN:
        customerPick = nullptr;
        filters.customerFilter = 1;
        ApplyBookFilters();
        return;
    case EV_BOOK_PAYMENT_CONFIRMED:
        BookPayment();
        return;
    case QN_SEARCH_TEXT_ENTERED:
        // The order matters: the filters are cleared first, the base class then runs the search,
        // and the totals are taken from its result.
        ResetBookFilters();
        QuorvelWndMriz::OnUniChar(code, repCnt, flags);
        UpdateTotals();
        return;
    // Both codes mean that the rows shown have changed; they need new totals and are not passed on
    // to the base class.
    case QN_GRID_SEARCH_ENDED:
    case QN_PERIOD_APPLIED:
        UpdateTotals();
        return;
    default:
        QuorvelWndMriz::OnUniChar(code, repCnt, flags);
    }
}

void WndKnihaFaktur::OnDestroy() {
    // The helper windows are closed before the book itself goes, and their pointers are cleared so
    // that nothing reaches them later.
    if (paletteOpen && palette && ::IsWindow(palette->m_hWnd))
        palette->DestroyWindow();
    palette = nullptr;
    if (paymentWindow && ::IsWindow(paymentWindow->m_hWnd))
        paymentWindow->DestroyWindow();
    paymentWindow = nullptr;
    // Cleared only if the entry still points to this window, so another book registered meanwhile
    // keeps its place. The payment lists find the book through this entry.
    if (CFakturaAplikace* app = TheApp(); app && app->data.gToolWindowTable.invoiceBook == this)
        app->data.gToolWindowTable.invoiceBook = nullptr;
    // The base class comes last, after the book has let go of its own windows.
    QuorvelWndMriz::OnDestroy();
}

} // namespace QuorvelUniDLL
