#pragma once
// The VAT rate valid on a date, looked up in the VAT-rate store (table SAZBYDPH: column 0 the
// VAT code, 1 the rate in per cent, 3 and 4 the first and last day of validity as DateInt).

#include "plat/cstring.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

// Rate in per cent of the VAT code on the date: -1 for "N" and "n" (outside VAT);
// "P" takes the rate of "Z" and "p" that of "S"; when several records cover the date the one
// earliest in the view order wins; 0 when none does.
double GetVatRate(CString vatCode, DateInt date, QuorvelUniDLL::QuorvelDw* rates);
