/*
 * Keeps the keys of records noted for the invoice on the form, and a bounded list of the latest
 * take marks. Both key lists belong to one invoice number: the first key noted under another
 * number empties them together, whichever list it is meant for.
 */
#include "app/InvoiceFormRecord.h"

int gCurrentCustomerIndex = -1;

void ResetCurrentInvoice(InvoiceFormRecord& invoice) {
    invoice = InvoiceFormRecord();
}

namespace {

// The list of keys under the form's number; one under another number starts it afresh.
void NoteFormRecord(InvoiceFormRecord& invoice, std::vector<int32_t>& keys, int key) {
    if (invoice.recordsNumber != invoice.number) {
        invoice.issueKeys.clear();
        invoice.advanceKeys.clear();
        invoice.recordsNumber = invoice.number;
        invoice.recordKeysKnown = true;
    }
    keys.push_back(key);
}

} // namespace

void NoteFormIssue(InvoiceFormRecord& invoice, int key) {
    NoteFormRecord(invoice, invoice.issueKeys, key);
}

void NoteFormAdvance(InvoiceFormRecord& invoice, int key) {
    NoteFormRecord(invoice, invoice.advanceKeys, key);
}

void NoteFormTake(InvoiceFormRecord& invoice, const CString& mark) {
    if (mark.IsEmpty())
        return;
    invoice.takeMarks.push_back(mark);
    // Each call adds one mark, so dropping the oldest one is enough to hold the limit.
    if (invoice.takeMarks.size() > kTakeMarksKept)
        invoice.takeMarks.erase(invoice.takeMarks.begin());
}

StoredText MakeStoredText(const CString& text) {
    StoredText stored;
    stored.text = text;
    stored.length = text.GetLength();
    return stored;
}
