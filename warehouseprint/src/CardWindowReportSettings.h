#pragma once
// The settings of a report printed from the stock-card window: its print layout, company name and
// currency text ("Kč" when none is set), with the clock of the one printout.
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouseprint/StockReports.h"

namespace QuorvelUniDLL {

StockReportSettings CardWindowReportSettings(const WndSeznamSkladovychPolozek& window,
                                             const StockReportClock& clock);

} // namespace QuorvelUniDLL
