// The main window's event codes: every window reports to the main window by posting WM_UNICHAR
// with a code; one table maps each code to its branch, other codes are ignored.
#include <iterator>

#include "MainFormPlaces.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/ConversionWindows.h"
#include "app/DataMenuCommands.h"
#include "app/SignInRules.h"
#include "app/StartupRules.h"
#include "app/UserRights.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "invoice/OperaceCFrameWnd.h"
#include "invoice/PrintEventCode.h"
#include "invoice/VatRecap.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// Codes of the lists and windows that report to the main window.
enum MainWindowCode : UINT {
    // The numbers are a contract with the windows that post them, so a value may change only
    // together with its sender. Codes used in the table but not listed here come from the included
    // headers. Values must not repeat across any of these sources, since the lookup stops at the
    // first match.
    EV_CUSTOMER_CHOSEN = 1503,
    EV_CURRENCY_CHOSEN = 1509,
    EV_INVOICE_SERIES_CHOSEN = 1511,
    // A payment method can arrive by two codes: this one, and EV_PAYMENT_METHOD_PICKED from the
    // pick list that OnPickPaymentMethod opens. Both take the text from the same table, but only
    // the second also resets the pick list's open flag.
    EV_PAYMENT_METHOD_CHOSEN = 1520,
    EV_TEXT1_CHOSEN = 1521,
    EV_TEXT2_CHOSEN = 1522,
    EV_CURRENCY_LIST_REQUESTED = 1563,
    EV_PAYMENT_METHOD_PICKED = 2028,
    EV_VAT_RATE_CHOSEN = 2029,
    EV_VAT_RATES_REQUESTED = 2054,
    EV_ADD_EXCHANGE_RATE = 5005,
    EV_PAYMENT_METHOD_PICK_CLOSED = 4355,
    EV_PAYMENT_METHODS_EDIT = 5051,
    EV_INVOICE_PRINTED = 5078,
    EV_RETURN_TO_SETTINGS_MENU = 7501,
    EV_PRICE_LIST_RESET = 7502,
    EV_CHECK_OWN_COMPANY_IDS = 7801,
    EV_WIZARD_SERIES_CLOSED = 1022,
    // Posted by OnNewInvoice once the starting state is stored, so OnWizardBegin may rely on
    // wizardStart.
    EV_WIZARD_BEGIN = 1020,
    EV_WIZARD_ADDRESS_BOOK_CLOSED = 1021,
    EV_RETURN_TO_GOODS_LIST = 1557,
    EV_RETURN_TO_PRODUCTS_LIST = 1558,
    EV_RETURN_TO_MATERIAL_LIST = 1559,
    EV_RETURN_TO_WORK_LIST = 1560,
    EV_RETURN_TO_PRICE_LIST = 1562,
    EV_SERIES_LIST_REQUESTED = 1570,
    EV_OPEN_GOODS_LIST = 2024,
    EV_OPEN_WORK_LIST = 2025,
    EV_OPEN_MATERIAL_LIST = 2026,
    EV_OPEN_PRODUCTS_LIST = 2027,
    EV_PRICE_LIST_CLOSED = 5010,
    EV_STOCK_QUANTITY_ENTERED = 1202,
    EV_STOCK_ASK_PRICE = 1203,
    EV_STOCK_PRICE_ENTERED = 1204,
    EV_STOCK_ASK_DATE = 1205,
    EV_STOCK_DATE_ENTERED = 1206,
    EV_STOCK_CONFIRM_ISSUE = 1207,
    EV_STOCK_ITEM_TO_ROW = 1554,
    EV_GOODS_CHOSEN = 1550,
    EV_WORK_CHOSEN = 1551,
    EV_MATERIAL_CHOSEN = 1552,
    EV_PRODUCT_CHOSEN = 1553,
    EV_PAYMENT_SERIES_CHOSEN = 1512,
    EV_PAYMENT_DATE_ENTERED = 5014,
    EV_PAYMENT_AMOUNT_ENTERED = 5015,
};

