#pragma once
#include <memory>
// The main window: the frame of the invoice form with its menu, the 103 fields of the invoice
// being edited (header, ten item rows, two free texts, the VAT recapitulation), the command
// buttons and the data caption field. It is created once by the start-up after the global tables
// are open, becomes the application's main window and lives until the program ends; its
// destructor releases the shared drawing objects, the global tables and the database manager.
// Other folders define the members of their commands in their own sources. GUI thread only.
#include "app/MainForm.h"
#include "document/QuorvelDocument.h"
#include "invoice/InvoiceFormFields.h"
#include "invoice/ItemOperations.h"
#include "invoice/MainFormLayout.h"
#include "invoice/MainMenu.h"
#include "invoice/VatRecap.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/ActionKey.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class QuorvelDw;
class QuorvelInputBox;
class OperaceCFrameWnd;
class OperaceTiskoveLumoWnd;
class PolozkyCFrameWnd;
struct DataMenuContext;
struct GlobalTables;
struct PickedItem;
class StockIssueContext;
struct WarehouseLink;

// Menu commands served so far; the other entries stay greyed until their handlers exist.
enum MainWindowCommand : UINT {
    CMD_MAIN_ABOUT = 40028,
    CMD_MAIN_EXIT = 40015,
    CMD_EXIT_BUTTON = 36,
    CMD_SETTINGS_BUTTON = 35,
    CMD_MAIN_SETTINGS = 40039,
    CMD_SWITCH_COMPANY = 157,
    CMD_DUE_DATE_BUTTON = 32,
    CMD_TODAY_BUTTON = 33,
    CMD_NEW_BUTTON = 47,
    CMD_MAIN_NEW = 40005,
    CMD_CLEAR_RECIPIENT_BUTTON = 73,
    CMD_DOCUMENTS_FOLDER = 74,
    CMD_MAIN_HELP = 40014,
    CMD_PAYMENT_METHOD_BUTTON = 65,
    CMD_CURRENCY_PICK = 154,
    CMD_MAIN_UNITS = 40050,
    CMD_MAIN_PAYMENT_METHODS = 40086,
    CMD_AUTHORITIES_PAGE = 163,
    CMD_BUSINESS_REGISTER_PAGE = 164,
    CMD_VAT_REGISTER_PAGE = 165,
    CMD_PROGRAM_PAGE = 40101,
    CMD_VAT_COLUMN_HELP = 166,
    CMD_FIRST_ROW_CHECK = 500, // the check boxes of rows 1-10
    CMD_FIRST_ROW_PICK = 52,   // the row buttons of rows 1-10
    CMD_PRINT_BUTTON = 34,
    CMD_ITEM_PAGES_BUTTON = 67,
    CMD_OPERATIONS_BUTTON = 69,
    CMD_SEARCH_BUTTON = 71,
    CMD_DISCOUNT_ROWS = 156,
    CMD_SAVE_BUTTON = 62,
    CMD_MAIN_SAVE = 40006,
    CMD_WORKING_FORMS_BUTTON = 70,
    CMD_INVOICE_TITLES = 40041,
    CMD_CHANGE_TITLE = 40042,
    CMD_OVERVIEWS = 162,
    CMD_WAREHOUSE = 19001,
    CMD_ITEM_SOURCE_WAREHOUSE = 19002,
    CMD_ITEM_SOURCE_PRICE_LIST = 19003,
    CMD_BOOK_BUTTON = 63,
    CMD_MAIN_BOOK = 40007,
    CMD_ADVANCES_BUTTON = 155,
    CMD_SAMPLE_RECEIPT = 66,
    CMD_DELIVERY_NOTE_WINDOW = 40047,
    CMD_SEND_INVOICE_HTML = 40048,
    CMD_SEND_INVOICE_KMX = 40090,
    CMD_MAIN_EXCHANGE_RATES = 40060,
};

// The commands of the "Data" and "Síť" menus.
extern const std::vector<UINT> DATA_MENU_COMMANDS;
// The commands that open the price lists, the address book and the series lists.
extern const std::vector<UINT> CODE_LIST_COMMANDS;
// The commands that open the code lists, their texts and languages, and the exchange rates.
extern const std::vector<UINT> CODE_LIST_OPENER_COMMANDS;

