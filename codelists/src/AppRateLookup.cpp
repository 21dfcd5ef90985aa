// The rate look-ups over the running application's global tables.
#include "app/CFakturaAplikace.h"
#include "app/WndKurzyMen.h"
#include "codelists/RateLookup.h"

namespace QuorvelUniDLL {

double GetVatRateAtDate(CString vatCode, int date) {
    return GetVatRateAtDate(TheApp()->tables, vatCode, date);
}

double GetExchangeRateAtDate(CString currencyCode, int date) {
    GlobalTables& tables = TheApp()->tables;
    const double rate = GetExchangeRateAtDate(tables, currencyCode, date);
    // The re-read replaced the store's records under any open exchange-rate list.
    WndKurzyMen::RefillListsOver(tables.gStoreKurzy);
    return rate;
}

} // namespace QuorvelUniDLL
