// The invoice and payment series list, the series pick lists of the main window and its openers.
#include "codelists/CiselnikDokladuLumo.h"

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/PriceListRules.h"
#include "invoice/CHlavniOkno.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// These index the detail rows and valueFields, and follow the order of SeriesListLabels and
// SeriesListKinds. Moving a label without its constant would hide or lock the wrong row.
constexpr int ROW_NAME = 0, ROW_CODE = 1, ROW_NUMBER = 2, ROW_TYPE = 3;
constexpr UINT SAVE_NUMBERING_ID = 1234;

const char kMenuWarning[] = "POZOR, NESPRÁVNÉ ZÁSAHY DO ČÍSELNÍKU MOHOU NEGATIVNĚ OVLIVNIT ČINNOST "
                            "PROGRAMU!\n\nČíselník dokladů slouží k "
                            "pořizování dalších číselných řad dokladů a jejich úpravám.\n\nPráce s tímto "
                            "číselníkem je podrobně popsána v "
                            "nápovědě k programu.";
const char kListWarning[] = "POZOR!\nČíselník dokladů slouží k pořizování dalších číselných řad dokladů a "
                            "jejich úpravám.\n\n Neodborné "
                            "zásahy do číselníku mohou negativně ovlivnit zobrazování dokladů v seznamech "
                            "dokladů a knihách.\n\nPráce s "
                            "tímto číselníkem je podrobně popsána v nápovědě k programu.";

} // namespace

// The entries pair by position with those of SeriesListKinds, so the two lists must keep the same
// length and order. The function-local static is built on the first call and the reference stays
// valid afterwards.
const std::vector<CString>& SeriesListLabels() {
    static const std::vector<CString> labels = {
        "Název dokladu:", "Kód dokladu:", "Číslo dokladu:", "Typ úhrady:"};
    return labels;
}

const std::vector<int>& SeriesListKinds() {
    static const std::vector<int> kinds = {QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER, QLK_TEXT};
    return kinds;
}

// The base class builds the complete list window from the arguments; the body then cuts it down to
// a tool for renumbering existing series. What remains for the user is the list, the number row
// and the save button.
CiselnikDokladuLumo::CiselnikDokladuLumo(QuorvelDw* storeIn, int labelWidthIn, int valueWidthIn,
                                         int listWidthIn, int code, CWnd* ownerIn,
                                         std::vector<CString> labels, std::vector<int> kinds,
                                         std::vector<int> plainRows, std::vector<int> widths,
                                         std::vector<int> fields, std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, code, storeIn, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(columnKindsIn)) {
    // The rows are reached by index up to 3 below, so a window that was not created, or one with
    // fewer than four rows, is left as the base class made it.
    if (!::IsWindow(m_hWnd) || rowCount <= ROW_TYPE)
        return;
    if (CFakturaAplikace* app = TheApp())
        SetIcon(app->gAppIcon, TRUE);
    // With code and type hidden and the name read-only, the number is the one row left to edit,
    // which is why the tab order holds nothing else.
    HideDetailRow(ROW_CODE);
    HideDetailRow(ROW_TYPE);
    SetDetailRowReadOnly(ROW_NAME);
    SetDetailTabOrder({ROW_NUMBER});
    if (gSharedGdi)
        valueFields[ROW_NUMBER].SetFont(&gSharedGdi->screenFonts[6]);
    // The unused controls are shrunk to nothing instead of destroyed, so their windows still exist
    // for base class code that refers to them. Those that have no window are skipped.
    for (CWnd* c : std::initializer_list<CWnd*>{&statusLine, &closeButton, &newButton, &searchButton,
                                                &endSearchButton, &printoutButton, &deleteButton,
                                                &chosenOnlyButton, &exportButton, &chosenBox})
        if (::IsWindow(c->m_hWnd))
            c->MoveWindow(0, 0, 0, 0);
    saveNumberingButton.Create("Uložit nové číslování", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                               RECT{200, 130, 360, 150}, this, SAVE_NUMBERING_ID);
    valueFields[ROW_NUMBER].SetFocus();
}

