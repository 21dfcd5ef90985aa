#pragma once
// The own KMX printout of the eight small code-list windows: a title with today's date, the
// column headings, one row of word-wrapped boxes per printed record and the page number at the
// foot of every page. Window-free.
#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// The eight code lists, each with its own title, headings and cell boxes.
enum CodeListKind {
    CODE_LIST_PRICE_CATEGORIES,
    CODE_LIST_SUPPLIERS,
    CODE_LIST_STOCK_CATEGORIES,
    CODE_LIST_CUSTOMER_CATEGORIES,
    CODE_LIST_MARKETING_GROUPS,
    CODE_LIST_CURRENCIES,
    CODE_LIST_UNITS,
    CODE_LIST_TEXTS,
};

// The printout of the store's records in view order: while a search is shown (searchMode) the
// found records, else the shown ones. A4, tenths of a millimetre; the first page holds 70 rows,
// every further page 73. A store without printable records gives one page with its headings.
CString BuildCodeListPrintout(CodeListKind kind, QuorvelDw& store, bool searchMode, DateInt today);

} // namespace QuorvelUniDLL
