/*
 * Copies the invoice between its record and the texts of the form, one function for each
 * direction. The two aren't mirror images: the currency and the item totals are shown but not read
 * back, while the customer and recipient texts are read but not shown here. Amounts are shown with
 * two decimals, so showing an invoice and reading it again keeps only those decimals of a price or
 * quantity.
 */
#include "invoice/InvoiceFormFields.h"

#include <cstdlib>

namespace {

CString AmountText(double value) {
    CString text;
    text.Format("%.2f", RoundAmount(value, ROUND_2_DECIMALS));
    return text;
}

} // namespace

// Overwrites the record from the texts without rejecting anything: a number, price or quantity
// that doesn't start with digits is read as 0.
void ReadInvoiceFromFormTexts(InvoiceFormRecord& invoice, const InvoiceFormTexts& form) {
    const CString* f = form.fields;
    invoice.issueDate = ParseDateInt(2, f[INVOICE_FIELD_ISSUE_DATE]);
    invoice.vatDate = ParseDateInt(2, f[INVOICE_FIELD_VAT_DATE]);
    invoice.dueDate = ParseDateInt(2, f[INVOICE_FIELD_DUE_DATE]);
    // Another number typed over the form's is the user's own: shown by no series, and the form
    // knows no booking of it (its own takes stay known).
    const int number = std::atoi(f[INVOICE_FIELD_NUMBER]);
    // Compared as numbers and before the record takes the new one: "0123" over 123 changes
    // nothing, while an emptied field reads as 0 and counts as another number unless the record
    // already holds 0.
    if (number != invoice.number) {
        invoice.numberShown = false;
        invoice.numberOrigin = NUMBER_TYPED;
        invoice.knownMark = CString();
        invoice.versionKnown = false;
        invoice.olderKnownTake = CString();
    }
    invoice.number = number;
    invoice.customerText = MakeStoredText(f[INVOICE_FIELD_CUSTOMER]);
    invoice.recipientText = MakeStoredText(f[INVOICE_FIELD_RECIPIENT]);
    invoice.orderNumber = MakeStoredText(f[INVOICE_FIELD_ORDER_NUMBER]);
    invoice.paymentMethod = MakeStoredText(f[INVOICE_FIELD_PAYMENT_METHOD]);
    invoice.constantSymbol = MakeStoredText(f[INVOICE_FIELD_CONSTANT_SYMBOL]);
    invoice.headerText1 = MakeStoredText(f[INVOICE_FIELD_TEXT1]);
    invoice.headerText2 = MakeStoredText(f[INVOICE_FIELD_TEXT2]);
    for (int row = 1; row <= FORM_ITEM_ROWS; ++row) {
        // Form rows count from 1, the record's items and the ticks from 0.
        InvoiceItemRecord& item = invoice.items[row - 1];
        item.unitPrice = std::atof(f[ItemPriceField(row)]);
        item.quantity = std::atof(f[ItemQuantityField(row)]);
        // Worked out from the texts just read, not from the total field: 10.50 times 3 stores
        // 31.5, later shown as "31.50".
        item.total = item.unitPrice * item.quantity;
        item.unit = MakeStoredText(f[ItemUnitField(row)]);
        // Only the first character counts; 0 stands for an empty field, and ShowInvoiceInFormTexts
        // turns it back into an empty text.
        item.vatCode = f[ItemVatField(row)].IsEmpty() ? 0 : f[ItemVatField(row)].GetAt(0);
        item.name = MakeStoredText(f[ItemNameField(row)]);
        if (form.rowTicked[row - 1])
            item.flags |= ITEM_SELECTED;
        else
            item.flags &= ~ITEM_SELECTED;
    }
}

void ShowInvoiceInFormTexts(const InvoiceFormRecord& invoice, InvoiceFormTexts& form) {
    CString* f = form.fields;
    f[INVOICE_FIELD_ORDER_NUMBER] = invoice.orderNumber.text;
    f[INVOICE_FIELD_PAYMENT_METHOD] = invoice.paymentMethod.text;
    f[INVOICE_FIELD_CONSTANT_SYMBOL] = invoice.constantSymbol.text;
    f[INVOICE_FIELD_TEXT1] = invoice.headerText1.text;
    f[INVOICE_FIELD_TEXT2] = invoice.headerText2.text;
    f[INVOICE_FIELD_CURRENCY] = invoice.currency.text;
    f[INVOICE_FIELD_NUMBER].Format("%d", invoice.number);
    f[INVOICE_FIELD_ISSUE_DATE] = FormatDateInt(invoice.issueDate);
    f[INVOICE_FIELD_VAT_DATE] = FormatDateInt(invoice.vatDate);
    f[INVOICE_FIELD_DUE_DATE] = FormatDateInt(invoice.dueDate);
    for (int row = 1; row <= FORM_ITEM_ROWS; ++row) {
        const InvoiceItemRecord& item = invoice.items[row - 1];
        f[ItemNameField(row)] = item.name.text;
        f[ItemUnitField(row)] = item.unit.text;
        f[ItemVatField(row)] = item.vatCode ? CString(item.vatCode, 1) : CString();
        f[ItemPriceField(row)] = AmountText(item.unitPrice);
        f[ItemQuantityField(row)] = AmountText(item.quantity);
        // Shows the stored total as it is; a changed price or quantity reaches it through
        // ReadInvoiceFromFormTexts.
        f[ItemTotalField(row)] = AmountText(item.total);
        form.rowTicked[row - 1] = (item.flags & ITEM_SELECTED) != 0;
    }
}
