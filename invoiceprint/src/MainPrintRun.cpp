// The main window's print run: the print codes store a kind and post EV_RUN_PRINT; the run then
// e-mails the invoice, opens the drawn delivery note or shows the built document in the viewer
// with the documents panel beside it; the panel's rebuild codes give the viewer a new text.
#include <filesystem>

#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "codelists/RateLookup.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/InvoiceFormFields.h"
#include "invoice/OperaceTiskoveLumoWnd.h"
#include "invoice/PrintEventCode.h"
#include "invoiceprint/CPrintOknoDodL.h"
#include "invoiceprint/InvoiceMail.h"
#include "invoiceprint/InvoicePrintForm.h"
#include "invoiceprint/SestavaPanelFA.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

namespace {

constexpr UINT CMD_VIEWER_PANEL = 100; // the viewer's menu item "&Otevřít"
constexpr int QUICK_PRINT_INCLUDE_CELL = 3;
constexpr int QUICK_PRINT_CLAUSE_ROW = 9;
constexpr UINT EV_ADD_EXCHANGE_RATE = 5005;
// Dates are whole numbers in year, month, day order, so this is 1 January 1980 and plain
// comparison puts them in order.
constexpr int FIRST_VALID_DATE = 19800101;

const char kNoItemForInvoice[] = "Pro vystavení faktury je nutno vybrat alespoň jednu fakturační položku.";
const char kMailCaption[] = "Odeslání dokladu e-mailem";

// The KMX viewer the attachment note names, as quorvel.conf sets it.
CString ConfOr(const char* key, const char* fallback) {
    const CString value = QuorvelConfValue(key);
    return value.IsEmpty() ? CString(fallback) : value;
}

// The include flag of a row of the quick-print table.
bool QuickPrintRowMarked(int row) {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* table = app ? app->tables.gQuickPrintTable : nullptr;
    if (!table || row >= table->recordCount)
        return false;
    const std::vector<CString> cells = table->GetRecordTexts(row);
    return QUICK_PRINT_INCLUDE_CELL < static_cast<int>(cells.size()) &&
           std::atoi(cells[QUICK_PRINT_INCLUDE_CELL].GetString()) == 1;
}

// Column 7 (phone, fax and e-mail) of the current customer; "" when none is found.
CString CustomerContactText() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* addresses = app ? app->tables.gStoreAdresy : nullptr;
    const int position = addresses ? addresses->FindPosition(gCurrentCustomerIndex) : -1;
    if (position < 0)
        return CString();
    const std::vector<CString> cells = addresses->GetRecordTexts(position);
    return cells.size() > 7 ? cells[7] : CString();
}

// Gives a reference to the live invoice, or to a static default one without an application, so
// callers can read it without a null test.
const InvoiceFormRecord& CurrentInvoice() {
    static InvoiceFormRecord none;
    CFakturaAplikace* app = TheApp();
    return app ? app->data.gCurrentInvoice : none;
}

} // namespace

void CHlavniOkno::RequestPrintKind(int kind) {
    // The posted message carries no kind. The run reads printKind when the message is handled, so
    // a second request before then replaces the first kind.
    printKind = kind;
    PostMessage(WM_UNICHAR, EV_RUN_PRINT, 0);
}

void CHlavniOkno::OnPrintCurrencyClause() {
    if (CheckCurrencyRate())
        RequestPrintKind(FORM_CURRENCY_CLAUSE);
}

void CHlavniOkno::StartReceiptRoad(int kind) {
    // The receipt pays the invoice under its number: a number the form only shows is taken first.
    if (!TakeShownNumber())
        return;
    // Stored before the date question; this method posts no run of its own.
    printKind = kind;
    AskPaymentDate();
}

void CHlavniOkno::OnPrintQuick() {
    // Rows 6-8 of the quick-print table are the three receipts: any of them marked needs a payment.
    if (QuickPrintRowMarked(6) || QuickPrintRowMarked(7) || QuickPrintRowMarked(8))
        StartReceiptRoad(FORM_QUICK_PRINT);
    else
        RequestPrintKind(FORM_QUICK_PRINT);
}

