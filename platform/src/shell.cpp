#include "plat/shell.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/ui.h"

extern char** environ;

INT_PTR ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
    plat::ShellRequest request;
    request.owner = owner;
    request.verb = verb;
    request.file = file;
    request.parameters = parameters;
    request.directory = directory;
    request.show = show;
    if (request.file.IsEmpty()) return 2;
    return plat::Responder().Shell(request);
}

namespace plat {

std::vector<CString> SplitWindowsCommandLine(const CString& commandLine) {
    std::vector<CString> args;
    const std::string& s = commandLine.str();
    std::string cur;
    bool inQuotes = false, haveArg = false;
    size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if ((c == ' ' || c == '\t') && !inQuotes) {
            if (haveArg) args.emplace_back(cur);
            cur.clear();
            haveArg = false;
            ++i;
        } else if (c == '\\') {
            size_t k = 0;
            while (i < n && s[i] == '\\') {
                ++k;
                ++i;
            }
            if (i < n && s[i] == '"') {
                cur.append(k / 2, '\\');
                if (k % 2) {
                    cur += '"';
                    ++i;
                }
            } else {
                cur.append(k, '\\');
            }
            haveArg = true;
        } else if (c == '"') {
            haveArg = true;
            if (inQuotes && i + 1 < n && s[i + 1] == '"') {
                cur += '"';
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else {
            cur += c;
            haveArg = true;
            ++i;
        }
    }
    if (haveArg) args.emplace_back(cur);
    return args;
}

bool SpawnDetached(const std::string& programUtf8, const std::vector<std::string>& argsUtf8,
                   const std::string& folderUtf8) {
    if (programUtf8.empty()) return false;
    std::vector<std::string> all;
    all.push_back(programUtf8);
    all.insert(all.end(), argsUtf8.begin(), argsUtf8.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // The child keeps the standard descriptors alone: the database engine and Qt open files without
    // close-on-exec, and a viewer that outlives the program would hold its databases and their locks,
    // so that the next start finds the data folder in use.
    posix_spawn_file_actions_t files;
    if (::posix_spawn_file_actions_init(&files) != 0)
        return false;
    bool ready = ::posix_spawn_file_actions_addclosefrom_np(&files, 3) == 0;
    if (ready && !folderUtf8.empty())
        ready = ::posix_spawn_file_actions_addchdir_np(&files, folderUtf8.c_str()) == 0;
    // A session of its own (the program's end or its terminal's does not end it), no blocked
    // signals and every signal's default handling, as a program started from the desktop has.
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&files);
        return false;
    }
    sigset_t none, every;
    sigemptyset(&none);
    sigfillset(&every);
    ready = ready &&
            ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF) == 0 &&
            ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            ::posix_spawnattr_setsigdefault(&attributes, &every) == 0;
    pid_t pid = 0;
    const bool started =
        ready && ::posix_spawnp(&pid, programUtf8.c_str(), &files, &attributes, argv.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&files);
    if (!started)
        return false;
    // Reap the child when it ends so it leaves no zombie; the caller does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool OpenDetached(const std::string& targetUtf8) {
    // A target never reads as an option of the opener.
    return !targetUtf8.empty() && targetUtf8[0] != '-' && SpawnDetached(DESKTOP_OPENER, {targetUtf8});
}

std::string LocalHostName() {
    char name[256] = {0};
    if (::gethostname(name, sizeof(name) - 1) != 0) return std::string();
    return name;
}

std::string LocalIPv4() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::string();
    std::string result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {0};
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text))) {
            result = text;
            break;
        }
    }
    ::freeifaddrs(list);
    return result;
}

CString OsVersionName() { return CString("Linux"); }

}  // namespace plat
