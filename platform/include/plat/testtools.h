#pragma once
// Helpers of the test programs (with or without windows).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Runs a tool with an argument vector (no shell), waits for it and returns its standard output;
// empty when it could not start. Its error output is dropped. With exitedZero, tells there whether
// it ended with 0.
std::string RunToolOutput(const std::vector<std::string>& args, bool* exitedZero = nullptr);

// The temporary files of atomic writes that stand beside a file ("<path>.tmp.*"; a program
// path, as FindFiles takes).
int TemporaryFilesBeside(const char* path);

// Mounts a tmpfs of the size (bytes) on the folder (native path) in a mount namespace of this
// process only (a child's: a thread-free process may take a user namespace where it may not
// mount otherwise). False when the system allows neither.
bool MountSmallTmpfs(const std::string& folder, size_t bytes);
// Runs `body` in a child process (fork) in which the folder (a program path, relative to the
// current folder or absolute; the current folder too) lies on a small disk of its own that holds
// the folder's tree: a tmpfs in a private mount namespace, or, where the system allows no private
// mount and `filterWithoutMount` is true, the folder itself with a system call filter that gives
// ENOSPC for what would grow its files beyond the disk's size (the folder is put back as it was
// afterwards). Returns body's result (0-125), which the child exits with; -1 when the system
// allows neither (the caller skips); 126 when the child ended otherwise. The disk's size must
// take the tree. QV_TEST_DISK_WITHOUT_MOUNT in the environment asks for the filter.
int RunWithFolderOnOwnDisk(const char* folder, const std::function<int()>& body, size_t diskBytes,
                           bool filterWithoutMount = true);
// Fills the disk that holds the folder to its last byte (a file ".full" in the folder; under the
// filter, every later write that grows a file of the folder fails); false when the last write
// failed for another reason than a full disk.
bool FillDisk(const char* folder);
// RunWithFolderOnOwnDisk with the disk filled before `body` runs.
int RunWithFolderOnFullDisk(const char* folder, const std::function<int()>& body,
                            size_t diskBytes = 256 * 1024);

// While it lives, writes of regular files by this process fail (a file size limit of 0 bytes;
// the signal it raises is ignored), whoever the user is: the way to make a write fail as root.
class ScopedFailingWrites {
public:
    ScopedFailingWrites();
    ~ScopedFailingWrites();
    ScopedFailingWrites(const ScopedFailingWrites&) = delete;
    ScopedFailingWrites& operator=(const ScopedFailingWrites&) = delete;

private:
    unsigned long long softLimit_;
    void (*oldHandler_)(int);
};

} // namespace plat
