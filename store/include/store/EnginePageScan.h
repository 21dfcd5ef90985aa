#pragma once
// A read of every page of an embedded database file without the engine (an attach writes into
// the file, and the engine stops at damage only where a statement meets it): the pages in use must
// each be a page of the engine's on-disk structure 12 at its own place. The scan reads only and
// runs on any thread; the check that judges its pages of zeros runs the engine's validation.
#include <cstdint>
#include <string>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

struct EnginePageScan {
    bool whole = true; // every page in use is where it belongs, and the file holds all of them
    CString found;     // what is damaged, in Czech, when not whole
    // Pages that the page inventory counts in use but that hold only zeros. The engine hands a
    // page out (and writes the inventory) before it writes the page, and writes the page before
    // anything refers to it: a program killed in between leaves such a page behind, in use for
    // good and reached by nothing, which is no damage. A page that the database does refer to
    // and that went to zeros is damage; the scan cannot tell the two apart (the engine's
    // validation can).
    uint32_t unwrittenInUse = 0;
    CString unwrittenFound; // the first of them as damage, in Czech
};

// Each page that holds anything names its type (1 to 10) and its own number in its header; a
// page of zeros is one never written (unwrittenInUse when the page inventory counts it in use,
// else nothing). A file of another structure (ReadEngineFileHeader tells) is whole here: the scan
// judges only its own.
EnginePageScan ScanEngineFilePages(const std::string& nativePath);

// The scan, with its pages of zeros in use judged by the engine's own validation in this process
// (the database must not be open; a validation mends in place what the engine mends, as after a
// crash): damage when the validation finds damage it cannot mend, else whole. A validation that
// gives no whole answer (another program has the file open, the engine failed) leaves the file
// whole: the engine tells of the damage it meets. validationFollows: the check after a crash
// validates the file next, which judges those pages (nothing is validated here).
EnginePageScan CheckEngineFilePages(const std::string& nativePath, bool validationFollows);

} // namespace QuorvelUniDLL
