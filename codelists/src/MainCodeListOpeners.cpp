// The main window's own code-list openers: the VAT-rate and currency pick lists, the print
// texts and languages, the exchange rates and the two invoice text lists, and the commands and
// codes that open them and the tool-window lists.
#include "FieldWindow.h"
#include "MainFormPlaces.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/WndKurzyMen.h"
#include "invoice/CHlavniOkno.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "store/DateInt.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

namespace {

// Codes handed to the windows opened here. The chosen codes go in as the choose code of a list,
// EV_CURRENCY_LIST_REQUESTED and EV_VAT_RATE_EDIT as the editCode of the two pick lists.
// CODE_NOTHING fills the choose code of the print texts and languages.
enum CodeListCode : int {
    EV_CURRENCY_CHOSEN = 1509,
    EV_TEXT1_CHOSEN = 1521,
    EV_TEXT2_CHOSEN = 1522,
    EV_VAT_RATE_CHOSEN = 2029,
    EV_CURRENCY_LIST_REQUESTED = 1563,
    EV_VAT_RATE_EDIT = 5008,
    CODE_NOTHING = 99999,
};

// A new command needs three entries: its value here, its place in CODE_LIST_OPENER_COMMANDS and
// its case in OnCodeListCommand.
enum CodeListCommand : UINT {
    CMD_TEXT1_BUTTON = 152,
    CMD_TEXT2_BUTTON = 153,
    CMD_PRINT_TEXTS = 158,
    CMD_PRINT_LANGUAGES = 159,
    CMD_UNITS = 40050,
    CMD_GOODS_CATEGORIES = 40052,
    CMD_MANUFACTURERS = 40054,
    CMD_CURRENCIES = 40059,
    CMD_EXCHANGE_RATES = 40060,
    CMD_PRODUCT_CATEGORIES = 40066,
    CMD_WORK_CATEGORIES = 40067,
    CMD_MATERIAL_CATEGORIES = 40068,
    CMD_PRICE_CATEGORIES = 40074,
    CMD_CUSTOMER_CATEGORIES = 40075,
    CMD_MARKETING_GROUPS = 40076,
    CMD_PAYMENT_METHODS = 40086,
};

constexpr int TEXT_MAX_LENGTH = 349;
// More rows than the eight named languages, which leaves room for further language columns in the
// store.
constexpr int PRINT_TEXT_ROWS = 24;

// The rate date of the invoice: its VAT date, or the issue date when there is none.
DateInt RateDate(const InvoiceFormRecord& invoice) {
    // Dates are numbers in the order year, month, day, so they compare by time: a VAT date of 0 or
    // 19791231 falls back to the issue date. SettleInvoiceRate chooses its date by the same rule,
    // and the two must agree, or a rate would be added for another day than the one looked up.
    return invoice.vatDate >= 19800101 && invoice.vatDate != NO_DATE ? invoice.vatDate : invoice.issueDate;
}

// The common end of the list openers: shown, owned by the main window, titled, with the big
// icon and the generic report.
void FinishList(QuorvelWndPageList* window, CWnd* mainWindow, const char* title, const char* reportTitle,
                std::vector<CString> columns, std::vector<int> fields, int spacing, int leftShift) {
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->owner = mainWindow;
    window->SetWindowText(title);
    if (CFakturaAplikace* app = TheApp())
        window->SetIcon(app->gAppIcon, TRUE);
    window->setSestava(reportTitle, std::move(columns), std::move(fields), spacing);
    window->report.leftShift = leftShift;
}

// The list of invoice texts 1 or 2 over its re-read table.
void OpenInvoiceTexts(CHlavniOkno& form, CWnd*& member, QuorvelDw* GlobalTables::*store,
                      int (*reload)(GlobalTables&), int chooseCode, const char* title,
                      const char* reportTitle) {
    CFakturaAplikace* app = TheApp();
    // A negative result means the table could not be re-read; no window opens then, and the field
    // keeps its value.
    if (!app || reload(app->tables) < 0)
        return;
    // The store arrives as a pointer to a member of the tables, so it is read here, after the
    // reload, and not at the time of the call. The window gets the address of the form's field and
    // clears it when destroyed.
    auto* window = new FieldWindow<QuorvelWndPageList>(
        &member, 135, 280, 300, chooseCode, app->tables.*store, &form,
        std::vector<CString>{"Text:", "Poznámka:"}, std::vector<int>{QLK_TEXT, QLK_TEXT}, std::vector<int>{},
        std::vector<int>{35, 15}, std::vector<int>{0, 1}, std::vector<int>{0, 0});
    // If an earlier window is still open, the field now points to the newer one. The earlier one's
    // destructor compares before it clears, so it leaves this value alone.
    member = window;
    FinishList(window, &form, title, reportTitle, {"Text", "Poznámka"}, {1, 2}, 23, 20);
    // The limit applies to both the text and the note, and rowCount guards against a panel with
    // fewer rows.
    for (int row = 0; row < 2 && row < window->rowCount; ++row)
        window->valueFields[row].maxLength = TEXT_MAX_LENGTH;
    window->SetDetailPanelFrame(20, 20, 460, 110);
    window->SetExportButtonMode(1);
    window->CenterWindow();
    const int tabStops[] = {100, 2110};
    window->list.SetTabStops(2, tabStops);
    window->list.Invalidate();
    form.BeginModalState();
}

} // namespace

