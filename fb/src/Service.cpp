// The services API: users of the security database, backup and restore by the engine itself,
// validation, sweep and the sweep interval.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "FbInternal.h"
#include "plat/cstring.h"

namespace IBPP {
namespace detail {

namespace {

class ServiceImpl;

// The service managers of this process that exist, for DetachIdleServices.
std::mutex gServicesMutex;
std::set<ServiceImpl*> gServices;

class ServiceImpl : public IService {
public:
    ServiceImpl(std::string server, std::string user, std::string password)
        : server_(std::move(server)), user_(std::move(user)), password_(std::move(password)) {
        std::lock_guard<std::mutex> lock(gServicesMutex);
        gServices.insert(this);
    }
    ~ServiceImpl() override {
        {
            std::lock_guard<std::mutex> lock(gServicesMutex);
            gServices.erase(this);
        }
        try {
            Disconnect();
        } catch (const Exception&) {
        }
    }

    void Connect() override {
        const char* context = "Service::Connect";
        if (handle_)
            return;
        bool embedded = server_.empty();
        std::string name = embedded ? "service_mgr" : plat::Cp1250ToUtf8(server_) + ":service_mgr";
        ParamBuffer spb;
        spb.Byte(isc_spb_version);
        spb.Byte(isc_spb_current_version);
        // Every text of this service, the requests' too, goes as UTF-8.
        spb.String8(isc_spb_utf8_filename, "", context);
        std::string user = user_.empty() && embedded ? EMBEDDED_USER : user_;
        if (!user.empty())
            spb.String8(isc_spb_user_name, plat::Cp1250ToUtf8(user), context);
        if (!password_.empty())
            spb.String8(isc_spb_password, plat::Cp1250ToUtf8(password_), context);
        if (embedded)
            spb.String8(isc_spb_config, EMBEDDED_CONFIG, context);
        // The call's results live with the call: an attach that does not answer outlives this frame.
        struct Call {
            ISC_STATUS_ARRAY status{};
            isc_svc_handle handle = 0;
        };
        auto call = std::make_shared<Call>();
        const bool answered = AttachWithinBound(
            embedded,
            [call, name, spb] {
                isc_service_attach(call->status, 0, name.c_str(), &call->handle,
                                   static_cast<unsigned short>(spb.Size()), spb.Data());
            },
            [call] {
                ISC_STATUS_ARRAY status;
                if (call->handle)
                    isc_service_detach(status, &call->handle);
            });
        if (!answered)
            throw NoAnswer(context, NoAnswerText(embedded, server_, ""));
        handle_ = call->status[0] == 1 && call->status[1] ? 0 : call->handle;
        Check(call->status, context);
        NoteAttached();
    }

    bool Connected() const override { return handle_ != 0; }

    void Disconnect() override {
        if (!handle_)
            return;
        ISC_STATUS_ARRAY status;
        isc_service_detach(status, &handle_);
        handle_ = 0;
        NoteDetached(status[0] == 1 && status[1]);
        Check(status, "Service::Disconnect");
    }

    void AddUser(const User& user) override { UserAction(isc_action_svc_add_user, user, "Service::AddUser"); }

    void ModifyUser(const User& user) override {
        UserAction(isc_action_svc_modify_user, user, "Service::ModifyUser");
    }

    void RemoveUser(const std::string& username) override {
        RunNamed(isc_action_svc_delete_user, isc_spb_sec_username, username, "Service::RemoveUser");
    }

    void Backup(const std::string& database, const std::string& backupFile, bool verbose) override {
        const char* context = "Service::Backup";
        ParamBuffer request;
        request.Byte(isc_action_svc_backup);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.String16(isc_spb_bkp_file, plat::Cp1250ToUtf8(backupFile), context);
        if (verbose)
            request.Byte(isc_spb_verbose);
        Run(request, context);
    }

    void Restore(const std::string& backupFile, const std::string& database, int pageSize,
                 bool verbose) override {
        const char* context = "Service::Restore";
        ParamBuffer request;
        request.Byte(isc_action_svc_restore);
        request.String16(isc_spb_bkp_file, plat::Cp1250ToUtf8(backupFile), context);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        // Create only: an existing file is never replaced.
        request.Int32(isc_spb_options, isc_spb_res_create);
        if (pageSize > 0)
            request.Int32(isc_spb_res_page_size, static_cast<uint32_t>(pageSize));
        if (verbose)
            request.Byte(isc_spb_verbose);
        Run(request, context);
    }