// A branch takes no arguments, so a code carries no data of its own. The branches fetch what they
// need from shared state, such as the current record of a global table or a remembered field. For
// the same reason the print kinds are template arguments: each instantiation is a separate method
// with its kind built in.
struct CodeBranch {
    UINT code;
    void (CHlavniOkno::*branch)();
};

// One branch per code.
const CodeBranch kBranches[] = {
    {EV_CUSTOMER_CHOSEN, &CHlavniOkno::OnCustomerChosenCode},
    {EV_CURRENCY_CHOSEN, &CHlavniOkno::OnCurrencyChosen},
    {EV_INVOICE_SERIES_CHOSEN, &CHlavniOkno::OnInvoiceSeriesChosenCode},
    {EV_PAYMENT_METHOD_CHOSEN, &CHlavniOkno::OnPaymentMethodChosen},
    {EV_TEXT1_CHOSEN, &CHlavniOkno::OnText1Chosen},
    {EV_TEXT2_CHOSEN, &CHlavniOkno::OnText2Chosen},
    {EV_PAYMENT_METHOD_PICKED, &CHlavniOkno::OnPaymentMethodPicked},
    {EV_VAT_RATE_CHOSEN, &CHlavniOkno::OnVatRateChosenCode},
    {EV_CURRENCY_LIST_REQUESTED, &CHlavniOkno::OnCurrencyListRequested},
    {EV_VAT_RATES_REQUESTED, &CHlavniOkno::OnVatRatesRequested},
    {EV_ADD_EXCHANGE_RATE, &CHlavniOkno::OnAddExchangeRate},
    {EV_BACKUP_PATH_ENTERED, &CHlavniOkno::OnBackupPathEntered},
    {EV_TOOL_WINDOW_CLOSED, &CHlavniOkno::OnToolWindowClosed},
    {EV_PAYMENT_METHOD_PICK_CLOSED, &CHlavniOkno::OnPaymentMethodPickClosed},
    {EV_PAYMENT_METHODS_EDIT, &CHlavniOkno::OpenPaymentMethods},
    {EV_CONVERSION_CLOSED, &CHlavniOkno::OnConversionClosed},
    {EV_INVOICE_PRINTED, &CHlavniOkno::OnInvoicePrinted},
    {EV_USER_LOGGED_IN, &CHlavniOkno::OnUserLoggedIn},
    {QN_FIELD_CHANGED, &CHlavniOkno::OnFieldChanged},
    {QN_FIELD_FOCUSED, &CHlavniOkno::OnFieldFocused},
    {QN_FIELD_LEFT_LAST, &CHlavniOkno::OnVatFieldLeft},
    {EV_HELP_REQUESTED, &CHlavniOkno::OnHelp},
    {EV_RETURN_TO_SETTINGS_MENU, &CHlavniOkno::OnReturnToSettingsMenu},
    {EV_PRICE_LIST_RESET, &CHlavniOkno::OnPriceListReset},
    {EV_CHECK_OWN_COMPANY_IDS, &CHlavniOkno::OnCheckOwnCompanyIds},
    {EV_VAT_MODE_CHANGED, &CHlavniOkno::OnVatModeChanged},
    {QN_INPUT_CANCELLED, &CHlavniOkno::OnInputCancelled},
    // The new-invoice wizard after the series pick list, item search and item operations.
    {EV_WIZARD_SERIES_CLOSED, &CHlavniOkno::OnWizardSeriesClosed},
    {EV_SEARCH_ALL_ENTERED, &CHlavniOkno::OnSearchAllEntered},
    {EV_SEARCH_PAGE_ENTERED, &CHlavniOkno::OnSearchPageEntered},
    {EV_SEARCH_IN_FOUND_ENTERED, &CHlavniOkno::OnSearchInFoundEntered},
    {EV_SEARCH_IN_UNSELECTED_ENTERED, &CHlavniOkno::OnSearchInUnselectedEntered},
    {EV_SEARCH_IN_SELECTED_ENTERED, &CHlavniOkno::OnSearchInSelectedEntered},
    {EV_OP_SEARCH_PAGE, &CHlavniOkno::OnOpSearchPage},
    {EV_OP_SEARCH_IN_FOUND, &CHlavniOkno::OnOpSearchInFound},
    {EV_OP_SEARCH_IN_UNSELECTED, &CHlavniOkno::OnOpSearchInUnselected},
    {EV_OP_SEARCH_IN_SELECTED, &CHlavniOkno::OnOpSearchInSelected},
    {EV_OP_INVERT_FOUND, &CHlavniOkno::InvertFoundItems},
    {EV_OP_INVERT_PAGE, &CHlavniOkno::InvertPageItems},
    {EV_OP_INVERT_ALL, &CHlavniOkno::InvertAllItems},
    {EV_OP_SELECT_FOUND, &CHlavniOkno::SelectFoundItems},
    {EV_OP_SELECT_PAGE, &CHlavniOkno::SelectPageItems},
    {EV_OP_SELECT_ALL, &CHlavniOkno::SelectAllItems},
    {EV_OP_DESELECT_FOUND, &CHlavniOkno::DeselectFoundItems},
    {EV_OP_DESELECT_PAGE, &CHlavniOkno::DeselectPageItems},
    {EV_OP_DESELECT_ALL, &CHlavniOkno::DeselectAllItems},
    {EV_OP_DELETE_SELECTED, &CHlavniOkno::OnDeleteSelectedCode},
    {EV_OP_DELETE_UNSELECTED, &CHlavniOkno::OnDeleteUnselectedCode},
    {EV_OP_DELETE_FOUND, &CHlavniOkno::OnDeleteFoundCode},
    {EV_OP_DELETE_PAGE, &CHlavniOkno::OnDeletePageCode},
    {EV_OP_DELETE_ALL, &CHlavniOkno::OnDeleteAllCode},
    {EV_OP_ZERO_PRICE_SELECTED, &CHlavniOkno::ZeroPriceSelected},
    {EV_OP_ZERO_PRICE_UNSELECTED, &CHlavniOkno::ZeroPriceUnselected},
    {EV_OP_ZERO_PRICE_FOUND, &CHlavniOkno::ZeroPriceFound},
    {EV_OP_ZERO_PRICE_PAGE, &CHlavniOkno::ZeroPricePage},
    {EV_OP_ZERO_PRICE_ALL, &CHlavniOkno::ZeroPriceAll},
    {EV_OP_ZERO_QUANTITY_SELECTED, &CHlavniOkno::ZeroQuantitySelected},
    {EV_OP_ZERO_QUANTITY_UNSELECTED, &CHlavniOkno::ZeroQuantityUnselected},
    {EV_OP_ZERO_QUANTITY_FOUND, &CHlavniOkno::ZeroQuantityFound},
    {EV_OP_ZERO_QUANTITY_PAGE, &CHlavniOkno::ZeroQuantityPage},
    {EV_OP_ZERO_QUANTITY_ALL, &CHlavniOkno::ZeroQuantityAll},
    {EV_CLEAR_FOUND_MARKS, &CHlavniOkno::ClearFoundMarks},
    {EV_OP_GROUP_FOUND, &CHlavniOkno::OnOpMoveFoundFirst},
    {EV_OP_GROUP_SELECTED, &CHlavniOkno::MoveSelectedItemsFirst},
    {EV_OP_GROUP_UNSELECTED, &CHlavniOkno::MoveUnselectedItemsFirst},
    {EV_WIZARD_BEGIN, &CHlavniOkno::OnWizardBegin},
    {EV_WIZARD_ADDRESS_BOOK_CLOSED, &CHlavniOkno::OnWizardAddressBookClosed},
    {EV_RETURN_TO_GOODS_LIST, &CHlavniOkno::OnReturnToGoodsList},
    {EV_RETURN_TO_PRODUCTS_LIST, &CHlavniOkno::OnReturnToProductsList},
    {EV_RETURN_TO_MATERIAL_LIST, &CHlavniOkno::OnReturnToMaterialList},
    {EV_RETURN_TO_WORK_LIST, &CHlavniOkno::OnReturnToWorkList},
    {EV_RETURN_TO_PRICE_LIST, &CHlavniOkno::OnReturnToPriceList},
    {EV_SERIES_LIST_REQUESTED, &CHlavniOkno::OnSeriesListRequested},
    {EV_OPEN_GOODS_LIST, &CHlavniOkno::OnOpenGoodsListCode},
    {EV_OPEN_WORK_LIST, &CHlavniOkno::OnOpenWorkListCode},
    {EV_OPEN_MATERIAL_LIST, &CHlavniOkno::OnOpenMaterialListCode},
    {EV_OPEN_PRODUCTS_LIST, &CHlavniOkno::OnOpenProductsListCode},
    {EV_PRICE_LIST_CLOSED, &CHlavniOkno::OnPriceListClosed},
    {EV_GOODS_CHOSEN, &CHlavniOkno::OnGoodsChosen},
    {EV_WORK_CHOSEN, &CHlavniOkno::OnWorkChosen},
    {EV_MATERIAL_CHOSEN, &CHlavniOkno::OnMaterialChosen},
    {EV_PRODUCT_CHOSEN, &CHlavniOkno::OnProductChosen},
    // The receipt road.
    {EV_PAYMENT_DATE_ENTERED, &CHlavniOkno::OnPaymentDateEntered},
    {EV_PAYMENT_AMOUNT_ENTERED, &CHlavniOkno::OnPaymentAmountEntered},
    {EV_PAYMENT_SERIES_CHOSEN, &CHlavniOkno::OnPaymentSeriesChosen},
    {EV_RECEIPT_BOOK_PAYMENT, &CHlavniOkno::OnReceiptBookPayment},
    {EV_PRINTED_QUICK_PAYMENT, &CHlavniOkno::OnPrintedQuickPayment},
    // The print run: each print code stores its kind and posts EV_RUN_PRINT.
    {EV_PRINT_EMAIL_HTML, &CHlavniOkno::RequestPrint<PRINT_EMAIL_HTML>},
    {EV_PRINT_EMAIL_KMX, &CHlavniOkno::RequestPrint<PRINT_EMAIL_KMX>},
    {EV_PRINT_DELIVERY_NOTE_WINDOW, &CHlavniOkno::RequestPrint<PRINT_GDI_DELIVERY_NOTE>},
    {EV_PRINT_INVOICE_COMPACT, &CHlavniOkno::RequestPrint<FORM_INVOICE_COMPACT>},
    {EV_PRINT_INVOICE_FRAMED, &CHlavniOkno::RequestPrint<FORM_INVOICE_FRAMED>},
    {EV_PRINT_INVOICE_PRESENTATION, &CHlavniOkno::RequestPrint<FORM_INVOICE_PRESENTATION>},
    {EV_PRINT_DELIVERY_NOTE_COMPACT, &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_COMPACT>},
    {EV_PRINT_DELIVERY_NOTE_FRAMED, &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_FRAMED>},
    {EV_PRINT_DELIVERY_NOTE_PRESENTATION, &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_PRESENTATION>},
    {EV_PRINT_RECEIPT_COMPACT, &CHlavniOkno::RequestReceiptPrint<FORM_RECEIPT_COMPACT>},
    {EV_PRINT_RECEIPT_FRAMED, &CHlavniOkno::RequestReceiptPrint<FORM_RECEIPT_FRAMED>},
    {EV_PRINT_RECEIPT_PRESENTATION, &CHlavniOkno::RequestReceiptPrint<FORM_RECEIPT_PRESENTATION>},
    {EV_PRINT_QUICK, &CHlavniOkno::OnPrintQuick},
    {EV_PRINT_CURRENCY_CLAUSE, &CHlavniOkno::OnPrintCurrencyClause},
    {EV_PRINT_DELIVERY_NOTE_COMPACT_NO_PRICES,
     &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_COMPACT_NO_PRICES>},
    {EV_PRINT_DELIVERY_NOTE_FRAMED_NO_PRICES,
     &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_FRAMED_NO_PRICES>},
    {EV_PRINT_DELIVERY_NOTE_PRESENTATION_NO_PRICES,
     &CHlavniOkno::RequestPrint<FORM_DELIVERY_NOTE_PRESENTATION_NO_PRICES>},
    {EV_RUN_PRINT, &CHlavniOkno::RunPrintAction},
    {EV_OPEN_DOCUMENT_PANEL, &CHlavniOkno::OpenDocumentPanel},
    {EV_DOCUMENT_REBUILD, &CHlavniOkno::OnDocumentRebuild},
    {EV_DOCUMENT_PICTURES_CHANGED_UNSENT, &CHlavniOkno::OnDocumentPicturesChanged},
    {EV_DOCUMENT_PICTURES_CHANGED, &CHlavniOkno::OnDocumentPicturesChanged},
    {EV_STOCK_ITEM_CHOSEN, &CHlavniOkno::OnStockItemChosen},
    {EV_STOCK_QUANTITY_ENTERED, &CHlavniOkno::OnStockQuantityEntered},
    {EV_STOCK_ASK_PRICE, &CHlavniOkno::OnStockAskPrice},
    {EV_STOCK_PRICE_ENTERED, &CHlavniOkno::OnStockPriceEntered},
    {EV_STOCK_ASK_DATE, &CHlavniOkno::OnStockAskDate},
    {EV_STOCK_DATE_ENTERED, &CHlavniOkno::OnStockDateEntered},
    {EV_STOCK_CONFIRM_ISSUE, &CHlavniOkno::OnStockConfirmIssue},
    {EV_STOCK_ITEM_TO_ROW, &CHlavniOkno::OnStockItemToRow},
};

