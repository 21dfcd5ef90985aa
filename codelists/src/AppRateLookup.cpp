// The rate look-ups over the running application's global tables.
#include "app/CFakturaAplikace.h"
#include "codelists/RateLookup.h"

namespace QuorvelUniDLL {

double GetVatRateAtDate(CString vatCode, int date) {
    return GetVatRateAtDate(TheApp()->tables, vatCode, date);
}

double GetExchangeRateAtDate(CString currencyCode, int date) {
    // The re-read refreshes any open exchange-rate list itself.
    return GetExchangeRateAtDate(TheApp()->tables, currencyCode, date);
}

} // namespace QuorvelUniDLL