    const std::vector<std::string>& Output() const override { return output_; }

    void SetLineCallback(std::function<void(const std::string&)> callback) override {
        onLine_ = std::move(callback);
    }

    void BackupToLocalFile(const std::string& database, const std::string& localFile) override {
        const char* context = "Service::BackupToLocalFile";
        ParamBuffer request;
        request.Byte(isc_action_svc_backup);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.String16(isc_spb_bkp_file, "stdout", context);
        LocalFile file(localFile, "wb", context);
        RunStreamed(request, context, file.handle, nullptr);
        file.Close(context);
    }

    void RestoreFromLocalFile(const std::string& localFile, const std::string& database, int pageSize,
                              bool verbose) override {
        const char* context = "Service::RestoreFromLocalFile";
        ParamBuffer request;
        request.Byte(isc_action_svc_restore);
        request.String16(isc_spb_bkp_file, "stdin", context);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.Int32(isc_spb_options, isc_spb_res_create);
        if (pageSize > 0)
            request.Int32(isc_spb_res_page_size, static_cast<uint32_t>(pageSize));
        if (verbose)
            request.Byte(isc_spb_verbose);
        LocalFile file(localFile, "rb", context);
        RunStreamed(request, context, nullptr, file.handle);
    }

    void SetSweepInterval(const std::string& database, int transactions) override {
        const char* context = "Service::SetSweepInterval";
        ParamBuffer request;
        request.Byte(isc_action_svc_properties);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.Int32(isc_spb_prp_sweep_interval, static_cast<uint32_t>(transactions));
        Run(request, context);
    }