CFakturaAplikace* App() {
    return TheApp();
}

// Cell 0 of the current record of a global table; empty without one.
CString CurrentCell0(QuorvelDw* GlobalTables::*member) {
    // The table is chosen by a pointer to a member of GlobalTables, so one function serves all the
    // lists.
    CFakturaAplikace* app = App();
    QuorvelDw* store = app ? app->tables.*member : nullptr;
    // The position is checked at both ends, as it can be negative with nothing chosen or past the
    // end after the table has shrunk. The empty text returned then reaches the caller like any
    // other value and clears the target.
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return CString();
    const std::vector<CString>& cells = store->GetRecordTexts(store->currentPosition);
    return cells.empty() ? CString() : cells[0];
}

} // namespace

// Looks the code up from the top of the table and runs the first matching branch. The repeat count
// and flags are not passed on. Codes without an entry go to the frame window's default handling,
// so a new code has no effect until it has a row in kBranches.
void CHlavniOkno::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    for (const CodeBranch& entry : kBranches)
        if (entry.code == code) {
            (this->*entry.branch)();
            return;
        }
    CFrameWnd::OnUniChar(code, repCnt, flags);
}

// The choice is taken over first and shown afterwards; the reverse order would display the
// previous customer.
void CHlavniOkno::OnCustomerChosenCode() {
    OnCustomerChosen();
    ShowCustomerAndRecipient(1);
}

