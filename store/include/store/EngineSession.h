#pragma once
// The embedded engine's session marker, and the upkeep that keeps an engine left by a crash from
// turning changes of a killed transaction visible.
//
// The marker file in the data folder lists every database file that the embedded engine of the
// running program opened (noted before the engine opens it); it is the program's while the
// program holds the data folder's lock (plat/folderlock.h), and the program removes it at its clean
// end. A marker found by a program that holds the folder is the trace of a program that ended
// without a clean end (killed, crashed, power lost): the databases
// it lists are validated with repair before anything works on them. The engine's automatic sweep
// is off in every company database, because a sweep of a database left by a crash can make
// records of the killed transaction visible; the program sweeps at its own maintenance moments
// instead, and never a database whose validation is still owed.
//
// GUI thread; the note of an attachment runs on whichever thread attaches.

#include <string>
#include <vector>

#include "plat/cstring.h"

namespace IBPP {
class Exception;
}

namespace QuorvelUniDLL {

constexpr char ENGINE_SESSION_MARKER[] = "quorvel-engine.open";
// The gap between the oldest interesting and the next transaction from which a maintenance moment
// sweeps (the engine's own default interval).
constexpr long ENGINE_SWEEP_GAP = 20000;

// Takes the marker for this process and returns the database files (native UTF-8 paths, absolute)
// that an earlier program left without a clean end and that still exist; from now on every
// embedded attachment of this process is noted in the marker first. The marker names a database
// of the data folder relative to the folder, so that a copied or moved folder checks its own
// files; one that lies elsewhere by its absolute path. An absolute line under the data folder (an
// older program's) names that file; one outside it waits for EngineSessionDatabaseFolder and is
// never validated otherwise. A marker that is there but lists nothing, ends inside a line or
// cannot be read lost its list (a program that could not write it, or was killed while it wrote):
// then every database under the data folder that carries the program's mark counts as left.
// Relies on the process's folder lock, which it takes itself (and gives up at the session's end)
// when the start did not. Returns nothing, and notes nothing, when another running program holds
// the folder: that program looks after them.
std::vector<std::string> BeginEngineSession();
// The folder of the company databases by the station's settings (native): the marker's lines
// outside the data folder that lie in it count as listed. Any other line outside the data folder
// names another folder's file (the marker came along with a copied or moved folder): it is never
// touched, and every database under the data folder with the program's mark counts as left, as
// after a lost list. Once per session; BeginEngineSession then returns the databases owed.
void EngineSessionDatabaseFolder(const std::string& nativeFolder);
// True when the session found a marker that had lost its list, or that names files outside the
// data folder that the database folder does not hold (see above): the list does not tell which
// of the folder's databases were open.
bool EngineSessionLostItsList();
// The database counts as left by a crash: its validation is owed (a database of the program that
// the lost list may have named).
void EngineDatabaseLeftUnchecked(const std::string& nativePath);
// The error (errno) of the first write of the marker that failed in this session, or of its
// making; 0 when every write went through. A failed write leaves the marker empty, so a start
// after a crash checks every database of the folder; a marker that could not be made at all
// tells the next start nothing.
int EngineSessionWriteError();
// The marker's path (native, UTF-8) of the running session; empty without one.
std::string EngineSessionMarkerPath();
// The database was validated: it no longer counts as left by a crash.
void EngineDatabaseValidated(const std::string& nativePath);
// True while a validation of the database is owed (it is listed as left by a crash).
bool EngineDatabaseOwesValidation(const std::string& nativePath);
// The clean end: the marker goes and its lock is released. Nothing happens without a session.
void EndEngineSession();
// The end of a start that found the folder in use after all (the engine said another program has
// the database open): the marker is left exactly as it is, for the program that uses it.
void AbandonEngineSession();

// What the header page of an embedded database file tells without the engine.
struct EngineFileHeader {
    bool readable = false;     // the header page of a database of the engine's on-disk structure 12
    bool programsMark = false; // the automatic sweep switched off: a database the program made or
                               // brought up to date
    CString reason;            // why it is not readable
};
EngineFileHeader ReadEngineFileHeader(const std::string& nativePath);
// The regular files "*.FDB" (any case) under the folder, links not followed, that are databases
// with the program's mark, absolute.
std::vector<std::string> MarkedDatabasesUnder(const std::string& folder);

// True when the engine codes of a refusal say that another program has the database open (the
// engine's "already opened" by another engine instance) or holds its locks (a lock conflict).
bool IsDatabaseInUseError(const std::vector<int>& engineCodes);
// What a validation found: nothing, or only what the engine mended in place (whole); damage it
// could not mend (damaged); or no whole answer (unchecked: the engine refused or failed, or its
// report was cut short), which never counts as whole.
enum class ValidationOutcome { whole, damaged, unchecked };
// The outcome by what the validation call threw; nullptr: it ended and told nothing.
ValidationOutcome ValidationOutcomeOf(const IBPP::Exception* thrown);
// Validates the database with repair through the embedded engine's services in this process (the
// database must not be open); the engine's text in error unless whole, and inUse set when the
// engine refused because another program has the database open.
ValidationOutcome ValidateEmbeddedDatabase(const std::string& nativePath, CString& error,
                                           bool* inUse = nullptr);
// Rebuilds the indexes that the engine's online validation finds damaged (an index holds nothing
// but what its table's rows give it, so a rebuild loses nothing; the database must be one that no
// other program holds, as after a validation with repair). The number rebuilt, 0 when none was
// found damaged; -1 with the engine's text in error when the check or a rebuild failed.
int RebuildDamagedIndexes(const std::string& nativePath, CString& error);
// The names of the damaged indexes in the report of an online validation, each once.
std::vector<std::string> DamagedIndexesOfReport(const std::vector<std::string>& report);
// Switches the engine's automatic sweep of the database off (server empty: embedded).
bool SwitchAutomaticSweepOff(const CString& server, const CString& user, const CString& password,
                             const CString& databaseFile, CString& error);
// Finishes a database built with forced writes off: the engine's automatic sweep off, forced
// writes on (server empty: embedded).
bool FinishBuiltDatabase(const CString& server, const CString& user, const CString& password,
                         const CString& databaseFile, CString& error);
// How far the oldest interesting transaction lags the next one; -1 with the engine's text in
// error when the database cannot be read.
long TransactionGap(const CString& server, const CString& user, const CString& password,
                    const CString& databaseFile, CString& error);
// Sweeps the database unless a validation of it is owed (then false, error empty).
bool SweepDatabase(const CString& server, const CString& user, const CString& password,
                   const CString& databaseFile, CString& error);

} // namespace QuorvelUniDLL