// The id of the data caption field.
constexpr UINT DATA_CAPTION_FIELD_ID = 103;

class CHlavniOkno : public CFrameWnd, public MainForm {
public:
    // Loads the invoice titles, creates the frame (0, 0)-(945, 730) with its menu and the form,
    // and shows gCurrentInvoice in it without writing the working file.
    CHlavniOkno();
    // Deletes gSharedGdi, then every global table in a fixed order, then destroys the manager.
    ~CHlavniOkno() override;

    // Asks "Ukončit program?": 1 when confirmed, else 0.
    int ConfirmExit();
    // The exit command: asks, and on Yes destroys the main window.
    void OnExit();
    // Shows the data caption ("Data: ...") in the read-only caption field.
    void SetDataCaption(const CString& caption) override;
    // Command 157: the company menu, held modal; refused without the company-switch right.
    void OnSwitchCompany();
    // Button 35 and menu 40039: the settings menu, held modal.
    void OnSettings();
    // After a company switch: shows the reloaded current invoice in the form.
    void ShowReloadedInvoice() override;
    // The form as the application's windows see it: its frame and the close of its menus.
    CFrameWnd* Frame() override { return this; }
    void CompanyMenuClosed() override {
        companyMenuOpen = 0;
        companyMenu = nullptr;
    }
    void SettingsMenuClosed() override {
        settingsMenuOpen = 0;
        settingsMenu = nullptr;
    }

    // --- The form (MainFormControls.cpp, MainFormLayout.cpp)
    // The first step of OnCreate: the form's state values and the found marks of the invoice.
    void InitFormState();
    // Places the header fields and their buttons for the current layout metrics.
    void PlaceHeaderControls();
    void AssignFonts();
    void ApplyColours();
    void AddToolTips();
    // Gives fields 0-90 the background colour each of them holds.
    void ApplyLabelBackgrounds();
    // The text of a form field.
    CString FieldText(int field) const;
    void SetFieldText(int field, const CString& text);

    // --- The invoice in the form (MainFormInvoice.cpp)
    // Reads the form's fields into gCurrentInvoice.
    void ReadInvoiceFromControls();
    // Shows gCurrentInvoice, writes the working file and recomputes the totals.
    void ShowInvoiceRecord();
    // Reads the working file of the company into gCurrentInvoice and shows it with its customer,
    // found marks and row colours (start-up and company switch).
    void LoadInvoiceForm();
    // Writes gCurrentInvoice to the working file; on success the field colours are applied again.
    bool SaveWorkingFile();
    // Reads the form's fields into gCurrentInvoice and keeps it in the working file at the program's
    // end (an end that no field leave came before): a failure's box closes itself.
    void KeepFormInWorkingFile() override;
    // Colours form rows 1-10 by their check boxes.
    void ColourItemRows();
    // Clears the found marks of all items and colours the rows again.
    void ClearFoundMarks();
    // Gives the name fields of found items the found colour.
    void HighlightFoundRows();
    // Writes the ten row totals and runs the recapitulation with the invoice's own settings.
    void ShowRowTotals();
    void ComputeVatRecap(int pricesIncludeVat, int vatRounding, int totalRounding);
    // True when print or save may go on.
    bool CheckInvoiceDates();
    void OnVatModeChanged();
    // The VAT letter of the chosen rate into the VAT field `field`.
    void OnVatRateChosen(int field);
    // The next number of the chosen series (current row of the document series) into the form.
    // While the new-invoice wizard runs, its next step waits for the take, and a take that failed
    // or whose outcome is not known ends the wizard and brings the form back as the wizard found
    // it (RestoreFormBeforeWizard); a lost connection's box then says so.
    void OnInvoiceSeriesChosen();
    // The form as the new-invoice wizard found it: its invoice with its own number (or an empty
    // form), its customer and recipient; a take whose outcome is not known stays under its key
    // for the series' next choice. Nothing when the wizard kept no form.
    void RestoreFormBeforeWizard();
    // What the new-invoice wizard found when it began: the invoice and the station's customer and
    // recipient cells.
    struct WizardStart {
        InvoiceFormRecord invoice;
        CString customer, recipient;
    };
    std::unique_ptr<WizardStart> wizardStart;
    // The take of OnInvoiceSeriesChosen: true when the form holds the number taken. A take whose
    // reply was lost leaves the form showing the series' number without holding it.
    bool TakeChosenSeriesNumber();
    bool seriesTakeRunning = false; // OnInvoiceSeriesChosen runs
    bool wizardStepWaiting = false; // the wizard's step 1022 came while it ran
    void ShowCustomerAndRecipient(int takeCustomerDefaults);
    void SetPriceColumnFromCategory();
    // The address book's choice becomes the customer or the recipient (addressTarget).
    void OnCustomerChosen();
    void OnWrapHeaderText();
    // The due date from the issue date and the customer's due days.
    void OnComputeDueDate();
    // When the own company still has the placeholder identification numbers: the settings button
    // blinks and the settings command is posted. True when it did.
    bool CheckOwnCompanyIds();

