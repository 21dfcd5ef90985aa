// The data folder's lock: a record lock on the folder's lock file.
#include "plat/folderlock.h"

#include <cerrno>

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

} // namespace plat
