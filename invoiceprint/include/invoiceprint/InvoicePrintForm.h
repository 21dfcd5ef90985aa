#pragma once
// The printouts over the main window: each reads the invoice being edited, the form's members and
// the running application's stores and settings, runs its layout and writes back the members the
// layout sets (the print kind, the document number text, the quick-print mark and the
// payment-booked flag). GUI thread.
#include "document/QuorvelDocument.h"
#include "invoiceprint/InvoiceLayouts.h"

namespace QuorvelUniDLL {

class CHlavniOkno;

// What the layouts read, taken from the form and the running application.
InvoicePrintInput FormPrintInput(CHlavniOkno& form);

// Builds the kind's document into the definition: text, title, page format 4 and the document
// number text; returns the definition.
QuorvelDocument::DefiniceDokumentu BuildInvoiceDocument(int kind, CHlavniOkno& form,
                                                        QuorvelDocument::DefiniceDokumentu& definition);

// The layouts with the form in place of the plain input; each writes the output and returns it.
CString LayoutInvoicePresentation(CHlavniOkno& form, CString& output);
CString LayoutInvoiceFramed(CHlavniOkno& form, CString& output);
CString LayoutInvoiceCompact(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNotePresentation(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNoteFramed(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNoteCompact(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNotePresentationNoPrices(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNoteFramedNoPrices(CHlavniOkno& form, CString& output);
CString LayoutDeliveryNoteCompactNoPrices(CHlavniOkno& form, CString& output);
CString GetReceiptTitle(CHlavniOkno& form);
CString LayoutReceiptCompact(CHlavniOkno& form, CString& output, CString paymentDate, CString amount,
                             CString documentNumber, CString heading);
CString LayoutReceiptFramed(CHlavniOkno& form, CString& output, CString paymentDate, CString amount,
                            CString documentNumber, CString heading);
CString LayoutReceiptPresentation(CHlavniOkno& form, CString& output, CString paymentDate, CString amount,
                                  CString documentNumber, CString heading);
CString LayoutCurrencyClause(CHlavniOkno& form, CString& output);
CString LayoutQuickPrint(CHlavniOkno& form, CString& output);

} // namespace QuorvelUniDLL