    // --- The invoice book and the saved forms (InvoiceBookSave.cpp, SavedFormsCommands.cpp)
    // Button 62, menu 40006, F5: after the date and VAT checks and the question, books the
    // invoice into the invoice book in one transaction, as the save's table (DecideSave) says for
    // the form's number, its pending try and whose the book row is; every outcome is told in a box.
    void SaveInvoiceToBook();
    // The save of an invoice whose number the form only shows: booked under the series' free
    // number, which the form then holds (the user is told when it is not the one shown). False,
    // with the number made the form's own, when its series is gone.
    bool BookShownInvoiceNumber(int recipient);
    // Before the invoice's number leaves the form (a stock issue, an advance, a printout, an
    // e-mail): a number the form only shows is taken from its series as booking takes it, and
    // the form holds it from then on; the user is told when it is not the one shown. So is the
    // series' free number taken for a number the series gave this form that another station
    // booked since. False, after
    // the failure's one box and with the number still only shown, when it could not be taken:
    // the action stops. True at once for a number the form holds.
    bool TakeShownNumber();
    // The form holds the number as its own (shown in its field, in the working file); `taken`:
    // the station's copy of the series moves past it, and so do the form's records.
    void HoldInvoiceNumber(int number, bool taken);
    // A take or booking whose commit the station did not hear is looked up by its mark before the
    // number is used again: committed, the form holds the number it wrote (a booking is told as
    // booked, its advances leave the register's store); not committed, it is forgotten. The kind
    // of the committed try (TRY_NONE for none) is in `committed`. False when the look-up failed
    // (its one box shown): the action stops. Without tellBooked a committed booking is not told
    // (the save that goes on tells it).
    bool SettlePendingTry(int& committed, bool tellBooked = true);
    // A series take whose reply was lost, for the number the form shows since (a new invoice), is
    // looked up by its key before the number is used: committed, the form holds the number it
    // took; not committed, it is forgotten and the use takes the series' free number. False when
    // the look-up failed (its one box shown). With tellMoved a number taken other than the one
    // shown is told (a save tells it with the booking).
    bool SettleShownSeriesTake(bool tellMoved = true);
    // Settles the take's marks a working file of the previous release left where this release
    // keeps booking versions (written back when any changed). False after the look-up's one box.
    bool SettleOlderMarks();
    // A committed booking stays the form's pending try, under its mark, until the user is told it
    // booked (TellBooked forgets it): a kill before finds it again, committed, and writes over it
    // without asking. In memory; the caller writes the working file.
    void KeepBookingUntilTold(const CString& mark, int number);
    // Before another invoice comes into the form (a new invoice, one of the book, a saved form):
    // a take or booking of this one whose commit the station did not hear is settled first, as
    // its repeat would settle it. False when the look-up could not run (its one box shown): the
    // form keeps its invoice and the try, and the other invoice does not come in.
    bool SettleBeforeLeavingInvoice();
    // Starts a take or booking: a new mark, pending in the working file until its outcome is known.
    void BeginNumberTry(int kind, bool overwrite, const CString& base);
    // Ends it: a cut connection keeps it pending, any other outcome forgets it.
    void EndNumberTry(bool connectionLost);
    // Tells that the invoice is booked under the number the form holds now (and that it is not
    // the shown one when it moved), then forgets the booking's try.
    void TellBooked(const CString& shownLabel);
    // Names, for a form of an older working file, the records that stay under a number it left.
    void TellStayingRecords(int from);
    // Button 70 and F9: re-reads the saved forms and opens their book, held modal.
    void OnWorkingForms();
    // Menu 40041 and 40042: the invoice titles window, held modal.
    void OpenInvoiceTitles();

