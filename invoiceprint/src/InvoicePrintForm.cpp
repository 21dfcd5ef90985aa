/*
 * Connects the main form to the print layouts, which read an InvoicePrintInput and may change an
 * InvoicePrintState. FormPrintInput gathers the input from the form, the globals and the
 * application data. RunOnForm lends a layout a copy of four form fields as state and stores them
 * back once the layout has returned. The form overloads of the layouts and BuildInvoiceDocument go
 * through RunOnForm, so after a build the form may hold another invoice number text, print kind,
 * quick-print flag or payment flag than before.
 */
#include "invoiceprint/InvoicePrintForm.h"

#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"

namespace QuorvelUniDLL {

namespace {

// The first title flagged "1"; "" when none is.
CString CurrentInvoiceTitle(const InvoiceTitles& titles) {
    // The order of the list decides when several titles carry the flag.
    for (const InvoiceTitle& title : titles)
        if (title.flag == "1")
            return title.title;
    return CString();
}

// Runs a layout over the form and writes back what it set.
template <typename Run> CString RunOnForm(CHlavniOkno& form, CString& output, Run run) {
    const InvoicePrintInput in = FormPrintInput(form);
    InvoicePrintState state;
    state.invoiceNumberText = form.invoiceNumberText;
    state.printKind = form.printKind;
    state.quickPrintActive = form.quickPrintBuilt;
    state.paymentBookedFlag = form.paymentBooked;
    // The layout changes the copy, so the form keeps its old values until the run has returned.
    output = run(in, state);
    form.invoiceNumberText = state.invoiceNumberText;
    form.printKind = state.printKind;
    form.quickPrintBuilt = state.quickPrintActive;
    form.paymentBooked = state.paymentBookedFlag;
    return output;
}

} // namespace

InvoicePrintInput FormPrintInput(CHlavniOkno& form) {
    // Static, so the pointers handed out below stay valid after the return; without an application
    // the layouts read default-constructed tables and a default invoice instead of null.
    static GlobalTables noTables;
    static InvoiceFormRecord noInvoice;
    InvoicePrintInput in;
    CFakturaAplikace* app = TheApp();
    in.tables = app ? &app->tables : &noTables;
    in.invoice = app ? &app->data.gCurrentInvoice : &noInvoice;
    // Needs in.invoice set above, because the rounding text is worked out from the invoice total.
    in.recap = PrintRecapTexts(form.vatRecapTexts, *in.invoice);
    in.customerIndex = gCurrentCustomerIndex;
    if (app) {
        in.vatPayer = app->settings.gVatPayer;
        in.printLanguage = app->settings.gPrintLanguage;
        in.invoiceTitle = CurrentInvoiceTitle(app->data.gInvoiceTitles);
        in.creditText = app->data.productData.gProgramFooterText;
        // A screen 1000 wide gives 22, one 999 wide gives 20.
        in.formRowHeight = app->data.gScreenWidth >= 1000 ? 22 : 20;
    }
    in.printLogo = gPrintLogo;
    in.logoPath = gLogoPicturePath;
    in.printStamp = gPrintStamp;
    in.stampPath = gStampPicturePath;
    in.receiptPaymentDateText = form.receiptPaymentDateText;
    in.receiptAmountText = form.receiptAmountText;
    in.receiptDocumentNumberText = form.receiptDocumentNumberText;
    in.receiptAmountCopyText = form.receiptAmountCopyText;
    in.receiptAmountStillDue = form.receiptAmountStillDue;
    return in;
}

QuorvelDocument::DefiniceDokumentu BuildInvoiceDocument(int kind, CHlavniOkno& form,
                                                        QuorvelDocument::DefiniceDokumentu& definition) {
    // Clears what an earlier build left in the caller's definition, since just four fields are
    // filled below.
    definition = QuorvelDocument::DefiniceDokumentu();
    InvoiceDocument document;
    CString text;
    // RunOnForm hands back a string alone, so the whole document leaves the lambda through the
    // captured variable; text repeats document.text and is dropped.
    RunOnForm(form, text, [&](const InvoicePrintInput& in, InvoicePrintState& state) {
        document = BuildInvoiceDocumentText(kind, in, state);
        return document.text;
    });
    definition.text = document.text;
    definition.title = document.title;
    definition.pageFormat = document.pageFormat;
    definition.furtherText = document.documentNumberText;
    return definition;
}

// The call inside the lambda passes (in, state), so overload resolution takes the layout of the
// same name and not this form version.
#define QV_FORM_LAYOUT(name)                                                                                 \
    CString name(CHlavniOkno& form, CString& output) {                                                       \
        return RunOnForm(form, output, [](const InvoicePrintInput& in, InvoicePrintState& state) {           \
            return name(in, state);                                                                          \
        });                                                                                                  \
    }
QV_FORM_LAYOUT(LayoutInvoicePresentation)
QV_FORM_LAYOUT(LayoutInvoiceFramed)
QV_FORM_LAYOUT(LayoutInvoiceCompact)
QV_FORM_LAYOUT(LayoutDeliveryNotePresentation)
QV_FORM_LAYOUT(LayoutDeliveryNoteFramed)
QV_FORM_LAYOUT(LayoutDeliveryNoteCompact)
QV_FORM_LAYOUT(LayoutDeliveryNotePresentationNoPrices)
QV_FORM_LAYOUT(LayoutDeliveryNoteFramedNoPrices)
QV_FORM_LAYOUT(LayoutDeliveryNoteCompactNoPrices)
QV_FORM_LAYOUT(LayoutCurrencyClause)
QV_FORM_LAYOUT(LayoutQuickPrint)
#undef QV_FORM_LAYOUT

#define QV_FORM_RECEIPT(name)                                                                                \
    CString name(CHlavniOkno& form, CString& output, CString paymentDate, CString amount,                    \
                 CString documentNumber, CString heading) {                                                  \
        return RunOnForm(form, output, [&](const InvoicePrintInput& in, InvoicePrintState& state) {          \
            return name(in, state, paymentDate, amount, documentNumber, heading);                            \
        });                                                                                                  \
    }
QV_FORM_RECEIPT(LayoutReceiptCompact)
QV_FORM_RECEIPT(LayoutReceiptFramed)
QV_FORM_RECEIPT(LayoutReceiptPresentation)
#undef QV_FORM_RECEIPT

CString GetReceiptTitle(CHlavniOkno& form) {
    // Passing an InvoicePrintInput selects the other overload; nothing is written back to the
    // form.
    return GetReceiptTitle(FormPrintInput(form));
}

} // namespace QuorvelUniDLL
