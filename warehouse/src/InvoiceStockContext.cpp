#include "warehouse/InvoiceStockContext.h"

#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

namespace {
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

} // namespace QuorvelUniDLL
