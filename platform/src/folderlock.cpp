// The data folder's lock: a record lock on the folder's lock file.
#include "plat/folderlock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace plat {

namespace {

// An exclusive lock of the whole file, without waiting: an open file description lock where the
// kernel has them, else a process-associated one. 0, or the errno of the refusal.
int LockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    whole.l_pid = 0;
#endif
    return ::fcntl(fd, F_SETLK, &whole) == 0 ? 0 : errno;
}

// The name of the process's program as the system gives it; "" when it does not tell.
std::string ProgramName(const std::filesystem::path& process) {
    std::string name;
    std::ifstream comm(process / "comm");
    std::getline(comm, name);
    return name;
}

// Whether the process runs the executable file that this process runs (a process of another user
// does not show its executable).
bool RunsThisExecutable(const std::filesystem::path& process) {
    struct stat its, mine;
    return ::stat((process / "exe").c_str(), &its) == 0 && ::stat("/proc/self/exe", &mine) == 0 &&
           its.st_dev == mine.st_dev && its.st_ino == mine.st_ino;
}

// The process as a holder: its name, its current folder as far as the system tells them, and
// whether it runs another program.
FileHolder HolderOf(int pid) {
    namespace fs = std::filesystem;
    const fs::path process = fs::path("/proc") / std::to_string(pid);
    FileHolder holder;
    holder.pid = pid;
    holder.program = ProgramName(process);
    std::error_code cwdError;
    const fs::path folder = fs::read_symlink(process / "cwd", cwdError);
    if (!cwdError)
        holder.folder = folder.string();
    holder.otherProgram = !holder.program.empty() && holder.program != ProgramName("/proc/self") &&
                          !RunsThisExecutable(process);
    return holder;
}

} // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Take(const std::string& folder) {
    if (Holds(folder))
        return Result::held;
    const std::string path = folder + "/" + FOLDER_LOCK_FILE;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool made = fd >= 0;
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Result::unavailable;
    const int refused = LockWhole(fd);
    if (refused != 0) {
        ::close(fd);
        return refused == EAGAIN || refused == EACCES ? Result::inUse : Result::unavailable;
    }
    Release();
    fd_ = fd;
    madeFile_ = made;
    folder_ = folder;
    return Result::held;
}

bool FolderLock::Holds(const std::string& folder) const {
    return fd_ >= 0 && folder_ == folder;
}

void FolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    madeFile_ = false;
    folder_.clear();
}

void FolderLock::ReleaseAndRemoveMadeFile() {
    if (fd_ >= 0 && madeFile_)
        ::unlink((folder_ + "/" + FOLDER_LOCK_FILE).c_str());
    Release();
}

FolderLock& ProcessFolderLock() {
    static auto* lock = new FolderLock;
    return *lock;
}

std::vector<FileHolder> ProcessesHoldingFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<FileHolder> holders;
    std::error_code ec;
    const fs::path file = fs::canonical(path, ec);
    if (ec)
        return holders;
    const int self = static_cast<int>(::getpid());
    for (fs::directory_iterator process("/proc", ec), end; !ec && process != end; process.increment(ec)) {
        const std::string name = process->path().filename().string();
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str(), &rest, 10);
        if (name.empty() || *rest != '\0' || pid == self)
            continue;
        // A process of another user, or one that ended meanwhile, does not show its files.
        bool holds = false;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end && !holds;
             fd.increment(fdError)) {
            std::error_code linkError;
            holds = fs::read_symlink(fd->path(), linkError) == file && !linkError;
        }
        if (holds)
            holders.push_back(HolderOf(static_cast<int>(pid)));
    }
    return holders;
}

std::vector<FileHolder> ProcessesLockingFile(const std::string& path) {
    std::vector<FileHolder> holders;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return holders;
    // A lock's line: "1: FLOCK  ADVISORY  WRITE 12266 fe:00:10953676 0 EOF"; the lines of those
    // waiting for it carry "->" after the number.
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const int self = static_cast<int>(::getpid());
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        int pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK" ||
            file != device || pid <= 0 || pid == self)
            continue;
        bool known = false;
        for (const FileHolder& holder : holders)
            known = known || holder.pid == pid;
        if (!known)
            holders.push_back(HolderOf(pid));
    }
    return holders;
}

} // namespace plat
