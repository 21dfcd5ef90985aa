/*
 * Maps the number of a period report to a function that starts the matching print on the warehouse
 * card list window. The table is searched from its start, and the caller gets the function back
 * without it being run.
 */
#include "warehouseprint/PeriodReports.h"

#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouseprint/StockReportWriter.h"

namespace QuorvelUniDLL {

namespace {

struct PeriodReportEntry {
    int kind;
    PeriodReportRun run;
};

using W = WndSeznamSkladovychPolozek;

// The suppliers, customers and marketing reports each have two kinds that share one print method;
// the argument 1 selects the order by name, 2 by amount. A new kind needs its own entry here to be
// found.
const PeriodReportEntry kPeriodReports[] = {
    {STOCK_REPORT_CARD_BRIEF, [](W& w) { w.PrintStockCardBrief(); }},
    {STOCK_REPORT_CARD_FULL, [](W& w) { w.PrintStockCardFull(); }},
    {STOCK_REPORT_PERIOD_INVENTORY, [](W& w) { w.PrintPeriodInventory(); }},
    {STOCK_REPORT_PURCHASE_SALES_RECAP, [](W& w) { w.PrintPurchaseSalesRecap(); }},
    {STOCK_REPORT_PURCHASES_BY_SUPPLIER_NAME, [](W& w) { w.PrintPurchasesBySupplier(1); }},
    {STOCK_REPORT_PURCHASES_BY_SUPPLIER_AMOUNT, [](W& w) { w.PrintPurchasesBySupplier(2); }},
    {STOCK_REPORT_SALES_BY_CUSTOMER_NAME, [](W& w) { w.PrintSalesByCustomer(1); }},
    {STOCK_REPORT_SALES_BY_CUSTOMER_AMOUNT, [](W& w) { w.PrintSalesByCustomer(2); }},
    {STOCK_REPORT_MARKETING_BY_NAME, [](W& w) { w.PrintMarketingByCustomer(1); }},
    {STOCK_REPORT_MARKETING_BY_AMOUNT, [](W& w) { w.PrintMarketingByCustomer(2); }},
    {STOCK_REPORT_MONTHLY_PURCHASES, [](W& w) { w.PrintMonthlyPurchases(); }},
    {STOCK_REPORT_MONTHLY_SALES, [](W& w) { w.PrintMonthlySales(); }},
    {STOCK_REPORT_MONTHLY_BALANCE, [](W& w) { w.PrintMonthlyBalance(); }},
    {STOCK_REPORT_PERIOD_INVENTORY_SHORT, [](W& w) { w.PrintPeriodInventoryShort(); }},
};

} // namespace

// A kind that is not in the table gives null, so the result has to be tested before it is called.
PeriodReportRun PeriodReportOf(int kind) {
    for (const PeriodReportEntry& entry : kPeriodReports)
        if (entry.kind == kind)
            return entry.run;
    return nullptr;
}

} // namespace QuorvelUniDLL
