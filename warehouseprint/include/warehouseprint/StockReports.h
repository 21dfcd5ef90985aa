#pragma once
// The card-list reports of the stock-card window as KMX texts: price lists, stock valuations, the
// replenishment list, the stock card printouts and the margin overviews. Each is a function of
// the rows it prints, the window's settings and the clock; the window gathers the inputs and
// archives and shows the text under the report's target.
#include <utility>
#include <vector>

#include "warehouseprint/StockReportArchive.h"
#include "warehouseprint/StockReportWriter.h"

namespace QuorvelUniDLL {

// What every report reads besides its rows.
struct StockReportSettings {
    PrintLayout layout;
    CString companyName = STOCK_REPORT_COMPANY_PLACEHOLDER;
    CString currencyText = "Kč";
    StockReportClock clock;
};

// --- Price lists.
enum PriceListKind {
    PRICE_LIST_S1 = 1,
    PRICE_LIST_D1 = 2,
    PRICE_LIST_D2 = 3,
    PRICE_LIST_COMPLETE = 4,
};
// "1 %s je %.2f %s": the unit, 1 / ratio rounded to one decimal, the second unit; "" when the
// ratio is 0 or the second unit is the unit.
CString PriceListConversionText(const StockRow& card);
CString PriceListText(int kind, const std::vector<StockRow>& cards, const StockReportSettings& settings);
StockReportTarget PriceListTarget(int kind);

// --- Stock valuations.
// The listed cards with their stored purchase, sales and stock values as of the latest movement.
CString CurrentStockValuationText(const std::vector<StockRow>& cards, DateInt latestMovement,
                                  const StockReportSettings& settings);
StockReportTarget CurrentStockValuationTarget();
// Every card recomputed up to the date (all rows of the engine's record set, in its order).
CString StockValuationAtDateText(const std::vector<StockRow>& cards, DateInt date, const CString& methodText,
                                 const StockReportSettings& settings);
// The viewer keeps the title's colon; the file name part is the title without it.
StockReportTarget StockValuationAtDateTarget(DateInt date);

// --- Replenishment list. suppliers: the rows of the supplier store (VYROBCI).
CString ReplenishmentListText(const std::vector<StockRow>& cards, const std::vector<StockRow>& suppliers,
                              const StockReportSettings& settings);
StockReportTarget ReplenishmentListTarget();

// --- Margin overviews. category "D1" and "D2" take PRODCENA2 and PRODCENA3, any other PRODCENA1.
CString MarginsForCategoryText(const CString& category, const std::vector<StockRow>& cards,
                               const StockReportSettings& settings);
CString MarginsAllCategoriesText(const std::vector<StockRow>& cards, const StockReportSettings& settings);
// Archived by their titles in their own subfolder, apart from the price lists.
StockReportTarget MarginsForCategoryTarget(const CString& category);
StockReportTarget MarginsAllCategoriesTarget();

// --- Stock card printouts.
// A movement as the full card lists it: its plain cell texts and its firm's name.
struct StockCardMovement {
    StockRow row;
    CString firm;
};
struct StockCardInput {
    StockRow totals; // the card's totals up to the period's last day
    DateInt from = 0;
    DateInt to = 0;
    std::pair<double, double> periodReceipts; // quantity, amount
    std::pair<double, double> periodIssues;
    CString methodText;
    std::vector<StockCardMovement> receipts; // every receipt, any card, any date, in store order
    std::vector<StockCardMovement> issues;
};
CString StockCardBriefText(const StockCardInput& input, const StockReportSettings& settings);
CString StockCardFullText(const StockCardInput& input, const StockReportSettings& settings);
StockReportTarget StockCardTarget(bool full);

} // namespace QuorvelUniDLL
