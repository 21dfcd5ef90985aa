#pragma once
// The print kinds of the invoice form and the codes of its print run: what the main window
// receives from its menus, the print selection, the viewer and the documents panel, and what the
// panel receives from the windows it opens (WM_UNICHAR, lParam 0).
#include "invoice/ItemEventCode.h"

namespace QuorvelUniDLL {

// The invoice form's print kind (CHlavniOkno::printKind).
enum InvoiceFormType {
    PRINT_NONE = 0,
    PRINT_EMAIL_HTML = 1,
    PRINT_GDI_DELIVERY_NOTE = 2,
    PRINT_EMAIL_KMX = 3,
    FORM_INVOICE_PRESENTATION = 4,
    FORM_INVOICE_FRAMED = 5,
    FORM_INVOICE_COMPACT = 6,
    FORM_DELIVERY_NOTE_PRESENTATION = 7,
    FORM_DELIVERY_NOTE_FRAMED = 8,
    FORM_DELIVERY_NOTE_COMPACT = 9,
    FORM_RECEIPT_COMPACT = 10,
    FORM_RECEIPT_FRAMED = 11,
    FORM_RECEIPT_PRESENTATION = 12,
    FORM_QUICK_PRINT = 13,
    FORM_CURRENCY_CLAUSE = 14,
    FORM_DELIVERY_NOTE_COMPACT_NO_PRICES = 15,
    FORM_DELIVERY_NOTE_FRAMED_NO_PRICES = 16,
    FORM_DELIVERY_NOTE_PRESENTATION_NO_PRICES = 17,
};

enum PrintEventCode : unsigned {
    EV_PRINT_EMAIL_HTML = 5046,
    EV_PRINT_EMAIL_KMX = 5047,
    EV_PRINT_DELIVERY_NOTE_WINDOW = 5048,
    EV_PRINT_INVOICE_COMPACT = 5060,
    EV_PRINT_INVOICE_PRESENTATION = 5062,
    EV_PRINT_DELIVERY_NOTE_COMPACT = 5063,
    EV_PRINT_DELIVERY_NOTE_PRESENTATION = 5065,
    EV_PRINT_QUICK = 5069,
    EV_PRINT_CURRENCY_CLAUSE = 5070,
    EV_PRINT_DELIVERY_NOTE_COMPACT_NO_PRICES = 5071,
    EV_PRINT_DELIVERY_NOTE_FRAMED_NO_PRICES = 5072,
    EV_PRINT_DELIVERY_NOTE_PRESENTATION_NO_PRICES = 5073,
    EV_RECEIPT_BOOK_PAYMENT = 5074,
    EV_PRINTED_QUICK_PAYMENT = 5077,
    EV_OPEN_DOCUMENT_PANEL = 5080,
    EV_RUN_PRINT = 8002,
    EV_DOCUMENT_REBUILD = 2031,
    EV_DOCUMENT_PICTURES_CHANGED_UNSENT = 2228,
    EV_DOCUMENT_PICTURES_CHANGED = 2229,
    // To the documents panel and the delivery-note window.
    EV_PRINT_LANGUAGE_CHOSEN = 2030,
    EV_HEADER_TEXT_EDITED = 5002,
    EV_TEXT1_EDITED = 5003,
    EV_TEXT2_EDITED = 5004,
    EV_FOOTER_TEXT_EDITED = 5005,
};

// The print code the viewer posts after printing an invoice.
constexpr unsigned EV_INVOICE_PRINTED_BY_VIEWER = 5078;

} // namespace QuorvelUniDLL
