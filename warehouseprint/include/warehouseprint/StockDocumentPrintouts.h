#pragma once
// The printouts of the movement window: one goods receipt (mode 1) or issue note (mode 2) by its
// document number, and the journal of the listed movements, as KMX texts. Window-free: the
// movement window hands in its movements as lines.
#include <vector>

#include "warehouseprint/StockReports.h"

namespace QuorvelUniDLL {

// A movement as these printouts read it.
struct StockDocumentLine {
    StockRow row;        // the plain cell texts (StockMovementPosition)
    CString itemName;    // the name of the card INDEXPOLOZKY
    CString itemCode;    // KODPOLOZKY of that card; "" without one
    CString firm;        // the name of the firm INDEXADRESY
    bool listed = false; // the list shows it (in search mode: found)
};

// The document of a number among all movements: one series only, that of the current line when it
// carries the number, else that of the first line in view order that does. The firm and invoice
// are the last non-empty ones of its lines, the date the latest.
struct StockDocumentHeader {
    bool found = false;
    CString series; // KODDOKLADU
    CString firm;
    CString invoice;
    DateInt date = 0;
};
StockDocumentHeader FindStockDocument(const std::vector<StockDocumentLine>& lines, int number,
                                      int currentLine);
// True when the line belongs to the document.
bool InStockDocument(const StockDocumentLine& line, int number, const StockDocumentHeader& header);

// The receipt or issue note: the document's listed lines with their totals and signatures.
CString StockDocumentText(int mode, int number, const StockDocumentHeader& header,
                          const std::vector<StockDocumentLine>& lines, const StockReportSettings& settings);
StockReportTarget StockDocumentTarget(int mode);

// The journal of the listed lines of the period.
CString StockJournalText(int mode, DateInt from, DateInt to, const std::vector<StockDocumentLine>& lines,
                         const StockReportSettings& settings);
StockReportTarget StockJournalTarget(int mode);

} // namespace QuorvelUniDLL
