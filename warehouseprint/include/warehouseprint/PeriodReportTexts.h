#pragma once
// The period reports of the stock-card window as statements and KMX texts: the inventory lists,
// the purchase and sales recapitulation, the monthly sums and the turnovers by firm. Each
// statement binds the period's days to its "?" markers; each text is a function of the rows read,
// the period and the window's settings. No windows.
#include <vector>

#include "warehouseprint/StockReports.h"

namespace QuorvelUniDLL {

// --- Inventory lists.

// One line of a period inventory list.
struct PeriodInventoryLine {
    CString name, code, unit;
    double carryOver = 0; // receipts minus issues before the period
    double receipts = 0;
    double issues = 0;
    double Balance() const { return carryOver + receipts - issues; }
};
// One row per card that moved up to the last day: name, receipts and issues in the period,
// receipts and issues before it, code and unit; bound to from, from, from, from and to.
CString PeriodInventorySelect();
std::vector<PeriodInventoryLine> PeriodInventoryLines(const std::vector<StockRow>& rows);
// The period list; the short one leaves out lines whose balance prints as 0.000.
CString PeriodInventoryText(const std::vector<PeriodInventoryLine>& lines, DateInt from, DateInt to,
                            bool shortList, const StockReportSettings& settings);
// The list of the cards' stored sums at the latest movement's date; the short one leaves out cards
// whose stored balance prints as 0.000.
CString InventoryAtDateText(const std::vector<StockRow>& cards, DateInt latestMovement, bool shortList,
                            const StockReportSettings& settings);
StockReportTarget InventoryTarget();

// --- Purchase and sales recapitulation.

// Per card and kind the quantity and value of the period's movements, a card's two rows adjacent;
// bound to from and to.
CString PurchaseSalesRecapSelect();
CString PurchaseSalesRecapText(const std::vector<StockRow>& rows, DateInt from, DateInt to,
                               const StockReportSettings& settings);
StockReportTarget PurchaseSalesRecapTarget();

// --- Monthly sums.

// The month's sums of receipts (sales false) or issues; bound to from and to.
CString MonthlySumsSelect(bool sales);
// Per month and kind the sum of both; bound to from and to.
CString MonthlyBalanceSelect();
CString MonthlySumsText(bool sales, const std::vector<StockRow>& rows, DateInt from, DateInt to,
                        const StockReportSettings& settings);
CString MonthlyBalanceText(const std::vector<StockRow>& rows, DateInt from, DateInt to,
                           const StockReportSettings& settings);
// "měsíc" for 1, "měsíce" for 2 to 4, "měsíců" for any other count.
const char* MonthWord(int months);
StockReportTarget MonthlySumsTarget(bool sales);
StockReportTarget MonthlyBalanceTarget();

// --- Turnovers by firm.

enum TurnoverSortMode {
    TURNOVER_SORT_BY_NAME = 1,
    TURNOVER_SORT_BY_AMOUNT = 2,
};
enum TurnoverReport {
    TURNOVER_PURCHASES_BY_SUPPLIER = 0,
    TURNOVER_SALES_BY_CUSTOMER = 1,
    TURNOVER_MARKETING_BY_CUSTOMER = 2,
};
// Per firm name and place (and marketing data) the period's movement value; bound to from and
// to. Movements without a firm row form one group of their own.
CString TurnoverSelect(int report, int sortMode);
CString TurnoverText(int report, int sortMode, const std::vector<StockRow>& rows, DateInt from, DateInt to,
                     const StockReportSettings& settings);
StockReportTarget TurnoverTarget(int report, int sortMode);

} // namespace QuorvelUniDLL