// The same sixteen commands that OnCodeListCommand has cases for.
const std::vector<UINT> CODE_LIST_OPENER_COMMANDS = {CMD_TEXT1_BUTTON,
                                                     CMD_TEXT2_BUTTON,
                                                     CMD_PRINT_TEXTS,
                                                     CMD_PRINT_LANGUAGES,
                                                     CMD_UNITS,
                                                     CMD_GOODS_CATEGORIES,
                                                     CMD_MANUFACTURERS,
                                                     CMD_CURRENCIES,
                                                     CMD_EXCHANGE_RATES,
                                                     CMD_PRODUCT_CATEGORIES,
                                                     CMD_WORK_CATEGORIES,
                                                     CMD_MATERIAL_CATEGORIES,
                                                     CMD_PRICE_CATEGORIES,
                                                     CMD_CUSTOMER_CATEGORIES,
                                                     CMD_MARKETING_GROUPS,
                                                     CMD_PAYMENT_METHODS};

// Opens the VAT-rate pick list over the table as it stands in memory, without the re-read that
// PickCurrency does. The choice comes back later as EV_VAT_RATE_CHOSEN, so the target field has to
// be remembered until then.
void CHlavniOkno::PickVatRateForRow(int field) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    auto* pick = new FieldWindow<QuorvelDataComboWnd>(&vatRatePickList, CString("Číselník sazeb DPH"), this,
                                                      EV_VAT_RATE_CHOSEN, app->tables.gStoreNazvySazebDph,
                                                      false, -1, RECT{540, 100, 800, 430}, 20, 20, 230, 240);
    vatRatePickList = pick;
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->editCode = EV_VAT_RATE_EDIT;
    // PutPickedItem counts a row's fields from this same member, so each pick replaces the target
    // of the one before.
    pickTargetField = field;
}

// Re-reads the currencies first and opens nothing if that fails, so the pick list does not offer
// an outdated table.
void CHlavniOkno::PickCurrency() {
    CFakturaAplikace* app = TheApp();
    if (!app || ReloadStoreSeznamMen(app->tables) < 0)
        return;
    auto* pick = new FieldWindow<QuorvelDataComboWnd>(&currencyPickList, CString("Seznam měn"), this,
                                                      EV_CURRENCY_CHOSEN, app->tables.gStoreSeznamMen, false,
                                                      -1, RECT{480, 230, 780, 545}, 20, 20, 270, 230);
    currencyPickList = pick;
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->CenterWindow();
    // Asks for the full currency list, which OnCurrencyListRequested opens on top of this pick
    // list.
    pick->editCode = EV_CURRENCY_LIST_REQUESTED;
    pick->owner = this;
    pick->closeCode = EV_TOOL_WINDOW_CLOSED;
}

