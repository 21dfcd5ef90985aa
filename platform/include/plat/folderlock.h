#pragma once
// The lock that holds a data folder for one running program.
//
// A POSIX record lock (an open file description lock, fcntl F_OFD_SETLK) on the folder's lock
// file: unlike flock on the folder itself, network file systems (NFS, SMB) and FUSE file systems
// that pass locks on pass it to the other machines and mounts. It writes nothing into the file,
// conflicts with any other holder (another process, or another FolderLock of this process) and is
// released by Release, the destructor, or the end of the process however it ends. The start takes
// the process's lock (ProcessFolderLock); the engine's session marker relies on it.
#include <string>
#include <vector>

namespace plat {

// The lock file in the data folder; made (0600, empty) when missing and never removed.
constexpr char FOLDER_LOCK_FILE[] = "quorvel.lock";

class FolderLock {
public:
    enum class Result {
        held,        // this object holds the folder now
        inUse,       // another holder has it
        unavailable, // the lock file cannot be made or opened, or the file system takes no lock
    };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder (UTF-8 path); a folder held already stays held, another one is released
    // only once the new one is taken.
    Result Take(const std::string& folder);
    // True while this object holds the folder.
    bool Holds(const std::string& folder) const;
    void Release();
    // Releases it, and removes the lock file when this object made it (a start that ends at once).
    void ReleaseAndRemoveMadeFile();

private:
    int fd_ = -1;
    bool madeFile_ = false;
    std::string folder_;
};

// The process's own lock of its data folder.
FolderLock& ProcessFolderLock();

// A running program that holds a file open.
struct FileHolder {
    int pid = 0;
    std::string program; // its name as the system gives it (at most 15 bytes)
    std::string folder;  // its current folder, UTF-8 ("" when the system does not tell)
    // It runs another program than this process: neither this process's executable nor one of
    // its name (another copy of this program); false when the system does not tell its name.
    bool otherProgram = false;
};
// The other processes that have the file (UTF-8 path) open, as far as the system lets this user
// see them (its own processes): none when none is found.
std::vector<FileHolder> ProcessesHoldingFile(const std::string& path);
// The other processes that hold a whole-file lock (flock) on the file (UTF-8 path), as a database
// engine does on every database it has open, read from the system's table of locks, so processes
// of other users count too (their folder then ""): none when none is found. Takes no lock itself.
std::vector<FileHolder> ProcessesLockingFile(const std::string& path);

} // namespace plat