// Swallows the listed keys and hands the rest to the base class, so its other keyboard handling
// still works. A return here means the base class does not see the key at all.
void CiselnikDokladuLumo::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // GetKeyState sets the high bit while the key is held, which makes the SHORT negative.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F6:
    case VK_F8:
        return;
    case 'C':
    case 'V':
    case 'X':
        // Copies, pastes and cuts would add or remove series.
        if (ctrl)
            return;
        break;
    default:
        break;
    }
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// Creates the window, lays it out, shows the warning and returns the window, or null when there is
// no application object. The flag fullWarning selects the menu text; the other openers pass false
// for the shorter concern about lists and books.
CiselnikDokladuLumo* OpenSeriesList(CWnd* owner, const CString& reportTitle, bool fullWarning) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return nullptr;
    // Widths, fields and column kinds pair by position: field 0, the name, gets 22 characters and
    // field 3, the payment type, gets 3.
    auto* window = new CiselnikDokladuLumo(app->tables.gStoreCiselnikDokladu, 130, 200, 340, 99999, owner,
                                           SeriesListLabels(), SeriesListKinds(), {}, {22, 6, 12, 3},
                                           {0, 1, 2, 3}, {QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER, QLK_TEXT});
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->owner = owner;
    const int tabStops[] = {100, 125, 2000};
    window->list.SetTabStops(3, tabStops);
    window->list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    window->SetDetailPanelFrame(20, 20, 390, 160);
    window->SetExportButtonMode(1);
    window->CenterWindow();
    window->SetWindowText("Číselník dokladů");
    window->SetIcon(app->gAppIcon, TRUE);
    window->setSestava(reportTitle, {"Název dokladu", "Kód dokladu", "Číslo dokladu", "Typ úhrady"},
                       {1, 2, 3, 4}, 13);
    window->report.leftShift = 10;
    // The position is read after CenterWindow, so the window ends 100 pixels below the centred
    // place with its size unchanged.
    RECT r;
    window->GetWindowRect(&r);
    window->MoveWindow(r.left, r.top + 100, r.right - r.left, r.bottom - r.top);
    // The export button and the "Vybrat" box of SetExportButtonMode stay out of this window.
    window->exportButton.MoveWindow(0, 0, 0, 0);
    window->chosenBox.MoveWindow(0, 0, 0, 0);
    ::MessageBox(window->m_hWnd, fullWarning ? kMenuWarning : kListWarning, "Poradce",
                 MB_OK | MB_ICONINFORMATION);
    // MessageBox is modal, so callers get the window only after the user has answered the warning.
    // What they set on it, such as restoreShownOnClose or the stored handle, is not yet in place
    // while the box is open.
    return window;
}

CiselnikDokladuLumo* OpenPaymentSeriesList(CWnd* paymentWindow) {
    CiselnikDokladuLumo* window =
        OpenSeriesList(paymentWindow, "Seznam zkratek a číselných řad dokladů", false);
    if (window)
        window->restoreShownOnClose = 0;
    return window;
}

// --- The main window's series pick lists and lists

namespace {

// Reloads the series table, limits it to one type and opens the pick list over it. chooseCode
// differs per caller, which keeps an invoice choice apart from a payment choice. Null means that
// nothing was opened.
QuorvelDataComboWnd* PickSeries(CHlavniOkno& main, char type, int chooseCode) {
    CFakturaAplikace* app = TheApp();
    // A series table that could not be read (its box shown) opens no empty pick list.
    if (!app || ReloadStoreCiselnikDokladu(app->tables) < 0)
        return nullptr;
    QuorvelDw* series = app->tables.gStoreCiselnikDokladu;
    if (series)
        ShowSeriesOfType(*series, type);
    auto* pick = new QuorvelDataComboWnd("Číselník dokladů", 0, 2, 140, &main, chooseCode, series, false, -1,
                                         RECT{320, 250, 700, 547}, 20, 20, 350, 210);
    // The handle is stored, not the pointer, so that SeriesPickWindow can test with IsWindow
    // whether the list still exists.
    main.seriesPickWindow = pick->m_hWnd;
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->editCode = EV_SERIES_LIST_REQUESTED;
    return pick;
}

} // namespace