    // --- The invoice book and the receipt road (invoicebook/src/CHlavniOknoBook.cpp)
    // Button 63, menu 40007, F8: the receivables book, refused without the receivables right.
    void OnButArchivFaktur();
    // Command 155: the advances menu, held modal.
    void OnAdvances();
    // Command 66: a sample receipt of the invoice (today, its total, no number) in the viewer.
    void OnSampleReceipt();
    // The receipt road: the payment date box (code 5014), the amount box (5015) pre-filled with
    // the invoice's total less what its receivable has been paid, and the booking of the cash
    // payment against the receivable of the form's series and number.
    void AskPaymentDate();
    void AskPaymentAmount();
    // True when the payment was booked; a refusal is told in a box.
    bool BookCashPayment();
    void OnPaymentDateEntered();
    void OnPaymentAmountEntered();
    void OnPaymentSeriesChosen();
    void OnReceiptBookPayment();
    void OnPrintedQuickPayment();
    // The box of the road's date or amount while it is open.
    QuorvelInputBox* paymentBox = nullptr;
    // The road's cash series (INDEXZAZNAMU), -1 until one was chosen.
    int receiptSeriesIndex = -1;
    // The road's payment whose commit the station did not hear: its repeat carries the same key.
    PendingAction receiptPayment;

    // --- Controls, in the order of construction
    QuorvelCButton numberSeriesButton, todayButton, dueDateButton, customerButton, paymentMethodButton;
    QuorvelCButton recipientButton, clearRecipientButton, text1Button, text2Button, vatHelpButton;
    QuorvelCButton rowButtons[FORM_ITEM_ROWS];
    CButton rowCheckBoxes[FORM_ITEM_ROWS];
    QuorvelCButton moreRowsButton, advancesButton, officesButton, aresButton, vatRegisterButton;
    QuorvelCButton newButton, workingButton, saveButton, bookButton;
    QuorvelCButton printButton, searchButton, operationsButton;
    QuorvelCButton addressBookButton, priceListsButton, reportsButton;
    QuorvelCButton settingsButton, exitButton;
    QuorvelCButton warehouseButton, stockSourceButton, priceListSourceButton;
    CStatic groupFrames[FORM_BUTTON_GROUPS];
    QuorvelToolTipCtrl toolTip;
    QuorvelCLabel fields[FORM_FIELD_COUNT];
    QuorvelCLabel dataCaptionField;
    MainMenu menu;
    // The open backup-folder box of "Parametry zálohování" (until it posts its code).
    QuorvelInputBox* backupPathBox = nullptr;
    int companyMenuOpen = 0;  // the company menu is open
    int settingsMenuOpen = 0; // the settings menu is open
    CWnd* companyMenu = nullptr;
    CWnd* settingsMenu = nullptr;

