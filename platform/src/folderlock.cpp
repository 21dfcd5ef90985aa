// The data folder's lock: a record lock on the folder's lock file.
#include "plat/folderlock.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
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
        if (!holds)
            continue;
        FileHolder holder;
        holder.pid = static_cast<int>(pid);
        std::ifstream comm(process->path() / "comm");
        std::getline(comm, holder.program);
        std::error_code cwdError;
        const fs::path folder = fs::read_symlink(process->path() / "cwd", cwdError);
        if (!cwdError)
            holder.folder = folder.string();
        holders.push_back(holder);
    }
    return holders;
}

} // namespace plat
