/*
 * Finds the folder of the running executable and copies resources from an installed tree to a data
 * tree without replacing what is already there. Both copy functions return the number of files
 * copied, or -1 on failure.
 */
#include "ui/Resources.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Files copied before a failure stay in place, and a repeated call skips them. Directories are
// created but not counted.
int CopyMissingResources(const std::string& installedRoot, const std::string& dataRoot, const char* folder) {
    std::error_code ec;
    const fs::path from = fs::path(installedRoot) / folder;
    const fs::path to = fs::path(dataRoot) / folder;
    if (!fs::is_directory(from, ec))
        return -1;
    fs::create_directories(to, ec);
    if (ec)
        return -1;
    int copied = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, ec)) {
        const fs::path target = to / fs::relative(entry.path(), from, ec);
        if (entry.is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec)
                return -1;
            continue;
        }
        if (!entry.is_regular_file(ec))
            continue;
        // symlink_status does not follow links, so even a link with no target counts as present
        // and is left alone.
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec) || ec)
            return -1;
        ++copied;
    }
    return ec ? -1 : copied;
}

int CopyMissingResourceFile(const std::string& installedRoot, const std::string& dataRoot, const char* file) {
    std::error_code ec;
    const fs::path from = fs::path(installedRoot) / file;
    const fs::path to = fs::path(dataRoot) / file;
    if (!fs::is_regular_file(from, ec))
        return -1;
    if (fs::exists(fs::symlink_status(to, ec)))
        return 0;
    return fs::copy_file(from, to, fs::copy_options::skip_existing, ec) && !ec ? 1 : -1;
}
