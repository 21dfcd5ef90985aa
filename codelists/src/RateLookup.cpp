#include "codelists/RateLookup.h"

#include <cstdlib>
#include <vector>

#include "store/QuorvelDw.h"
#include "store/VatRate.h"

namespace QuorvelUniDLL {

double FindExchangeRate(const CString& currencyCode, int date, QuorvelDw* rates) {
    double rate = 0;
    if (!rates)
        return rate;
    for (int p = rates->recordCount - 1; p >= 0; --p) {
        const std::vector<CString>& row = rates->GetRecord(p);
        if (row.size() < 4 || row[0] != currencyCode)
            continue;
        const long first = std::strtol(row[1], nullptr, 10);
        const long last = std::strtol(row[2], nullptr, 10);
        // A rate of zero or below is a record left without its rate (a new record closed
        // unfilled): it is no rate, so it never hides a real one covering the same date.
        const double found = std::strtod(row[3], nullptr);
        if (date >= first && date <= last && found > 0)
            rate = found;
    }
    return rate;
}

double GetVatRateAtDate(GlobalTables& tables, CString vatCode, int date) {
    return GetVatRate(vatCode, date, tables.gStoreSazbyDph);
}

double GetExchangeRateAtDate(GlobalTables& tables, CString currencyCode, int date) {
    ReloadStoreKurzy(tables);
    return FindExchangeRate(currencyCode, date, tables.gStoreKurzy);
}

} // namespace QuorvelUniDLL
