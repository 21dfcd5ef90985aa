#pragma once
// Rules of the start-up that need no window: the settings file's name, the remote installation's
// completion, the data caption and the company's data folders.
#include <string>
#include <vector>

#include "plat/cstring.h"
#include "plat/folderlock.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

class QuorvelDw;

// Settings file names: the ordinary one and the one of a remote installation.
constexpr const char GLOB_PARAM_FILE[] = "globParam.dw";
constexpr const char GLOB_PARAM_REMOTE_FILE[] = "globParOl.dw";
// The file a remote installation leaves with the database folder, and its text once completed.
constexpr const char* REMOTE_INSTALL_FILE = STATION_REMOTE_INSTALL;
constexpr const char REMOTE_INSTALL_DONE[] = "Status remote instal: OK";
// The first company and its database file.
constexpr const char FIRST_COMPANY_NAME[] = "Hlavní firma";
constexpr const char FIRST_DATABASE_FILE[] = "DATAQUORVEL.FDB";
constexpr const char FIRST_DATABASE_FOLDER[] = "C:\\DataQuorvel";

// "globParOl.dw" when "remote.dat", "rmtrsurw.dat" and "rmtqvprw.dat" all lie in the data folder
// as files, else "globParam.dw".
CString SettingsFileName();

enum class RemoteCompletion {
    notNeeded, // no "remote.dat", or it is marked done already
    done,      // records 0-2 written, the settings file saved and "remote.dat" marked
    failed,    // the settings store lacks records 0-2, or the save or the mark failed (shown)
};
// Completes a remote installation once: "remote.dat" holds the database folder as its first line;
// it goes into record 2 of the settings store with the first company and its file in records 0 and
// 1; the store is saved at once and only then "remote.dat" is marked done.
RemoteCompletion CompleteRemoteInstallation(QuorvelDw& settings);

// The program's caption.
constexpr const char PROGRAM_CAPTION[] = "Morvanika Quorvel";

// What stops the program before it starts: the exit status, the text and the caption of its box
// (exitCode 0: nothing).
struct StartProblem {
    int exitCode = 0;
    CString text;
    const char* caption = PROGRAM_CAPTION;
    // With exit status 0: what the program tells once at its start before it goes on.
    CString notice = CString();
};
// The preparation before the program starts: the data folder (absolute against the current
// folder, created 0700 when missing, entered) must be free (not held by another running program;
// this process then holds it until it ends) and writable, the missing resources are copied from
// the program's folder and the settings file is read. Stops at the first problem, which names the
// folder or file and the reason; a read-only data folder is left unchanged. The embedded engine
// gets its own lock folder (store/EngineLockFolder.h). A folder whose lock the system cannot take
// is used without it: the notice says so.
StartProblem PrepareProgramStart(const std::string& dataFolder, const std::string& programFolder);
// The reason of a failed file operation (errno) as the user reads it, without a full stop.
CString FileErrorReason(int error);
// The problem of a data folder (UTF-8) that another running program uses: status 1, "Poradce".
StartProblem FolderInUseProblem(const std::string& folder);
// The problem of a database (UTF-8 path) that another running program has open: inside the data
// folder (UTF-8) the folder's problem above, or, when every holder runs another program than this
// one, one that names the database and the first holder; elsewhere (a shared folder of databases
// the settings name) one that names the database and the first of its holders, not the data folder.
StartProblem DatabaseInUseProblem(const std::string& dataFolder, const std::string& database,
                                  const std::vector<plat::FileHolder>& holders);
// The first database that another running program holds open (its engine's lock on the file),
// native UTF-8 paths: the company database (a native path), then every other "*.FDB" of its
// folder and of the template database's folder; "" when none is held. Writes nothing.
std::string DatabaseHeldElsewhere(const std::string& companyFile);

// True for the embedded engine (empty name) and for "localhost" and "127.0.0.1" exactly, alone or
// followed by "/" and the server's port.
bool IsLocalServer(const CString& server);
// "Online %s" when remote-connection station files were loaded, "Data: %s" for a local server,
// else "Data: %s na %s" with the server.
CString DataCaption(const CString& company, const CString& server, int remoteFiles);
// The data caption naming the signed-in user: caption + ", přihlášen: " + user.
CString SignedInCaption(const CString& caption, const CString& user);

// A company name as one folder name: "\", "/" and ":" become "_", and so does the second of two
// dots, so the name can never leave the "Data" folder; an empty name becomes "_".
CString SafeFolderName(const CString& companyName);
// "Data\" + the safe folder name + "\".
CString LocalDataFolderFor(const CString& companyName);

} // namespace QuorvelUniDLL
