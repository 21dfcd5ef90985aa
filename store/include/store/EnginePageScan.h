#pragma once
// A read of every page of an embedded database file without the engine (an attach writes into
// the file, and the engine stops at damage only where a statement meets it): the pages in use must
// each be a page of the engine's on-disk structure 12 at its own place. Read only; any thread.
#include <string>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

struct EnginePageScan {
    bool whole = true; // every page in use is where it belongs, and the file holds all of them
    CString found;     // what is damaged, in Czech, when not whole
};

// Each page that holds anything names its type (1 to 10) and its own number in its header; a page
// of zeros is one never written, and with zeroPagesInUse damaged when the page inventory counts it
// in use (not after a crash: a page handed out may never have been written, which the validation
// after the crash mends). A file of another structure (ReadEngineFileHeader tells) is whole here:
// the scan judges only its own.
EnginePageScan ScanEngineFilePages(const std::string& nativePath, bool zeroPagesInUse = true);

} // namespace QuorvelUniDLL