// Writes the currency straight into the invoice record and then refreshes the form from it, the
// opposite direction to TakeChosenText, which goes from the field to the record. With no current
// record in the currency table the invoice's currency becomes empty.
void CHlavniOkno::OnCurrencyChosen() {
    CurrentInvoice().currency = MakeStoredText(CurrentCell0(&GlobalTables::gStoreSeznamMen));
    ShowInvoiceRecord(); // writes the working file
}

void CHlavniOkno::OnInvoiceSeriesChosenCode() {
    OnInvoiceSeriesChosen();
    FocusField(INVOICE_FIELD_NUMBER);
}

// Shared path for texts picked from a list: the current record's first cell goes into the form
// field, the whole form is read back into the invoice record, and that record is saved to the
// working file. The order matters, because the record learns of the new text only by reading the
// controls, and the file is written from the record.
void CHlavniOkno::TakeChosenText(int field, QuorvelDw* GlobalTables::*member) {
    SetFieldText(field, CurrentCell0(member));
    ReadInvoiceFromControls();
    SaveWorkingFile();
    FocusField(field);
}

void CHlavniOkno::OnPaymentMethodChosen() {
    TakeChosenText(INVOICE_FIELD_PAYMENT_METHOD, &GlobalTables::gStoreZpusobUhrady);
}

