#pragma once
// The KMX texts of the logistics printouts: the detailed and the brief delivery document, the
// journal and the inventory at a date. Each takes the rows already read (texts resolved through
// the stores' relations) and builds the whole document; no windows, no database. Positions are
// tenths of a millimetre on the page frame Left 100, Top 80, Right 2000, Bottom 2700.

#include <vector>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "warehouse/LogisticsRegisters.h"

namespace QuorvelUniDLL {

// The line that ends both document printouts (253 characters).
CString LogisticsSignatureLine();

// The detailed document of the number: heads per group of equal delivery, return and sale
// dates. companyName is the current gPrintCompanyName; today the opening date when no record
// has a delivery date after 1.1.1990.
CString BuildLogisticsDetailedDocument(int kind, const CString& number, const CString& companyName,
                                       const std::vector<LogisticsPrintRecord>& records, DateInt today);
// The brief document, with or without the price columns.
CString BuildLogisticsBriefDocument(int kind, const CString& number, const CString& companyName,
                                    const std::vector<LogisticsPrintRecord>& records, bool withoutPrices,
                                    DateInt today);
// The journal of a mode (0 delivered, 1 returned, 2 sold) over the listed records of a period.
CString BuildLogisticsJournal(int kind, int mode, DateInt from, DateInt to, const CString& companyName,
                              const CString& currencyText, const std::vector<LogisticsPrintRecord>& records);
// The inventory at a date; nonZeroOnly leaves out lines whose balance prints as 0.000.
// printedAt is the "(tisk ...)" text: the date and time of printing.
CString BuildLogisticsInventory(int kind, DateInt date, const CString& companyName, const CString& printedAt,
                                const std::vector<LogisticsInventoryRow>& rows, bool nonZeroOnly);

// Viewer title / document name and archive subfolder of each printout.
CString LogisticsDocumentSubfolder(int kind);
CString LogisticsJournalName(int kind, int mode);
CString LogisticsJournalSubfolder(int kind, int mode);
constexpr const char* LOGISTICS_INVENTORY_NAME = "Logistika inventurní soupis";
constexpr const char* LOGISTICS_INVENTORY_SUBFOLDER = "\\Logistika inventurní soupisy\\";

} // namespace QuorvelUniDLL
