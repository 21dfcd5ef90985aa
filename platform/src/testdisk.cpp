// A folder on a disk of its own that a test fills: a small tmpfs in a private mount namespace, or,
// where the system allows no private mount (a container without the right to mount), the real
// folder with the kernel's system call filter standing in for the small disk: a write that would
// grow a file of the folder beyond the disk's size, or at all once the disk was filled, fails with
// ENOSPC as on a full disk. A call is refused as a whole where a file system would write what
// fits first.
#include "plat/testtools.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/files.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
#error "the write filter knows the system calls of x86-64 and AArch64 only"
#endif

// The filter's full disk, in memory that the child and its parent share: the child's FillDisk
// sets it, the parent answers the child's writes by it.
struct DiskGuard {
    volatile int full;
};
DiskGuard* gGuard = nullptr; // in a child whose folder is guarded

// Hands the process's write calls (every call that can put bytes into a file) to a listener, and
// returns the listener's descriptor; -1 when the system refuses.
int InstallWriteFilter() {
    const long calls[] = {SYS_write,    SYS_pwrite64,  SYS_writev,   SYS_pwritev,
                          SYS_pwritev2, SYS_fallocate, SYS_sendfile, SYS_copy_file_range};
    const size_t n = std::size(calls);
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (size_t i = 0; i < n; ++i)
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(calls[i]),
                                   static_cast<uint8_t>(n - i), 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}

// The number in the line "<label>:\t<number>" of the descriptor's information (base 8 or 10).
long long FdInfo(pid_t pid, uint64_t fd, const std::string& label, int base) {
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);)
        if (line.compare(0, label.size() + 1, label + ":") == 0)
            return std::strtoll(line.c_str() + label.size() + 1, nullptr, base);
    return 0;
}

// The bytes the child's vector of buffers holds, read from its memory.
uint64_t VectorLength(int memory, uint64_t address, uint64_t count) {
    std::vector<iovec> vector(count);
    const ssize_t size = static_cast<ssize_t>(count * sizeof(iovec));
    if (count == 0 || count > IOV_MAX ||
        ::pread(memory, vector.data(), static_cast<size_t>(size), static_cast<off_t>(address)) != size)
        return 0;
    uint64_t length = 0;
    for (const iovec& v : vector)
        length += v.iov_len;
    return length;
}

// The bytes the files of the folder take on the disk.
uint64_t FolderBytes(const std::string& folder) {
    uint64_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes += static_cast<uint64_t>(st.st_blocks) * 512;
    }
    return bytes;
}

