#pragma once
// The rules that turn a chosen price-list or stock item into the texts of an invoice row.

#include "plat/cstring.h"

namespace QuorvelUniDLL {

class QuorvelDw;

// An item chosen for an invoice row: its unit price in the national currency.
struct PickedItem {
    CString name;
    double price = 0;
    double quantity = 1.0;
    CString unit;
    CString vat;
};

// The unit price in the invoice's currency, "%.2f": price x units / rate. Prices of the price
// lists are in the national currency; the rate applies to `units` units of the invoice's
// currency. Units not above 0 count as 1, and a rate not above 0 (declined to be added) as 1.
CString PriceInInvoiceCurrency(double price, double units, double rate);

// A price-list cell as a price: text that is not a number gives 0.
double PriceListNumber(const CString& text);

// The row name of a stock item: "code - name" when the code is not empty and the station's
// stock settings (more than three records) have the code transfer (record 3, cell 1) at 1,
// else the name.
CString StockItemRowName(const CString& code, const CString& name, QuorvelDw* stockSettings);

} // namespace QuorvelUniDLL