    // --- State
    CWnd* lastFocusedField = nullptr;
    int priceListKind = 0;
    int printKind = 0;
    int paymentBooked = 0;
    int paymentMethodPickOpen = 0;
    HWND paymentMethodPickList = nullptr; // the payment-method pick list while it is open
    int quickPrintBuilt = 0;
    int itemPagesOpen = 0;
    int advancesMenuOpen = 0;
    int pickTargetField = 0;
    int priceColumn = 6;
    int addressTarget = 0;
    double paymentAmount = 0;
    int firstPaint = 0;
    CString lastSearchText;
    CString itemSourceLetter;
    VatRecapTexts vatRecapTexts;
    // The document number the last printout set (the invoice number, or a receipt's number
    // without "/"), and the receipt road's texts the receipts print.
    CString invoiceNumberText;
    CString receiptPaymentDateText;
    CString receiptAmountText;
    CString receiptDocumentNumberText;
    CString receiptAmountCopyText;
    double receiptAmountStillDue = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnAbout();
    // The "Data" and "Síť" menus: what their commands need of this window, the commands it
    // serves, and the codes their boxes and windows send back.
    DataMenuContext DataContext();
    void PrepareConversionContext();
    BOOL OnDataMenuCommand(UINT id);

public:
    // --- The event codes (MainDispatcher.cpp): one branch per code, reached through OnUniChar.
    void OnCustomerChosenCode();
    void OnCurrencyChosen();
    void OnInvoiceSeriesChosenCode();
    // Cell 0 of the current record of a list into a field; the form is read and written.
    void TakeChosenText(int field, QuorvelDw* GlobalTables::*member);
    void OnPaymentMethodChosen();
    void OnText1Chosen();
    void OnText2Chosen();
    void OnPaymentMethodPicked();
    void OnVatRateChosenCode();
    void OnBackupPathEntered();
    void OnConversionClosed();
    void OnToolWindowClosed();
    void OnPaymentMethodPickClosed();
    void OnInvoicePrinted();
    void OnUserLoggedIn();
    void OnFieldChanged();
    // Before a command: the focused field's pending edit is taken as leaving it takes it (the
    // invoice then read from the form); false when the field refused its text (its box shown):
    // the command is not to run.
    bool TakeFormEdit();
    void OnFieldFocused();
    // Leaving a VAT field: a non-payer is offered to put every item outside VAT.
    void OnVatFieldLeft();
    void OnReturnToSettingsMenu();
    void OnPriceListReset();
    void OnCheckOwnCompanyIds();
    void OnInputCancelled();

    // --- Price lists, address books and series lists (codelists/)
    void OpenGoodsPriceList();
    void OpenMaterialPriceList();
    void OpenProductsPriceList();
    void OpenWorkPriceList();
    // Commands 37, 40008, 46 and 72: the customer address book; 46 and 72 first set the address
    // target (4 customer, 90 recipient), move the book 40 px down and select the current customer.
    void OpenCustomerAddressBook();
    void OpenAddressBookFor(int target);
    // The pick lists of the invoice ('N') and payment ('H') series; true when the list opened, false
    // when the series could not be read (its box shown).
    bool PickDocumentSeriesTypeN();
    bool PickDocumentSeriesTypeH();
    void OpenDocumentSeriesList();
    void OpenIssuedInvoiceSeriesList();
    // The open window of a kind; nullptr once it is closed.
    CWnd* PriceListWindow(int kind) const;
    CWnd* AddressBookWindow() const;
    CWnd* SeriesPickWindow() const;
    CWnd* SeriesListWindow() const;
    // Codes 2024-2027: a price list by its kind; 1557-1560 and 1562: back to the code list opened
    // last from a price list; 1570: the series list over the series pick list; 1020 and 1021:
    // the new-invoice wizard's series pick list and address book.
    void OnOpenGoodsListCode();
    void OnOpenWorkListCode();
    void OnOpenMaterialListCode();
    void OnOpenProductsListCode();
    void OnReturnToGoodsList();
    void OnReturnToProductsList();
    void OnReturnToMaterialList();
    void OnReturnToWorkList();
    void OnReturnToPriceList();
    void OnSeriesListRequested();
    void OnWizardBegin();
    void OnWizardAddressBookClosed();
    void OnPriceListClosed();
    // Codes 1550-1553 while a row pick runs, and 1554 (the issued stock item): the chosen item into
    // the row of pickTargetField, of the form (gRowPickMode 1) or of the item pages window (2), its
    // price converted into the invoice's currency. One row fill for every source.
    void TakePriceListItem(int code);
    // The invoice's exchange rate (at its VAT date, else its issue date) and its currency's units.
    // A currency or rate not known is asked about, with `holder` (the list of the pick, or nullptr)
    // kept from input meanwhile: Yes posts 5005 and gives false, No goes on at 1 unit and rate 1.0.
    // False without a question when the rates could not be read.
    bool SettleInvoiceRate(CWnd* holder, double& rate, double& units);
    void OnGoodsChosen();
    void OnWorkChosen();
    void OnMaterialChosen();
    void OnProductChosen();
    // The commands of this group: TRUE when the id is one of them.
    BOOL OnPriceListCommand(UINT id);
    HWND priceListWindows[5] = {}; // by price-list kind 1-4
    HWND addressBookWindow = nullptr;
    HWND seriesPickWindow = nullptr;
    HWND seriesListWindow = nullptr;

