#pragma once
// The VAT rate and the exchange rate valid on a date, from the company's dated code lists
// (SAZBYDPH and KURZY). Neither shows a message or changes a record; a failed re-read is shown
// by the record store and the look-up works on what the store then holds.
#include "app/GlobalTables.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The rate (cell 3) of the last-to-first scan's final match in a KURZY store: cell 0 equal to the
// code byte for byte, the date within cells 1 and 2 inclusive (an empty cell counts as 0, so an
// empty valid-to never matches) and a rate above zero (a zero or negative rate is no rate).
// Among several matches the one earliest in the store's order wins; 0 when none covers the date
// or there is no store.
double FindExchangeRate(const CString& currencyCode, int date, QuorvelDw* rates);

// The rate in per cent of a VAT code on a date (DateInt) from the store as last read: -1 for
// "N"/"n", "P" and "p" give the rates of "Z" and "S", 0 when no record covers the date.
double GetVatRateAtDate(GlobalTables& tables, CString vatCode, int date);

// Re-reads KURZY into gStoreKurzy in place (windows over the store keep a valid store and see
// the new rows) and returns FindExchangeRate over it.
double GetExchangeRateAtDate(GlobalTables& tables, CString currencyCode, int date);

// The same two over the running application's tables.
double GetVatRateAtDate(CString vatCode, int date);
double GetExchangeRateAtDate(CString currencyCode, int date);

} // namespace QuorvelUniDLL