bool CHlavniOkno::CheckCurrencyRate() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return false;
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const CString currency = invoice.currency.text;
    // A VAT date such as 20240315 is taken as it stands, while 0 or NO_DATE falls back to the
    // issue date.
    const int date = invoice.vatDate >= FIRST_VALID_DATE && invoice.vatDate != NO_DATE ? invoice.vatDate
                                                                                       : invoice.issueDate;
    const double rate = GetExchangeRateAtDate(currency, date);
    QuorvelDw* currencies = app->tables.gStoreSeznamMen;
    const bool known = currencies && currencies->FindInColumn(currency, 0) >= 0;
    // A rate of 0 is treated as no rate and leads to the question about the date; an unlisted
    // currency leads to the other question.
    if (known && rate != 0)
        return true;
    const CString question =
        known ? "Pro datum " + FormatDateInt(date) + " neznám kurz měny " + currency + " , doplnit ?"
              : "Měnu " + currency + " ještě neznám, doplnit ?";
    // Yes only posts the request to add the rate, which is not there yet, so the result is false
    // either way and the caller drops the print.
    if (MessageBox(m_hWnd, question, known ? "Doplnění kurzu" : "Doplnění měny", MB_YESNO) == IDYES)
        PostMessage(WM_UNICHAR, EV_ADD_EXCHANGE_RATE, 0);
    return false;
}

// Carries out the kind stored in printKind. The mail and delivery note kinds leave early because
// their methods make their own checks; the remaining kinds are built as text and shown in the
// viewer.
void CHlavniOkno::RunPrintAction() {
    switch (printKind) {
    case PRINT_NONE:
        return;
    case PRINT_EMAIL_HTML:
        EmailInvoiceHtml();
        return;
    case PRINT_GDI_DELIVERY_NOTE:
        OpenDeliveryNoteWindow();
        return;
    case PRINT_EMAIL_KMX:
        EmailInvoiceKmx();
        return;
    default:
        break;
    }
    // A quick print with the currency clause needs the rate as the clause itself does.
    if (printKind == FORM_QUICK_PRINT && QuickPrintRowMarked(QUICK_PRINT_CLAUSE_ROW) && !CheckCurrencyRate())
        return;
    // The printout names the invoice's number: a number the form only shows is taken first.
    if (!TakeShownNumber())
        return;
    QuorvelDocument::DefiniceDokumentu definition;
    // The build can change printKind and quickPrintBuilt on the form, and ShowInvoiceDocument
    // chooses the viewer's print code from them, so the build must come first.
    BuildInvoiceDocument(printKind, *this, definition);
    ShowInvoiceDocument(definition);
}

