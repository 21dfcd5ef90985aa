// The main window's commands and keys: help, the new-invoice question, the F7 look-up, today's
// dates, the recipient, the row check boxes and the documents folder.
#include <filesystem>
#include <memory>

#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelWnd.h"

namespace QuorvelUniDLL {

namespace {

// These four codes are defined again with the same values in MainDispatcher.cpp, whose table maps
// them to their branches. A value changed in one place only would no longer reach its branch.
constexpr UINT EV_WIZARD_BEGIN = 1020;
constexpr int EV_PAYMENT_METHOD_PICKED = 2028;
constexpr int EV_PAYMENT_METHOD_PICK_CLOSED = 4355;
constexpr int EV_PAYMENT_METHODS_EDIT = 5051;

// A pick list over a global table with the main window as owner: the codes of a choice, of its
// edit button and of its closing.
QuorvelDataComboWnd* OpenPickList(const char* caption, QuorvelDw* store, CWnd* owner, int chosen, int edit,
                                  int closed) {
    auto* pick = new QuorvelDataComboWnd(caption, 0, -1, -1, owner, chosen, store, false, -1,
                                         RECT{480, 230, 780, 545}, 20, 20, 270, 230);
    // Both codes are set before the window is shown, so they are in place by the time the user can
    // press the edit button or close the list.
    pick->editCode = edit;
    pick->closeCode = closed;
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow();
    return pick;
}

} // namespace

// Handles commands from buttons and menus. The check boxes and pick buttons of the item rows
// occupy two runs of FORM_ITEM_ROWS consecutive ids, so the distance from the first id is the row
// counted from 0: CMD_FIRST_ROW_CHECK + 3 is row 3, the fourth on the form. These ranges are
// tested before the switch, which handles single ids.
BOOL CHlavniOkno::OnMainCommand(UINT id) {
    if (id >= CMD_FIRST_ROW_CHECK && id < CMD_FIRST_ROW_CHECK + FORM_ITEM_ROWS) {
        OnRowCheck(static_cast<int>(id - CMD_FIRST_ROW_CHECK));
        return TRUE;
    }
    if (id >= CMD_FIRST_ROW_PICK && id < CMD_FIRST_ROW_PICK + FORM_ITEM_ROWS) {
        OnRowPickButton(static_cast<int>(id - CMD_FIRST_ROW_PICK));
        return TRUE;
    }
    switch (id) {
    case CMD_DUE_DATE_BUTTON:
        OnComputeDueDate();
        return TRUE;
    case CMD_TODAY_BUTTON:
        OnSetToday();
        return TRUE;
    case CMD_NEW_BUTTON:
    case CMD_MAIN_NEW:
        OnNewInvoice();
        return TRUE;
    case CMD_CLEAR_RECIPIENT_BUTTON:
        OnClearRecipient();
        return TRUE;
    case CMD_DOCUMENTS_FOLDER:
        OnOpenDocumentsFolder();
        return TRUE;
    case CMD_MAIN_HELP:
        OnHelp();
        return TRUE;
    case CMD_PAYMENT_METHOD_BUTTON:
        OnPickPaymentMethod();
        return TRUE;
    case CMD_CURRENCY_PICK:
        OnPickCurrency();
        return TRUE;
    case CMD_AUTHORITIES_PAGE:
        OpenWebPage("authorities_page");
        return TRUE;
    case CMD_BUSINESS_REGISTER_PAGE:
        OpenWebPage("business_register_page");
        return TRUE;
    case CMD_VAT_REGISTER_PAGE:
        OpenWebPage("vat_register_page");
        return TRUE;
    case CMD_WAREHOUSE:
        OnWarehouse();
        return TRUE;
    case CMD_OVERVIEWS:
        OnOverviews();
        return TRUE;
    case CMD_ITEM_SOURCE_WAREHOUSE:
        OnItemSourceWarehouse();
        return TRUE;
    case CMD_ITEM_SOURCE_PRICE_LIST:
        OnItemSourcePriceList();
        return TRUE;
    case CMD_PROGRAM_PAGE:
        OpenWebPage("program_page");
        return TRUE;
    case CMD_VAT_COLUMN_HELP:
        OnVatColumnHelp();
        return TRUE;
    case CMD_PRINT_BUTTON:
        OnPrint();
        return TRUE;
    case CMD_DELIVERY_NOTE_WINDOW:
        OpenDeliveryNoteWindow();
        return TRUE;
    case CMD_SEND_INVOICE_HTML:
        OnSendInvoiceHtml();
        return TRUE;
    case CMD_SEND_INVOICE_KMX:
        OnSendInvoiceKmx();
        return TRUE;
    case CMD_ITEM_PAGES_BUTTON:
        OpenItemPages();
        return TRUE;
    case CMD_OPERATIONS_BUTTON:
        OnOperations();
        return TRUE;
    case CMD_SEARCH_BUTTON:
        AskSearchAll();
        return TRUE;
    case CMD_DISCOUNT_ROWS:
        OpenDiscountRows();
        return TRUE;
    case CMD_SAVE_BUTTON:
    case CMD_MAIN_SAVE:
        SaveInvoiceToBook();
        return TRUE;
    case CMD_WORKING_FORMS_BUTTON:
        OnWorkingForms();
        return TRUE;
    case CMD_BOOK_BUTTON:
    case CMD_MAIN_BOOK:
        OnButArchivFaktur();
        return TRUE;
    case CMD_ADVANCES_BUTTON:
        OnAdvances();
        return TRUE;
    case CMD_SAMPLE_RECEIPT:
        OnSampleReceipt();
        return TRUE;
    case CMD_INVOICE_TITLES:
    case CMD_CHANGE_TITLE:
        OpenInvoiceTitles();
        return TRUE;
    // Ids not listed above may belong to the price lists, so that handler decides whether the
    // command counts as handled.
    default:
        return OnPriceListCommand(id);
    }
}

// A key command first takes over the text still being typed in the focused field, because saving,
// printing and searching work on the invoice record and not on the control. Page Down counts as a
// command as well. Keys without a case go on to the frame window.
void CHlavniOkno::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // The commands use what the form shows (help and the look-up act on no record).
    const bool command = (key >= VK_F2 && key <= VK_F9 && key != VK_F7) || key == VK_NEXT;
    // A refused edit stops the command, so the invoice is not saved or printed without the text
    // the user sees in the field.
    if (command && !TakeFormEdit())
        return;
    switch (key) {
    case VK_F1:
        OnHelp();
        return;
    case VK_F2:
        OnNewInvoice();
        return;
    case VK_F3:
        AskSearchAll();
        return;
    case VK_F4:
        OnOperations();
        return;
    case VK_F6:
        OnPrint();
        return;
    case VK_F5:
        SaveInvoiceToBook();
        return;
    case VK_F7:
        OnLookupKey();
        return;
    case VK_NEXT:
        OpenItemPages();
        return;
    case VK_F9:
        OnWorkingForms();
        return;
    case VK_F8:
        OnButArchivFaktur();
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

void CHlavniOkno::OnHelp() {
    // The path is relative, so the help is found only while the current directory is the one that
    // contains the help folder.
    ShellExecute(m_hWnd, "open", "help\\index.htm", nullptr, nullptr, SW_SHOWNORMAL);
}

void CHlavniOkno::OnVatColumnHelp() {
    auto* box = new QuorvelWndMsgBox("Sloupec DPH", this, "RTFMsg\\SloupecDph.rtf", RECT{0, 0, 850, 800});
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
}

// Starts the wizard in two steps: this method asks, settles the open invoice and records the
// starting state, then the posted code brings the dispatcher to OnWizardBegin. Answering no, or a
// refusal from SettleBeforeLeavingInvoice, leaves everything as it was.
void CHlavniOkno::OnNewInvoice() {
    if (MessageBox(m_hWnd, "Spustit průvodce pro vytvoření nové faktury ?", "Nová faktura",
                   MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    if (!SettleBeforeLeavingInvoice())
        return;
    CFakturaAplikace* app = TheApp();
    // The form as the wizard finds it, for a wizard that stops before the new invoice is begun.
    wizardStart = std::make_unique<WizardStart>();
    // The invoice is stored even without an application object; the customer and recipient come
    // from the global station table and need one.
    wizardStart->invoice = CurrentInvoice();
    if (app) {
        wizardStart->customer = invoicecore::CellText(app->tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 1);
        wizardStart->recipient = invoicecore::CellText(app->tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 2);
        app->data.gNewInvoiceWizard = 1;
    }
    // Posting lets this handler return before the wizard begins, so wizardStart and the wizard
    // flag must be set by this point.
    PostMessage(WM_UNICHAR, EV_WIZARD_BEGIN, 0);
}

// Opens the list or action that belongs to the focused field. The field is found by comparing
// addresses with the form's own fields, and if the focus is anywhere else the key does nothing.
void CHlavniOkno::OnLookupKey() {
    CWnd* focus = CWnd::GetFocus();
    int field = -1;
    for (int i = 0; i < FORM_FIELD_COUNT; ++i)
        if (&fields[i] == focus)
            field = i;
    if (field < 0)
        return;
    // Remembered before a pick list opens and takes the focus away, so that the form still knows
    // which field to return to.
    lastFocusedField = focus;
    switch (field) {
    case INVOICE_FIELD_NUMBER:
        PickDocumentSeriesTypeN();
        break;
    case INVOICE_FIELD_CUSTOMER:
        OpenAddressBookFor(4);
        break;
    case INVOICE_FIELD_ISSUE_DATE:
        OnSetToday();
        break;
    case INVOICE_FIELD_DUE_DATE:
        OnComputeDueDate();
        break;
    case INVOICE_FIELD_PAYMENT_METHOD:
        OnPickPaymentMethod();
        break;
    case INVOICE_FIELD_TEXT1:
        OpenInvoiceTexts1();
        break;
    case INVOICE_FIELD_TEXT2:
        OpenInvoiceTexts2();
        break;
    default:
        // Item fields are numbered by row from 1, while OnRowPickButton counts rows from 0, hence
        // row - 1. The VAT column passes on the field number itself, as PickVatRateForRow expects
        // a field and not a row.
        for (int row = 1; row <= FORM_ITEM_ROWS; ++row) {
            if (field == ItemVatField(row))
                PickVatRateForRow(field);
            else if (field == ItemNameField(row) || field == ItemPriceField(row) ||
                     field == ItemQuantityField(row) || field == ItemUnitField(row))
                OnRowPickButton(row - 1);
        }
        break;
    }
}

// Sets both dates to today, except that a company that does not pay VAT gets no VAT date. Without
// an application object the VAT date is filled in as for a payer.
void CHlavniOkno::OnSetToday() {
    CFakturaAplikace* app = TheApp();
    const DateInt today = TodayInt();
    InvoiceFormRecord& invoice = CurrentInvoice();
    invoice.issueDate = today;
    invoice.vatDate = app && app->settings.gVatPayer == 0 ? NO_DATE : today;
    ShowInvoiceRecord(); // writes the working file
    FocusField(INVOICE_FIELD_ISSUE_DATE);
}

// Clears the recipient in the station table as well as on the form; with the field alone cleared,
// the stored value would remain. The form is cleared even when the table is missing.
void CHlavniOkno::OnClearRecipient() {
    CFakturaAplikace* app = TheApp();
    // More than one record is required because the change goes to record 1, the second one.
    if (QuorvelDw* station = app ? app->tables.gStoreObdobi : nullptr; station && station->recordCount > 1) {
        invoicecore::SetStationCells(*station, 1, {"-1"}, {2});
        station->Save();
    }
    SetFieldText(INVOICE_FIELD_RECIPIENT, "");
    FocusField(INVOICE_FIELD_TEXT1);
}

// The row counts from 0, but the field helpers count from 1, so row 0 moves the focus to the
// quantity of row 1.
void CHlavniOkno::OnRowCheck(int row) {
    ColourItemRows();
    // The controls are read before the working file is written; the other way round the file would
    // miss the box just ticked.
    ReadInvoiceFromControls();
    SaveWorkingFile();
    FocusField(ItemQuantityField(row + 1));
    ShowRowTotals();
}

// Opens the folder if it exists and otherwise explains when it gets filled. The name is appended
// directly, so gLocalDataFolder has to end with a path separator.
void CHlavniOkno::OnOpenDocumentsFolder() {
    CFakturaAplikace* app = TheApp();
    const CString folder = (app ? app->data.gLocalDataFolder : CString()) + "Dokumenty";
    // With the error code variant, a path that cannot be examined raises no exception and counts
    // as a missing folder.
    std::error_code error;
    if (std::filesystem::is_directory(plat::NativePath(folder.GetString()), error))
        ShellExecute(m_hWnd, "open", folder, nullptr, nullptr, SW_SHOWNORMAL);
    else
        MessageBox(m_hWnd,
                   "Složka dokumenty je zatím prázdná. Do této složky se automaticky archivují stejnopisy "
                   "vystavených faktur, dodacích listů a pokladních dokladů po zobrazení jejich náhledu pro "
                   "tisk.",
                   "Průvodce", MB_OK | MB_ICONINFORMATION);
}

// Reloads the table before opening the list, so the list does not offer outdated methods; if the
// reload fails, no list opens.
void CHlavniOkno::OnPickPaymentMethod() {
    CFakturaAplikace* app = TheApp();
    if (!app || ReloadStoreZpusobUhrady(app->tables) < 0)
        return;
    QuorvelDataComboWnd* pick =
        OpenPickList("Způsob úhrady", app->tables.gStoreZpusobUhrady, this, EV_PAYMENT_METHOD_PICKED,
                     EV_PAYMENT_METHODS_EDIT, EV_PAYMENT_METHOD_PICK_CLOSED);
    // The flag and the handle let OpenPaymentMethods find this list. The dispatcher's branches for
    // a choice and for closing reset the flag, while the handle stays behind.
    paymentMethodPickOpen = 1;
    paymentMethodPickList = pick->m_hWnd;
    RECT r;
    pick->GetWindowRect(&r);
    // Shifts the centred window 150 to the right and 70 up with its size unchanged: a corner at
    // 400, 300 moves to 550, 230.
    pick->MoveWindow(r.left + 150, r.top - 70, r.right - r.left, r.bottom - r.top);
    pick->list.SetTabStops(390);
    pick->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// The editor is owned by the pick list if that is still open, otherwise by the main window.
void CHlavniOkno::OpenPaymentMethods() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    CWnd* owner = this;
    // The stored handle can outlive its window, so IsWindow is asked as well as the flag.
    if (paymentMethodPickOpen && paymentMethodPickList && ::IsWindow(paymentMethodPickList))
        owner = CWnd::FromHandle(paymentMethodPickList);
    app->data.gToolWindowTable.OpenPaymentMethods(owner);
}

void CHlavniOkno::OnPickCurrency() {
    PickCurrency();
}

void CHlavniOkno::OpenWebPage(const char* settingKey) {
    const CString address = QuorvelConfValue(settingKey);
    CString scheme = address.Left(8);
    scheme.MakeLower();
    // Only web addresses: no files, scripts or programs reach the shell from the settings.
    if (scheme.Left(7) == "http://" || scheme == "https://")
        ShellExecute(m_hWnd, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace QuorvelUniDLL