    // --- Commands and keys (MainCommands.cpp)
    // Menu 40014, F1 and code 7301: the help page.
    void OnHelp();
    // Menu 40086 and the payment-method pick list's edit code 5051: the list of payment methods,
    // owned by the pick list while it is open, else by this window.
    void OpenPaymentMethods();
    // Button 166 "?": the help on the VAT column of the rows in a box over this window.
    void OnVatColumnHelp();
    // Button 47, menu 40005, F2: asks, and unless refused starts the new-invoice wizard.
    void OnNewInvoice();
    // F7: the look-up of the focused field.
    void OnLookupKey();
    // Button 33: today as the issue date, and as the VAT date for a VAT payer.
    void OnSetToday();
    // Button 73: no recipient.
    void OnClearRecipient();
    // Check box of row `row` (0-9).
    void OnRowCheck(int row);
    // Command 74: the company's documents folder, or a note that it is still empty.
    void OnOpenDocumentsFolder();
    // Button 65 and F7 in the payment method: the pick list "Způsob úhrady".
    void OnPickPaymentMethod();
    // Command 154: the pick list "Seznam měn"; its choice becomes the invoice's currency.
    void OnPickCurrency();
    // Buttons 163-165 and command 40101: the web page of a quorvel.conf setting, when it holds
    // an http or https address.
    void OpenWebPage(const char* settingKey);

    // --- Item search and operations (MainItemOperations.cpp)
    // The search boxes "Zadejte hledaný text" over all rows, the page, the found, the unselected
    // and the selected rows; their accept codes run SearchItems.
    void AskSearchAll();
    void AskSearchOnPage();
    void AskSearchInFound();
    void AskSearchInUnselected();
    void AskSearchInSelected();
    // Marks the found rows of the scope, shows their number and recolours the form and pages.
    void SearchItems(ItemSearchScope scope);
    // The rows of the page shown: the item pages window's page while it is open, else rows 1-10.
    ItemPage CurrentPage() const;
    void InvertFoundItems();
    void InvertPageItems();
    void InvertAllItems();
    void SelectFoundItems();
    void SelectPageItems();
    void SelectAllItems();
    void DeselectFoundItems();
    void DeselectPageItems();
    void DeselectAllItems();
    // The delete operations ask twice; 1 when the rows were emptied, 0 on a No.
    int DeleteSelectedItems();
    int DeleteUnselectedItems();
    int DeleteFoundItems();
    int DeletePageItems();
    int DeleteAllItems();
    void ZeroPriceSelected();
    void ZeroPriceUnselected();
    void ZeroPriceFound();
    void ZeroPricePage();
    void ZeroPriceAll();
    void ZeroQuantitySelected();
    void ZeroQuantityUnselected();
    void ZeroQuantityFound();
    void ZeroQuantityPage();
    void ZeroQuantityAll();
    void MoveFoundItemsFirst();
    void MoveSelectedItemsFirst();
    void MoveUnselectedItemsFirst();
    // Shows the record again in the form and in the open item pages window.
    void RefreshItems();
    // Command 69 and F4: the item operations window, or the focus to the open one.
    void OnOperations();
    // The accept codes of the search boxes.
    void OnSearchAllEntered();
    void OnSearchPageEntered();
    void OnSearchInFoundEntered();
    void OnSearchInUnselectedEntered();
    void OnSearchInSelectedEntered();
    // The operations window's search buttons: the box, with that window held modal.
    void OnOpSearchPage();
    void OnOpSearchInFound();
    void OnOpSearchInUnselected();
    void OnOpSearchInSelected();
    void OnOpMoveFoundFirst();
    // The delete codes (the table's branches return nothing).
    void OnDeleteSelectedCode() { DeleteSelectedItems(); }
    void OnDeleteUnselectedCode() { DeleteUnselectedItems(); }
    void OnDeleteFoundCode() { DeleteFoundItems(); }
    void OnDeletePageCode() { DeletePageItems(); }
    void OnDeleteAllCode() { DeleteAllItems(); }

