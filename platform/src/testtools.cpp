#include "plat/testtools.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <sys/resource.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/files.h"

extern char** environ;

namespace plat {

std::string RunToolOutput(const std::vector<std::string>& args, bool* exitedZero) {
    if (exitedZero)
        *exitedZero = false;
    if (args.empty())
        return std::string();
    int out[2];
    if (pipe(out) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string result;
    char buffer[65536];
    ssize_t n;
    while (rc == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        result.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    if (rc == 0) {
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (exitedZero)
            *exitedZero = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return result;
}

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

int RunWithFolderOnFullDisk(const char* folder, const std::function<int()>& body, size_t diskBytes) {
    namespace fs = std::filesystem;
    const std::string native = NativePath(folder);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The folder's files, kept in memory while the small file system is mounted over them.
        std::vector<std::pair<fs::path, std::string>> files;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(native, ec)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files.emplace_back(entry.path(), bytes.str());
        }
        if (ec || !MountSmallTmpfs(native, diskBytes))
            ::_exit(127);
        for (const auto& file : files) {
            std::ofstream out(file.first, std::ios::binary);
            out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
            if (!out.flush())
                ::_exit(126);
        }
        // Filled up: big pieces first, then single bytes until nothing more fits.
        const int fd = ::open((native + "/.full").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            ::_exit(126);
        const std::string piece(4096, 'x');
        for (size_t size : {piece.size(), size_t(1)})
            while (::write(fd, piece.data(), size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 126;
    if (!WIFEXITED(status))
        return 126;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

int TemporaryFilesBeside(const char* path) {
    return static_cast<int>(FindFiles(CString(path) + ".tmp.*").size());
}

ScopedFailingWrites::ScopedFailingWrites()
    : softLimit_(RLIM_INFINITY), oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        softLimit_ = limit.rlim_cur;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}

ScopedFailingWrites::~ScopedFailingWrites() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = softLimit_;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace plat
