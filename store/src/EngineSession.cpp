// The embedded engine's session marker, validation after a crash and the sweep when due.
#include "store/EngineSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>

#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/folderlock.h"
#include "store/EnginePath.h"

namespace QuorvelUniDLL {

namespace {

namespace fs = std::filesystem;

struct Session {
    std::mutex mutex;
    bool begun = false; // this process holds the folder's marker (it may lack the file)
    int fd = -1;
    bool tookFolderLock = false; // taken by the session (no start took it), released at its end
    std::string path;
    std::set<std::string> left;     // listed by an earlier program, validation owed
    std::set<std::string> unknown;  // listed, but no file here: kept as they were listed
    // Listed by absolute path outside the data folder: the databases of a database folder that
    // lies elsewhere, or, in a marker the folder brought along when it was copied or moved, the
    // files of the folder it came from. Never validated unless the settings' database folder holds
    // them (EngineSessionDatabaseFolder); the rest is kept until the clean end.
    std::set<std::string> outside;
    bool outsideSettled = false;
    std::string folder;             // the data folder, as the marker's lines are relative to it
    bool created = false;           // the marker was made by this session
    bool lostList = false;          // the marker found had lost its list
    int writeError = 0;             // the first failed write (or making) of the marker
    std::set<std::string> attached; // opened by this process
};

Session& TheSession() {
    static auto* session = new Session;
    return *session;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The path relative to the folder when it lies under it (as given, or with links resolved);
// empty when it does not.
std::string RelativeTo(const std::string& folder, const std::string& path) {
    if (folder.empty())
        return std::string();
    if (path.rfind(folder + "/", 0) == 0)
        return path.substr(folder.size() + 1);
    std::error_code ec;
    const std::string canonicalFolder = fs::weakly_canonical(fs::path(folder), ec).string();
    if (ec)
        return std::string();
    const std::string canonicalPath = fs::weakly_canonical(fs::path(path), ec).string();
    if (ec || canonicalPath.rfind(canonicalFolder + "/", 0) != 0)
        return std::string();
    return canonicalPath.substr(canonicalFolder.size() + 1);
}

// A database's line in the marker: relative to the data folder when it lies in it, so that a
// copy or a move of the folder names its own files; absolute when it lies elsewhere.
std::string MarkerLine(const Session& s, const std::string& path) {
    const std::string relative = RelativeTo(s.folder, path);
    return relative.empty() ? path : relative;
}

// The marker's lines: the files left by an earlier program, those this process opened and those
// it does not find, each once.
std::string ListText(const Session& s) {
    std::set<std::string> all;
    for (const std::set<std::string>* set : {&s.left, &s.attached, &s.unknown})
        for (const std::string& path : *set)
            all.insert(MarkerLine(s, path));
    all.insert(s.outside.begin(), s.outside.end());
    std::string text;
    for (const std::string& line : all)
        text += line + "\n";
    return text;
}

// Sorts a listed database (absolute, native) found or not: to be validated, forgotten (gone from
// a folder of the program: renamed or removed since) or kept as listed. True when forgotten.
bool SortListed(Session& s, const std::string& path) {
    struct stat st;
    const bool found = ::stat(path.c_str(), &st) == 0;
    const bool missing = !found && errno == ENOENT;
    if (found && S_ISREG(st.st_mode))
        s.left.insert(path);
    else if (missing)
        return true;
    else
        s.unknown.insert(path);
    return false;
}

// Writes the marker's whole list in place and makes it durable before the engine opens anything.
// A list that does not go whole onto the disk (a full disk) leaves the marker empty: an empty
// marker makes a start after a crash check every database of the folder, where a part of the
// list would hide the others.
void WriteList(Session& s) {
    if (s.fd < 0)
        return;
    const std::string text = ListText(s);
    const ssize_t written = ::pwrite(s.fd, text.data(), text.size(), 0);
    int error = written < 0 ? errno : ENOSPC;
    if (written == static_cast<ssize_t>(text.size())) {
        if (::ftruncate(s.fd, static_cast<off_t>(text.size())) == 0 && ::fdatasync(s.fd) == 0)
            return;
        error = errno;
    }
    if (::ftruncate(s.fd, 0) == 0)
        ::fdatasync(s.fd);
    if (s.writeError == 0)
        s.writeError = error;
}

void NoteAttach(const std::string& utf8Path) {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string path = Absolute(utf8Path);
    if (s.fd < 0 || !s.attached.insert(path).second || s.left.count(path))
        return; // listed already
    WriteList(s);
}

// Runs the action on a service of the server (empty: the embedded engine in this process); false
// with the engine's text in error.
bool RunService(const CString& server, const CString& user, const CString& password, CString& error,
                const std::function<void(IBPP::IService&)>& action) {
    try {
        IBPP::Service service = IBPP::ServiceFactory(server.str(), user.str(), password.str());
        service->Connect();
        action(*service);
        service->Disconnect();
        return true;
    } catch (const IBPP::Exception& e) {
        error = e.ErrorMessage();
        return false;
    }
}

} // namespace

std::vector<std::string> BeginEngineSession() {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.begun)
        return {s.left.begin(), s.left.end()};
    // The marker is this program's while it holds the data folder: the start took the folder's
    // lock, or the session takes it now. A folder that another program holds leaves its marker to it.
    const std::string folder = plat::DataFolder();
    plat::FolderLock& folderLock = plat::ProcessFolderLock();
    const bool tookFolderLock =
        !folderLock.Holds(folder) && folderLock.Take(folder) == plat::FolderLock::Result::held;
    if (!folderLock.Holds(folder) && !tookFolderLock)
        return {};
    s.begun = true;
    s.tookFolderLock = tookFolderLock;
    s.lostList = false;
    s.writeError = 0;
    s.folder = folder;
    s.outside.clear();
    s.outsideSettled = false;
    s.path = folder + "/" + ENGINE_SESSION_MARKER;
    int fd = ::open(s.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    s.created = fd >= 0;
    const bool there = fd >= 0 || errno == EEXIST;
    if (fd < 0 && there)
        fd = ::open(s.path.c_str(), O_RDWR | O_CLOEXEC);
    s.fd = fd;
    std::string text;
    bool readWhole = fd >= 0;
    if (fd < 0) {
        s.writeError = errno;
    } else {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        readWhole = n == 0;
    }
    // A marker found without its whole list: its program could not write it, or was killed while
    // it wrote. Whatever it opened may be any database of the folder.
    s.lostList = there && !s.created && (!readWhole || text.empty() || text.back() != '\n');
    // A line names a file of this folder relative to it; an older program wrote absolute paths,
    // which name this folder's files only while they lie under it. A line that leads out of the
    // folder is never one of its files.
    std::istringstream lines(s.lostList ? std::string() : text);
    bool forgot = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        const std::string path =
            line[0] == '/' ? line : (fs::path(folder) / fs::path(line)).lexically_normal().string();
        if (RelativeTo(folder, path).empty() || path.find("/../") != std::string::npos)
            s.outside.insert(line);
        else
            forgot = SortListed(s, path) || forgot;
    }
    if (s.lostList)
        for (const std::string& database : MarkedDatabasesUnder(folder))
            s.left.insert(database);
    s.attached.clear();
    // Nothing else is written until an attachment is noted, and no line of another folder is
    // dropped: the marker may be that of a program running on this folder through another mount,
    // which the folder's lock does not reach (its files are not found under this mount's paths).
    // A file of this folder that is gone was renamed or removed by the program that listed it (a
    // killed first start's database under its temporary name, ".FDB.new"), never while open.
    // A lost list is written anew as the databases now owed.
    if (forgot || s.lostList)
        WriteList(s);
    IBPP::SetEmbeddedAttachObserver(NoteAttach);
    return {s.left.begin(), s.left.end()};
}

bool EngineSessionLostItsList() {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.begun && (s.lostList || !s.outside.empty());
}

void EngineSessionDatabaseFolder(const std::string& nativeFolder) {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.begun || s.outsideSettled)
        return;
    s.outsideSettled = true;
    const std::string databaseFolder = Absolute(nativeFolder);
    for (auto it = s.outside.begin(); it != s.outside.end();) {
        if (!nativeFolder.empty() && it->find("/../") == std::string::npos &&
            !RelativeTo(databaseFolder, *it).empty()) {
            SortListed(s, *it);
            it = s.outside.erase(it);
        } else {
            ++it;
        }
    }
    // What is left names another folder's files: which of this folder's databases its program had
    // open is not told, so every one of them is checked, as after a marker that lost its list.
    if (!s.outside.empty() && !s.lostList)
        for (const std::string& database : MarkedDatabasesUnder(s.folder))
            s.left.insert(database);
}