// Returns false when no list opened, and OnWizardBegin relies on that to stop.
bool CHlavniOkno::PickDocumentSeriesTypeN() {
    QuorvelDataComboWnd* pick = PickSeries(*this, 'N', EV_INVOICE_SERIES_CHOSEN_CODE);
    CFakturaAplikace* app = TheApp();
    if (!pick) {
        if (app)
            app->data.gNewInvoiceWizard = 0; // the wizard ends with its list
        return false;
    }
    // Only a wizard run sets this close code; a list opened from the series button keeps the one
    // it was created with.
    if (app && app->data.gNewInvoiceWizard == 1)
        pick->closeCode = EV_WIZARD_SERIES_CLOSED;
    pick->CenterWindow();
    return true;
}

bool CHlavniOkno::PickDocumentSeriesTypeH() {
    return PickSeries(*this, 'H', EV_PAYMENT_SERIES_CHOSEN_CODE) != nullptr;
}

void CHlavniOkno::OpenDocumentSeriesList() {
    CFakturaAplikace* app = TheApp();
    if (!app || ReloadStoreCiselnikDokladu(app->tables) < 0)
        return;
    // The pick lists work on this same store and limit it to one type, so each record is marked as
    // shown again before the full list opens. The flag is added with OR, which leaves the other
    // flags of a record as they were.
    if (QuorvelDw* series = app->tables.gStoreCiselnikDokladu)
        for (QuorvelDwRecord* record : series->viewOrder)
            record->flags |= DW_REC_SHOWN;
    CiselnikDokladuLumo* window = OpenSeriesList(this, "Seznam zkratek a číselných řad dokladů", true);
    if (!window)
        return;
    seriesListWindow = window->m_hWnd;
    // Reached only when a window was opened; otherwise the main window would enter modal state
    // with no list on top of it.
    BeginModalState();
}

// The list belongs to the pick list if one is open, otherwise to the main window. The table is
// neither reloaded nor marked here, so the list starts from the records as the pick list left
// them.
void CHlavniOkno::OpenIssuedInvoiceSeriesList() {
    CWnd* pick = SeriesPickWindow();
    CiselnikDokladuLumo* window =
        OpenSeriesList(pick ? pick : this, "Seznam zkratek a číselných řad vydaných faktur", false);
    if (!window)
        return;
    seriesListWindow = window->m_hWnd;
    window->restoreShownOnClose = 0;
    window->list.SetFocus();
}

// The pick list enters modal state first, then the series list opens with it as owner. Without a
// pick list the main window becomes the owner.
void CHlavniOkno::OnSeriesListRequested() {
    if (auto* pick = dynamic_cast<CFrameWnd*>(SeriesPickWindow()))
        pick->BeginModalState();
    OpenIssuedInvoiceSeriesList();
}

// A handle whose window has been destroyed gives null, so callers need not clear seriesPickWindow
// but must handle null.
CWnd* CHlavniOkno::SeriesPickWindow() const {
    return seriesPickWindow && ::IsWindow(seriesPickWindow) ? CWnd::FromHandle(seriesPickWindow) : nullptr;
}

CWnd* CHlavniOkno::SeriesListWindow() const {
    return seriesListWindow && ::IsWindow(seriesListWindow) ? CWnd::FromHandle(seriesListWindow) : nullptr;
}

} // namespace QuorvelUniDLL
