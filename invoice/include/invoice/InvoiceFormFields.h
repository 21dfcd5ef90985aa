#pragma once
// The transfer between the invoice record and the texts of the main window's fields, numbered
// as the form numbers them (0 number, 1-3 dates, 4 customer, 5-7 order number, payment method,
// constant symbol, 8 "TEXT 1", rows 1-10 at 7r + 3 to 7r + 8, 79 "TEXT 2", 90 recipient,
// 93 currency), with the ten rows' check boxes. The window copies its fields into
// InvoiceFormTexts and back. No state.

#include "app/InvoiceFormRecord.h"
#include "plat/cstring.h"

constexpr int FORM_FIELD_COUNT = 103;

constexpr int INVOICE_FIELD_NUMBER = 0;
constexpr int INVOICE_FIELD_ISSUE_DATE = 1;
constexpr int INVOICE_FIELD_VAT_DATE = 2;
constexpr int INVOICE_FIELD_DUE_DATE = 3;
constexpr int INVOICE_FIELD_CUSTOMER = 4;
constexpr int INVOICE_FIELD_ORDER_NUMBER = 5;
constexpr int INVOICE_FIELD_PAYMENT_METHOD = 6;
constexpr int INVOICE_FIELD_CONSTANT_SYMBOL = 7;
constexpr int INVOICE_FIELD_TEXT1 = 8;
constexpr int INVOICE_FIELD_TEXT2 = 79;
constexpr int INVOICE_FIELD_RECIPIENT = 90;
constexpr int INVOICE_FIELD_CURRENCY = 93;

// The fields of form row 1-10.
constexpr int ItemNameField(int row) {
    return 7 * row + 3;
}
constexpr int ItemPriceField(int row) {
    return 7 * row + 4;
}
constexpr int ItemQuantityField(int row) {
    return 7 * row + 5;
}
constexpr int ItemUnitField(int row) {
    return 7 * row + 6;
}
constexpr int ItemTotalField(int row) {
    return 7 * row + 7;
}
constexpr int ItemVatField(int row) {
    return 7 * row + 8;
}

struct InvoiceFormTexts {
    CString fields[FORM_FIELD_COUNT];
    bool rowTicked[FORM_ITEM_ROWS] = {}; // rows 1-10 at 0-9
};

// Reads the form into the invoice: dates (an empty field gives NO_DATE), the number (its leading
// digits, 0 for none), customer, recipient and the other texts, and rows 1-10 (price and quantity
// 0 when not numbers, total = price x quantity, the VAT code the field's first character, the
// check box setting or clearing ITEM_SELECTED). Currency, series code, texts 8 and 9 and the form
// name are not on the form and stay.
void ReadInvoiceFromFormTexts(InvoiceFormRecord& invoice, const InvoiceFormTexts& form);

// Puts the invoice into the form's texts: all fields ReadInvoiceFromFormTexts reads but customer
// and recipient (which come from the address book), and the currency; amounts with two decimals
// (rounded half away from zero), dates DD.MM.YYYY ("" for NO_DATE).
void ShowInvoiceInFormTexts(const InvoiceFormRecord& invoice, InvoiceFormTexts& form);