void EngineDatabaseLeftUnchecked(const std::string& nativePath) {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.begun && s.left.insert(Absolute(nativePath)).second)
        WriteList(s);
}

int EngineSessionWriteError() {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.begun ? s.writeError : 0;
}

std::string EngineSessionMarkerPath() {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.begun ? s.path : std::string();
}

void EngineDatabaseValidated(const std::string& nativePath) {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.begun && s.left.erase(Absolute(nativePath)))
        WriteList(s);
}

bool EngineDatabaseOwesValidation(const std::string& nativePath) {
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.left.count(Absolute(nativePath)) > 0;
}

namespace {

// Closes the marker and gives up the folder's lock when the session took it.
void CloseSession(Session& s) {
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.begun = false;
    s.left.clear();
    s.attached.clear();
    s.unknown.clear();
    s.outside.clear();
    if (s.tookFolderLock)
        plat::ProcessFolderLock().Release();
    s.tookFolderLock = false;
}

} // namespace

void EndEngineSession() {
    IBPP::SetEmbeddedAttachObserver(nullptr);
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.begun)
        return;
    // A database whose validation is still owed stays listed for the next start, and so do the
    // lines of databases this program could not find (another mount's program may own them). The
    // lines of another folder's files go: this folder's own were checked.
    if (s.outsideSettled)
        s.outside.clear();
    if (s.left.empty() && s.unknown.empty() && s.outside.empty()) {
        if (s.fd >= 0)
            ::unlink(s.path.c_str());
    } else {
        s.attached.clear();
        WriteList(s);
    }
    CloseSession(s);
}

