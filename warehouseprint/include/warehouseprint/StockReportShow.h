#pragma once
// Archive and show of a warehouse printout: the viewer first, then the archive file.
#include "plat/wnd.h"
#include "warehouseprint/StockReportArchive.h"

namespace QuorvelUniDLL {

// Opens the viewer on the text with the title and the owner, then saves it under an unused
// "%s_%d_%s.kmx" name in documentsFolder and the subfolder. Returns the saved file name, "" when
// saving failed (SaveKmxDocument showed why; the viewer stays open).
CString ArchiveAndShowStockReport(const StockReportTarget& target, const CString& text,
                                  const CString& documentsFolder, CWnd* owner, const StockReportClock& clock);

} // namespace QuorvelUniDLL