void CHlavniOkno::ShowInvoiceDocument(QuorvelDocument::DefiniceDokumentu definition) {
    if (definition.text.IsEmpty()) {
        MessageBox(m_hWnd, "Nejdříve vyberte doklady pro rychlotisk", "Poradce", MB_OK);
        return;
    }
    // A selection window counts only while its handle is live; otherwise the viewer gets the main
    // window.
    CFrameWnd* selection = printSelectionWindow && ::IsWindow(printSelectionWindow->m_hWnd)
                               ? static_cast<CFrameWnd*>(printSelectionWindow)
                               : nullptr;
    auto* viewer = new QuorvelDocument(definition.text, selection ? selection : this, definition);
    // Kept as a handle, which DocumentViewer can test even after the window has closed.
    documentViewer = viewer->m_hWnd;
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    viewer->SetIcon(GetIcon(TRUE), TRUE);

    viewer->ownerPopup.CreatePopupMenu();
    viewer->ownerPopup.AppendMenu(MF_STRING, CMD_VIEWER_PANEL, "&Otevřít");
    viewer->menuBar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(viewer->ownerPopup.m_hMenu),
                               "&Ovládací panel dokladů");
    viewer->SetMenu(&viewer->menuBar);
    // commandCodes starts at command id 100, so this sets slot 0.
    viewer->commandCodes[CMD_VIEWER_PANEL - 100] = EV_OPEN_DOCUMENT_PANEL;

    // The viewer ends this state when it closes.
    if (selection)
        selection->BeginModalState();

    auto* panel = new SestavaPanelFA(viewer);
    panel->ShowWindow(SW_SHOWNORMAL);
    panel->UpdateWindow();
    // Showing the panel activates it, so the viewer is made active again and takes the keyboard.
    viewer->SetActiveWindow();
    viewer->SetFocus();

    // The range tests rely on the receipt kinds, and below them the invoice kinds, having
    // neighbouring values. The quick-print test comes last so that its code replaces one set by
    // the kind; with no match the viewer keeps the code it started with.
    if (printKind >= FORM_RECEIPT_COMPACT && printKind <= FORM_RECEIPT_PRESENTATION)
        viewer->printCode = EV_RECEIPT_BOOK_PAYMENT;
    if (printKind >= FORM_INVOICE_PRESENTATION && printKind <= FORM_INVOICE_COMPACT)
        viewer->printCode = EV_INVOICE_PRINTED_BY_VIEWER;
    if (quickPrintBuilt == 1)
        viewer->printCode = EV_PRINTED_QUICK_PAYMENT;
}

// The stored handle may outlive its window, and Windows can reuse handles, so IsWindow is followed
// by dynamic_cast: the result is null when the handle now belongs to something other than a
// QuorvelDocument.
QuorvelDocument* CHlavniOkno::DocumentViewer() const {
    return documentViewer && ::IsWindow(documentViewer)
               ? dynamic_cast<QuorvelDocument*>(CWnd::FromHandle(documentViewer))
               : nullptr;
}

CWnd* CHlavniOkno::DeliveryNoteWindow() const {
    return deliveryNoteWindow && ::IsWindow(deliveryNoteWindow) ? CWnd::FromHandle(deliveryNoteWindow)
                                                                : nullptr;
}

void CHlavniOkno::OpenDocumentPanel() {
    QuorvelDocument* viewer = DocumentViewer();
    if (!viewer)
        return;
    // A new panel is made on every call; one already open is not looked for.
    auto* panel = new SestavaPanelFA(viewer);
    panel->ShowWindow(SW_SHOWNORMAL);
    panel->UpdateWindow();
}

void CHlavniOkno::OnSendInvoiceHtml() {
    // Posts the mail code and leaves printKind alone, unlike RequestPrintKind.
    PostMessage(WM_UNICHAR, EV_PRINT_EMAIL_HTML, 0);
}

void CHlavniOkno::OnSendInvoiceKmx() {
    PostMessage(WM_UNICHAR, EV_PRINT_EMAIL_KMX, 0);
}

