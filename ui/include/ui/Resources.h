#pragma once
// The program's read-only resources (the RTF texts of "RTFMsg", icons) are installed beside the
// binary and copied into the data folder when missing there, so the program's relative paths
// ("RTFMsg\Uvitaci.rtf") find them in its current folder.

#include <string>

// The folder of the running program (UTF-8); "" when it cannot be found.
std::string ProgramFolder();

// Copies every file of installedRoot/folder and its subfolders that dataRoot/folder lacks (UTF-8
// paths), creating the folders when missing; files already there are kept as the user may have changed them.
// Returns the number copied, or -1 when the installed folder is missing or a copy failed.
int CopyMissingResources(const std::string& installedRoot, const std::string& dataRoot, const char* folder);

// The resource folders the program installs.
constexpr const char* RESOURCE_FOLDERS[] = {"RTFMsg", "Icons", "Help"};

// Copies one file of installedRoot into dataRoot when dataRoot lacks it: 1 copied, 0 already
// there, -1 when the installed file is missing or the copy failed.
int CopyMissingResourceFile(const std::string& installedRoot, const std::string& dataRoot, const char* file);

// The single resource files the program installs: the form's logo.
constexpr const char* RESOURCE_FILES[] = {"lumo.bmp"};