void AbandonEngineSession() {
    IBPP::SetEmbeddedAttachObserver(nullptr);
    Session& s = TheSession();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.begun)
        return;
    // A marker that this session made lists only its own attempts.
    if (s.created && s.fd >= 0)
        ::unlink(s.path.c_str());
    CloseSession(s);
}

namespace {

uint32_t Little(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

EngineFileHeader ReadEngineFileHeader(const std::string& nativePath) {
    // The header page of the engine's on-disk structure 12 (Firebird 3): page type 1, the page
    // size at 16, the structure's version at 18 (its top bit marks Firebird), the end of the
    // header's tagged entries at 66, the entries from 132 (tag, length, value).
    const int kHeaderPageType = 1, kOds = 12, kEntriesStart = 132, kSweepIntervalTag = 4, kEndTag = 0;
    EngineFileHeader header;
    unsigned char page[1024] = {};
    std::ifstream in(nativePath, std::ios::binary);
    in.read(reinterpret_cast<char*>(page), sizeof page);
    const uint32_t pageSize = Little(page + 16, 2);
    const uint32_t ods = Little(page + 18, 2) & 0x7fff;
    if (in.gcount() < static_cast<std::streamsize>(sizeof page) || page[0] != kHeaderPageType ||
        (pageSize != 1024 && pageSize != 2048 && pageSize != 4096 && pageSize != 8192 && pageSize != 16384 &&
         pageSize != 32768)) {
        header.reason = "soubor nezačíná hlavičkou databáze Firebird";
        return header;
    }
    if (ods != kOds) {
        header.reason.Format("databáze má strukturu verze %u, tento program otevírá jen verzi %d (Firebird 3)",
                             ods, kOds);
        return header;
    }
    header.readable = true;
    const uint32_t end = std::min<uint32_t>(Little(page + 66, 2), sizeof page);
    for (uint32_t p = kEntriesStart; p + 2 <= end && page[p] != kEndTag; p += 2u + page[p + 1]) {
        if (page[p] == kSweepIntervalTag && page[p + 1] == 4 && p + 6 <= end)
            header.programsMark = Little(page + p + 2, 4) == 0;
    }
    return header;
}

std::vector<std::string> MarkedDatabasesUnder(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The program names its databases "*.FDB"; a file of another name is a copy or a file
        // being made, never attached under that name.
        std::string extension = it->path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension != ".FDB" || it->is_symlink(ec) || !it->is_regular_file(ec))
            continue;
        const std::string path = Absolute(it->path().string());
        const EngineFileHeader header = ReadEngineFileHeader(path);
        if (header.readable && header.programsMark)
            found.push_back(path);
    }
    return found;
}

