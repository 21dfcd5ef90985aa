// The exchange-rate list.
#include "app/WndKurzyMen.h"

#include "app/CFakturaAplikace.h"
#include "app/SettingsRules.h"
#include "plat/shell.h"
#include "store/QuorvelConf.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Rows of the detail panel, in the order of the labels OpenWndKurzyMen passes: code 0, the two
// dates 1 and 2, rate 3. A change in that order must be made here too.
constexpr int ROW_CURRENCY = 0;
constexpr int ROW_RATE = 3;
constexpr int BANK_BUTTON_WIDTH = 90;
constexpr int CHOSEN_BOX_WIDTH = 64;

// The rectangle is in screen coordinates despite the name; callers turn it into client coordinates
// with ScreenToClient.
RECT ClientRectOf(CWnd& window) {
    RECT r;
    window.GetWindowRect(&r);
    return r;
}

} // namespace

WndKurzyMen::WndKurzyMen(int labelWidthIn, int valueWidthIn, int listWidthIn, int chooseCodeIn,
                         QuorvelDw* storeIn, CWnd* ownerIn, std::vector<CString> labels,
                         std::vector<int> kinds, std::vector<int> plainRows, std::vector<int> widths,
                         std::vector<int> fields, std::vector<int> kindsOfColumns)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, chooseCodeIn, storeIn, ownerIn,
                         std::move(labels), std::move(kinds), std::move(plainRows), std::move(widths),
                         std::move(fields), std::move(kindsOfColumns)) {
    valueFields[ROW_CURRENCY].lookupSwitch = 1;
    RECT code = ClientRectOf(valueFields[ROW_CURRENCY]), rate = ClientRectOf(valueFields[ROW_RATE]);
    ScreenToClient(&code);
    ScreenToClient(&rate);
    // Both fields give up 145 pixels for the buttons. If a field ended at 500, it now ends at 355,
    // the "(F7)" button spans 355 to 380, the bank button 360 to 450, and the "Vybrat" box 455 to
    // 519, within the 40 pixels before the list.
    code.right -= 145;
    rate.right -= 145;
    valueFields[ROW_CURRENCY].MoveWindow(&code);
    valueFields[ROW_RATE].MoveWindow(&rate);
    currencyButton.Create("(F7)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                          RECT{code.right, code.top + 2, code.right + 25, code.bottom - 2}, this,
                          RATES_CURRENCY_BUTTON);
    // "Zjistit kurz" leaves room on its line for the "Vybrat" box right of it inside the panel: the
    // list begins 40 pixels right of the fields, so the box cannot stand further right.
    bankButton.Create("Zjistit kurz", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                      RECT{rate.right + 5, rate.top, rate.right + 5 + BANK_BUTTON_WIDTH, rate.bottom}, this,
                      RATES_BANK_BUTTON);
    // The narrow look-up button takes the small face, in which "(F7)" fits it whole.
    if (gSharedGdi) {
        currencyButton.SetFont(&gSharedGdi->screenFonts[16]);
        bankButton.SetFont(&gSharedGdi->screenFonts[2]);
    }
}

// Takes its place and height from the bank button as it stands now, so it has to be called again
// if that button moves.
void WndKurzyMen::PlaceChosenBox() {
    RECT bank = ClientRectOf(bankButton);
    ScreenToClient(&bank);
    chosenBox.MoveWindow(bank.right + 5, bank.top, CHOSEN_BOX_WIDTH, bank.bottom - bank.top);
}

WndKurzyMen::~WndKurzyMen() {
    // The opener's pointer is cleared just when it still points to this window; if it has been set
    // to another one since, it is left alone.
    if (openerField && *openerField == this)
        *openerField = nullptr;
}

BOOL WndKurzyMen::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case RATES_CURRENCY_BUTTON:
        OpenCurrencyPickList();
        return TRUE;
    case RATES_BANK_BUTTON:
        AskRateDate();
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

void WndKurzyMen::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // Unlike the button, the key also goes on to the base class after the list has been opened.
    if (key == VK_F7)
        OpenCurrencyPickList();
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

void WndKurzyMen::OpenCurrencyPickList() {
    CFakturaAplikace* app = TheApp();
    // The currencies are read again before each opening. A negative result means the reload
    // failed, and no list appears.
    if (!app || ReloadStoreSeznamMen(app->tables) < 0)
        return;
    // The list stays open after this method returns. The choice comes back as
    // EV_RATE_CURRENCY_CHOSEN and is taken over by TakeChosenCurrency.
    currencyList = new QuorvelDataComboWnd("Seznam zkratek měn", this, EV_RATE_CURRENCY_CHOSEN,
                                           app->tables.gStoreSeznamMen, false, -1, RECT{320, 100, 600, 397},
                                           20, 20, 250, 210);
    currencyList->ShowWindow(SW_SHOW);
    // Gives the list the code under which a request to edit the currencies reaches OnUniChar.
    currencyList->editCode = EV_CURRENCY_EDIT_REQUESTED;
    // The handle is kept beside the pointer so that OnUniChar can ask IsWindow about it without
    // touching an object that may be gone.
    currencyListHandle = currencyList->m_hWnd;
    focusReturn = &valueFields[ROW_CURRENCY];
}

