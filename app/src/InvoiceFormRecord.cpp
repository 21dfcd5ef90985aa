#include "app/InvoiceFormRecord.h"

int gCurrentCustomerIndex = -1;

void ResetCurrentInvoice(InvoiceFormRecord& invoice) {
    invoice = InvoiceFormRecord();
}

StoredText MakeStoredText(const CString& text) {
    StoredText stored;
    stored.text = text;
    stored.length = text.GetLength();
    return stored;
}