void CHlavniOkno::OnText1Chosen() {
    TakeChosenText(INVOICE_FIELD_TEXT1, &GlobalTables::gStoreTextyZodedev1);
    // Closing the list can move the focus to another window, so the field is focused once more
    // afterwards although TakeChosenText has already done so.
    CloseListWindow(text1List);
    FocusField(INVOICE_FIELD_TEXT1);
}

void CHlavniOkno::OnText2Chosen() {
    TakeChosenText(INVOICE_FIELD_TEXT2, &GlobalTables::gStoreTextyZodedev2);
    CloseListWindow(text2List);
    FocusField(INVOICE_FIELD_TEXT2);
}

// Does the same as OnPaymentMethodChosen and also marks the pick list as no longer open, so that
// OpenPaymentMethods goes back to the main window as owner.
void CHlavniOkno::OnPaymentMethodPicked() {
    TakeChosenText(INVOICE_FIELD_PAYMENT_METHOD, &GlobalTables::gStoreZpusobUhrady);
    paymentMethodPickOpen = 0;
}

// The code does not say which row was meant, so the target is the field remembered in
// pickTargetField; it must still be the one for which the list was opened.
void CHlavniOkno::OnVatRateChosenCode() {
    OnVatRateChosen(pickTargetField);
}

// A tool window may have put the main window into the modal state, in which it accepts no input.
// That state is ended first, so that the window activated next can be used again. The test keeps
// EndModalState from running without a matching begin.
void CHlavniOkno::OnToolWindowClosed() {
    if (InModalState())
        EndModalState();
    SetActiveWindow();
}

