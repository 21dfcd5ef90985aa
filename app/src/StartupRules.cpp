// The window-free rules of the start-up.
#include "app/StartupRules.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "app/CompanyDatabase.h"
#include "plat/files.h"
#include "plat/folderlock.h"
#include "store/EngineLockFolder.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"
#include "store/TextHelpers.h"
#include "ui/Resources.h"

namespace QuorvelUniDLL {

// All three station files must exist for the remote name; if one is missing, the ordinary settings
// file is used.
CString SettingsFileName() {
    const bool remote = StationFileExists(REMOTE_INSTALL_FILE) && StationFileExists(STATION_REMOTE_USER) &&
                        StationFileExists(STATION_REMOTE_PASSWORD);
    return remote ? GLOB_PARAM_REMOTE_FILE : GLOB_PARAM_FILE;
}

// Writes the first company, its database file and the folder named in the install file into
// records 0, 1 and 2 of the settings, saves them, then overwrites the install file with the done
// mark. Later starts find the mark and return notNeeded.
RemoteCompletion CompleteRemoteInstallation(QuorvelDw& settings) {
    if (!StationFileExists(REMOTE_INSTALL_FILE))
        return RemoteCompletion::notNeeded;
    const CString path = StationFilePath(REMOTE_INSTALL_FILE);
    const CString text = ReadTextFile(path);
    if (text == REMOTE_INSTALL_DONE)
        return RemoteCompletion::notNeeded;
    // Checked before anything is changed, since the loop below sets records 0 to 2 and adds none.
    if (settings.recordCount < 3)
        return RemoteCompletion::failed;
    // The folder is the first line of the install file, or the whole text when it has no line
    // break.
    const int lineEnd = text.Find('\n');
    const CString folder = lineEnd < 0 ? text : text.Left(lineEnd);
    // The null entry stands for the folder, which is known only at run time; the loop puts it into
    // record 2.
    const char* const values[] = {FIRST_COMPANY_NAME, FIRST_DATABASE_FILE, nullptr};
    for (int record = 0; record < 3; ++record) {
        settings.currentPosition = record;
        settings.SetCurrentRecordTexts({values[record] ? CString(values[record]) : folder}, {0});
    }
    // The mark follows only a settings file that holds the records, so a failed save repeats the step.
    if (QuorvelDw::SaveThreadProc(settings.PrepareSave()) != 0)
        return RemoteCompletion::failed;
    // When the mark cannot be written the step counts as failed, although the settings are already
    // saved.
    return WriteTextFile(path, REMOTE_INSTALL_DONE) == 0 ? RemoteCompletion::done : RemoteCompletion::failed;
}

bool IsLocalServer(const CString& server) {
    // The loopback names, alone or with the server's port ("127.0.0.1/3051"), name this station.
    const int slash = server.Find('/');
    const CString host = slash < 0 ? server : server.Left(slash);
    return server.IsEmpty() || host == "localhost" || host == "127.0.0.1";
}

// A positive remoteFiles decides first, whatever the server is; the server's name is shown only
// when it is not this station.
CString DataCaption(const CString& company, const CString& server, int remoteFiles) {
    CString caption;
    if (remoteFiles > 0)
        caption.Format("Online %s", company.GetString());
    else if (IsLocalServer(server))
        caption.Format("Data: %s", company.GetString());
    else
        caption.Format("Data: %s na %s", company.GetString(), server.GetString());
    return caption;
}

CString SignedInCaption(const CString& caption, const CString& user) {
    return caption + ", přihlášen: " + user;
}

// Makes one folder name out of a company name, so that it can neither add a path level nor climb
// to the parent. "A/B" becomes "A_B" and ".." becomes "._".
CString SafeFolderName(const CString& companyName) {
    std::string name = companyName.str();
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The previous character is read after its own replacement, so in "..." only the second
        // dot changes, giving "._.", which no longer holds two dots in a row.
        if (c == '\\' || c == '/' || c == ':' || (c == '.' && i > 0 && name[i - 1] == '.'))
            name[i] = '_';
    }
    // An empty name or "." would point at the Data folder itself.
    if (name.empty() || name == ".")
        name = "_";
    return CString(name.c_str());
}

// The closing backslash is part of the result, so a file name can be appended directly.
CString LocalDataFolderFor(const CString& companyName) {
    return "Data\\" + SafeFolderName(companyName) + "\\";
}

