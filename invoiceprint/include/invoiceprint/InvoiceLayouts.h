#pragma once
// The KMX printouts of the invoice being edited: invoices in three styles, delivery notes with and
// without prices, payment receipts, the currency clause, the quick print and the document builder.
// Each layout returns one complete document (DOC ... DOCEND) and sets the invoice number text of
// the state; none shows a message or writes a store. Stored texts enter the document only through
// KmxDocumentBuilder::AddText/AddTextBox, which neutralise marker bytes.
#include "invoice/PrintEventCode.h"
#include "invoiceprint/InvoicePrintInput.h"

namespace QuorvelUniDLL {

CString LayoutInvoicePresentation(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutInvoiceFramed(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutInvoiceCompact(const InvoicePrintInput& in, InvoicePrintState& state);

CString LayoutDeliveryNotePresentation(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutDeliveryNoteFramed(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutDeliveryNoteCompact(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutDeliveryNotePresentationNoPrices(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutDeliveryNoteFramedNoPrices(const InvoicePrintInput& in, InvoicePrintState& state);
CString LayoutDeliveryNoteCompactNoPrices(const InvoicePrintInput& in, InvoicePrintState& state);

// The receipt heading: text 33 for a payment of the whole total or more, else text 35, or text 34
// when the payment settles exactly what was still due. Amounts compare in whole cents; an amount
// text that is no number counts as 0.
CString GetReceiptTitle(const InvoicePrintInput& in);
// The receipts take the payment date, amount and document number texts and the heading; the state
// gets the document number without its "/".
CString LayoutReceiptCompact(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                             CString amount, CString documentNumber, CString heading);
CString LayoutReceiptFramed(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                            CString amount, CString documentNumber, CString heading);
CString LayoutReceiptPresentation(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                                  CString amount, CString documentNumber, CString heading);

// The currency clause: the recapitulation and total in the invoice currency and in crowns.
CString LayoutCurrencyClause(const InvoicePrintInput& in, InvoicePrintState& state);

// Every kind marked in the quick-print table, each repeated for its copy count; "" when no row is
// marked. Sets the state's print kind to each kind it builds and leaves it at 13.
CString LayoutQuickPrint(const InvoicePrintInput& in, InvoicePrintState& state);

// One document of a print kind 4-17 with its copies (cell 2 of the kind's quick-print row).
struct InvoiceDocument {
    CString text;
    CString title = "Bez názvu";
    int pageFormat = 4;
    CString documentNumberText;
};
// Builds the kind's document: resets the payment-booked flag, sets the quick-print mark (1 only
// for kind 13) and repeats the copy; a kind outside 4-17 gives "Bez názvu" and an empty text.
InvoiceDocument BuildInvoiceDocumentText(int kind, const InvoicePrintInput& in, InvoicePrintState& state);

} // namespace QuorvelUniDLL