// Closing the list without a choice leaves the invoice untouched; only the open flag is reset.
void CHlavniOkno::OnPaymentMethodPickClosed() {
    paymentMethodPickOpen = 0;
}

// The posted key arrives in OnKeyDown like a real F5, so the focused field's edit is taken over
// before SaveInvoiceToBook runs, and a refused edit stops the save. Since the message is posted,
// this branch returns first.
void CHlavniOkno::OnInvoicePrinted() {
    // The printed invoice goes into the book by the save key.
    PostMessage(WM_KEYDOWN, VK_F5, 0);
}

// The new caption is built from the one currently shown, so SignedInCaption also receives the
// result of an earlier sign-in when another user logs in.
void CHlavniOkno::OnUserLoggedIn() {
    CString caption;
    dataCaptionField.GetWindowText(caption);
    dataCaptionField.SetWindowText(SignedInCaption(caption, gUserName));
}

// Carries a change on the form through to the record, the working file and the totals. Reading
// comes first, since both later steps would otherwise work with the old values.
void CHlavniOkno::OnFieldChanged() {
    ReadInvoiceFromControls();
    SaveWorkingFile();
    ShowRowTotals();
}

// Takes over the text being typed in the focused form field before a command uses the invoice.
// Returns false only when the field refuses its content, and OnKeyDown then drops the command.
// With the focus outside the form's fields there is nothing to take and the result is true.
bool CHlavniOkno::TakeFormEdit() {
    const CWnd* focus = CWnd::GetFocus();
    bool taken = false;
    for (QuorvelCLabel& f : fields) {
        if (&f != focus)
            continue;
        const QuorvelCLabel::EditTaken edit = f.TakeEdit(false);
        // A refusal returns before anything is read or saved, so the record keeps its last
        // accepted values.
        if (edit == QuorvelCLabel::EditTaken::Refused)
            return false;
        taken = edit == QuorvelCLabel::EditTaken::Changed;
    }
    // The record, file and totals are updated only when the text really changed; an unchanged
    // field costs no write.
    if (taken)
        OnFieldChanged();
    return true;
}

