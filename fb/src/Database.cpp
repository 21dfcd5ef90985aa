// Databases: attach, detach and create through the embedded engine or a server.
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "FbInternal.h"
#include "plat/cstring.h"

namespace IBPP {
namespace detail {

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void DpbInt(ParamBuffer& dpb, unsigned char tag, uint32_t value) {
    dpb.Byte(tag);
    dpb.Byte(4);
    for (int i = 0; i < 4; ++i)
        dpb.Byte(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}

struct CreateOptions {
    uint32_t pageSize = 0;
    std::string charset;
    bool forcedWritesOff = false;
};

// Reads "PAGE_SIZE = n", "DEFAULT CHARACTER SET name" and "FORCED WRITES OFF" from the create
// parameters.
CreateOptions ParseCreateParams(const std::string& params) {
    std::string spaced;
    for (char c : params) {
        if (c == '=')
            spaced += " = ";
        else
            spaced += c;
    }
    std::istringstream in(spaced);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    CreateOptions options;
    for (size_t i = 0; i < words.size();) {
        std::string w = Upper(words[i]);
        if (w == "PAGE_SIZE") {
            ++i;
            if (i < words.size() && words[i] == "=")
                ++i;
            char* end = nullptr;
            long size = i < words.size() ? std::strtol(words[i].c_str(), &end, 10) : 0;
            if (size <= 0 || !end || *end)
                ThrowLogic("Database::Create", "bad PAGE_SIZE in \"" + params + "\"");
            options.pageSize = static_cast<uint32_t>(size);
            ++i;
        } else if (w == "DEFAULT" && i + 3 < words.size() && Upper(words[i + 1]) == "CHARACTER" &&
                   Upper(words[i + 2]) == "SET") {
            options.charset = words[i + 3];
            i += 4;
        } else if (w == "FORCED" && i + 2 < words.size() && Upper(words[i + 1]) == "WRITES" &&
                   Upper(words[i + 2]) == "OFF") {
            options.forcedWritesOff = true;
            i += 3;
        } else {
            ThrowLogic("Database::Create", "unknown create parameter \"" + words[i] + "\"");
        }
    }
    return options;
}

// Attachments of this process not yet detached (databases and service managers), and detaches
// that failed.
std::atomic<int> gAttached{0};
std::atomic<int> gFailedDetaches{0};

// The databases of this process that exist, for DetachIdleDatabases.
std::mutex gDatabasesMutex;
std::set<DatabaseImpl*> gDatabases;

std::mutex gObserverMutex;
std::function<void(const std::string&)> gEmbeddedObserver;

// Tells the observer that the embedded engine of this process is about to open the file.
void NoteEmbeddedAttach(const std::string& server, const std::string& utf8Name) {
    if (!server.empty())
        return;
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(gObserverMutex);
        observer = gEmbeddedObserver;
    }
    if (observer)
        observer(utf8Name);
}

} // namespace

DatabaseImpl::DatabaseImpl(std::string server, std::string database, std::string user, std::string password,
                           std::string role, std::string charset, std::string createParams)
    : server_(std::move(server)), database_(std::move(database)), user_(std::move(user)),
      password_(std::move(password)), role_(std::move(role)), charset_(std::move(charset)),
      createParams_(std::move(createParams)) {
    std::lock_guard<std::mutex> lock(gDatabasesMutex);
    gDatabases.insert(this);
}

DatabaseImpl::~DatabaseImpl() {
    {
        std::lock_guard<std::mutex> lock(gDatabasesMutex);
        gDatabases.erase(this);
    }
    try {
        Disconnect();
    } catch (const Exception&) {
        // A destructor has nobody to tell; the attachment is gone either way.
    }
}

std::string DatabaseImpl::AttachName() const {
    // Our texts are code page 1250; the engine takes names as UTF-8 (see Dpb).
    std::string name = server_.empty() ? database_ : server_ + ":" + database_;
    return plat::Cp1250ToUtf8(name);
}

ParamBuffer DatabaseImpl::Dpb(bool create, int dialect) const {
    const char* context = create ? "Database::Create" : "Database::Connect";
    ParamBuffer dpb;
    dpb.Byte(isc_dpb_version1);
    // File name, login and role go as UTF-8, whatever the process locale is; without this
    // the client converts them from the locale's character set and refuses Czech letters.
    dpb.String8(isc_dpb_utf8_filename, "", context);
    bool embedded = server_.empty();
    std::string user = user_.empty() && embedded ? EMBEDDED_USER : user_;
    if (!user.empty())
        dpb.String8(isc_dpb_user_name, plat::Cp1250ToUtf8(user), context);
    if (!password_.empty())
        dpb.String8(isc_dpb_password, plat::Cp1250ToUtf8(password_), context);
    if (!charset_.empty())
        dpb.String8(isc_dpb_lc_ctype, charset_, context);
    if (!role_.empty())
        dpb.String8(isc_dpb_sql_role_name, plat::Cp1250ToUtf8(role_), context);
    // Without it a plain path may be served by a running local server instead of this process.
    if (embedded)
        dpb.String8(isc_dpb_config, EMBEDDED_CONFIG, context);
    if (create) {
        CreateOptions options = ParseCreateParams(createParams_);
        if (options.pageSize)
            DpbInt(dpb, isc_dpb_page_size, options.pageSize);
        if (!options.charset.empty())
            dpb.String8(isc_dpb_set_db_charset, options.charset, context);
        DpbInt(dpb, isc_dpb_sql_dialect, static_cast<uint32_t>(dialect));
        if (options.forcedWritesOff)
            DpbInt(dpb, isc_dpb_force_write, 0);
    }
    return dpb;
}

void DatabaseImpl::Attach(bool create, int dialect) {
    const char* context = create ? "Database::Create" : "Database::Connect";
    ParamBuffer dpb = Dpb(create, dialect);
    std::string name = AttachName();
    NoteEmbeddedAttach(server_, name);
    // The call's results live with the call: an attach that does not answer outlives this frame.
    struct Call {
        ISC_STATUS_ARRAY status{};
        isc_db_handle handle = 0;
    };
    auto call = std::make_shared<Call>();
    const bool answered = AttachWithinBound(
        server_.empty(),
        [call, create, name, dpb] {
            if (create)
                isc_create_database(call->status, 0, name.c_str(), &call->handle, dpb.Size(), dpb.Data(), 0);
            else
                isc_attach_database(call->status, 0, name.c_str(), &call->handle, dpb.Size(), dpb.Data());
        },
        [call] {
            ISC_STATUS_ARRAY status;
            if (call->handle)
                isc_detach_database(status, &call->handle);
        });
    if (!answered)
        throw NoAnswer(context, NoAnswerText(server_.empty(), server_, database_));
    handle_ = call->status[0] == 1 && call->status[1] ? 0 : call->handle;
    Check(call->status, context);
    NoteAttached();
}

void DatabaseImpl::Connect() {
    if (handle_)
        return;
    if (database_.empty())
        ThrowLogic("Database::Connect", "no database file given");
    Attach(false, 3);
}

void DatabaseImpl::Create(int dialect) {
    if (handle_)
        ThrowLogic("Database::Create", "the database is connected");
    if (database_.empty())
        ThrowLogic("Database::Create", "no database file given");
    Attach(true, dialect);
}

bool DatabaseImpl::TransactionRunning() const {
    for (const TransactionImpl* t : transactions_)
        if (t->Started())
            return true;
    return false;
}

void DatabaseImpl::ForgetChildren() {
    // Copies: Abandon may make a child leave the set.
    auto statements = statements_;
    for (StatementImpl* s : statements)
        s->Abandon();
    auto transactions = transactions_;
    for (TransactionImpl* t : transactions)
        t->Abandon();
}

void DatabaseImpl::Disconnect() {
    if (!handle_)
        return;
    ForgetChildren();
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &handle_);
    // A failed detach (a lost server) leaves nothing usable behind.
    handle_ = 0;
    NoteDetached(status[0] == 1 && status[1]);
    Check(status, "Database::Disconnect");
}

