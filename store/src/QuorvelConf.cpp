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

// Guards gConf, which is replaced whole on a load and read by key.
std::mutex gConfMutex;
std::map<std::string, CString> gConf;

// Strips blanks at both ends and a trailing '\r', so lines ending in CRLF give the same values; a
// text of blanks alone gives an empty one.
CString Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    return CString(first == std::string::npos ? std::string() : s.substr(first));
}

} // namespace

// Returns the number of the first bad line, counted from 1 with blank and comment lines included,
// or 0. The good lines take effect even when a bad one is reported.
int LoadQuorvelConfText(const CString& text) {
    std::map<std::string, CString> values;
    std::istringstream in(text.str());
    int number = 0, firstBad = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // The first '=' divides the line, so "a = b=c" gives the key "a" and the value "b=c"; a
        // '#' after it belongs to the value.
        size_t eq = line.find('=');
        if (eq == std::string::npos || line.find('\0') != std::string::npos) {
            if (!firstBad)
                firstBad = number;
            continue;
        }
        // A key given twice keeps its last value.
        values[Trimmed(line.substr(0, eq)).str()] = Trimmed(line.substr(eq + 1));
    }
    std::lock_guard<std::mutex> lock(gConfMutex);
    gConf = std::move(values);
    return firstBad;
}

bool PrepareQuorvelConf(const std::string& installedFolder, CString* problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::path(plat::DataFolder()) / QUORVEL_CONF_NAME;
    const CString shown = plat::FromUtf8(target.string());
    const auto fail = [&](const CString& reason) {
        if (problem)
            problem->Format("Soubor nastavení %s nelze přečíst: %s", shown.GetString(), reason.GetString());
        return false;
    };
    // The link itself is looked at, not its target: a dangling link counts as present, so nothing
    // is copied over it and the lstat below refuses it.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        const fs::path source = fs::path(installedFolder) / QUORVEL_CONF_NAME;
        std::ifstream in(source, std::ios::binary);
        if (!in)
            return fail(CString("ve složce programu chybí jeho výchozí podoba ") + plat::FromUtf8(source.string()) +
                        ".");
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Private from its first byte: it holds the built-in logins.
        if (!plat::WriteFileAtomically(plat::FromUtf8(target.string()), bytes.str(), 0600))
            return fail("do datové složky jej nelze zapsat.");
    }
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail("není to obyčejný soubor.");
    // The mask takes in the setuid, setgid and sticky bits too; a file with 0640 is narrowed to
    // 0600 before it is read.
    if ((st.st_mode & 07777) != 0600 && ::chmod(target.c_str(), 0600) != 0)
        return fail("jeho práva nelze omezit na vlastníka.");
    std::ifstream in(target, std::ios::binary);
    std::ostringstream bytes;
    // Inserting a buffer that yields no characters sets the stream's failbit, so an empty file
    // ends here as well.
    if (!in || !(bytes << in.rdbuf()) || in.bad())
        return fail("soubor nelze otevřít.");
    const int badLine = LoadQuorvelConfText(CString(bytes.str()));
    if (badLine) {
        CString reason;
        reason.Format("řádek %d není ve tvaru klíč = hodnota.", badLine);
        return fail(reason);
    }
    return true;
}

// An unknown key and a key with an empty value both give an empty text.
CString QuorvelConfValue(const char* key) {
    std::lock_guard<std::mutex> lock(gConfMutex);
    auto it = gConf.find(key);
    return it == gConf.end() ? CString() : it->second;
}

} // namespace QuorvelUniDLL
