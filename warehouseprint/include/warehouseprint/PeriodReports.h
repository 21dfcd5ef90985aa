#pragma once
// The reports that the stock-card window runs when its period prompt is confirmed, one per
// StockReportKind. Each kind's report is one line of the table in PeriodReports.cpp.
namespace QuorvelUniDLL {

class WndSeznamSkladovychPolozek;

using PeriodReportRun = void (*)(WndSeznamSkladovychPolozek& window);

// The report of the kind; nullptr for a kind that runs nothing.
PeriodReportRun PeriodReportOf(int kind);

} // namespace QuorvelUniDLL
