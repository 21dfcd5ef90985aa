#pragma once
// The settings of the installation, "quorvel.conf" in the data folder: lines "key=value" in code
// page 1250; blank lines and lines starting with "#" are ignored. The file holds the built-in
// logins of the database manager, the keys of the scrambled station files, the default server,
// the support address and the remote backup host. It is readable by its owner only (0600).

#include <map>
#include <string>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The file's name in the data folder and beside the program.
constexpr const char QUORVEL_CONF_NAME[] = "quorvel.conf";

// Copies the installed default from installedFolder (UTF-8) into the data folder when the data
// folder has none (created 0600), makes the data folder's file mode 0600 and reads it into the
// settings in force. false when no file could be read or a line is not "key=value", with the
// text for the user (naming the file, and the line) in *problem.
bool PrepareQuorvelConf(const std::string& installedFolder, CString* problem = nullptr);

// Reads "key=value" lines into the settings in force, replacing them; returns the number of the
// first line that is neither blank, a comment nor "key=value" (it is skipped), 0 when none.
int LoadQuorvelConfText(const CString& text);

// The value of a key of the settings in force; "" when the key is missing.
CString QuorvelConfValue(const char* key);

} // namespace QuorvelUniDLL
