/*
 * Saves a report text as a .kmx document whose name joins the document name, the clock's date and
 * its time. The name is chosen only once the folder exists, and callers get it back, or an empty
 * string when the folder or the save fails.
 */
#include "warehouseprint/StockReportArchive.h"

#include <sys/stat.h>

#include "document/KmxDocument.h"
#include "plat/files.h"

namespace QuorvelUniDLL {

namespace {

bool PathExists(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0;
}

} // namespace

CString UnusedReportFileName(const CString& folderPath, const CString& documentName,
                             const StockReportClock& clock) {
    CString base, name;
    base.Format("%s_%d_%s", documentName.GetString(), clock.today, clock.Stamp().GetString());
    name = base + ".kmx";
    // The plain name is tried first: if A_20240305_9_5_7.kmx is taken, A_20240305_9_5_7_2.kmx
    // comes next, then _3.
    for (int n = 2; PathExists(folderPath + "\\" + name); ++n)
        name.Format("%s_%d.kmx", base.GetString(), n);
    return name;
}

CString ArchiveStockReport(const CString& documentsFolder, const CString& subFolder,
                           const CString& documentName, const CString& text, const StockReportClock& clock) {
    CString folder;
    if (!EnsureDocumentFolder(documentsFolder, subFolder, folder))
        return CString();
    const CString name = UnusedReportFileName(folder, documentName, clock);
    return SaveKmxDocument(documentsFolder, subFolder, name, text) ? name : CString();
}

} // namespace QuorvelUniDLL
