#pragma once
// The own printouts of the warehouse-side lists as KMX documents: the customer list "Seznam
// odběratelů" and the series list "Seznam dokladů". Rows are the found records while a search
// is active, else the shown ones, in view order; 70 rows fit the first page and 73 each later
// one, every page ending with its number "-n-".
#include "plat/cstring.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

class QuorvelDw;

CString BuildAddressListPrintout(const QuorvelDw& addresses, bool foundOnly, DateInt today);
CString BuildSeriesListPrintout(const QuorvelDw& series, bool foundOnly, DateInt today);

} // namespace QuorvelUniDLL