void CHlavniOkno::OnFieldFocused() {
    // The field that reported its focus is the one the form returns to.
    if (CWnd* focus = CWnd::GetFocus())
        for (QuorvelCLabel& f : fields)
            if (&f == focus)
                lastFocusedField = focus;
}

// Runs when the last VAT field is left. A company that does not pay VAT is asked about it only if
// a selected item still uses a VAT rate; unselected items do not trigger the question. Without an
// application object the company counts as a payer and nothing is asked.
void CHlavniOkno::OnVatFieldLeft() {
    CFakturaAplikace* app = App();
    const int vatPayer = app ? app->settings.gVatPayer : 1;
    if (vatPayer != 1 && !AllSelectedItemsOutsideVat(CurrentInvoice()) &&
        MessageBox(m_hWnd,
                   "Nejste plátce DPH a máte použitu některou sazbu DPH. Nastavit všechny řádky ve faktuře "
                   "pro neplátce DPH?",
                   "Poradce", MB_YESNO | MB_ICONWARNING) == IDYES) {
        // The answer yes changes every row, not only the selected ones that led to the question.
        SetAllItemsOutsideVat(CurrentInvoice());
        // The form must show the new rates before OnFieldChanged reads the controls back; with the
        // old rates still displayed, that reading would undo the change.
        ShowInvoiceRecord(); // writes the working file
    }
    // Runs whatever the answer was, so the edit in the field just left is always stored.
    OnFieldChanged();
}

// Hands control back to the settings menu if it was recorded as open; any other value of the flag
// makes the code do nothing.
void CHlavniOkno::OnReturnToSettingsMenu() {
    if (settingsMenuOpen != 1)
        return;
    // The stored pointer must really be a frame window, and its window must still exist, before
    // its modal state is touched. The initialiser form keeps menuWindow limited to this block.
    if (auto* menuWindow = dynamic_cast<CFrameWnd*>(settingsMenu);
        menuWindow && ::IsWindow(menuWindow->m_hWnd)) {
        if (menuWindow->InModalState())
            menuWindow->EndModalState();
        menuWindow->SetActiveWindow();
        menuWindow->SetFocus();
    }
    // Reset even if the menu window is already gone, so a repeated code does not look for it
    // again.
    settingsMenuOpen = 0;
}

void CHlavniOkno::OnPriceListReset() {
    priceListKind = 0;
}

void CHlavniOkno::OnCheckOwnCompanyIds() {
    CheckOwnCompanyIds();
}

// Returns the focus after a cancelled input. The main window gets it first, and the operations
// window then takes it over if it is open, so the user ends up where the input was started from.
void CHlavniOkno::OnInputCancelled() {
    SetFocus();
    CFakturaAplikace* app = App();
    // The flag, the pointer and the window handle are tested in this order: the handle can be read
    // only through a non-null pointer, and the flag alone does not prove that the window still
    // exists.
    if (app && app->data.gOperationsWindowOpen == 1 && operationsWindow &&
        ::IsWindow(operationsWindow->m_hWnd)) {
        // The modal state is ended before the focus is set, because a disabled window cannot take
        // the keyboard focus.
        if (operationsWindow->InModalState())
            operationsWindow->EndModalState();
        operationsWindow->SetFocus();
    }
}

} // namespace QuorvelUniDLL
