#pragma once
// Shell calls without a shell, the station's host name and IPv4 address, and the OS name.

#include <string>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

// Opens a document, folder, web address or program through the UiResponder's Shell.
// Parameters of a program are split into an argument vector; no shell ever parses them.
// Returns a value above 32 on success, as Win32 does (2 file not found, 5 refused, 31 no handler).
INT_PTR ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

namespace plat {

// Splits a command line by the Windows rules: blanks separate arguments; double quotes group;
// 2n backslashes before a quote give n backslashes and the quote toggles grouping; 2n+1 give n
// and a literal quote; "" inside a group is a literal quote; other backslashes are literal.
std::vector<CString> SplitWindowsCommandLine(const CString& commandLine);

// Starts a program (a name is looked up in PATH) with an argument vector (no shell), detached: in
// a session of its own, with default signal handling, in the folder given (the current one when
// empty), holding no descriptor of this process but 0, 1 and 2, so none of its files (databases,
// lock files) stays open in a program that outlives it. False when it cannot start.
bool SpawnDetached(const std::string& programUtf8, const std::vector<std::string>& argsUtf8,
                   const std::string& folderUtf8 = std::string());

// The desktop's opener of files, folders and addresses.
constexpr char DESKTOP_OPENER[] = "xdg-open";
// Opens a file or folder (a path) or an address with the desktop's opener, started as
// SpawnDetached starts a program, the target its one argument; false when it cannot start (or
// the target begins with '-').
bool OpenDetached(const std::string& targetUtf8);

// The station's host name; empty on failure.
std::string LocalHostName();
// The first IPv4 address of an up, non-loopback interface in dotted form; empty when none.
std::string LocalIPv4();

// A fixed text naming the operating system (never a Windows version).
CString OsVersionName();

}  // namespace plat