    void SetSyncWrite(const std::string& database, bool sync) override {
        const char* context = "Service::SetSyncWrite";
        ParamBuffer request;
        request.Byte(isc_action_svc_properties);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.Byte(isc_spb_prp_write_mode);
        request.Byte(sync ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
        Run(request, context);
    }

    void Validate(const std::string& database) override {
        Repair(database, isc_spb_rpr_validate_db | isc_spb_rpr_full, "Service::Validate");
    }

    void ValidateOnline(const std::string& database) override {
        RunNamed(isc_action_svc_validate, isc_spb_dbname, database, "Service::ValidateOnline");
    }

    void Sweep(const std::string& database) override {
        Repair(database, isc_spb_rpr_sweep_db, "Service::Sweep");
    }

private:
    // An action whose one parameter is a name (a user, a database).
    void RunNamed(unsigned char action, unsigned char tag, const std::string& name, const char* context) {
        ParamBuffer request;
        request.Byte(action);
        request.String16(tag, plat::Cp1250ToUtf8(name), context);
        Run(request, context);
    }

    // A repair action (validation, sweep) with its options on the database.
    void Repair(const std::string& database, uint32_t options, const char* context) {
        ParamBuffer request;
        request.Byte(isc_action_svc_repair);
        request.String16(isc_spb_dbname, plat::Cp1250ToUtf8(database), context);
        request.Int32(isc_spb_options, options);
        Run(request, context);
    }

    void UserAction(unsigned char action, const User& user, const char* context) {
        ParamBuffer request;
        request.Byte(action);
        request.String16(isc_spb_sec_username, plat::Cp1250ToUtf8(user.username), context);
        if (!user.password.empty())
            request.String16(isc_spb_sec_password, plat::Cp1250ToUtf8(user.password), context);
        if (!user.firstname.empty())
            request.String16(isc_spb_sec_firstname, plat::Cp1250ToUtf8(user.firstname), context);
        if (!user.middlename.empty())
            request.String16(isc_spb_sec_middlename, plat::Cp1250ToUtf8(user.middlename), context);
        if (!user.lastname.empty())
            request.String16(isc_spb_sec_lastname, plat::Cp1250ToUtf8(user.lastname), context);
        Run(request, context);
    }

    // Starts a service action and reads its output until it has finished. The engine hands what
    // the action tells (its errors, a validation's summary) to the first call on this attachment
    // that comes after the action wrote it; the start itself may copy a part of it while the
    // action still writes the rest, and keeps it for the next call. So the action's status is
    // gathered from every call until a query has seen the action's end (see Finish). The action
    // is always waited out before returning or throwing: the engine refuses the next action on
    // this attachment as busy, and keeps the database open, while the previous one winds down.
    void Run(const ParamBuffer& request, const char* context) {
        Start(request, context);
        std::vector<char> buffer(16384);
        while (Query({}, {isc_info_svc_line}, buffer)) {
            const auto length = static_cast<unsigned short>(isc_vax_integer(buffer.data() + 1, 2));
            if (length == 0)
                break; // the action has ended
            EmitLine(std::string(buffer.data() + 3, length));
        }
        Finish(context);
    }

    // Starts the action; a start refused as busy is tried again for a while.
    void Start(const ParamBuffer& request, const char* context) {
        if (!handle_)
            ThrowLogic(context, "the service is not connected");
        output_.clear();
        started_ = told_ = unanswered_ = EngineStatus();
        ISC_STATUS_ARRAY status;
        for (int attempt = 0;; ++attempt) {
            isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(request.Size()),
                              request.Data());
            bool busy = status[0] == 1 && status[1] == isc_svc_in_use;
            if (!busy || attempt >= 250)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        started_ = ReadStatus(status);
        // Still busy: what the queries would bring belongs to the action that runs.
        if (started_.Failed() && started_.codes.front() == isc_svc_in_use)
            ThrowStatus(started_, context);
    }

    // One query of the attachment; what the action told that comes with the answer is gathered.
    // False when the call was not answered (nothing for its first item), its error kept apart.
    bool Query(const std::vector<char>& send, const std::vector<char>& items, std::vector<char>& buffer) {
        ISC_STATUS_ARRAY status;
        buffer[0] = isc_info_end;
        isc_service_query(status, &handle_, nullptr, static_cast<unsigned short>(send.size()), send.data(),
                          static_cast<unsigned short>(items.size()), items.data(),
                          static_cast<unsigned short>(buffer.size()), buffer.data());
        const bool answered = buffer[0] == items.front();
        (answered ? told_ : unanswered_).Append(ReadStatus(status));
        return answered;
    }

    // Waits the action out, then throws what it told: the queries' whole status (the start's
    // copy is a part of it), else the start's own refusal, else a query that was not answered.
    // An end that no query saw counts as a failure: nothing then says what the action found.
    void Finish(const char* context) {
        const bool ended = WaitUntilFinished();
        for (const EngineStatus* status : {&told_, &started_, &unanswered_})
            if (status->Failed())
                ThrowStatus(*status, context);
        if (!ended)
            ThrowLogic(context, "the service action did not finish");
    }

    // Writes the bytes into the file: 0, or the errno of the write that failed.
    static int WriteAll(const char* bytes, size_t length, std::FILE* out) {
        errno = 0;
        if (std::fwrite(bytes, 1, length, out) == length)
            return 0;
        return errno != 0 ? errno : EIO;
    }

    // A file of this process that a streamed backup writes or a streamed restore reads.
    struct LocalFile {
        LocalFile(const std::string& path, const char* mode, const char* context) : handle(Open(path, mode)) {
            if (!handle)
                throw LocalFileError(context, "cannot open the file " + path, errno);
        }
        // A file written is never reached through a link, and a new one is its owner's only.
        static std::FILE* Open(const std::string& path, const char* mode) {
            const std::string native = plat::Cp1250ToUtf8(path);
            if (mode[0] != 'w')
                return std::fopen(native.c_str(), mode);
            const int fd =
                ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                return nullptr;
            std::FILE* file = ::fdopen(fd, mode);
            if (!file) {
                const int error = errno;
                ::close(fd);
                errno = error;
            }
            return file;
        }
        ~LocalFile() {
            if (handle)
                std::fclose(handle);
        }
        void Close(const char* context) {
            const int failed = std::fclose(handle);
            const int error = errno;
            handle = nullptr;
            if (failed)
                throw LocalFileError(context, "cannot write the backup file", error);
        }
        std::FILE* handle;
    };

    void EmitLine(std::string line) {
        if (onLine_)
            onLine_(line);
        output_.push_back(std::move(line));
    }

    // Starts an action whose backup file is the client's side: the engine's data ("stdout") is
    // written into out, or the engine's requests for data ("stdin") are answered from in. The
    // engine's text lines go to the line callback. Waits the action out like Run.
    void RunStreamed(const ParamBuffer& request, const char* context, std::FILE* out, std::FILE* in) {
        Start(request, context);
        std::vector<char> items;
        if (out) {
            items.push_back(isc_info_svc_to_eof);
        } else {
            items.push_back(isc_info_svc_stdin);
            items.push_back(isc_info_svc_line);
        }
        std::vector<char> buffer(32768);
        std::vector<char> send;
        uint32_t requested = 0;
        int writeError = 0; // errno of the first write of the file that failed
        for (bool more = true; more;) {
            send.assign({static_cast<char>(isc_info_svc_timeout), 4, 0, 1, 0, 0, 0});
            if (requested > 0) {
                const uint32_t room = 65000;
                std::vector<char> data(std::min(requested, room));
                size_t got = std::fread(data.data(), 1, data.size(), in);
                // The engine takes the client's data as a "line" item of the query's send part.
                send.push_back(isc_info_svc_line);
                send.push_back(static_cast<char>(got & 0xff));
                send.push_back(static_cast<char>((got >> 8) & 0xff));
                send.insert(send.end(), data.begin(), data.begin() + static_cast<long>(got));
                requested = 0;
            }
            send.push_back(isc_info_end);
            if (!Query(send, items, buffer))
                break;
            more = false;
            const char* p = buffer.data();
            const char* end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                const char tag = *p++;
                if (tag == isc_info_svc_line || tag == isc_info_svc_to_eof) {
                    unsigned short length = static_cast<unsigned short>(isc_vax_integer(p, 2));
                    p += 2;
                    // An empty answer may only mean that no data was ready yet.
                    if (length == 0 && tag == isc_info_svc_to_eof && RunningState() > 0)
                        more = true;
                    if (length > 0) {
                        more = true;
                        if (tag == isc_info_svc_line)
                            EmitLine(std::string(p, length));
                        else if (writeError == 0)
                            writeError = WriteAll(p, length, out);
                    }
                    p += length;
                } else if (tag == isc_info_svc_stdin) {
                    requested = static_cast<uint32_t>(isc_vax_integer(p, 4));
                    p += 4;
                    if (requested > 0)
                        more = true;
                } else if (tag == isc_info_truncated || tag == isc_info_svc_timeout ||
                           tag == isc_info_data_not_ready) {
                    more = true;
                } else {
                    break;
                }
            }
        }
        Finish(context);
        if (writeError != 0)
            throw LocalFileError(context, "cannot write the backup file", writeError);
    }

