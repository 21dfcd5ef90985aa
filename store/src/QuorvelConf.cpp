// The settings file of the installation.
#include "store/QuorvelConf.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "plat/files.h"

namespace QuorvelUniDLL {

namespace {

std::mutex gConfMutex;
std::map<std::string, CString> gConf;

CString Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    return CString(first == std::string::npos ? std::string() : s.substr(first));
}

} // namespace

void LoadQuorvelConfText(const CString& text) {
    std::map<std::string, CString> values;
    std::istringstream in(text.str());
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        values[Trimmed(line.substr(0, eq)).str()] = Trimmed(line.substr(eq + 1));
    }
    std::lock_guard<std::mutex> lock(gConfMutex);
    gConf = std::move(values);
}

bool PrepareQuorvelConf(const std::string& installedFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::path(plat::DataFolder()) / QUORVEL_CONF_NAME;
    if (!fs::exists(fs::symlink_status(target, ec))) {
        const fs::path source = fs::path(installedFolder) / QUORVEL_CONF_NAME;
        std::ifstream in(source, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!plat::WriteFileAtomically(plat::FromUtf8(target.string()), bytes.str()))
            return false;
    }
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 07777) != 0600 && ::chmod(target.c_str(), 0600) != 0)
        return false;
    std::ifstream in(target, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    LoadQuorvelConfText(CString(bytes.str()));
    return true;
}

CString QuorvelConfValue(const char* key) {
    std::lock_guard<std::mutex> lock(gConfMutex);
    auto it = gConf.find(key);
    return it == gConf.end() ? CString() : it->second;
}

} // namespace QuorvelUniDLL