bool IsDatabaseInUseError(const std::vector<int>& engineCodes) {
    for (int code : engineCodes)
        switch (code) {
        case 335545107: // isc_already_opened: another engine instance has the file open
        case 335544345: // isc_lock_conflict
        case 335544510: // isc_lock_timeout
            return true;
        default:
            break;
        }
    return false;
}

ValidationOutcome ValidationOutcomeOf(const IBPP::Exception* thrown) {
    if (!thrown)
        return ValidationOutcome::whole;
    const auto* engine = dynamic_cast<const IBPP::SQLException*>(thrown);
    if (!engine)
        return ValidationOutcome::unchecked; // the call failed on this side: nothing was told
    // The engine ends a validation that found anything with its summary: a heading, then one line
    // per kind with its count ("Number of pointer page warnings : 2"). Warnings are what it mended
    // (after a crash: pages whose flags were wrong); errors are damage it could not mend. Anything
    // else is a refusal or a failure of the check.
    std::istringstream lines(engine->EngineMessage());
    bool summary = false, counts = false, errors = false;
    for (std::string line; std::getline(lines, line);) {
        summary = summary || line.find("Summary of validation errors") != std::string::npos;
        if (line.find("Number of") != std::string::npos) {
            counts = true;
            errors = errors || line.find(" errors") != std::string::npos;
        }
    }
    if (!summary)
        return ValidationOutcome::unchecked;
    if (errors)
        return ValidationOutcome::damaged;
    // A heading without a count was cut short: what followed it is unknown.
    return counts ? ValidationOutcome::whole : ValidationOutcome::unchecked;
}

ValidationOutcome ValidateEmbeddedDatabase(const std::string& nativePath, CString& error, bool* inUse) {
    if (inUse)
        *inUse = false;
    try {
        IBPP::Service service = IBPP::ServiceFactory("", "", "");
        service->Connect();
        service->Validate(plat::FromUtf8(nativePath).str());
        service->Disconnect();
        return ValidationOutcome::whole;
    } catch (const IBPP::Exception& e) {
        const ValidationOutcome outcome = ValidationOutcomeOf(&e);
        if (outcome != ValidationOutcome::whole)
            error = e.ErrorMessage();
        const auto* engine = dynamic_cast<const IBPP::SQLException*>(&e);
        if (inUse && engine)
            *inUse = IsDatabaseInUseError(engine->EngineCodes());
        return outcome;
    }
}