// The texts carry no full stop; FolderProblem adds it. Codes without a text here fall back to the
// system's own message.
CString FileErrorReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "přístup byl odepřen";
    case EROFS:
        return "systém souborů je jen pro čtení";
    case ENOTDIR:
        return "část cesty není složka";
    case ENOENT:
        return "cesta neexistuje";
    case ENOSPC:
    case EDQUOT:
        return "na disku není místo";
    default:
        return CString(std::strerror(error));
    }
}

namespace {

// The holder in the box: " (name, proces pid, pracovní složka folder)".
CString HolderText(const plat::FileHolder& holder) {
    CString text;
    text.Format(" (%s, proces %d", plat::FromUtf8(holder.program).GetString(), holder.pid);
    if (!holder.folder.empty())
        text += ", pracovní složka " + plat::FromUtf8(holder.folder);
    return text + ")";
}

// The format must hold exactly two %s, the folder first and the reason second. The exit code is 1,
// so the start ends with this text.
StartProblem FolderProblem(const char* format, const std::string& folder, int error) {
    StartProblem problem{1, CString()};
    problem.text.Format(format, plat::FromUtf8(folder).GetString(),
                        (FileErrorReason(error) + ".").GetString());
    return problem;
}

// Holds the data folder for this process through the process's folder lock, which writes nothing
// into the folder but its empty lock file, and which the kernel releases when the process ends,
// however it ends. A folder another running program holds gives the problem that says so
// (status 1). The process holds one folder at a time; a folder whose lock the system cannot take
// is used without it, and the notice says so.
StartProblem HoldDataFolder(const std::string& folder) {
    const plat::FolderLock::Result result = plat::ProcessFolderLock().Take(folder);
    if (result == plat::FolderLock::Result::inUse)
        return FolderInUseProblem(folder);
    // From here the start goes on: an unavailable lock sets only the notice and leaves the exit
    // code alone, which PrepareProgramStart tests.
    StartProblem problem;
    if (result == plat::FolderLock::Result::unavailable)
        problem.notice.Format("Datovou složku %s nelze zamknout: soubor zámku %s v ní nelze vytvořit ani "
                              "otevřít, nebo systém souborů zámky nepodporuje. Program pokračuje bez "
                              "zámku; nespouštějte proto nad touto složkou současně jiný program.",
                              plat::FromUtf8(folder).GetString(), plat::FOLDER_LOCK_FILE);
    return problem;
}

} // namespace

StartProblem FolderInUseProblem(const std::string& folder) {
    StartProblem problem{1, CString(), "Poradce"};
    problem.text.Format("Datovou složku %s už používá jiný spuštěný program.",
                        plat::FromUtf8(folder).GetString());
    return problem;
}

// Chooses between three texts: the data folder is in use, a database inside it is held by other
// programs only, or a database outside it is held.
StartProblem DatabaseInUseProblem(const std::string& dataFolder, const std::string& database,
                                  const std::vector<plat::FileHolder>& holders) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are made canonical so that links and ".." do not spoil the prefix test. The added
    // slash keeps "/data/a" from matching a file in "/data/ab".
    const std::string folder = fs::weakly_canonical(dataFolder, ec).string() + "/";
    const std::string file = fs::weakly_canonical(database, ec).string();
    StartProblem problem{1, CString(), "Poradce"};
    if (file.rfind(folder, 0) == 0) {
        // Held by processes of other programs alone (a database tool, a program that inherited the
        // file), the box names the first: no other copy of this program runs to be looked for.
        const bool otherPrograms =
            !holders.empty() && std::all_of(holders.begin(), holders.end(),
                                            [](const plat::FileHolder& h) { return h.otherProgram; });
        // An empty holder list also lands here, so holders.front() below is reached only with at
        // least one holder.
        if (!otherPrograms)
            return FolderInUseProblem(dataFolder);
        problem.text.Format("Databázi %s v datové složce %s má otevřenou jiný proces než tento program%s. "
                            "Ukončete nejdříve tento proces a program pak spusťte znovu.",
                            plat::FromUtf8(file).GetString(), plat::FromUtf8(dataFolder).GetString(),
                            HolderText(holders.front()).GetString());
        return problem;
    }
    const CString holder = holders.empty() ? CString() : HolderText(holders.front());
    problem.text.Format("Databázi %s už používá jiný spuštěný program%s.\n\nDatabáze leží ve sdílené složce "
                        "databází %s, kterou uvádí nastavení datové složky %s; datovou složku samotnou "
                        "žádný jiný program nepoužívá. Ukončete nejdříve program, který databázi používá, "
                        "a tento program pak spusťte znovu.",
                        plat::FromUtf8(file).GetString(), holder.GetString(),
                        plat::FromUtf8(fs::path(file).parent_path().string()).GetString(),
                        plat::FromUtf8(dataFolder).GetString());
    return problem;
}

