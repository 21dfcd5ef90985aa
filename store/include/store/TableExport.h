#pragma once
// Table export: the file names of the three formats. The writers are QuorvelDw::ExportCsv,
// QuorvelDw::ExportHtml and QuorvelDw::ExportXml (store/QuorvelDw.h).

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The store's path with the text after its last dot replaced by the extension ("csv", "htm",
// "xml"); a path without a dot after its second character gets the extension appended as it is.
CString ExportFileName(const CString& storePath, const CString& extension);

} // namespace QuorvelUniDLL