std::vector<std::string> DamagedIndexesOfReport(const std::vector<std::string>& report) {
    // The report names each index it walks ("19:19:55.79 Index 1 (RDB$PRIMARY1)") and puts the
    // errors it finds in it on the lines that follow ("... Error: Index 1 is corrupt on page 250").
    std::vector<std::string> damaged;
    std::string current;
    for (const std::string& line : report) {
        if (line.find("Error:") != std::string::npos) {
            if (!current.empty() && std::find(damaged.begin(), damaged.end(), current) == damaged.end())
                damaged.push_back(current);
            continue;
        }
        const size_t index = line.find(" Index ");
        const size_t open = line.find('(', index == std::string::npos ? 0 : index);
        const size_t close = line.rfind(')');
        if (index != std::string::npos && open != std::string::npos && close != std::string::npos &&
            close > open + 1)
            current = line.substr(open + 1, close - open - 1);
        else if (line.find(" Relation ") != std::string::npos)
            current.clear();
    }
    return damaged;
}

int RebuildDamagedIndexes(const std::string& nativePath, CString& error) {
    const std::string path = plat::FromUtf8(nativePath).str();
    std::vector<std::string> damaged;
    if (!RunService("", "", "", error, [&](IBPP::IService& service) {
            service.ValidateOnline(path);
            damaged = DamagedIndexesOfReport(service.Output());
        }))
        return -1;
    if (damaged.empty())
        return 0;
    try {
        IBPP::Database db = IBPP::DatabaseFactory("", path, "SYSDBA", "", "", "WIN1250", "");
        db->Connect();
        for (const std::string& name : damaged) {
            // Setting an active index active builds it again from its table's rows; it works on
            // the indexes of keys and constraints too.
            std::string quoted;
            for (char c : name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr);
            st->ExecuteImmediate("ALTER INDEX \"" + quoted + "\" ACTIVE");
            st.reset();
            tr->Commit();
        }
        db->Disconnect();
    } catch (const IBPP::Exception& e) {
        error = e.ErrorMessage();
        return -1;
    }
    return static_cast<int>(damaged.size());
}

bool SwitchAutomaticSweepOff(const CString& server, const CString& user, const CString& password,
                             const CString& databaseFile, CString& error) {
    return RunService(server, user, password, error, [&](IBPP::IService& service) {
        service.SetSweepInterval(EngineDatabasePath(server, databaseFile).str(), 0);
    });
}

bool FinishBuiltDatabase(const CString& server, const CString& user, const CString& password,
                         const CString& databaseFile, CString& error) {
    return RunService(server, user, password, error, [&](IBPP::IService& service) {
        const std::string path = EngineDatabasePath(server, databaseFile).str();
        service.SetSweepInterval(path, 0);
        service.SetSyncWrite(path, true);
    });
}

long TransactionGap(const CString& server, const CString& user, const CString& password,
                    const CString& databaseFile, CString& error) {
    const bool embedded = server.IsEmpty();
    try {
        IBPP::Database db = IBPP::DatabaseFactory(
            server.str(), EngineDatabasePath(server, databaseFile).str(), embedded ? "" : user.str(),
            embedded ? "" : password.str(), "", "WIN1250", "");
        db->Connect();
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Execute("SELECT MON$NEXT_TRANSACTION - MON$OLDEST_TRANSACTION FROM MON$DATABASE");
        int64_t gap = 0;
        if (st->Fetch())
            st->Get(1, gap);
        tr->Commit();
        db->Disconnect();
        return static_cast<long>(gap);
    } catch (const IBPP::Exception& e) {
        error = e.ErrorMessage();
        return -1;
    }
}

bool SweepDatabase(const CString& server, const CString& user, const CString& password,
                   const CString& databaseFile, CString& error) {
    const CString enginePath = EngineDatabasePath(server, databaseFile);
    if (server.IsEmpty() && EngineDatabaseOwesValidation(plat::Cp1250ToUtf8(enginePath.str())))
        return false;
    return RunService(server, user, password, error,
                      [&](IBPP::IService& service) { service.Sweep(enginePath.str()); });
}

} // namespace QuorvelUniDLL
