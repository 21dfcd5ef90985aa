#pragma once
// What the invoice printouts read and what they give back to the invoice form, as plain values:
// the layouts run on these without a window, and the form's wrappers fill them from its members
// and the running application. GUI thread, like the stores they read.
#include "app/GlobalTables.h"
#include "app/InvoiceFormRecord.h"
#include "invoice/VatRecap.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The inputs of one build. The stores of `tables` read: gStoreParamFirma, gStoreParamFaktura,
// gStoreBankovniUcty, gStoreAdresy, gStoreObdobi (records 1 and 12), gPrintTexts, gStoreSazbyDph,
// gStoreKurzy, gStoreSeznamMen and gQuickPrintTable; a missing store reads as an empty one.
struct InvoicePrintInput {
    GlobalTables* tables = nullptr;
    const InvoiceFormRecord* invoice = nullptr;
    // The sixteen recapitulation texts in VatRecapText order, with RECAP_ROUNDING_NOTE holding the
    // rounding amount "%.2f" ("0.00" when the total was not rounded); see PrintRecapTexts.
    VatRecapTexts recap;
    int customerIndex = -1; // INDEXZAZNAMU of the customer in ADRESY
    int vatPayer = -1;      // 1 payer; any other value prints as a non-payer
    int printLanguage = 0;  // the column of the print texts
    CString invoiceTitle;   // the current invoice title ("" when none is flagged)
    int printLogo = 0;
    CString logoPath;
    int printStamp = 0;
    CString stampPath;
    CString creditText;     // the credit line of every page foot
    int formRowHeight = 22; // the invoice form's row height in pixels
    // The receipt road's values.
    CString receiptPaymentDateText;
    CString receiptAmountText;
    CString receiptDocumentNumberText;
    CString receiptAmountCopyText;
    double receiptAmountStillDue = 0;
};

// The form's members that a build sets.
struct InvoicePrintState {
    CString invoiceNumberText;
    int printKind = 0;
    int quickPrintActive = 0;
    int paymentBookedFlag = 0;
};

// The form's recapitulation texts as the printouts read them: the rounding note is replaced by the
// rounding amount, the total to pay less the unrounded total, "%.2f", or "0.00" when the note is
// empty (the total was not rounded).
VatRecapTexts PrintRecapTexts(const VatRecapTexts& formTexts, const InvoiceFormRecord& invoice);

} // namespace QuorvelUniDLL