    // --- The print run (invoiceprint/src/MainPrintRun.cpp)
    // The print codes: the kind into printKind, then EV_RUN_PRINT to this window.
    template <int kind> void RequestPrint() { RequestPrintKind(kind); }
    // Receipts take the receipt road first: payment date, amount and cash series, then the print.
    template <int kind> void RequestReceiptPrint() { StartReceiptRoad(kind); }
    void StartReceiptRoad(int kind);
    void RequestPrintKind(int kind);
    // 5070: the currency check, then the currency clause.
    void OnPrintCurrencyClause();
    // 5069: the quick print (the currency check first when its clause row is marked).
    void OnPrintQuick();
    // 8002: the action of printKind: 1 the HTML e-mail, 2 the delivery-note window, 3 the KMX
    // e-mail, 4 and above the built document in the viewer; 0 nothing.
    void RunPrintAction();
    // Shows a built document in a new viewer owned by the print selection (the form when none is
    // open), with the documents panel beside it; an empty text gives the quick-print advice.
    void ShowInvoiceDocument(QuorvelDocument::DefiniceDokumentu definition);
    // 5080: a documents panel for the open viewer.
    void OpenDocumentPanel();
    // Menus 40048 and 40090: post 5046 and 5047 to this window.
    void OnSendInvoiceHtml();
    void OnSendInvoiceKmx();
    // The KMX attachment "faktura.kmx" in the data folder and a mail draft to the customer.
    void EmailInvoiceKmx();
    // The HTML invoice by e-mail through a window-less documents panel.
    void EmailInvoiceHtml();
    // Menu 40047 and kind 2: the directly drawn delivery note.
    void OpenDeliveryNoteWindow();
    // 2031: the shown document rebuilt with printKind, the working file and the two text fields.
    void OnDocumentRebuild();
    // 2228 and 2229: the shown document rebuilt, then the station settings saved.
    void OnDocumentPicturesChanged();
    // True when the invoice's currency and its rate at the invoice's rate date are known; else
    // asks to add them (Yes posts EV_ADD_EXCHANGE_RATE) and returns false.
    bool CheckCurrencyRate();
    // The open viewer and delivery-note window; nullptr once they are closed.
    QuorvelDocument* DocumentViewer() const;
    CWnd* DeliveryNoteWindow() const;
    HWND documentViewer = nullptr;
    HWND deliveryNoteWindow = nullptr;

    // --- Item pages and the print selection (MainItemWindows.cpp)
    // Command 67 and PgDn: the item pages window from row 11, unless one is open.
    void OpenItemPages();
    // Command 156: the item pages window on the discount rows, with the discount list open.
    void OpenDiscountRows();
    // Command 34 and F6: the checks before printing, then the print selection window.
    void OnPrint();
    // The new-invoice wizard's step after the series pick list closed: today's dates, the due
    // date, and the rows deleted; then the item source opens for row 1, or the wizard ends.
    void OnWizardSeriesClosed();

