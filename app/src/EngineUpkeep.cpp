// The start-up's validation after a crash and the sweep when due.
#include "app/EngineUpkeep.h"

#include <sys/stat.h>

#include "app/CompanyCheck.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/EngineSession.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

bool LookAfterEmbeddedDatabases(const CString& databaseFolder, const CString& databaseFile,
                                const std::function<void(const CString&)>& progress) {
    for (const std::string& path : BeginEngineSession()) {
        // A file gone since (one a killed first start left under its temporary name) owes nothing.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            EngineDatabaseValidated(path);
            continue;
        }
        progress(VALIDATION_PROGRESS_TEXT);
        CString error;
        bool inUse = false;
        if (ValidateEmbeddedDatabase(path, error, &inUse)) {
            EngineDatabaseValidated(path);
            continue;
        }
        // Another program has it open: it runs on this folder through a way the folder's lock
        // did not reach (another mount of the folder), and the marker is its own.
        if (inUse)
            return false;
        CString text;
        text.Format("Databázi %s se po nečekaném ukončení programu nepodařilo zkontrolovat.\n\n%s",
                    plat::FromUtf8(path).GetString(), error.GetString());
        MessageBox(nullptr, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    }
    // An engine that did not answer (its box shown) is asked nothing more.
    if (IBPP::AnAttachHangs())
        return true;
    QuorvelFBManagerCore probe(databaseFolder, databaseFile);
    probe.LoadServerName();
    if (!probe.settings->GetServer().IsEmpty())
        return true;
    const CString file = probe.settings->GetDatabaseFile();
    CString error;
    // A sweep writes: never into a database that is not one of ours.
    if (TransactionGap("", "", "", file, error) >= ENGINE_SWEEP_GAP &&
        CheckCompanyDatabase("", "", "", file).state == CompanyDatabaseState::ours) {
        progress(SWEEP_PROGRESS_TEXT);
        SweepDatabase("", "", "", file, error);
    }
    return true;
}

} // namespace QuorvelUniDLL
