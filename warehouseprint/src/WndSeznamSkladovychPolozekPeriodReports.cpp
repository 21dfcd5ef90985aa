// The stock-card window's period reports and inventory lists: the menu codes that ask for the
// period, and the members that read their rows and archive and show the text.
#include <memory>

#include "CardWindowReportSettings.h"
#include "plat/wnd.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouseprint/PeriodReportTexts.h"
#include "warehouseprint/StockReportShow.h"

namespace QuorvelUniDLL {

namespace {

// Prints the stock-card window's period reports and inventory lists. A menu code either prints at
// once, for the inventory at a date, or opens the period prompt with a report kind; the member for
// that kind runs after the period has been entered and reads the two dates back from the station
// store. The helpers then share one path: take the rows, build the text with the window's
// settings, archive and show it. One clock reading per run goes to both the settings and the
// archive, so the two carry the same time.
struct Period {
    DateInt from, to;
};
// Reads the station record afresh at each call, value 1 as the start and value 2 as the end, so a
// report uses the period stored at the moment it runs.
Period ReportPeriod(WndSeznamSkladovychPolozek& window) {
    return {WarehouseStationValue(window.stationStore, STATION_OBDOBI_SKLADOVA_KARTA, 1),
            WarehouseStationValue(window.stationStore, STATION_OBDOBI_SKLADOVA_KARTA, 2)};
}

// The rows of a statement bound to the values, on the window's connection.
std::vector<StockRow> QueryRows(WndSeznamSkladovychPolozek& window, const char* name, const CString& select,
                                std::vector<QuorvelFbValue> values) {
    CWaitCursor wait;
    // The pointer owns the opened store and frees it on return, so callers work only with the rows
    // gathered here. The wait cursor ends at the same point and does not stay on while the report
    // is shown.
    std::unique_ptr<QuorvelDw> store(window.source.Open(name, select, std::move(values)));
    return AllRows(*store);
}

// Builds the text of the period's rows and archives and shows it.
void RunOverPeriod(
    WndSeznamSkladovychPolozek& window, const char* name, const CString& select,
    const StockReportTarget& target,
    const std::function<CString(const std::vector<StockRow>&, Period, const StockReportSettings&)>& text) {
    // The period is read once and serves both the query and the text, so the dates in the report
    // are those its rows were selected by. The start and the end are bound in that order, so a
    // statement passed here takes exactly these two values.
    const Period p = ReportPeriod(window);
    const std::vector<StockRow> rows = QueryRows(window, name, select, {p.from, p.to});
    // Taken after the query, so a slow statement does not make the report's time older than its
    // rows.
    const StockReportClock clock = StockReportClockNow();
    ArchiveAndShowStockReport(target, text(rows, p, CardWindowReportSettings(window, clock)),
                              window.documentsFolder, &window, clock);
}

// The report and the sort mode go unchanged to the statement, the target and the text, which must
// agree on both. Purchases are read under SkladPrijem, the sales and marketing turnovers both
// under SkladVydej. The lambda can capture by reference because RunOverPeriod calls it before
// returning.
void RunTurnover(WndSeznamSkladovychPolozek& window, int report, int sortMode) {
    RunOverPeriod(window, report == TURNOVER_PURCHASES_BY_SUPPLIER ? "SkladPrijem" : "SkladVydej",
                  TurnoverSelect(report, sortMode), TurnoverTarget(report, sortMode),
                  [&](const std::vector<StockRow>& rows, Period p, const StockReportSettings& s) {
                      return TurnoverText(report, sortMode, rows, p.from, p.to, s);
                  });
}

void RunPeriodInventory(WndSeznamSkladovychPolozek& window, bool shortList) {
    const Period p = ReportPeriod(window);
    // Five values are bound by position, the start four times and then the end, which is why this
    // report does not go through RunOverPeriod with its two. A change to the parameters of
    // PeriodInventorySelect has to be matched here.
    const std::vector<StockRow> rows = QueryRows(window, "UNION_SKL_POH_OPT", PeriodInventorySelect(),
                                                 {p.from, p.from, p.from, p.from, p.to});
    const StockReportClock clock = StockReportClockNow();
    ArchiveAndShowStockReport(InventoryTarget(),
                              PeriodInventoryText(PeriodInventoryLines(rows), p.from, p.to, shortList,
                                                  CardWindowReportSettings(window, clock)),
                              window.documentsFolder, &window, clock);
}

// Runs no query: the rows are those listed in the window's own store, so a search in the window
// narrows the inventory too. Without a store nothing is printed.
void RunInventoryAtDate(WndSeznamSkladovychPolozek& window, bool shortList) {
    if (!window.store)
        return;
    const StockReportClock clock = StockReportClockNow();
    // The inventory is dated by the latest movement, and by today when the window has no engine to
    // ask.
    const DateInt latest = window.engine ? window.engine->LatestMovementDate() : clock.today;
    ArchiveAndShowStockReport(InventoryTarget(),
                              InventoryAtDateText(ListedRows(*window.store, window.searchMode != 0), latest,
                                                  shortList, CardWindowReportSettings(window, clock)),
                              window.documentsFolder, &window, clock);
}

} // namespace

// True means that the code belongs here, not that something was printed: 3009 without a store
// still returns true. For example, 3043 stores the short inventory's kind and opens the prompt,
// and the report itself runs only when the period comes back.
bool WndSeznamSkladovychPolozek::RunPeriodReportCode(UINT code) {
    struct CodeKind {
        UINT code;
        int kind;
    };
    // Sorting by name and by amount have kinds of their own because the kind is all that is kept
    // while the prompt is open.
    static const CodeKind kCodes[] = {{3010, STOCK_REPORT_PERIOD_INVENTORY},
                                      {3043, STOCK_REPORT_PERIOD_INVENTORY_SHORT},
                                      {3011, STOCK_REPORT_PURCHASE_SALES_RECAP},
                                      {3016, STOCK_REPORT_MONTHLY_PURCHASES},
                                      {3028, STOCK_REPORT_MONTHLY_SALES},
                                      {3029, STOCK_REPORT_MONTHLY_BALANCE},
                                      {3036, STOCK_REPORT_PURCHASES_BY_SUPPLIER_NAME},
                                      {3039, STOCK_REPORT_PURCHASES_BY_SUPPLIER_AMOUNT},
                                      {3037, STOCK_REPORT_SALES_BY_CUSTOMER_NAME},
                                      {3040, STOCK_REPORT_SALES_BY_CUSTOMER_AMOUNT},
                                      {3038, STOCK_REPORT_MARKETING_BY_NAME},
                                      {3041, STOCK_REPORT_MARKETING_BY_AMOUNT}};
    if (code == 3009 || code == 3042) {
        RunInventoryAtDate(*this, code == 3042);
        return true;
    }
    for (const CodeKind& c : kCodes)
        if (c.code == code) {
            AskReportPeriod(c.kind);
            return true;
        }
    return false;
}

void WndSeznamSkladovychPolozek::PrintPurchaseSalesRecap() {
    RunOverPeriod(*this, "UNION_SKL_POH_OPT", PurchaseSalesRecapSelect(), PurchaseSalesRecapTarget(),
                  [](const std::vector<StockRow>& rows, Period p, const StockReportSettings& s) {
                      return PurchaseSalesRecapText(rows, p.from, p.to, s);
                  });
}

void WndSeznamSkladovychPolozek::PrintMonthlyPurchases() {
    // The flag is false for purchases and true for sales, and must be the same in the statement,
    // the target and the text.
    RunOverPeriod(*this, "SkladPrijem", MonthlySumsSelect(false), MonthlySumsTarget(false),
                  [](const std::vector<StockRow>& rows, Period p, const StockReportSettings& s) {
                      return MonthlySumsText(false, rows, p.from, p.to, s);
                  });
}

void WndSeznamSkladovychPolozek::PrintMonthlySales() {
    RunOverPeriod(*this, "SkladVydej", MonthlySumsSelect(true), MonthlySumsTarget(true),
                  [](const std::vector<StockRow>& rows, Period p, const StockReportSettings& s) {
                      return MonthlySumsText(true, rows, p.from, p.to, s);
                  });
}

void WndSeznamSkladovychPolozek::PrintMonthlyBalance() {
    RunOverPeriod(*this, "SkladPrijem", MonthlyBalanceSelect(), MonthlyBalanceTarget(),
                  [](const std::vector<StockRow>& rows, Period p, const StockReportSettings& s) {
                      return MonthlyBalanceText(rows, p.from, p.to, s);
                  });
}

void WndSeznamSkladovychPolozek::PrintPurchasesBySupplier(int sortMode) {
    RunTurnover(*this, TURNOVER_PURCHASES_BY_SUPPLIER, sortMode);
}

void WndSeznamSkladovychPolozek::PrintSalesByCustomer(int sortMode) {
    RunTurnover(*this, TURNOVER_SALES_BY_CUSTOMER, sortMode);
}

void WndSeznamSkladovychPolozek::PrintMarketingByCustomer(int sortMode) {
    RunTurnover(*this, TURNOVER_MARKETING_BY_CUSTOMER, sortMode);
}

void WndSeznamSkladovychPolozek::PrintPeriodInventory() {
    RunPeriodInventory(*this, false);
}

void WndSeznamSkladovychPolozek::PrintPeriodInventoryShort() {
    RunPeriodInventory(*this, true);
}

void WndSeznamSkladovychPolozek::PrintInventoryAtDate() {
    RunInventoryAtDate(*this, false);
}

void WndSeznamSkladovychPolozek::PrintInventoryAtDateShort() {
    RunInventoryAtDate(*this, true);
}

} // namespace QuorvelUniDLL
