#include "app/InvoiceFormRecord.h"

void ResetCurrentInvoice(InvoiceFormRecord& invoice) {
    invoice = InvoiceFormRecord();
}

StoredText MakeStoredText(const CString& text) {
    StoredText stored;
    stored.text = text;
    stored.length = text.GetLength();
    return stored;
}