// The bytes the child's call would put past the blocks of a regular file in the folder (its path
// with a slash at the end): what a disk needs room for. Writes within the file's blocks need none.
uint64_t GrowthOfAFileOfTheFolder(const seccomp_notif& call, const std::string& folder, int memory) {
    const auto& a = call.data.args;
    uint64_t fd = a[0], length = 0;
    int64_t offset = -1; // -1: at the descriptor's position
    switch (call.data.nr) {
    case SYS_write:
        length = a[2];
        break;
    case SYS_pwrite64:
        length = a[2], offset = static_cast<int64_t>(a[3]);
        break;
    case SYS_writev:
        length = VectorLength(memory, a[1], a[2]);
        break;
    case SYS_pwritev:
    case SYS_pwritev2:
        length = VectorLength(memory, a[1], a[2]), offset = static_cast<int64_t>(a[3]);
        break;
    case SYS_fallocate:
        length = a[3], offset = static_cast<int64_t>(a[2]);
        break;
    case SYS_sendfile:
        length = a[3];
        break;
    case SYS_copy_file_range:
        fd = a[2], length = a[4];
        if (a[3] != 0 && ::pread(memory, &offset, sizeof offset, static_cast<off_t>(a[3])) != sizeof offset)
            offset = -1;
        break;
    default:
        return 0;
    }
    if (length == 0)
        return 0;
    const std::string link = "/proc/" + std::to_string(call.pid) + "/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t got = ::readlink(link.c_str(), target, sizeof target);
    struct stat st;
    if (got <= 0 || std::string(target, static_cast<size_t>(got)).compare(0, folder.size(), folder) != 0 ||
        ::stat(link.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const bool append = FdInfo(call.pid, fd, "flags", 8) & O_APPEND;
    const uint64_t start = append        ? static_cast<uint64_t>(st.st_size)
                           : offset >= 0 ? static_cast<uint64_t>(offset)
                                         : static_cast<uint64_t>(FdInfo(call.pid, fd, "pos", 10));
    // The blocks the file has take bytes up to their end; a hole (a file made longer without
    // bytes) takes none.
    const uint64_t end = start + length, taken = static_cast<uint64_t>(st.st_blocks) * 512;
    return end > taken ? end - taken : 0;
}

// Answers the child's write calls until it ends: ENOSPC for a call that grows a file of the
// folder once the disk is full or beyond the disk's size (the folder's bytes), every other call
// runs.
void GuardWrites(pid_t child, int listener, const std::string& folder, uint64_t diskBytes,
                 const DiskGuard& guard) {
    const int memory = ::open(("/proc/" + std::to_string(child) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    for (;;) {
        pollfd wait{listener, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 100);
        if (ready > 0 && (wait.revents & POLLIN)) {
            seccomp_notif call{};
            if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) == 0) {
                seccomp_notif_resp answer{};
                answer.id = call.id;
                const uint64_t growth = GrowthOfAFileOfTheFolder(call, folder, memory);
                if (growth > 0 && (guard.full || FolderBytes(folder) + growth > diskBytes))
                    answer.error = -ENOSPC;
                else
                    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
                ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
            }
            continue;
        }
        siginfo_t ended{};
        if ((::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             ended.si_pid == child) ||
            (ready > 0 && (wait.revents & POLLHUP)))
            break;
    }
    if (memory >= 0)
        ::close(memory);
}

// Sends one byte, and the descriptor when it is not -1, over the socket.
void SendMode(int socket, char mode, int fd) {
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec byte{&mode, 1};
    msghdr message{};
    message.msg_iov = &byte;
    message.msg_iovlen = 1;
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    }
    while (::sendmsg(socket, &message, 0) < 0 && errno == EINTR) {
    }
}

// The byte the child sent (0 when it sent none) and the descriptor with it (-1 when none).
char ReceiveMode(int socket, int& fd) {
    char mode = 0;
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec byte{&mode, 1};
    msghdr message{};
    message.msg_iov = &byte;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    fd = -1;
    ssize_t got;
    while ((got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (got != 1)
        return 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
            std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    return mode;
}

} // namespace

bool MountSmallTmpfs(const std::string& folder, size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount, a user namespace of our own may give it.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string size = "size=" + std::to_string(bytes);
    return ::mount("none", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

bool FillDisk(const char* folder) {
    if (gGuard) {
        gGuard->full = 1;
        return true;
    }
    // Big pieces first, then single bytes until nothing more fits.
    const int fd =
        ::open((NativePath(folder) + "/.full").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string piece(4096, 'x');
    for (size_t size : {piece.size(), size_t(1)})
        while (::write(fd, piece.data(), size) == static_cast<ssize_t>(size)) {
        }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

int RunWithFolderOnOwnDisk(const char* folder, const std::function<int()>& body, size_t diskBytes,
                           bool filterWithoutMount) {
    const std::string native = NativePath(folder);
    std::error_code ec;
    const std::string guarded = fs::canonical(native, ec).string() + "/";
    // The folder as it is: a guarded child writes into the folder itself, which gets it back.
    char scratch[] = "/tmp/qv-disk-XXXXXX";
    if (!::mkdtemp(scratch))
        return 126;
    const fs::path kept = fs::path(scratch) / "kept";
    fs::copy(native, kept, fs::copy_options::recursive, ec);
    auto* guard = static_cast<DiskGuard*>(
        ::mmap(nullptr, sizeof(DiskGuard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int channel[2];
    if (ec || guard == MAP_FAILED || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
        fs::remove_all(scratch, ec);
        return 126;
    }
    guard->full = 0;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The folder's tree, kept in memory while the small file system is mounted over it.
        struct Entry {
            fs::path path;
            bool folder;
            fs::perms perms;
            std::string bytes;
        };
        std::vector<Entry> entries;
        for (auto it = fs::recursive_directory_iterator(native, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::file_status status = it->symlink_status();
            if (fs::is_directory(status)) {
                entries.push_back({it->path(), true, status.permissions(), std::string()});
                continue;
            }
            if (!fs::is_regular_file(status))
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            entries.push_back({it->path(), false, status.permissions(), bytes.str()});
        }
        const bool inside = fs::equivalent(native, fs::current_path(), ec);
        if (ec)
            ::_exit(126);
        if (!std::getenv("QV_TEST_DISK_WITHOUT_MOUNT") && MountSmallTmpfs(native, diskBytes)) {
            SendMode(channel[1], 'm', -1);
            // The current folder was the one mounted over: enter the new one.
            if (inside && ::chdir(native.c_str()) != 0)
                ::_exit(126);
            for (const Entry& entry : entries) {
                if (entry.folder)
                    fs::create_directory(entry.path, ec);
                else {
                    std::ofstream out(entry.path, std::ios::binary);
                    out.write(entry.bytes.data(), static_cast<std::streamsize>(entry.bytes.size()));
                    if (!out.flush())
                        ::_exit(126);
                }
                fs::permissions(entry.path, entry.perms, ec);
            }
        } else {
            const int listener = filterWithoutMount ? InstallWriteFilter() : -1;
            if (listener < 0) {
                SendMode(channel[1], 'x', -1);
                ::_exit(127);
            }
            gGuard = guard;
            SendMode(channel[1], 'g', listener);
            ::close(listener);
        }
        ::close(channel[1]);
        ::_exit(body());
    }
    ::close(channel[1]);
    int listener = -1;
    const char mode = child > 0 ? ReceiveMode(channel[0], listener) : 0;
    ::close(channel[0]);
    if (mode == 'g' && listener >= 0)
        GuardWrites(child, listener, guarded, diskBytes, *guard);
    if (listener >= 0)
        ::close(listener);
    int status = 0;
    const bool ended = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    if (mode == 'g') {
        // What the child wrote goes; the folder is as it was.
        for (const fs::directory_entry& entry : fs::directory_iterator(native, ec))
            fs::remove_all(entry.path(), ec);
        fs::copy(kept, native, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    ::munmap(guard, sizeof(DiskGuard));
    fs::remove_all(scratch, ec);
    if (!ended)
        return 126;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

int RunWithFolderOnFullDisk(const char* folder, const std::function<int()>& body, size_t diskBytes) {
    return RunWithFolderOnOwnDisk(
        folder, [&] { return FillDisk(folder) ? body() : 126; }, diskBytes);
}

} // namespace plat
