#pragma once
// The directly drawn delivery note as a KMX document, which its window shows, prints and writes
// to a file: a framed A4 page with the title and number, the date and order number, the supplier
// and the customer side by side, and the selected items one row each, every text in a box of its
// own (wrapped, then smaller, only then cut). A row is as tall as its wrapped name; the first page
// holds one-line rows 12 to 51 of 5 mm, later pages rows 2 to 51; the signature lines follow the
// last row, on a page of their own where they no longer fit. Later pages carry "Strana %d".
#include "invoiceprint/InvoicePrintInput.h"
#include "plat/cstring.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

// The note's date: the VAT date, or the issue date when the VAT date is empty.
DateInt DirectDeliveryNoteDate(const InvoiceFormRecord& invoice);

// The whole note ("" when no item is selected).
CString LayoutDirectDeliveryNote(const InvoicePrintInput& in);

} // namespace QuorvelUniDLL
