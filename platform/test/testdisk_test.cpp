// The full disk of the tests, made either way: a small file system in a private mount namespace,
// or the write filter where the system allows no private mount (QV_TEST_DISK_WITHOUT_MOUNT asks for
// it here). Each refuses what a full disk refuses, lets the rest through, and leaves the folder as
// it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "plat/testtools.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the bytes by the call until they are all written: 0, or the error that stopped it.
int WriteAll(const std::string& bytes, const std::function<ssize_t(const char*, size_t)>& call) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = call(bytes.data() + done, bytes.size() - done);
        if (n < 0)
            return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

TEST(FullDiskTest, BothWaysRefuseWhatAFullDiskRefusesAndLeaveTheFolderAsItWas) {
    char made[] = "/tmp/qv-full-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(made));
    const fs::path folder = made, outside = fs::path(made).string() + "-outside";
    std::ofstream(folder / "a", std::ios::binary) << "0123456789";
    const std::string big(64 * 1024, 'x');
    for (const bool withoutMount : {false, true}) {
        SCOPED_TRACE(withoutMount ? "the write filter" : "a private mount");
        if (withoutMount)
            setenv("QV_TEST_DISK_WITHOUT_MOUNT", "1", 1);
        const int result = plat::RunWithFolderOnOwnDisk(
            folder.c_str(),
            [&] {
                // Room before the disk fills.
                std::ofstream(folder / "b", std::ios::binary) << big;
                if (Bytes(folder / "b") != big)
                    return 1;
                if (!plat::FillDisk(folder.c_str()))
                    return 2;
                const int a = ::open((folder / "a").c_str(), O_RDWR);
                const int c = ::open((folder / "c").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                const int out = ::open(outside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (a < 0 || c < 0 || out < 0)
                    return 3;
                // A new file takes its name but no bytes; a file grows by no call.
                if (WriteAll(big, [&](const char* p, size_t n) { return ::write(c, p, n); }) != ENOSPC)
                    return 4;
                off_t at = 10;
                const auto pwriteOn = [&](const char* p, size_t n) {
                    const ssize_t written = ::pwrite(a, p, n, at);
                    at += written > 0 ? written : 0;
                    return written;
                };
                if (WriteAll(big, pwriteOn) != ENOSPC)
                    return 5;
                iovec two[2] = {{const_cast<char*>(big.data()), big.size()},
                                {const_cast<char*>(big.data()), 1}};
                if (::lseek(a, 0, SEEK_END) < 0 || ::writev(a, two, 2) >= 0 || errno != ENOSPC)
                    return 6;
                if (::fallocate(a, 0, 0, 1 << 20) == 0 || errno != ENOSPC)
                    return 7;
                // Bytes written over bytes the file has, and writes elsewhere, go through.
                if (::pwrite(a, "AB", 2, 0) != 2 || Bytes(folder / "a").substr(0, 4) != "AB23")
                    return 8;
                if (WriteAll(big, [&](const char* p, size_t n) { return ::write(out, p, n); }) != 0)
                    return 9;
                ::close(a), ::close(c), ::close(out);
                return 0;
            },
            1 << 20);
        unsetenv("QV_TEST_DISK_WITHOUT_MOUNT");
        if (result == -1 && !withoutMount) {
            std::printf("no private mount on this system: the write filter alone is tested\n");
            continue;
        }
        EXPECT_EQ(0, result);
        // The folder is as it was.
        EXPECT_EQ("0123456789", Bytes(folder / "a"));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
        EXPECT_EQ(big.size(), fs::file_size(outside));
        fs::remove(outside);
    }
    fs::remove_all(folder);
}

} // namespace
