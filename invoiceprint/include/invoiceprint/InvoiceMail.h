#pragma once
// The invoice sent by e-mail, without windows: the mail draft's address, the file written into the
// data folder and the HTML page of the invoice. GUI thread (the page reads the stores).
#include "invoiceprint/InvoicePrintInput.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The advice shown when the customer has no e-mail address.
extern const char kNoMailAddressAdvice[];

// True when at least one of the invoice's items is selected.
bool HasSelectedItem(const InvoiceFormRecord& invoice);

// "mailto:" + the address + "?subject=" + subject + "&body=" + body, each part percent-encoded as
// UTF-8, so that no text can add a recipient or a header.
CString InvoiceMailLink(const CString& address, const CString& subject, const CString& body);

// Writes the text into the file of that name in the current (data) folder and gives its absolute
// path. On failure shows "Dokument %s se nepodařilo uložit" and returns false.
bool WriteDataFolderFile(const CString& name, const CString& text, CString& path);

// The invoice as one HTML page in code page 1250 (every value escaped), the caption starting with
// the title. The recipient's table is left out when its columns 0-6 are all empty.
CString BuildInvoiceHtml(const InvoicePrintInput& in, const CString& title);

} // namespace QuorvelUniDLL
