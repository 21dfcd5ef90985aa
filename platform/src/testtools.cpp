/*
 * Helpers for tests that deal with the operating system directly. One runs a program and collects
 * its standard output, one counts the temporary files left beside a path, and a scoped object
 * makes writes to files fail while it lives.
 */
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
    // The parent's own write end has to go before the reading starts: while it is open, read never
    // reports the end and the loop would wait for ever.
    close(out[1]);
    std::string result;
    char buffer[65536];
    ssize_t n;
    // After a failed spawn there is no child to read from or wait for: the result stays empty and
    // exitedZero false.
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

int TemporaryFilesBeside(const char* path) {
    return static_cast<int>(FindFiles(CString(path) + ".tmp.*").size());
}

// The signal is ignored first because its default action ends the process; ignored, a write beyond
// the limit fails with EFBIG. Only the soft limit drops to 0, so the destructor can raise it again
// without privileges.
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