void CHlavniOkno::OnOpenCurrencies() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.OpenCurrencies(this);
}

// The pick list, not the main window, becomes the owner of the currency list. Its field is null
// once the pick list has been destroyed, and the request is then dropped.
void CHlavniOkno::OnCurrencyListRequested() {
    CFakturaAplikace* app = TheApp();
    if (app && currencyPickList)
        app->data.gToolWindowTable.OpenCurrencies(currencyPickList);
}

void CHlavniOkno::OnVatRatesRequested() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.OpenVatRates(this);
}

// Shows one record per print text with a row for each language. The labels are padded with empty
// ones up to PRINT_TEXT_ROWS, so that labels and kinds have the same length.
void CHlavniOkno::OpenPrintTexts() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    std::vector<CString> labels = {"česky",   "anglicky",  "německy",   "francouzsky",
                                   "italsky", "španělsky", "slovensky", "polsky"};
    labels.resize(PRINT_TEXT_ROWS);
    QuorvelDw* texts = app->tables.gPrintTexts;
    auto* window = new FieldWindow<QuorvelWndPageList>(
        &printTextsWindow, 130, 400, 540, CODE_NOTHING, texts, this, labels,
        std::vector<int>(PRINT_TEXT_ROWS, QLK_TEXT), std::vector<int>{});
    printTextsWindow = window;
    // A row with no language column behind it stays empty and read-only.
    const int columns = texts ? texts->columnCount : 0;
    // With 10 columns, rows 0 to 9 can be edited, the last two of them without a label, and rows
    // 10 to 23 are locked. Without a store the count is 0 and the whole panel is locked.
    for (int row = columns; row < window->rowCount; ++row)
        window->SetDetailRowReadOnly(row);
    FinishList(window, this, "Jazyky", "jazyky", {"česky", "anglicky"}, {1, 2}, 7, 3);
}

// This window is not remembered in a field, so a plain QuorvelWndPageList is enough, and a second
// call opens a second window.
void CHlavniOkno::OpenPrintLanguages() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    auto* window =
        new QuorvelWndPageList(130, 400, 540, CODE_NOTHING, app->tables.gPrintLanguages, this,
                               {"česky", "original", "číslo jazyka"}, {QLK_TEXT, QLK_TEXT, QLK_TEXT}, {});
    FinishList(window, this, "Jazyky", "jazyky", {"česky", "original", "číslo jazyka"}, {1, 2, 3}, 7, 3);
}

// The window is created by OpenWndKurzyMen, so it cannot be wrapped in a FieldWindow; it gets the
// address of the field through openerField instead. When nothing was opened the field becomes
// null.
void CHlavniOkno::OpenExchangeRates() {
    WndKurzyMen* window = OpenWndKurzyMen(this);
    exchangeRatesWindow = window;
    if (window)
        window->openerField = &exchangeRatesWindow;
}

