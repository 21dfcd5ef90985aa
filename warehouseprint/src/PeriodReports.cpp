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

const PeriodReportEntry kPeriodReports[] = {
    {STOCK_REPORT_CARD_BRIEF, [](W& w) { w.PrintStockCardBrief(); }},
    {STOCK_REPORT_CARD_FULL, [](W& w) { w.PrintStockCardFull(); }},
};

} // namespace

PeriodReportRun PeriodReportOf(int kind) {
    for (const PeriodReportEntry& entry : kPeriodReports)
        if (entry.kind == kind)
            return entry.run;
    return nullptr;
}

} // namespace QuorvelUniDLL
