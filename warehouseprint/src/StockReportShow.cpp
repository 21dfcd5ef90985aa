/*
 * Shows a finished report in a window, then archives it and returns the archive's file name; a
 * target without a document name is filed under its title.
 */
#include "warehouseprint/StockReportShow.h"

#include "lists/QuorvelWndPageList.h"

namespace QuorvelUniDLL {

CString ArchiveAndShowStockReport(const StockReportTarget& target, const CString& text,
                                  const CString& documentsFolder, CWnd* owner,
                                  const StockReportClock& clock) {
    ShowDocumentWindow(target.title, text, owner);
    const CString name = target.documentName.IsEmpty() ? target.title : target.documentName;
    return ArchiveStockReport(documentsFolder, target.subFolder, name, text, clock);
}

} // namespace QuorvelUniDLL