void CHlavniOkno::EmailInvoiceKmx() {
    if (!HasSelectedItem(CurrentInvoice())) {
        MessageBox(m_hWnd, kNoItemForInvoice, "Poradce", MB_OK);
        return;
    }
    // The || stops at No, so a shown number is taken only after the user has agreed.
    if (MessageBox(m_hWnd, "Připravit e-mailovou zprávu pro odeslání KMX dokumentu?", kMailCaption,
                   MB_YESNO) != IDYES ||
        !TakeShownNumber())
        return;
    const CString address = PickEmailAddress(CustomerContactText());
    // Without an address the work goes on: the advice is shown and the link is built from the
    // empty address.
    if (address.IsEmpty())
        MessageBox(m_hWnd, kNoMailAddressAdvice, "Poradce", MB_OK);
    CString number;
    // Read after TakeShownNumber, so the subject does not name a number from before that step.
    number.Format("%d", CurrentInvoice().number);
    const CString note = "V příloze zasíláme fakturu. Poznámka k příloze: faktura je v textovém formátu KMX, "
                         "který zobrazí a vytiskne volně šiřitelný prohlížeč " +
                         ConfOr("kmx_viewer_name", "Quorvel KMX") + " ke stažení na adrese " +
                         ConfOr("kmx_viewer_address", "https://www.quorvel.cz/kmx") + ".";
    const CString link = InvoiceMailLink(address, "Zasíláme fakturu číslo:" + number, note);

    QuorvelDocument::DefiniceDokumentu definition;
    // The attachment has the framed style whatever printKind holds. The build still writes its
    // state back to the form.
    BuildInvoiceDocument(FORM_INVOICE_FRAMED, *this, definition);
    CString path;
    // If the file cannot be written, neither the notice nor the mail message follows, as both
    // count on the attachment.
    if (!WriteDataFolderFile("faktura.kmx", definition.text, path))
        return;
    // Shown before the message opens, because the user has to attach the file by hand and needs
    // its path.
    MessageBox(m_hWnd,
               "Byla připravena e-mailová zpráva pro odeslání faktury prostřednictvím elektronické pošty.\n\n"
               "Ke zprávě připojte přílohu faktura.kmx, která byla vytvořena v datové složce obsahující "
               "program Morvanika.\n\nCesta je zpravidla tedy " +
                   path,
               kMailCaption, MB_OK);
    ShellExecute(m_hWnd, "open", link, nullptr, nullptr, SW_SHOW);
}

void CHlavniOkno::EmailInvoiceHtml() {
    if (!HasSelectedItem(CurrentInvoice())) {
        MessageBox(m_hWnd, kNoItemForInvoice, "Poradce", MB_OK);
        return;
    }
    // The window handle is noted now, so that after the panel has run it can be tested without
    // touching the field object.
    const HWND focused = lastFocusedField ? lastFocusedField->m_hWnd : nullptr;
    {
        // The block destroys the panel before the focus test, so a field window that closed along
        // with it is noticed.
        SestavaPanelFA panel;
        panel.SendInvoiceHtml();
    }
    // Falls back to the main window, so lastFocusedField does not keep pointing to a field whose
    // window is gone.
    if (!focused || !::IsWindow(focused))
        lastFocusedField = this;
}

void CHlavniOkno::OpenDeliveryNoteWindow() {
    if (!HasSelectedItem(CurrentInvoice())) {
        MessageBox(m_hWnd, "Pro tisk dodacího listu je nutno vybrat alespoň jednu fakturační položku.",
                   plat::ApplicationTitle(), MB_OK);
        return;
    }
    if (!TakeShownNumber())
        return;
    auto* note = new CPrintOknoDodL();
    note->ShowWindow(SW_SHOWNORMAL);
    note->UpdateWindow();
    deliveryNoteWindow = note->m_hWnd;
}

void CHlavniOkno::OnDocumentRebuild() {
    QuorvelDocument::DefiniceDokumentu definition;
    // Rebuilds under the kind still held in printKind. The working file and the two header fields
    // are updated even when no viewer is open.
    BuildInvoiceDocument(printKind, *this, definition);
    if (QuorvelDocument* viewer = DocumentViewer())
        viewer->SetDocumentText(definition.text);
    SaveWorkingFile();
    SetFieldText(INVOICE_FIELD_TEXT1, CurrentInvoice().headerText1.text);
    SetFieldText(INVOICE_FIELD_TEXT2, CurrentInvoice().headerText2.text);
}

void CHlavniOkno::OnDocumentPicturesChanged() {
    QuorvelDocument::DefiniceDokumentu definition;
    BuildInvoiceDocument(printKind, *this, definition);
    if (QuorvelDocument* viewer = DocumentViewer())
        viewer->SetDocumentText(definition.text);
    CFakturaAplikace* app = TheApp();
    // Saves this store and not the working file, unlike OnDocumentRebuild.
    if (app && app->tables.gStoreObdobi)
        app->tables.gStoreObdobi->Save();
}

} // namespace QuorvelUniDLL