void DatabaseImpl::Drop() {
    if (!handle_)
        ThrowLogic("Database::Drop", "the database is not connected");
    ForgetChildren();
    ISC_STATUS_ARRAY status;
    isc_drop_database(status, &handle_);
    if (status[0] == 1 && status[1])
        Check(status, "Database::Drop");
    handle_ = 0;
    NoteDetached(false);
}

void NoteAttached() {
    ++gAttached;
}

void NoteDetached(bool failed) {
    --gAttached;
    if (failed)
        ++gFailedDetaches;
}

} // namespace detail

void SetEmbeddedAttachObserver(std::function<void(const std::string& utf8Path)> observer) {
    std::lock_guard<std::mutex> lock(detail::gObserverMutex);
    detail::gEmbeddedObserver = std::move(observer);
}

bool EveryDatabaseDetached() {
    return detail::gAttached == 0 && detail::gFailedDetaches == 0;
}

void DetachIdleDatabases() {
    std::lock_guard<std::mutex> lock(detail::gDatabasesMutex);
    for (detail::DatabaseImpl* database : detail::gDatabases) {
        try {
            database->Disconnect();
        } catch (const Exception&) {
            // The attachment is forgotten either way; a failed detach stays counted.
        }
    }
}

namespace {

// Refuses the library's shutdown on a signal; every other shutdown (the process's exit) goes on.
int RefuseShutdownOnSignal(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

bool LeaveEndSignalsToProcess() {
    detail::NoteEngineUse();
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, RefuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    return !(status[0] == 1 && status[1]);
}

Database DatabaseFactory(const std::string& server, const std::string& database, const std::string& user,
                         const std::string& password, const std::string& role, const std::string& charset,
                         const std::string& createParams) {
    return std::make_shared<detail::DatabaseImpl>(server, database, user, password, role, charset,
                                                  createParams);
}

} // namespace IBPP
