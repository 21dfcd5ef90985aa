#pragma once
// The invoice's customer and recipient: rows of the customer address book (ADRESY) kept by their
// INDEXZAZNAMU in record 1 of the station file "obdobi.dw" (cell 1 the customer, cell 2 the
// recipient or -1), their texts on the form, the customer's defaults (currency, due date, price
// column) and the due date. GUI thread.

#include "app/InvoiceFormRecord.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

// The record of "obdobi.dw" that holds the customer and the recipient, and its label.
constexpr int STATION_RECORD_ADDRESSES = 1;
constexpr char STATION_ADDRESSES_LABEL[] = "Adresy odběratele a příjemce";

// The columns of the price lists' first, second and third selling price.
constexpr int PRICE_COLUMN_FIRST = 6;

// The stores the customer operations read (none owned).
struct CustomerStores {
    QuorvelUniDLL::QuorvelDw* adresy = nullptr;            // the customer address book
    QuorvelUniDLL::QuorvelDw* stationPeriods = nullptr;    // "obdobi.dw"
    QuorvelUniDLL::QuorvelDw* invoiceParameters = nullptr; // PARAMFAKTURA
    QuorvelUniDLL::QuorvelDw* priceCategories = nullptr;   // KATEGORIECEN
};

// Name " - " place of the address-book row with the index; " - " when no row has it.
CString AddressFieldText(QuorvelUniDLL::QuorvelDw& adresy, int index);

// What the form shows of customer and recipient.
struct CustomerAndRecipient {
    bool shown = false; // false: the address book is empty or the customer unknown; fields unchanged
    CString customerText;
    CString recipientText; // "" for no recipient
    int priceColumn = PRICE_COLUMN_FIRST;
};

// Takes the customer from the station record into gCurrentCustomerIndex and builds the texts and
// the price column. With takeCustomerDefaults the invoice takes the customer's currency (or the
// default currency of the invoice parameters when the customer has none) and its due date.
CustomerAndRecipient ShowCustomerAndRecipient(const CustomerStores& stores, InvoiceFormRecord& invoice,
                                              bool takeCustomerDefaults);

// The selling-price column for the customer: 6, 7 or 8 when its price category equals the name of
// the first, second or third row of the price categories, else 6.
int PriceColumnFromCategory(QuorvelUniDLL::QuorvelDw* adresy, int customerIndex,
                            QuorvelUniDLL::QuorvelDw* priceCategories);

// The due date: the issue date plus the customer's due days (ADRESY column 9). False, the invoice
// unchanged, when the customer is not in the address book or the issue date is empty.
bool ComputeDueDate(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw* adresy, int customerIndex);

// Stores the address book's current row as the customer (addressTarget 4) or the recipient
// (addressTarget 90) in the station record, starting the station file's save; the customer also
// becomes gCurrentCustomerIndex. Returns the form field to focus: 8 after a recipient, else 4.
int StoreChosenAddress(const CustomerStores& stores, int addressTarget);
