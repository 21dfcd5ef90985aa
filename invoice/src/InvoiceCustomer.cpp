/*
 * Connects the invoice with the address book through two indexes kept in one station record: the
 * customer in column 1, the recipient in column 2. StoreChosenAddress writes a picked address
 * there, and ShowCustomerAndRecipient later reads both back and turns them into field texts, a
 * price column and, on request, the invoice's currency and due date. The customer index is also
 * kept in the global gCurrentCustomerIndex, which both of them set. An index without a row in the
 * address book gives a neutral result instead of an error.
 */
#include "invoice/InvoiceCustomer.h"

#include "StationCells.h"
#include "store/QuorvelDw.h"

using invoicecore::CellInt;
using invoicecore::CellText;
using QuorvelUniDLL::QuorvelDw;

namespace {

constexpr int ADRESY_NAME = 0;
constexpr int ADRESY_PLACE = 6;
constexpr int ADRESY_PRICE_CATEGORY = 8;
constexpr int ADRESY_DUE_DAYS = 9;
constexpr int ADRESY_CURRENCY = 12;
constexpr int FIELD_CUSTOMER = 4;
constexpr int FIELD_TEXT1 = 8;
constexpr int FIELD_RECIPIENT = 90;

// The row of the address book with the index: its position, or -1 when there is none.
int AddressPosition(QuorvelDw* adresy, int index) {
    // A missing store counts as no match, so callers may pass a null address book.
    const int position = adresy ? adresy->FindPosition(index) : -1;
    return position >= 0 ? position : -1;
}

} // namespace

CString AddressFieldText(QuorvelDw& adresy, int index) {
    const int position = AddressPosition(&adresy, index);
    // Looks the same as a row whose name and place are both blank.
    if (position < 0)
        return " - ";
    return CellText(&adresy, position, ADRESY_NAME) + " - " + CellText(&adresy, position, ADRESY_PLACE);
}

CustomerAndRecipient ShowCustomerAndRecipient(const CustomerStores& stores, InvoiceFormRecord& invoice,
                                              bool takeCustomerDefaults) {
    CustomerAndRecipient result;
    QuorvelDw* adresy = stores.adresy;
    if (!adresy || adresy->recordCount == 0)
        return result;
    // The global changes even when the index has no row in the book; the result then stays not
    // shown and the invoice is untouched.
    gCurrentCustomerIndex = CellInt(stores.stationPeriods, STATION_RECORD_ADDRESSES, 1);
    const int position = AddressPosition(adresy, gCurrentCustomerIndex);
    if (position < 0)
        return result;
    result.shown = true;
    result.customerText = AddressFieldText(*adresy, gCurrentCustomerIndex);
    if (takeCustomerDefaults) {
        CString currency = CellText(adresy, position, ADRESY_CURRENCY);
        // A customer without a currency of its own gets the one from the invoice parameters.
        if (currency.IsEmpty())
            currency = CellText(stores.invoiceParameters, 0, 1);
        invoice.currency = MakeStoredText(currency);
        ComputeDueDate(invoice, adresy, gCurrentCustomerIndex);
    }
    result.priceColumn = PriceColumnFromCategory(adresy, gCurrentCustomerIndex, stores.priceCategories);
    const int recipient = CellInt(stores.stationPeriods, STATION_RECORD_ADDRESSES, 2);
    // -1 means no recipient was chosen and leaves the text at its default; another index without a
    // row shows " - ".
    if (recipient != -1)
        result.recipientText = AddressFieldText(*adresy, recipient);
    return result;
}

// Compares the customer's category with the first three category rows: a match in the third (row
// 2) gives PRICE_COLUMN_FIRST + 2. No match, or no category store, gives the first column.
int PriceColumnFromCategory(QuorvelDw* adresy, int customerIndex, QuorvelDw* priceCategories) {
    const int position = AddressPosition(adresy, customerIndex);
    const CString category = position >= 0 ? CellText(adresy, position, ADRESY_PRICE_CATEGORY) : CString();
    const int rows = priceCategories ? priceCategories->recordCount : 0;
    for (int row = 0; row < 3 && row < rows; ++row) {
        if (category == CellText(priceCategories, row, 0))
            return PRICE_COLUMN_FIRST + row;
    }
    return PRICE_COLUMN_FIRST;
}

// Adds the customer's due days to the issue date, so 14 days move it two weeks on. Without a
// customer row or an issue date the old due date stays and false is returned.
bool ComputeDueDate(InvoiceFormRecord& invoice, QuorvelDw* adresy, int customerIndex) {
    const int position = AddressPosition(adresy, customerIndex);
    if (position < 0 || invoice.issueDate == NO_DATE)
        return false;
    invoice.dueDate = AddDaysToDateInt(invoice.issueDate, CellInt(adresy, position, ADRESY_DUE_DAYS));
    return true;
}

int StoreChosenAddress(const CustomerStores& stores, int addressTarget) {
    QuorvelDw* station = stores.stationPeriods;
    const int chosen = stores.adresy ? stores.adresy->GetCurrentIndex() : -1;
    CString index;
    index.Format("%d", chosen);
    const bool recipient = addressTarget == FIELD_RECIPIENT;
    // Picking a recipient must leave the current customer as it is.
    if (!recipient)
        gCurrentCustomerIndex = chosen;
    // Without the station record the choice isn't stored, though a customer still becomes the
    // current one.
    if (station && station->recordCount > STATION_RECORD_ADDRESSES) {
        invoicecore::SetStationCells(*station, STATION_RECORD_ADDRESSES, {STATION_ADDRESSES_LABEL, index},
                                     {0, recipient ? 2 : 1});
        station->Save();
    }
    return recipient ? FIELD_TEXT1 : FIELD_CUSTOMER;
}
