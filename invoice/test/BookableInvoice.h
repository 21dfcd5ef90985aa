#pragma once
// An invoice of the form that the date checks pass and the book takes: one selected item.
#include "app/InvoiceFormRecord.h"

namespace formtest {

// Another number than the one the form shows is one the user typed.
inline void PrepareBookableInvoice(InvoiceFormRecord& invoice, int number, double price) {
    if (number != invoice.number) {
        invoice.numberShown = false;
        invoice.numberOrigin = NUMBER_TYPED;
        invoice.knownMark = CString();
    }
    invoice.number = number;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.issueDate = invoice.vatDate = 20261214;
    invoice.dueDate = 20261228;
    invoice.items[0].name = MakeStoredText("Cihla");
    invoice.items[0].unitPrice = price;
    invoice.items[0].quantity = 1;
    invoice.items[0].total = price;
    invoice.items[0].vatCode = 'Z';
    invoice.items[0].flags = ITEM_SELECTED;
    invoice.total = price;
}

// Row 2 copies row 1 as "Záloha" of -10 that settles the advance of the register with the key.
inline void SettleAdvanceInSecondRow(InvoiceFormRecord& invoice, int advanceKey) {
    InvoiceItemRecord& settling = invoice.items[1];
    settling = invoice.items[0];
    settling.name = MakeStoredText("Záloha");
    settling.unitPrice = settling.total = -10;
    settling.settledAdvance = advanceKey;
}

} // namespace formtest
