#pragma once
// The invoice form's link to the warehouse and the card updates after it issued an invoiced
// item from stock: the valuation engine under the invoice policy, without a date limit and
// without a display. Each update reads and writes in one transaction; a failure is shown
// in its box and changes nothing. A negative item key does nothing.
#include "app/GlobalTableLoad.h"
#include "store/QuorvelFbTransaction.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

struct InvoiceStockContext {
    // Unit valuation (position 11) by the method of the record set; a zero result is never
    // written; a card that the card store lacks stays as it was.
    void UpdateValuationAfterIssue(QuorvelDw* paramSkladCen, int key);
    // Selling price 1 (position 6) by the mode of the record set, or prices 1-3 in mark-up mode.
    void UpdateSellingPriceAfterIssue(QuorvelDw* paramProdejCen, int key);
    // Stock value (position 18) written to the table; the card store is not changed.
    void UpdateCardValueAfterIssue(int key);

    // The three updates above, in that order, inside the caller's transaction, which this commits:
    // true when committed; the card store takes the new cells only then.
    bool CommitWithCardUpdate(QuorvelFbTransaction& transaction, QuorvelDw* paramSkladCen,
                              QuorvelDw* paramProdejCen, int key);

    QuorvelDw* cardStore = nullptr;           // the form's SKLADI store (not owned)
    const StockDataSource* source = nullptr;  // not owned
    const GlobalSettings* settings = nullptr; // gStockValuationMethod and the averaging periods
};

} // namespace QuorvelUniDLL
