#pragma once
// The start-up's care of the embedded engine's databases: before anything attaches, the
// databases that a program ended without a clean end left behind are validated with repair (the
// indexes that stay damaged are built again from their tables and the database checked again), and
// the company database of the settings is swept when its transactions lag far behind (the engine
// no longer sweeps by itself; see store/EngineSession.h). A server database is the server's.
//
// GUI thread.
#include <functional>
#include <string>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The splash lines of the two steps.
constexpr char VALIDATION_PROGRESS_TEXT[] = "Kontrola databáze po nečekaném ukončení programu";
constexpr char SWEEP_PROGRESS_TEXT[] = "Údržba databáze";

// The box text of a database whose check after an unexpected end still finds errors: what was
// found, whether the program goes on (another company's database) or ends (the company's), and
// what the user should do.
CString UnmendedDatabaseText(const CString& file, const CString& found, bool programEnds);
// The box text of a database whose check gave no whole answer (the engine refused or failed, or
// its report was cut short): the reason and what the user should do. Such a check stays owed.
CString UncheckedDatabaseText(const CString& file, const CString& reason);

// The box text of a session marker (a shown path) that could not be written (errno): the reason,
// what the marker is for and what to do.
CString MarkerNotWrittenText(const CString& marker, int error);
// Shows that box once in the program's run when a write of the marker failed so far.
void TellMarkerNotWritten();

// What the start does after LookAfterEmbeddedDatabases.
enum class UpkeepResult {
    goOn,           // the start goes on
    folderInUse,    // the engine refused a validation because another program has the database open
    companyDamaged, // the company database's check found damage it could not mend (its box shown)
};

// Runs both steps for the company database (program paths of the settings file, records 2 and 1)
// and begins this program's engine session; after a marker that lost its list, every database of
// the data folder with the program's mark, the company database and the list of companies are
// checked. progress shows a step's line; a validation that still finds errors after the mending,
// or gives no whole answer, is shown in a box, and that database stays owed and is not swept; nor
// is a database that is not one of the program's (CompanyCheck.h). The company database with
// errors the mending left is refused: its box says the program ends (companyDamaged). folderInUse,
// with nothing shown, when the engine refused a validation because another program has the
// database open; inUse, when given, then receives that database's path.
UpkeepResult LookAfterEmbeddedDatabases(const CString& databaseFolder, const CString& databaseFile,
                                        const std::function<void(const CString&)>& progress,
                                        std::string* inUse = nullptr);

} // namespace QuorvelUniDLL