    // 1 while the attachment's action still runs, 0 once it has ended, -1 when not answered.
    int RunningState() {
        std::vector<char> buffer(64);
        if (!Query({}, {isc_info_svc_running}, buffer))
            return -1;
        return isc_vax_integer(buffer.data() + 1, 4) != 0 ? 1 : 0;
    }

    // Polls until a query sees that the attachment runs no action (at most a minute); false when
    // none saw it: the action still runs, or the attachment no longer answers.
    bool WaitUntilFinished() {
        for (int wait = 0; wait < 3000; ++wait) {
            const int state = RunningState();
            if (state <= 0)
                return state == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string server_, user_, password_;
    isc_svc_handle handle_ = 0;
    std::vector<std::string> output_;
    // What the running action told: the copy its start gave, what answered queries brought, and
    // the errors of queries that were not answered.
    EngineStatus started_, told_, unanswered_;
    std::function<void(const std::string&)> onLine_;
};

} // namespace
} // namespace detail

void DetachIdleServices() {
    std::lock_guard<std::mutex> lock(detail::gServicesMutex);
    for (detail::ServiceImpl* service : detail::gServices) {
        try {
            service->Disconnect();
        } catch (const Exception&) {
            // The attachment is forgotten either way.
        }
    }
}

Service ServiceFactory(const std::string& server, const std::string& user, const std::string& password) {
    return std::make_shared<detail::ServiceImpl>(server, user, password);
}

} // namespace IBPP
