/*
 * Refreshes a stock card's unit valuation, selling price and stock value when an invoice issues
 * goods. The Update methods each build a short-lived engine for one of these, while
 * CommitWithCardUpdate runs all three inside the caller's transaction and commits it. A negative
 * key, or a missing source or settings, skips the card work.
 */
#include "warehouse/InvoiceStockContext.h"

#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

namespace {
// Dereferences source and settings, so callers test both pointers first.
StockValuationEngine InvoiceEngine(const InvoiceStockContext& context) {
    return StockValuationEngine(*context.source, context.cardStore, nullptr, *context.settings,
                                STOCK_POLICY_INVOICE);
}
} // namespace

void InvoiceStockContext::UpdateValuationAfterIssue(QuorvelDw* paramSkladCen, int key) {
    if (key >= 0 && source && settings)
        InvoiceEngine(*this).UpdateUnitValuation(paramSkladCen, key);
}

void InvoiceStockContext::UpdateSellingPriceAfterIssue(QuorvelDw* paramProdejCen, int key) {
    if (key >= 0 && source && settings)
        InvoiceEngine(*this).UpdateSellingPrice(key, paramProdejCen);
}

void InvoiceStockContext::UpdateCardValueAfterIssue(int key) {
    if (key >= 0 && source && settings)
        InvoiceEngine(*this).UpdateCardStockValue(key);
}

bool InvoiceStockContext::CommitWithCardUpdate(QuorvelFbTransaction& transaction, QuorvelDw* paramSkladCen,
                                               QuorvelDw* paramProdejCen, int key) {
    // With no card to update, the caller's own writes are still committed.
    if (key < 0 || !source || !settings)
        return transaction.Commit();
    StockValuationEngine engine = InvoiceEngine(*this);
    // Joining first puts the three updates into the caller's transaction, so they stand or fall
    // with the issue.
    engine.BeginJoin(transaction);
    engine.UpdateUnitValuation(paramSkladCen, key);
    engine.UpdateSellingPrice(key, paramProdejCen);
    engine.UpdateCardStockValue(key);
    // A failed transaction is never committed, and EndJoin is told the outcome either way.
    const bool committed = !transaction.Failed() && transaction.Commit();
    engine.EndJoin(committed);
    return committed;
}

} // namespace QuorvelUniDLL