void WndKurzyMen::TakeChosenCurrency() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* currencies = app ? app->tables.gStoreSeznamMen : nullptr;
    // Forgotten first, so the pointer is dropped even when no currency is current and the method
    // leaves early.
    currencyList = nullptr;
    if (!currencies || currencies->currentPosition < 0)
        return;
    // The pick list works on this same store, so the store's current position is the chosen line;
    // its first text is the currency code.
    valueFields[ROW_CURRENCY].SetWindowText(currencies->GetRecordTexts(currencies->currentPosition)[0]);
    // The text was put in by code, not typed, so the field is marked as changed by hand before the
    // panel is stored.
    valueFields[ROW_CURRENCY].changed = 1;
    valueFields[ROW_CURRENCY].changeReported = 1;
    // Stored first, refreshed second: the line in the list is then redrawn with the new code.
    StoreDetailPanel();
    RefreshCurrentLine();
    valueFields[ROW_CURRENCY].SetFocus();
}

void WndKurzyMen::AskRateDate() {
    // Returns while the prompt is open; the accepted date arrives as EV_RATE_DATE_ENTERED and goes
    // to OpenBankList.
    datePrompt = new QuorvelInputBox("Vložte datum", "Platnost kurzu od:", this, EV_RATE_DATE_ENTERED, false,
                                     CString(), RECT{250, 150, 490, 330}, 40, 20, 210, 42);
    datePrompt->ShowWindow(SW_SHOW);
    // Made a date field before the text is put in, so the prefilled value lands in a field of the
    // right kind.
    datePrompt->field.kind = QLK_DATE;
    CFakturaAplikace* app = TheApp();
    if (app)
        datePrompt->SetInputText(
            RateDatePrefill(app->data.gCurrentInvoice.vatDate, app->data.gCurrentInvoice.issueDate));
}

void WndKurzyMen::OpenBankList() {
    // A code that arrives when the prompt is already closed is ignored.
    if (!datePrompt || !::IsWindow(datePrompt->m_hWnd))
        return;
    // The text has to be read before DestroyWindow, while the prompt still exists.
    const CString date = CorrectedRateDate(datePrompt->GetResultText());
    datePrompt->DestroyWindow();
    datePrompt = nullptr;
    // A page set in the configuration takes precedence; the built-in one serves when the value is
    // empty.
    CString page = QuorvelConfValue(EXCHANGE_RATE_PAGE_KEY);
    if (page.IsEmpty())
        page = EXCHANGE_RATE_PAGE_DEFAULT;
    const CString address = ExchangeRateAddress(page, date);
    // An empty address opens nothing, and the user gets no message about it.
    if (!address.IsEmpty())
        ShellExecute(m_hWnd, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// The cases end in break, so the base class receives these codes too, after they have been handled
// here.
void WndKurzyMen::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_RATE_DATE_ENTERED:
        OpenBankList();
        break;
    case EV_CURRENCY_EDIT_REQUESTED:
        // The currency list reports to the pick list, which refills when the list closes.
        if (::IsWindow(currencyListHandle))
            if (CFakturaAplikace* app = TheApp())
                app->data.gToolWindowTable.OpenCurrencies(CWnd::FromHandle(currencyListHandle));
        break;
    case EV_RATE_CURRENCY_CHOSEN:
        TakeChosenCurrency();
        break;
    default:
        break;
    }
    QuorvelWndPageList::OnUniChar(code, repCnt, flags);
}

WndKurzyMen* OpenWndKurzyMen(CWnd* mainWindow) {
    CFakturaAplikace* app = TheApp();
    // The rates are read again before the window is made. Null means there is no application
    // object or the reload failed, so callers must test the result.
    if (!app || ReloadStoreKurzy(app->tables) < 0)
        return nullptr;
    // The lists describe four columns in step: code, valid from, valid to and rate. ROW_CURRENCY
    // and ROW_RATE rely on this order.
    auto* window = new WndKurzyMen(130, 200, 340, 1510, app->tables.gStoreKurzy, mainWindow,
                                   {"Kód měny:", "Datum od:", "Datum do:", "Kurz:"},
                                   {QLK_TEXT, QLK_DATE, QLK_DATE, QLK_AMOUNT_3}, {}, {5, 10, 10, 7},
                                   {0, 1, 2, 3}, {QLK_TEXT, QLK_DATE, QLK_DATE, QLK_AMOUNT_3});
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->owner = mainWindow;
    const int tabStops[] = {40, 95, 150, 1000};
    window->list.SetTabStops(4, tabStops);
    window->SetDetailPanelFrame(20, 20, 390, 160);
    window->SetExportButtonMode(1);
    // Follows the framing of the detail panel, because the box is positioned from where the bank
    // button is at that moment.
    window->PlaceChosenBox();
    window->CenterWindow();
    window->SetWindowText("Seznam kurzů měn");
    window->SetIcon(app->gAppIcon, TRUE);
    // The report's columns are numbered from 1, while the field list given to the constructor
    // counts from 0.
    window->setSestava("Kurzy měn", {"Kód měny", "Datum od", "Datum do", "Kurz"}, {1, 2, 3, 4}, 12);
    window->report.leftShift = 9;
    // A null or non-frame main window gives a null frame here, and the modal state is then
    // skipped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(mainWindow); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    return window;
}

} // namespace QuorvelUniDLL
