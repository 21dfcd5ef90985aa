#pragma once
// The archive of the warehouse printouts: each printout is saved as "%s_%d_%s.kmx" (document
// name, day, hour_minute_second) in its subfolder of the documents folder, and a file already
// there is never overwritten: the later printout gets "_2", "_3" ... before ".kmx".
#include "plat/cstring.h"
#include "warehouseprint/StockReportWriter.h"

namespace QuorvelUniDLL {

// Where and under which names a printout goes.
struct StockReportTarget {
    CString title;        // the viewer's title
    CString documentName; // the file name's name part; the title when empty
    CString subFolder;    // e.g. "\CeníkyS1\"
};

// "%s_%d_%s.kmx" of the name, the clock's day and stamp; with "_n" before ".kmx" for the first
// n from 2 on whose file the folder does not hold yet (the plain name when it is free).
CString UnusedReportFileName(const CString& folderPath, const CString& documentName,
                             const StockReportClock& clock);

// Saves the text under an unused file name in documentsFolder\subFolder, creating the folders.
// Returns the file name, or "" after SaveKmxDocument's failure box.
CString ArchiveStockReport(const CString& documentsFolder, const CString& subFolder,
                           const CString& documentName, const CString& text, const StockReportClock& clock);

} // namespace QuorvelUniDLL