    QuorvelInputBox* searchBox = nullptr;
    OperaceCFrameWnd* operationsWindow = nullptr;
    PolozkyCFrameWnd* itemPagesWindow = nullptr;
    OperaceTiskoveLumoWnd* printSelectionWindow = nullptr;
    CWnd* advancesMenuWindow = nullptr;
    // --- Code lists (codelists/): the main window's list openers and pick lists. Each window
    // member is null once its window is destroyed.
    // F7 on a row's VAT field: the pick list "Číselník sazeb DPH" (choose code 2029) for that field.
    void PickVatRateForRow(int field);
    // Command 154: the pick list "Seznam měn" (choose 1509, edit 1563, closed 4000).
    void PickCurrency();
    // Command 40059: the currency list with this window as owner.
    void OnOpenCurrencies();
    void OpenPrintTexts();
    void OpenPrintLanguages();
    void OpenExchangeRates();
    void OpenInvoiceTexts1();
    void OpenInvoiceTexts2();
    // 1563: the currency list over the open currency pick list, which then gets its choice.
    void OnCurrencyListRequested();
    // 2054: the VAT rates list with this window as owner.
    void OnVatRatesRequested();
    // 5005: the exchange-rate list with a new rate of the invoice's currency on its rate date.
    void OnAddExchangeRate();
    // Closes a list window that is still open.
    static void CloseListWindow(CWnd* list);
    // The code lists' commands and buttons; FALSE for any other id.
    BOOL OnCodeListCommand(UINT id);
    CWnd* vatRatePickList = nullptr;
    CWnd* currencyPickList = nullptr;
    CWnd* printTextsWindow = nullptr;
    CWnd* exchangeRatesWindow = nullptr;
    CWnd* text1List = nullptr;
    CWnd* text2List = nullptr;
    // --- The row pick (MainRowPick.cpp)
    // Row button of row r (0-9): the item source for that row's name field.
    void OnRowPickButton(int row);
    // Opens the item source of the rows (record 10 cell 1 of "obdobi.dw"): 0 the goods price
    // list, 1 the stock pick list over `owner` (refused without the stock-issue right).
    void PickSourceForRow(CWnd* owner = nullptr);
    // --- The overviews (invoicebook/src/OverviewMainCommand.cpp)
    // Command 162: the overview panel of the invoice book, or the refusal without the receivables
    // right.
    void OnOverviews();
    // --- The warehouse (warehouse/src/CHlavniOknoSklad.cpp)
    // Command 19001: the warehouse panel, or the refusal without the warehouse right.
    void OnWarehouse();
    // Commands 19002 and 19003: the item source of the rows, and "S" or "C" on the row buttons.
    void OnItemSourceWarehouse();
    void OnItemSourcePriceList();
    // The panel of the company, owned by this window, which stays in its modal state meanwhile.
    void OpenWarehousePanel();
    // The item source into "obdobi.dw" (record 10 cell 1) and the colours of the source buttons.
    void UseStockForItems();
    void UsePriceListForItems();
    // The two source buttons coloured for the source (1 the warehouse, 0 the price list).
    void ColourItemSourceButtons(int source);
    // The letter of the stored item source ("S" the warehouse, "C" the price list) on the ten row
    // buttons, repainted, and the source buttons coloured for it.
    void ShowItemSource();
    // The product texts of the warehouse module: title, version and release date.
    static CString WarehouseModuleTexts();
    // --- The stock issue of an invoiced item (warehouse/src/CHlavniOknoStockIssue.cpp)
    // The stock pick list over all cards by name, or the message when there is none.
    void OpenStockPickList();
    // Codes 1201-1207: the steps of the issue (quantity, price, date, summary and booking).
    void OnStockItemChosen();
    void OnStockQuantityEntered();
    void OnStockAskPrice();
    void OnStockPriceEntered();
    void OnStockAskDate();
    void OnStockDateEntered();
    void OnStockConfirmIssue();
    // Code 1554: the issued item into the row of the running pick (TakePriceListItem).
    void OnStockItemToRow();
    // The prepared issue as a row item, its price in the national currency, with the rate and units
    // settled when its card was chosen; false when no issue was prepared.
    bool StockIssueItem(PickedItem& item, double& rate, double& units) const;
    // The item into the row of pickTargetField: of the form (gRowPickMode 1), or of the item pages
    // window (2), which stores it itself; the pick ends.
    void PutPickedItem(const CString& name, const CString& price, const CString& quantity,
                       const CString& unit, const CString& vat);
    // The warehouse object of the invoice side (its card store and price column) and the running
    // issue; made at the first pick from the warehouse.
    std::shared_ptr<WarehouseLink> warehouseLink;
    std::shared_ptr<StockIssueContext> stockIssue;

private:
    // The end of every item operation: working file, form, recapitulation, pages window.
    void FinishItemOperation();
    // Asks the two questions of the scope and empties its rows: 1 done, 0 refused.
    int DeleteItemsAsked(ItemOperationScope scope);
    void AskSearch(const char* prompt, int code, bool centre);
    void OnSearchEntered(ItemSearchScope scope);
    void OnOpSearch(void (CHlavniOkno::*ask)());
    HWND searchBoxHandle_ = nullptr;
    BOOL OnMainCommand(UINT id);
    void CreateFormControls();
    void ShowInvoiceInFields();
    void FocusField(int field);
    CFont rowFont_;
    QuorvelCLabel* fieldOrder_[FORM_FIELD_COUNT] = {}; // the focus group
};

// Runs the store's destructor and frees it.
void DeleteQuorvelDw(QuorvelDw* store);

} // namespace QuorvelUniDLL