// Gives the path of the first database that another process has locked, or an empty string. The
// company file is tested first, then the .FDB files beside it and those in the template's folder;
// a file listed twice is merely tested twice.
std::string DatabaseHeldElsewhere(const std::string& companyFile) {
    namespace fs = std::filesystem;
    std::vector<std::string> files{companyFile};
    const fs::path templateFolder = fs::path(plat::NativePath(TEMPLATE_DATABASE_FILE)).parent_path();
    for (const fs::path& folder : {fs::path(companyFile).parent_path(), templateFolder}) {
        // With the error code, a folder that is absent or cannot be read ends its loop without an
        // exception, and the files gathered so far are still tested.
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // The extension is raised to upper case before the comparison, so "firma.fdb" is found
            // as well as "FIRMA.FDB".
            std::string extension = it->path().extension().string();
            for (char& c : extension)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::error_code typeError;
            if (extension == ".FDB" && it->is_regular_file(typeError))
                files.push_back(it->path().string());
        }
    }
    for (const std::string& file : files)
        if (!plat::ProcessesLockingFile(file).empty())
            return file;
    return std::string();
}

// Runs the steps in a fixed order: make the folder, lock it, prove it writable, copy missing
// resources, prepare the configuration, then set the engine's lock folder. A failure before the
// copying, or in the configuration, returns a non-zero exit code; failures after the lock was
// taken release it first.
StartProblem PrepareProgramStart(const std::string& dataFolder, const std::string& programFolder) {
    if (dataFolder.empty())
        return {1, "Datovou složku nelze určit: není zadána a chybí proměnná HOME."};
    // errno is read straight after the call; another call in between could replace the reason
    // shown to the user.
    if (!plat::PrepareDataFolder(dataFolder))
        return FolderProblem("Datovou složku %s nelze vytvořit ani otevřít: %s", dataFolder, errno);
    const std::string folder = plat::DataFolder();
    // The lock comes before the probe and the copying, so a folder held by another program gets
    // neither.
    StartProblem held = HoldDataFolder(folder);
    if (held.exitCode != 0)
        return held;
    // A file of its own, removed at once: nothing else can tell that a write would fail.
    std::string probe = folder + "/.quorvel-write-XXXXXX";
    // mkstemp replaces the six X in place, so afterwards probe holds the real name that unlink
    // needs.
    const int fd = ::mkstemp(&probe[0]);
    if (fd < 0) {
        // Saved first, because releasing the lock may change errno.
        const int error = errno;
        plat::ProcessFolderLock().ReleaseAndRemoveMadeFile();
        return FolderProblem("Do datové složky %s nelze zapisovat: %s", folder, error);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    // Missing resources do not stop the start; each failed folder or file gets only a line on the
    // error output.
    for (const char* resources : RESOURCE_FOLDERS)
        if (CopyMissingResources(programFolder, folder, resources) < 0)
            std::fprintf(stderr, "quorvel: the program's folder %s lacks its files\n", resources);
    for (const char* file : RESOURCE_FILES)
        if (CopyMissingResourceFile(programFolder, folder, file) < 0)
            std::fprintf(stderr, "quorvel: the program's folder lacks %s\n", file);
    StartProblem problem;
    // On failure the explanation has been put into problem.text, so only the exit code is added.
    if (!PrepareQuorvelConf(programFolder, &problem.text)) {
        problem.exitCode = 1;
        plat::ProcessFolderLock().ReleaseAndRemoveMadeFile();
        return problem;
    }
    // The engine's lock memory is the program's own: per data folder while the folder is held.
    UseEngineLockFolder(folder, plat::ProcessFolderLock().Holds(folder));
    // This is a new object, so the warning about a folder used without its lock must be carried
    // over or it would be lost.
    problem.notice = held.notice;
    return problem;
}

} // namespace QuorvelUniDLL
