// The embedded engine's lock folder of the program.
#include "store/EngineLockFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fb/ibpp.h"

namespace QuorvelUniDLL {

namespace {

std::string gLockFolder;

// The user's runtime folder (memory, private, emptied at logout) when there is one, else /tmp.
std::string BaseFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && ::access(runtime, W_OK | X_OK) == 0)
        return runtime;
    return "/tmp";
}

// FNV-1a of the path: the same data folder gives the same name.
uint64_t PathHash(const std::string& path) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A folder that is this user's alone: made 0700, or found as a real folder of this user that no
// one else may enter.
bool OwnFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    struct stat st;
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// Removes what the folder holds: the lock memory of a program that ended without its clean end.
void Empty(const std::string& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        std::filesystem::remove_all(it->path(), ec);
}

} // namespace

std::string UseEngineLockFolder(const std::string& dataFolder, bool held) {
    if (IBPP::EngineUsed())
        return {};
    const std::string base = BaseFolder();
    std::string folder;
    if (held) {
        char name[64];
        std::snprintf(name, sizeof name, "/quorvel-engine-%u-%016llx", static_cast<unsigned>(::getuid()),
                      static_cast<unsigned long long>(PathHash(dataFolder)));
        folder = base + name;
        if (OwnFolder(folder))
            Empty(folder);
        else
            folder.clear();
    }
    if (folder.empty()) {
        std::string pattern = base + "/quorvel-engine-" + std::to_string(::getuid()) + "-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return {};
        folder = pattern;
    }
    if (!IBPP::SetEngineLockFolder(folder)) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        return {};
    }
    gLockFolder = folder;
    return folder;
}

void RemoveEngineLockFolder() {
    if (gLockFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(gLockFolder, ec);
    gLockFolder.clear();
}

} // namespace QuorvelUniDLL