// Opens the exchange rates and starts a new record with the invoice's currency and rate date
// already filled in, so that the rate is what remains to be typed.
void CHlavniOkno::OnAddExchangeRate() {
    OpenExchangeRates();
    auto* rates = dynamic_cast<WndKurzyMen*>(exchangeRatesWindow);
    if (!rates || rates->rowCount < 3)
        return;
    rates->OnButNovy();
    // The texts below belong in a new record; if none was started, the record on the panel must
    // stay as it is.
    if (!rates->newRecordEntry)
        return;
    const InvoiceFormRecord& invoice = CurrentInvoice();
    const CString date = FormatDateInt(RateDate(invoice));
    // The rate date goes in twice, as both ends of the period: an invoice with VAT date 20240315
    // gets a rate for that one day.
    const CString texts[] = {invoice.currency.text, date, date};
    for (int row = 0; row < 3; ++row) {
        rates->valueFields[row].SetWindowText(texts[row]);
        // The texts are set by code and not typed, so the marks are set by hand too, before
        // StoreDetailPanel takes over the panel.
        rates->valueFields[row].changed = 1;
        rates->valueFields[row].changeReported = 1;
    }
    rates->StoreDetailPanel();
    rates->RefreshCurrentLine();
    rates->valueFields[3].SetFocus();
}

// Field, store, reload function and choose code must all belong to the same list; mixing them with
// those of OpenInvoiceTexts2 would re-read one table and show the other.
void CHlavniOkno::OpenInvoiceTexts1() {
    OpenInvoiceTexts(*this, text1List, &GlobalTables::gStoreTextyZodedev1, ReloadStoreTextyZodedev1,
                     EV_TEXT1_CHOSEN, "Číselník textů 1", "Seznam textů faktury 1");
}

void CHlavniOkno::OpenInvoiceTexts2() {
    OpenInvoiceTexts(*this, text2List, &GlobalTables::gStoreTextyZodedev2, ReloadStoreTextyZodedev2,
                     EV_TEXT2_CHOSEN, "Číselník textů 2", "Seznam textů faktury 2");
}

// Null and windows of another class are ignored, so a field can be passed without a test. The list
// is closed through its own close button handler, as TakePriceListItem does it too.
void CHlavniOkno::CloseListWindow(CWnd* list) {
    if (auto* window = dynamic_cast<QuorvelWndPageList*>(list); window && ::IsWindow(window->m_hWnd))
        window->OnButZavrit();
}

// TRUE means that the command belongs here, not that a window opened: a failed re-read of the
// invoice texts still returns TRUE. FALSE is returned for foreign commands and when there is no
// application object.
BOOL CHlavniOkno::OnCodeListCommand(UINT id) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return FALSE;
    ToolWindowTable& tools = app->data.gToolWindowTable;
    switch (id) {
    case CMD_TEXT1_BUTTON:
        OpenInvoiceTexts1();
        return TRUE;
    case CMD_TEXT2_BUTTON:
        OpenInvoiceTexts2();
        return TRUE;
    case CMD_PRINT_TEXTS:
        OpenPrintTexts();
        return TRUE;
    case CMD_PRINT_LANGUAGES:
        OpenPrintLanguages();
        return TRUE;
    case CMD_CURRENCIES:
        OnOpenCurrencies();
        return TRUE;
    case CMD_EXCHANGE_RATES:
        OpenExchangeRates();
        return TRUE;
    case CMD_UNITS:
        tools.OpenUnits(this);
        return TRUE;
    case CMD_GOODS_CATEGORIES:
        tools.OpenGoodsCategories(this);
        return TRUE;
    case CMD_MANUFACTURERS:
        tools.OpenManufacturers(this);
        return TRUE;
    case CMD_PRODUCT_CATEGORIES:
        tools.OpenProductCategories(this);
        return TRUE;
    case CMD_WORK_CATEGORIES:
        tools.OpenWorkCategories(this);
        return TRUE;
    case CMD_MATERIAL_CATEGORIES:
        tools.OpenMaterialCategories(this);
        return TRUE;
    case CMD_PRICE_CATEGORIES:
        tools.OpenPriceCategories(this);
        return TRUE;
    case CMD_CUSTOMER_CATEGORIES:
        tools.OpenCustomerCategories(this);
        return TRUE;
    case CMD_MARKETING_GROUPS:
        tools.OpenMarketingGroups(this);
        return TRUE;
    case CMD_PAYMENT_METHODS:
        OpenPaymentMethods();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace QuorvelUniDLL
