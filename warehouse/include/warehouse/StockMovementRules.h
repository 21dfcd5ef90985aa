#pragma once
// Window-free rules of the stock movement window: the header line over its list, the period
// filters, the issue price by the customer's price category and the row total. GUI thread, like
// the stores they read.
#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// The 224-character header line of the list: mode 1 names the supplier column "Dodavatel",
// mode 2 "Odběratel".
CString StockMovementHeaderLine(int mode);

// Flags shown exactly the movements dated within the period (both bounds inclusive) whose cell
// in the column is the value; column -1 takes every movement of the period. Sets the store's
// shown count and returns it.
int ShowMovementsInPeriod(QuorvelDw& movements, int column, int value, DateInt first, DateInt last);

// The issue price of a card by the customer's price category: selling price 1 for "S", 2 for
// "D1", 3 for "D2" (exact, case-sensitive); 0 for any other category.
double IssuePriceForCategory(const CString& category, const double sellingPrices[3]);

// The row total from the texts of the quantity and price fields: quantity and price rounded to
// three decimals, the total to two (half away from zero). A text that is no number counts as 0.
struct MovementTotal {
    double quantity = 0;
    double price = 0;
    double total = 0;
};
MovementTotal ComputeMovementTotal(const CString& quantityText, const CString& priceText);

} // namespace QuorvelUniDLL
